// A failure found once work on a pool thread is done (a copy that cannot be written, a report that
// cannot be drawn) is told about the script it was made from, over that script's window, even
// when the writer has gone on to type in another script's window meanwhile.
#include "app/cast/cast_list_export_actions.h"
#include "app/document/document.h"
#include "app/document/document_controller.h"
#include "app/kit/menu_commands.h"
#include "app/registers/music_cues_entry_sheet.h"
#include "app/registers/register_actions.h"
#include "app/sheets/report_presenter.h"
#include "app/sheets/report_preview_sheet.h"
#include "app/window/document_window.h"

#include "export_test_support.h"
#include "held_pool.h"
#include "notice_window_test.h"
#include "real_notices.h"
#include "wait_for.h"

#include <QMessageBox>
#include <QPointer>
#include <QWindow>

#include <functional>
#include <optional>

namespace tolvex {
namespace {

class FailureFoundElsewhereNoticeTest : public testing::NoticeWindowTest
{
protected:
    void SetUp() override
    {
        SampleWindowWith::SetUp();
        if (HasFatalFailure())
            return;
        TolvexDocument value = document->value();
        MusicCue cue;
        cue.title = QStringLiteral("Great Balls of Fire");
        value.musicCues.cues << cue;
        document->setValue(value);
        other = controller.openSampleDocument(DocumentController::samplePayload(), QStringLiteral("Other"));
        ASSERT_NE(other, nullptr);
        otherWindow = new DocumentWindow(other, &controller);
        otherWindow->resize(900, 700);
        otherWindow->show();
    }
    void TearDown() override
    {
        delete otherWindow.data();
        NoticeWindowTest::TearDown();
    }

    RegisterActions &registers() const
    {
        auto *found = window->findChild<RegisterActions *>();
        if (!found)
            qFatal("the window has no register actions");
        return *found;
    }

    Document *other = nullptr;
    QPointer<DocumentWindow> otherWindow;
};

// Regression: such a failure came as a notice about no script. The writer having gone to another
// script's window by then, it stood over that window, hiding the script typed in there, and
// neither its place nor its title said which script's copy or report had failed.
TEST_F(FailureFoundElsewhereNoticeTest, StandsOverItsOwnScriptsWindowWhereverTheWriterWent)
{
    ReportPresenter &presenter = ReportPresenter::of(window);
    const auto reportShown = [&] {
        registers().exportMusicCues(MusicCueExportFormat::pdf);
        ASSERT_NE(presenter.reportSheet(), nullptr);
        WAIT_FOR_TRUE(presenter.reportSheet()->pageCount() > 0, 60000);
    };
    const struct
    {
        const char *label;
        std::function<void()> before;   ///< what the writer did before, the pools running
        std::function<void()> start;
        rlim_t room = 0;   ///< the most bytes a file may grow to meanwhile, when not 0
    } cases[] = {
        {"a review copy written where nothing may be written", {},
         [this] {
             prompts.exportLocations.push_back(QStringLiteral("/proc/tolvex-review.pdf"));
             ASSERT_TRUE(window->handleCommand(QString::fromLatin1(Commands::exportReviewPDF)));
         }},
        {"a report drawn on a disk that fills up", {},
         [this] { registers().exportMusicCues(MusicCueExportFormat::pdf); }, 256},
        {"a cast list written where nothing may be written", {},
         [this] {
             prompts.exportLocations.push_back(QStringLiteral("/proc/tolvex-cast.md"));
             auto *castList = window->findChild<CastListExportActions *>();
             ASSERT_NE(castList, nullptr);
             ASSERT_TRUE(castList->exportCastList(ExportSelection::wholeScript(), CastListFormat::markdown,
                                                  CastReportSpec::standard(), CastReportLayout::grid));
         }},
        {"a report's copy written where nothing may be written", reportShown,
         [&] {
             prompts.exportLocations.push_back(QStringLiteral("/proc/tolvex-cues.pdf"));
             ASSERT_TRUE(presenter.reportSheet()->savePDF());
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        giveTheEditorTheKeys();
        if (c.before)
            ASSERT_NO_FATAL_FAILURE(c.before());
        std::optional<testing::FileSizeLimit> limit;
        if (c.room)
            limit.emplace(c.room);
        {
            testing::HeldPool held;
            c.start();
            otherWindow->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(otherWindow, 30000));
        }
        WAIT_FOR_TRUE(!prompts.errors.isEmpty(), 60000);
        limit.reset();
        QMessageBox *notice = testing::shownNotice();
        ASSERT_NE(notice, nullptr);
        ASSERT_NE(notice->windowHandle(), nullptr);
        const QWindow *over = notice->windowHandle()->transientParent();
        EXPECT_EQ(over, window->windowHandle())
            << "the notice stands over " << (over ? over->title().toStdString() : "nothing");
        EXPECT_TRUE(notice->windowTitle().contains(document->displayName())) << notice->windowTitle().toStdString();
        testing::closeNotices();
        presenter.dismissReportPreview();
        prompts.errors.clear();
        prompts.errorDetails.clear();
    }
}

} // namespace
} // namespace tolvex
