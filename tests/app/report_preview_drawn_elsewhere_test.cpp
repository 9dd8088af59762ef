// Every report the window previews is drawn on a pool thread, however long it runs: its sheet
// opens at once saying the report is being prepared, a key typed meanwhile presses none of its
// buttons, the pages show once drawn, and a report that cannot be drawn closes its sheet and says
// so in a notice, which takes none of the keys typed after it.
#include "app/cast/cast_list_export_actions.h"
#include "app/registers/music_cues_entry_sheet.h"
#include "app/registers/production_flags_entry_sheet.h"
#include "app/registers/register_actions.h"
#include "app/sheets/report_preview_sheet.h"
#include "app/sheets/pdf_pages_view.h"
#include "app/window/sheet_presenter.h"

#include "export_test_support.h"
#include "held_pool.h"
#include "keys_from_the_window_system.h"
#include "notice_window_test.h"
#include "real_notices.h"
#include "wait_for.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTextCursor>

#include <functional>

namespace tolvex {
namespace {

using testing::HeldPool;

template <typename Group>
Group &group(DocumentWindow &window)
{
    auto *found = window.findChild<Group *>();
    if (!found)
        qFatal("the window has no such action group");
    return *found;
}

class ReportPreviewDrawnElsewhereTest : public testing::NoticeWindowTest
{
protected:
    void SetUp() override
    {
        SampleWindowWith::SetUp();
        if (HasFatalFailure())
            return;
        // Something in every register, so that each report has rows to draw.
        TolvexDocument value = document->value();
        BackgroundBucket diners;
        diners.name = QStringLiteral("Diners");
        diners.count = 12;
        value.background.buckets << diners;
        MusicCue cue;
        cue.title = QStringLiteral("Great Balls of Fire");
        value.musicCues.cues << cue;
        ProductionFlag flag;
        flag.category = FlagCategory::firearm;
        flag.summary = QStringLiteral("Handgun, fired twice");
        value.productionFlags.flags << flag;
        document->setValue(value);
        window->ensureDerivedCurrent();
        giveTheEditorTheKeys();
    }

};

// Regression: every report but the screenplay was drawn on the window's thread before its sheet
// opened: at the largest documents the window was gone for seconds, and a Return typed meanwhile
// reached the sheet as it came up and pressed its Export button. With the pool held the sheet is
// up at once, preparing, its buttons off; the pages show once drawn.
TEST_F(ReportPreviewDrawnElsewhereTest, EveryReportOpensItsSheetAtOnceAndShowsThePagesDrawnElsewhere)
{
    struct Case
    {
        const char *label;
        QString title;
        std::function<void(DocumentWindow &)> ask;
    };
    using W = DocumentWindow;
    const Case cases[] = {
        {"background breakdown", QStringLiteral("Background Breakdown"),
         [](W &w) { group<RegisterActions>(w).exportBackground(true); }},
        {"music cues", QStringLiteral("Music Cues"),
         [](W &w) { group<RegisterActions>(w).exportMusicCues(MusicCueExportFormat::pdf); }},
        {"stunt and VFX breakdown", QStringLiteral("Stunt / VFX Breakdown"),
         [](W &w) { group<RegisterActions>(w).exportFlags(ProductionFlagExportTarget::stuntVFXPDF); }},
        {"risk register", QStringLiteral("Risk Register"),
         [](W &w) { group<RegisterActions>(w).exportFlags(ProductionFlagExportTarget::riskPDF); }},
        {"cast list in sections", QStringLiteral("Cast List"),
         [](W &w) {
             group<CastListExportActions>(w).exportCastList(ExportSelection::wholeScript(), CastListFormat::pdf,
                                                            CastReportSpec::standard(), CastReportLayout::sectioned);
         }},
        {"cast list as a grid", QStringLiteral("Cast List"),
         [](W &w) {
             group<CastListExportActions>(w).exportCastList(ExportSelection::wholeScript(), CastListFormat::pdf,
                                                            CastReportSpec::standard(), CastReportLayout::grid);
         }},
        {"a report of the Reports menu", QStringLiteral("Location List"),
         [](W &w) { w.handleCommand(QString::fromLatin1(Commands::exportLocationListPDF)); }},
    };
    ReportPresenter &presenter = ReportPresenter::of(window);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ReportPreviewSheet *sheet = nullptr;
        {
            HeldPool held;
            c.ask(*window);
            sheet = presenter.reportSheet();
            ASSERT_NE(sheet, nullptr);
            EXPECT_TRUE(sheet->isPreparing()) << "the report was drawn on the window's thread";
            EXPECT_EQ(sheet->pageCount(), 0);
            ASSERT_TRUE(presenter.reportPreview());
            EXPECT_EQ(presenter.reportPreview()->title, c.title);
            auto *save = sheet->findChild<QPushButton *>(QStringLiteral("exportButton"));
            ASSERT_NE(save, nullptr);
            EXPECT_FALSE(save->isEnabled());
            testing::typeWhileBusy(QStringLiteral(" held"));
            testing::pressWhileBusy(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QWindowSystemInterface::flushWindowSystemEvents();
            QCoreApplication::processEvents();
            EXPECT_TRUE(prompts.exportPanels.empty()) << "a key pressed a button with nothing to save";
            EXPECT_EQ(presenter.reportSheet(), sheet);
        }
        WAIT_FOR_TRUE(sheet->pageCount() > 0, 60000);
        EXPECT_FALSE(sheet->isPreparing());
        EXPECT_TRUE(sheet->findChild<QPushButton *>(QStringLiteral("exportButton"))->isEnabled());
        const PdfPagesView *pages = sheet->pagesView();
        WAIT_FOR_TRUE(pages->isVisible() && !pages->pageImage(0).isNull(), 10000);
        presenter.dismissReportPreview();
        WAIT_FOR_TRUE(window->sheets()->current() == nullptr, 5000);
    }
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
}

// Regression: a report that could not be drawn said so in an application-modal alert: the keys
// typed on went to it, and a space pressed its button unread. Its sheet closes and a notice says
// so; the keys typed after reach the script, and the notice stays until the writer closes it.
TEST_F(ReportPreviewDrawnElsewhereTest, AReportThatCannotBeDrawnClosesItsSheetWithANoticeThatTakesNoKeys)
{
    ReportPresenter &presenter = ReportPresenter::of(window);
    {
        // The disk fills up before the report's first page is written.
        testing::FileSizeLimit limit(256);
        group<RegisterActions>(*window).exportMusicCues(MusicCueExportFormat::pdf);
        ASSERT_NE(presenter.reportSheet(), nullptr);
        WAIT_FOR_TRUE(!presenter.reportPreview(), 60000);
    }
    EXPECT_EQ(prompts.errors, QStringList{QStringLiteral("Could not render the Music Cues preview.")});
    EXPECT_EQ(prompts.modalAlerts, 0) << "the failure came up as an alert that takes the keys";
    WAIT_FOR_TRUE(window->sheets()->current() == nullptr, 5000);
    QMessageBox *notice = testing::shownNotice();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(), QStringLiteral("Could not render the Music Cues preview."));

    window->activateWindow();
    window->editor()->setFocus();
    const QString typed = QStringLiteral(" and on");
    testing::typeWhileBusy(typed);
    WAIT_FOR_TRUE(document->value().text.endsWith(typed), 5000);
    EXPECT_EQ(testing::shownNotice(), notice) << "a key the writer typed closed the notice unread";
}

} // namespace
} // namespace tolvex
