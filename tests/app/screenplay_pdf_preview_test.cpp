// File › Export › PDF on the whole script: the preview opens at once, saying it is being
// prepared, while the pages are laid out and drawn on another thread; they show the script as it
// was when the writer asked, whatever is typed meanwhile.
#include "app/kit/export_jobs.h"
#include "app/sheets/pdf_pages_view.h"
#include "app/sheets/report_preview_sheet.h"
#include "app/window/actions/screenplay_pdf_actions.h"
#include "core/private_temporary_folder.h"

#include "export_test_support.h"
#include "wait_for.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>

namespace tolvex {
namespace {

class ScreenplayPdfPreviewTest : public testing::SampleWindowTest
{
protected:
    void SetUp() override
    {
        SampleWindowTest::SetUp();
        actions = window->findChild<ScreenplayPdfActions *>();
        ASSERT_NE(actions, nullptr);
        TolvexDocument value = document->value();
        value.text += QStringLiteral("\n\nEXT. LEVEL CROSSING - DAWN\n\n") + marker + QStringLiteral("\n");
        document->setValue(value);
        window->ensureDerivedCurrent();
    }

    /// The report previews waiting in the private temporary folder.
    static QStringList reportFiles()
    {
        return QDir(PrivateTemporaryFolder::path()).entryList({QStringLiteral("TolvexReport-*")}, QDir::Files);
    }

    const QString marker = QStringLiteral("A zebra waits at the barrier.");
    ScreenplayPdfActions *actions = nullptr;
};

TEST_F(ScreenplayPdfPreviewTest, ThePreviewOpensPreparingAndShowsTheScriptAsAskedForOnceDrawnElsewhere)
{
    ReportPresenter &presenter = ReportPresenter::of(window);
    ASSERT_TRUE(actions->exportPDF(ExportSelection::wholeScript()));
    ReportPreviewSheet *sheet = presenter.reportSheet();
    ASSERT_NE(sheet, nullptr);
    auto *save = sheet->findChild<QPushButton *>(QStringLiteral("exportButton"));
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(sheet->pageCount(), 0) << "the pages were drawn on the window's thread";
    EXPECT_NE(sheet->findChild<QLabel *>(QStringLiteral("preparingLabel")), nullptr);
    EXPECT_FALSE(save->isEnabled()) << "a key typed while it prepares would press it";

    // The script changes while the pages are drawn: the preview holds it as it was asked for.
    TolvexDocument value = document->value();
    value.text.replace(marker, QStringLiteral("Nothing waits."));
    document->setValue(value);

    WAIT_FOR_TRUE(sheet->pageCount() > 0, 60000);
    EXPECT_EQ(sheet->findChild<QLabel *>(QStringLiteral("preparingLabel")), nullptr);
    EXPECT_TRUE(save->isEnabled());
    // The pages shown where the note stood, the first drawn.
    const PdfPagesView *pages = sheet->pagesView();
    WAIT_FOR_TRUE(pages->isVisible() && !pages->pageInViewport(0).isEmpty() && !pages->pageImage(0).isNull(), 10000);
    ASSERT_TRUE(presenter.reportPreview());
    EXPECT_TRUE(testing::pdfText(presenter.reportPreview()->pdfPath).simplified().contains(marker));
}

TEST_F(ScreenplayPdfPreviewTest, APreviewClosedBeforeItsPagesAreDrawnLeavesNoFileBehind)
{
    const QStringList before = reportFiles();
    ReportPresenter &presenter = ReportPresenter::of(window);
    ASSERT_TRUE(actions->exportPDF(ExportSelection::wholeScript()));
    presenter.dismissReportPreview();
    ASSERT_TRUE(exportPool().waitForDone(60000));
    QApplication::processEvents();   // the drawing's end is told on the interface thread
    EXPECT_EQ(reportFiles(), before);
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
}

} // namespace
} // namespace tolvex
