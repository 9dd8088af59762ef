/*
 * Checks report exports end to end: a command given to the window makes the ReportPresenter open a
 * preview sheet, the test compares what the sheet holds, and saving writes a file that is read
 * back. Window, document and prompts come from the shared fixture; the prompts hand out the save
 * places queued in exportLocations and record the alerts and panels raised. PDF saves finish in
 * the background, so tests wait for a state to change before reading files. Other tests build a
 * preview sheet directly on a small PDF or CSV text of their own.
 */
#include "app/sheets/report_presenter.h"
#include "app/sheets/pdf_pages_view.h"

#include "app/cast/cast_list_export_sheet.h"
#include "app/kit/menu_commands.h"
#include "production/schedule_builder.h"

#include "export_test_support.h"
#include "../output/pdf_reading.h"
#include "wait_for.h"

#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>

namespace tolvex {
namespace {

using testing::readAll;
using testing::SampleWindowTest;

using ExportReportTest = SampleWindowTest;

// One row of the table that drives the export test; csv decides whether the CSV or the PDF half of
// the loop runs.
struct ReportCase
{
    const char *command;
    bool csv;
    const char *title;
    // Serves twice: as the name the preview must suggest, and as the file name in the test folder
    // that the save is sent to.
    const char *fileName;
};

const std::vector<ReportCase> &reportCases()
{
    namespace C = Commands;
    // Title and file name are both spelled out because one does not follow from the other: "Scene
    // Breakdown Sheet" is saved as "Scene Breakdown.pdf", and "Background / Extras Report" as
    // "Background Report.pdf". Some hold dashes outside ASCII, so they are read with fromUtf8,
    // while the commands are read as Latin-1.
    static const std::vector<ReportCase> cases = {
        {C::exportLocationListPDF, false, "Location List", "Sample Feature - Location List.pdf"},
        {C::exportLocationListCSV, true, "Location List (CSV)", "Sample Feature - Location List.csv"},
        {C::exportMasterSchedulePDF, false, "Master Schedule", "Sample Feature - Master Schedule.pdf"},
        {C::exportMasterScheduleCSV, true, "Master Schedule (CSV)", "Sample Feature - Master Schedule.csv"},
        {C::exportCallSheets, false, "Call Sheets", "Sample Feature - Call Sheets.pdf"},
        {C::exportShotListPDF, false, "Shot List", "Sample Feature - Shot List.pdf"},
        {C::exportShotListCSV, true, "Shot List (CSV)", "Sample Feature - Shot List.csv"},
        {C::exportSceneBreakdownSheetPDF, false, "Scene Breakdown Sheet", "Sample Feature - Scene Breakdown.pdf"},
        {C::exportDepartmentPullListsPDF, false, "Department Pull Lists", "Sample Feature - Department Pull Lists.pdf"},
        {C::exportDepartmentPullListsCSV, true, "Department Pull Lists (CSV)", "Sample Feature - Department Pull Lists.csv"},
        {C::exportBackgroundReportPDF, false, "Background / Extras Report", "Sample Feature - Background Report.pdf"},
        {C::exportSceneBreakdownCSV, true, "Scene Breakdown (CSV)", "Sample Feature - Scene Breakdown.csv"},
        {C::exportDODCSV, true, "Day Out of Days (CSV)", "Sample Feature - Day Out of Days.csv"},
        {C::exportCastingBreakdownPDFSubmission, false, "Casting Breakdown — Submission",
         "Sample Feature - Casting Breakdown (Submission).pdf"},
        {C::exportCastingBreakdownPDFProduction, false, "Casting Breakdown — Production",
         "Sample Feature - Casting Breakdown (Production).pdf"},
        {C::exportCastingPostingForm, false, "Casting Submission — Posting Form",
         "Sample Feature - Casting Submission (Posting Form).pdf"},
        {C::exportCastingCreativeReport, false, "Casting — Creative", "Sample Feature - Casting (Creative).pdf"},
        // Opens its sheet first, on every scene as a range and PDF.
        {C::exportCastListScoped, false, "Cast — Scenes 1–7", "Sample Feature - Cast — Scenes 1–7.pdf"},
    };
    return cases;
}

// Every report of the Reports menu reaches its preview from the sample, and the preview saves
// the file the preview showed: the PDF byte for byte, the CSV text unchanged.
TEST_F(ExportReportTest, EveryReportPreviewsAndSavesItsFile)
{
    // The same presenter serves the whole loop, so a preview left open by one case would still be
    // there for the next. Both halves therefore end by checking that theirs is gone.
    ReportPresenter &presenter = ReportPresenter::of(window);
    for (const ReportCase &c : reportCases()) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(window->carriesOut(QString::fromLatin1(c.command)));
        ASSERT_TRUE(window->handleCommand(QString::fromLatin1(c.command)));
        // A report that asks for its options first is exported with the options it opens with.
        if (auto *sheet = window->findChild<CastListExportSheet *>(); sheet && sheet->isVisible())
            sheet->exportButton()->click();
        // The place to save is queued before exportCSV or savePDF runs, as those calls take it
        // from the prompts.
        const QString target = path(QString::fromUtf8(c.fileName));
        prompts.exportLocations.push_back(target);
        if (c.csv) {
            ASSERT_TRUE(presenter.csvPreview());
            EXPECT_EQ(presenter.csvPreview()->title, QString::fromUtf8(c.title));
            EXPECT_EQ(presenter.csvPreview()->suggestedName, QString::fromUtf8(c.fileName));
            // Copied now because a successful export clears csvPreview, and the text is still
            // needed to compare with the saved file.
            const QString csv = presenter.csvPreview()->csv;
            const auto rows = CSVPreviewSheet::parseRows(csv);
            ASSERT_FALSE(rows.isEmpty());   // a header row at the least
            ASSERT_TRUE(presenter.csvSheet());
            ASSERT_TRUE(presenter.csvSheet()->exportCSV());
            EXPECT_EQ(readAll(target), csv.toUtf8());
            EXPECT_FALSE(presenter.csvPreview());
        } else {
            ASSERT_TRUE(testing::reportPreviewShown(presenter));
            // A copy, not a reference: the request goes away once the save is done, yet its
            // pdfPath is needed afterwards to see that the temporary file was removed.
            const ReportPreviewRequest request = *presenter.reportPreview();
            EXPECT_EQ(request.title, QString::fromUtf8(c.title));
            EXPECT_EQ(request.suggestedName, QString::fromUtf8(c.fileName));
            EXPECT_TRUE(QFileInfo(request.pdfPath).fileName().startsWith(QStringLiteral("TolvexReport-")));
            // The bytes are read before saving, since the preview's file is deleted together with
            // the preview.
            const QByteArray shown = readAll(request.pdfPath);
            const auto pdf = testing::loadPdf(request.pdfPath);
            ASSERT_TRUE(pdf);
            EXPECT_GE(pdf->numPages(), 1);
            ASSERT_TRUE(presenter.reportSheet());
            // Compares two separate counts, the sheet's own and that of the PDF read back from
            // disk.
            EXPECT_EQ(presenter.reportSheet()->pageCount(), pdf->numPages());
            // True means that the save has started, not that it worked: the failed save further
            // down returns true as well. The result shows only after the wait.
            ASSERT_TRUE(presenter.reportSheet()->savePDF());
            WAIT_FOR_TRUE(!presenter.reportPreview(), 10000);   // copied on a pool thread
            EXPECT_EQ(readAll(target), shown);
            EXPECT_FALSE(presenter.reportPreview());
            EXPECT_FALSE(QFile::exists(request.pdfPath));   // the preview's file goes with it
        }
        // Lets events still queued by the closed sheet run before the next command is sent.
        QApplication::processEvents();
    }
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
}

// Regression: on the call sheets of a freshly generated schedule, a day longer than a page ran on
// with no day name on its next page, the day's title read "EXT. YARD - DAY" over scene lines
// reading "EXT. YARD -- DAY" as typed. Each page of a day names it, in the form of its scenes. A
// forced heading (".FLASHBACK") names no place to shoot at: it waits among the unscheduled
// scenes, on no call sheet, rather than making a day whose Locations line is a flashback.
TEST_F(ExportReportTest, CallSheetsNameTheDayOnEveryPageInTheFormOfItsScenes)
{
    TolvexDocument value = document->value();
    value.text.clear();
    // Sixty short scenes under one heading, enough to carry a single shooting day over several
    // pages.
    for (int n = 1; n <= 60; ++n)
        value.text += QStringLiteral("EXT. YARD -- DAY\n\nRain falls on crate %1.\n\n").arg(n);
    value.text += QStringLiteral(".FLASHBACK\n\nYears ago.\n");
    // Drops the sample's own days, so that the schedule holds nothing but what the builder makes
    // of this text.
    value.schedule = {};
    document->setValue(value);
    // The builder below reads the breakdowns derived from the text; without this step they could
    // still be those of the sample script.
    window->ensureDerivedCurrent();
    // Taken again so the new days are added to the document as it now stands, not to the copy made
    // before the first setValue.
    value = document->value();
    value.schedule.days = ScheduleBuilder::build(window->derived().breakdownsWithOverrides);
    document->setValue(value);
    window->ensureDerivedCurrent();

    ReportPresenter &presenter = ReportPresenter::of(window);
    ASSERT_TRUE(window->handleCommand(QString::fromLatin1(Commands::exportCallSheets)));
    ASSERT_TRUE(testing::reportPreviewShown(presenter));
    const auto pdf = testing::loadPdf(presenter.reportPreview()->pdfPath);
    ASSERT_TRUE(pdf);
    // Three pages give at least two continued ones, so the repeated title is checked beyond the
    // first page break.
    ASSERT_GE(pdf->numPages(), 3) << "the yard day takes more than a page";
    const QString yardDay = QStringLiteral("Day 1 \u2014 EXT. YARD -- DAY");
    for (int page = 0; page < pdf->numPages(); ++page) {
        SCOPED_TRACE(page);
        // Runs of white space and line breaks become single spaces, so a title that wraps on the
        // page is still found as one phrase.
        const QString text = testing::pageText(*pdf, page).simplified();
        // The typed heading cannot trip this check: in "YARD -- DAY" the first dash is followed by
        // another dash, not by a space.
        EXPECT_FALSE(text.contains(QStringLiteral("YARD - DAY"))) << "the heading rebuilt";
        EXPECT_FALSE(text.contains(QStringLiteral("Unscheduled")));
        EXPECT_FALSE(text.contains(QStringLiteral("FLASHBACK"))) << text.toStdString();
        // Page 0 needs the bare title, later pages the title with "(continued)". As each page must
        // name the yard day, no page can belong to another day.
        EXPECT_TRUE(text.contains(page == 0 ? yardDay : yardDay + QStringLiteral(" (continued)"))) << text.toStdString();
    }
    // Two entries are expected: the yard day with its sixty scenes, then the bucket that holds the
    // one scene without a place.
    ASSERT_EQ(value.schedule.days.size(), 2);
    EXPECT_TRUE(value.schedule.days.last().isUnscheduledBucket());
    EXPECT_EQ(value.schedule.days.last().sceneRefs.size(), 1) << "the flashback waits for a day";
}

// Regression: on the Shot List a scene's shots ran onto page 2 under no scene name; only the call
// sheets and the master schedule named their section again. Every paper that lists scenes does:
// each page a section runs onto opens with its name and "(continued)".
TEST_F(ExportReportTest, EveryPaperThatListsScenesNamesTheSceneAgainOnEachPageItRunsOnto)
{
    // Shots and props are both filed under this key, so it has to equal the key of the single
    // kitchen scene in the cases' text.
    const SceneKey kitchen{QStringLiteral("INT. KITCHEN - DAY"), std::nullopt, 0};
    QStringList props;
    for (int n = 1; n <= 300; ++n)
        props << QStringLiteral("copper kettle number %1").arg(n);
    QList<Shot> shots;
    for (int n = 1; n <= 90; ++n) {
        Shot shot;
        shot.number = QString::number(n);
        shot.description = QStringLiteral("Steam rises from kettle %1").arg(n);
        shots << shot;
    }
    QString kitchens;
    for (int n = 1; n <= 80; ++n)
        kitchens += QStringLiteral("INT. KITCHEN - DAY\n\nThe kettle boils, %1.\n\n").arg(n);

    struct Case
    {
        const char *command;
        QString text;
        QString section;   ///< the heading every page of the long section opens with
        // False for the location list, whose length comes from eighty scenes in one place instead
        // of from data attached to a scene.
        bool shotsAndProps;
    };
    const Case cases[] = {
        {Commands::exportShotListPDF, QStringLiteral("INT. KITCHEN - DAY\n\nThe kettle boils.\n"),
         QStringLiteral("Scene: INT. KITCHEN - DAY"), true},
        {Commands::exportSceneBreakdownSheetPDF, QStringLiteral("INT. KITCHEN - DAY\n\nThe kettle boils.\n"),
         QStringLiteral("1 \u00b7 INT. KITCHEN - DAY"), true},
        {Commands::exportDepartmentPullListsPDF, QStringLiteral("INT. KITCHEN - DAY\n\nThe kettle boils.\n"),
         QStringLiteral("Props"), true},
        {Commands::exportLocationListPDF, kitchens, QStringLiteral("KITCHEN"), false},
    };
    ReportPresenter &presenter = ReportPresenter::of(window);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        // Each case starts from the document the previous one left, so whatever a case must not
        // inherit is cleared below.
        TolvexDocument value = document->value();
        value.text = c.text;
        value.schedule = {};
        value.shotList = {};
        // Together with the emptied shot list, this keeps the ninety shots and three hundred props
        // of the earlier cases out of the location list.
        value.breakdownOverrides.clear();
        if (c.shotsAndProps) {
            // setShots returns the changed list, so its result has to be assigned back.
            value.shotList = value.shotList.setShots(kitchen, shots);
            BreakdownOverrideData kettles;
            kettles.elements = BreakdownElements{{QStringLiteral("props"), props}};
            value.breakdownOverrides.insert(kitchen, kettles);
        }
        document->setValue(value);
        window->ensureDerivedCurrent();

        ASSERT_TRUE(window->handleCommand(QString::fromLatin1(c.command)));
        ASSERT_TRUE(testing::reportPreviewShown(presenter));
        const auto pdf = testing::loadPdf(presenter.reportPreview()->pdfPath);
        ASSERT_TRUE(pdf);
        ASSERT_GE(pdf->numPages(), 2) << "the section takes more than a page";
        EXPECT_TRUE(testing::pageText(*pdf, 0).simplified().contains(c.section));
        // Expecting the same name on each later page works because a case yields one long section
        // that runs to the last page. Text that added a second section would break this loop.
        for (int page = 1; page < pdf->numPages(); ++page) {
            const QString text = testing::pageText(*pdf, page).simplified();
            EXPECT_TRUE(text.contains(c.section + QStringLiteral(" (continued)"))) << page << ": " << text.toStdString();
        }
        // Closed before the next case, or the wait for the next preview could be met by this one.
        presenter.dismissReportPreview();
    }
}

// Takes one presenter through a save that fails, a store that succeeds and a render that fails.
// The order matters: the first two must leave the preview open, as the third then checks that its
// file is replaced.
TEST_F(ExportReportTest, AFailedSaveKeepsThePreviewAndAFailedRenderShowsNone)
{
    ReportPresenter &presenter = ReportPresenter::of(window);
    window->handleCommand(QString::fromLatin1(Commands::exportLocationListPDF));
    ASSERT_TRUE(testing::reportPreviewShown(presenter));
    // None of these folders exist, so the write fails whatever the rights of the user running the
    // test.
    const QString missing = path(QStringLiteral("no/such/folder/list.pdf"));
    prompts.exportLocations.push_back(missing);
    ASSERT_TRUE(presenter.reportSheet()->savePDF());
    // Waits for the saving to end rather than for the preview to close, because after a failed
    // save the preview stays.
    WAIT_FOR_TRUE(!presenter.reportSheet()->isSaving(), 10000);
    // Comparing the whole list also proves that there was one alert and no more.
    EXPECT_EQ(prompts.errors, QStringList{QStringLiteral("Could not write the Location List PDF to %1.").arg(missing)});
    ASSERT_TRUE(presenter.reportPreview());
    EXPECT_TRUE(QFile::exists(presenter.reportPreview()->pdfPath));

    // Storing keeps the sheet and files the PDF among the document's materials, as often as asked.
    const auto attachmentsBefore = document->value().attachments;
    presenter.reportSheet()->storeInMaterials();
    EXPECT_NE(document->value().attachments, attachmentsBefore);
    EXPECT_TRUE(presenter.reportPreview());

    // A report asked for next replaces the preview at once, file and all; one that cannot be
    // drawn then closes its sheet and says so.
    const QString previous = presenter.reportPreview()->pdfPath;
    // Emptied so that the exact comparison below sees the alert of the failed render alone.
    prompts.errors.clear();
    // The last argument draws the report; returning an empty optional is how it says that drawing
    // failed.
    presenter.presentReportPreview(QStringLiteral("Shot List"), QStringLiteral("Shot List"), std::nullopt,
                                   [] { return std::optional<QByteArray>(); });
    EXPECT_FALSE(QFile::exists(previous));
    WAIT_FOR_TRUE(!presenter.reportPreview(), 60000);
    EXPECT_EQ(prompts.errors, QStringList{QStringLiteral("Could not render the Shot List preview.")});
    EXPECT_FALSE(presenter.reportSheet());
}

// A Letter or a landscape Legal page shows whole in the preview's column, and the sheet fits a
// 1280×800 screen.
TEST_F(ExportReportTest, ThePreviewShowsWholePagesAndFitsASmallScreen)
{
    const QString pdfPath = path(QStringLiteral("pages.pdf"));
    {
        // The inner block ends the painter first and then the writer, which completes the PDF on
        // disk before the sheet opens it.
        QPdfWriter writer(pdfPath);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        QPainter painter(&writer);
        painter.drawText(QPointF(100, 100), QStringLiteral("Letter"));
        // A size or orientation set while painting applies from the next newPage, so the first
        // page stays Letter and the second becomes landscape Legal.
        writer.setPageSize(QPageSize(QPageSize::Legal));
        writer.setPageOrientation(QPageLayout::Landscape);
        writer.newPage();
        painter.drawText(QPointF(100, 100), QStringLiteral("Legal"));
    }
    // Lives on the stack although the window is its parent: it is destroyed when the test body
    // ends, before the fixture takes the window down, and so is no longer among the window's
    // children by then.
    ReportPreviewSheet sheet({QUuid::createUuid(), pdfPath, QStringLiteral("pages.pdf"), QStringLiteral("Pages")},
                             prompts, nullptr, window);
    sheet.show();
    QApplication::processEvents();
    ASSERT_EQ(sheet.pageCount(), 2);
    EXPECT_LE(sheet.width(), 1280);
    EXPECT_LE(sheet.height(), 800 - 40);   // room for a panel
    const PdfPagesView *view = sheet.pagesView();
    for (int i = 0; i < 2; ++i) {
        WAIT_FOR_TRUE(!view->pageImage(i).isNull(), 5000);
        // Only the horizontal scroll is taken off, since just the left and right edges are
        // compared with the viewport.
        const QRect shown = view->pageRect(i).translated(-view->horizontalScrollBar()->value(), 0);
        EXPECT_GE(shown.left(), 0);
        // QRect::right() is the last column inside the rectangle: one that starts at 0 and is 800
        // wide ends at 799, hence the minus one.
        EXPECT_LE(shown.right(), view->viewport()->width() - 1);
        EXPECT_GE(shown.width(), view->pageImage(i).width() + 2);   // the page is not clipped by its box
    }
    // The Letter page keeps its full size where it fits, and fills the column where it does not.
    const int letter = view->pageImage(0).width();
    // Letter is 8.5 inches wide, which makes 816 pixels at 96 to the inch. In a narrower column
    // the page must come within 40 pixels of the viewport's width.
    EXPECT_TRUE(letter == 816 || letter >= view->viewport()->width() - 40) << letter;
}

// A long report opens without drawing every page; a page is drawn once it scrolls into view.
TEST_F(ExportReportTest, ALongPreviewDrawsItsPagesAsTheyComeIntoView)
{
    const QString pdfPath = path(QStringLiteral("long.pdf"));
    {
        QPdfWriter writer(pdfPath);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        QPainter painter(&writer);
        // The writer begins with a page already open, so newPage is skipped for the first number;
        // calling it each time would give 41 pages.
        for (int i = 0; i < 40; ++i) {
            if (i > 0)
                writer.newPage();
            painter.drawText(QPointF(100, 100), QString::number(i + 1));
        }
    }
    ReportPreviewSheet sheet({QUuid::createUuid(), pdfPath, QStringLiteral("long.pdf"), QStringLiteral("Long")},
                             prompts, nullptr, window);
    sheet.show();
    QApplication::processEvents();
    ASSERT_EQ(sheet.pageCount(), 40);
    const PdfPagesView *view = sheet.pagesView();
    // Counts the pages that hold an image at this moment. A null image stands for a page not drawn
    // yet or one already let go.
    const auto drawn = [view] {
        int count = 0;
        for (int i = 0; i < view->pageCount(); ++i)
            count += !view->pageImage(i).isNull();
        return count;
    };
    WAIT_FOR_TRUE(!view->pageImage(0).isNull(), 5000);
    // Read only after page 0 has arrived, so drawing is known to be under way. The limit is loose
    // because the number of pages in sight depends on the sheet's size.
    EXPECT_LT(drawn(), 10) << "pages out of sight wait";
    // Page 39 is not drawn yet, but its box must have its final size: the scroll range is built
    // from such boxes, and the jump to the end below relies on it.
    EXPECT_EQ(view->pageRect(39).size(), view->pageRect(0).size()) << "a waiting page already takes its room";

    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    WAIT_FOR_TRUE(!view->pageImage(39).isNull(), 5000);
    EXPECT_FALSE(view->pageInViewport(39).isEmpty());
    // The box is two pixels wider and taller than the image it frames.
    EXPECT_EQ(view->pageImage(39).size() + QSize(2, 2), view->pageRect(39).size()) << "the page fills its box";
    EXPECT_TRUE(view->pageImage(0).isNull()) << "pages passed by are let go";
}

// Regression: Ctrl+Home and Ctrl+End (and Home and End) did nothing in a report's pages: only a
// page at a time took the reader to its first page or its last.
TEST_F(ExportReportTest, HomeAndEndKeysGoToTheFirstAndTheLastPageOfAReport)
{
    const QString pdfPath = path(QStringLiteral("keys.pdf"));
    {
        QPdfWriter writer(pdfPath);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        QPainter painter(&writer);
        for (int i = 0; i < 12; ++i) {
            if (i > 0)
                writer.newPage();
            painter.drawText(QPointF(100, 100), QString::number(i + 1));
        }
    }
    ReportPreviewSheet sheet({QUuid::createUuid(), pdfPath, QStringLiteral("keys.pdf"), QStringLiteral("Keys")},
                             prompts, nullptr, window);
    sheet.show();
    QApplication::processEvents();
    PdfPagesView *view = sheet.pagesView();
    ASSERT_EQ(view->pageCount(), 12);
    view->setFocus();
    // End comes before Home in each pair. The sheet opens at the top, so a Home key tried first
    // would pass without doing anything; in this order each key has to move the view.
    const struct
    {
        const char *label;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // Counted from zero, so 11 is the last of the twelve pages.
        int page;   ///< the page then in sight
    } cases[] = {
        {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, 11},
        {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, 0},
        {"End", Qt::Key_End, Qt::NoModifier, 11},
        {"Home", Qt::Key_Home, Qt::NoModifier, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QTest::keyClick(view, c.key, c.modifiers);
        QApplication::processEvents();
        QScrollBar *bar = view->verticalScrollBar();
        EXPECT_EQ(bar->value(), c.page == 0 ? bar->minimum() : bar->maximum());
        EXPECT_FALSE(view->pageInViewport(c.page).isEmpty());
    }
}

// Thirty pages of 200 inches make a column of 6000 inches, or 576,000 pixels at 96 to the inch.
// The test looks at the pixels on screen instead of asking the view for its images, so a page
// drawn in the wrong place fails too.
TEST_F(ExportReportTest, EveryPageOfAVeryLongPreviewShowsWhereTheScrollPutsIt)
{
    const QString pdfPath = path(QStringLiteral("tall.pdf"));
    {
        QPdfWriter writer(pdfPath);
        writer.setPageSize(QPageSize(QSizeF(72, 14400), QPageSize::Point));   // 1 × 200 inches
        // Without margins the fill below reaches the edges of the page; otherwise white borders
        // would count against the ink.
        writer.setPageMargins(QMarginsF());
        QPainter painter(&writer);
        for (int i = 0; i < 30; ++i) {
            if (i > 0)
                writer.newPage();
            painter.fillRect(QRect(QPoint(0, 0), QSize(writer.width(), writer.height())), Qt::black);
        }
    }
    ReportPreviewSheet sheet({QUuid::createUuid(), pdfPath, QStringLiteral("tall.pdf"), QStringLiteral("Tall")},
                             prompts, nullptr, window);
    sheet.show();
    ASSERT_EQ(sheet.pageCount(), 30);
    auto *scroll = sheet.findChild<QAbstractScrollArea *>(QStringLiteral("pagesScroll"));
    ASSERT_TRUE(scroll);
    // Most of the column through the middle of the sight is page, and drawn.
    const auto pageInSight = [scroll] {
        // Grabs what the viewport paints right now, so the function can be asked again and again
        // until the page turns up.
        const QImage shown = scroll->viewport()->grab().toImage();
        int inked = 0;
        for (int y = 0; y < shown.height(); ++y)
            inked += qGray(shown.pixel(shown.width() / 2, y)) < 64;
        // A quarter of the height may stay light, which leaves room for a gap between two pages.
        // With 700 rows, at least 526 must be dark.
        return inked > shown.height() * 3 / 4;
    };
    QScrollBar *bar = scroll->verticalScrollBar();
    // Top, middle and end: an error in position that grows down the column would not show at the
    // top.
    for (const int value : {0, bar->maximum() / 2, bar->maximum()}) {
        bar->setValue(value);
        // Drawing follows the scroll with a delay, so the picture is polled rather than checked
        // once.
        WAIT_FOR_TRUE(pageInSight(), 5000) << "scrolled to " << value << " of " << bar->maximum();
    }
}

// The title consists of emphasis marks around an inline note, so nothing readable remains of it
// and the report falls back to "Untitled".
TEST_F(ExportReportTest, AnUntitledDocumentNamesItsReportsUntitled)
{
    TolvexDocument value = document->value();
    value.titlePage = {};
    value.titlePage.title = QStringLiteral("**[[draft]]**");
    // Cleared as well, so that no stored name can stand in for the title.
    value.suggestedSaveName.clear();
    document->setValue(value);
    window->handleCommand(QString::fromLatin1(Commands::exportLocationListPDF));
    // Checked without waiting: the request, with its name, is in place as soon as the command
    // returns, whether or not the pages are drawn.
    ASSERT_TRUE(ReportPresenter::of(window).reportPreview());
    EXPECT_EQ(ReportPresenter::of(window).reportPreview()->suggestedName, QStringLiteral("Untitled - Location List.pdf"));
}

// A scene heading a spreadsheet would run as a formula reaches the file as text, and the preview
// shows each field exactly as the saved file holds it.
TEST_F(ExportReportTest, CsvFieldsThatLookLikeFormulasAreWrittenAndShownAsText)
{
    TolvexDocument value = document->value();
    // In Fountain a leading dot forces a line to be a scene heading, so "=SUM(A1:A9)" and "- DREAM
    // -" become headings that begin with the characters under test.
    value.text = QStringLiteral(".=SUM(A1:A9)\n\nAnna counts.\n\n.- DREAM -\n\nBob sleeps.\n");
    document->setValue(value);
    ReportPresenter &presenter = ReportPresenter::of(window);
    ASSERT_TRUE(window->handleCommand(QString::fromLatin1(Commands::exportLocationListCSV)));
    ASSERT_TRUE(presenter.csvSheet());
    const QTableWidget *table = presenter.csvSheet()->table();
    ASSERT_TRUE(table);
    const QString target = path(QStringLiteral("breakdown.csv"));
    prompts.exportLocations.push_back(target);
    ASSERT_TRUE(presenter.csvSheet()->exportCSV());
    // The saved file goes through the parser that the preview uses, so both sides are compared
    // field by field after unquoting.
    const QList<QStringList> saved = CSVPreviewSheet::parseRows(QString::fromUtf8(readAll(target)));

    QStringList shown;
    for (int r = 0; r < table->rowCount(); ++r) {
        for (int c = 0; c < table->columnCount(); ++c) {
            shown << table->item(r, c)->text();
            // value() gives an empty string past the end of a row, so a short row in the file
            // matches the empty cells of the table.
            EXPECT_EQ(table->item(r, c)->text(), saved.value(r).value(c)) << r << "," << c;
        }
    }
    // The apostrophe put in front is part of the field: it is in the file, and the preview shows
    // it too.
    EXPECT_TRUE(shown.contains(QStringLiteral("'=SUM(A1:A9)"))) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("'- DREAM -"))) << shown.join(u'|').toStdString();
    for (const QString &field : shown)
        EXPECT_FALSE(field.startsWith(u'=') || field.startsWith(u'-')) << field.toStdString();
}

struct CsvCase
{
    const char *text;
    // Rows may differ in length, because the parser keeps ragged rows as they are and does not pad
    // them.
    std::vector<std::vector<const char *>> rows;
};

TEST(CsvPreviewTest, ParsesQuotesLineBreaksAndRaggedRows)
{
    // Empty text and a lone pair of quotes give no row, while a single line break gives one row
    // with one empty field. A break at the end closes the last row without opening another. Inside
    // quotes a doubled quote stands for one, and commas and breaks are plain text; quotes may also
    // open in mid-field, and one left open runs to the end.
    const std::vector<CsvCase> cases = {
        {"", {}},
        {"\"\"", {}},
        {"\n", {{""}}},
        {"a,b\n", {{"a", "b"}}},
        {"a\n\nb", {{"a"}, {""}, {"b"}}},
        {"\"x, \"\"y\"\"\",z\r\n1", {{"x, \"y\"", "z"}, {"1"}}},
        {"\"two\nlines\",c", {{"two\nlines", "c"}}},
        {"pre\"quoted\"post", {{"prequotedpost"}}},
        {"1,2,3\n1,2,3,4,5\n1", {{"1", "2", "3"}, {"1", "2", "3", "4", "5"}, {"1"}}},
        {"\"open, never closed", {{"open, never closed"}}},
    };
    for (const CsvCase &c : cases) {
        QList<QStringList> expected;
        for (const auto &row : c.rows) {
            QStringList fields;
            for (const char *field : row)
                fields << QString::fromUtf8(field);
            expected << fields;
        }
        EXPECT_EQ(CSVPreviewSheet::parseRows(QString::fromUtf8(c.text)), expected) << c.text;
    }
}

TEST_F(ExportReportTest, CsvSheetShowsAPlainTableOrTheEmptyLine)
{
    // Three rows, the last with one field fewer than the others, and one field that looks like
    // HTML.
    CSVPreviewSheet table({QUuid::createUuid(), QStringLiteral("Name,Note\n<b>x</b>,=1+1\nlonely"),
                           QStringLiteral("a.csv"), QStringLiteral("T (CSV)")},
                          prompts);
    ASSERT_TRUE(table.table());
    EXPECT_EQ(table.table()->columnCount(), 2);
    // The header line counts as row 0 of the table and is told apart by its bold font, so three
    // lines of text make three rows.
    EXPECT_EQ(table.table()->rowCount(), 3);
    // The markup has to appear letter for letter, not as bold text.
    EXPECT_EQ(table.table()->item(1, 0)->text(), QStringLiteral("<b>x</b>"));
    EXPECT_TRUE(table.table()->item(0, 0)->font().bold());
    // The missing field still gets an item, with empty text, so code that walks the cells finds no
    // null item here.
    EXPECT_EQ(table.table()->item(2, 1)->text(), QString());

    // Empty text parses to no rows at all, so the sheet builds no table and shows its label
    // instead.
    CSVPreviewSheet empty({QUuid::createUuid(), QString(), QStringLiteral("a.csv"), QStringLiteral("T")}, prompts);
    EXPECT_FALSE(empty.table());
    EXPECT_TRUE(empty.findChild<QLabel *>(QStringLiteral("emptyLabel")));

    // A cancelled panel keeps the sheet; the panel is titled after the report.
    EXPECT_FALSE(table.exportCSV());
    // No save place was queued in this test, which the prompts treat as a cancelled panel; the
    // panel is recorded all the same.
    EXPECT_EQ(prompts.exportPanels.back().title, QStringLiteral("Export T (CSV)"));
}

} // namespace
} // namespace tolvex
