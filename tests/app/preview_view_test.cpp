// The Preview tab: which pages it shows, how it numbers and counts them, when it paginates the
// Writer's View and where it scrolls.
#include "app/preview/page_view.h"
#include "app/preview/preview_view.h"
#include "app/preview/title_page_page_view.h"
#include "core/fountain_parser.h"

#include "../support/cast_list_title_page.h"
#include "generated_script.h"
#include "picture_checks.h"

#include <QApplication>
#include <QDir>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <numeric>
#include <utility>

namespace tolvex::preview {
namespace {

std::vector<PaginatedPage> productionPagesOf(const ParsedFountain &parsed)
{
    return PaginationEngine::paginate(parsed.elements, parsed.titlePage, PageGeometry::standard(), false);
}

struct Preview
{
    ParsedFountain parsed;
    PreviewView view;

    explicit Preview(const QString &script, int activeScene = 0)
        : parsed(FountainParser::parse(script))
        , view(productionPagesOf(parsed), parsed, activeScene)
    {
        view.resize(900, 700);
        view.show();
    }
};

QString scriptWithScenes(int scenes, const QString &extra = QString())
{
    QString text;
    for (int scene = 0; scene < scenes; ++scene) {
        text += QStringLiteral("INT. ROOM %1 - DAY\n\n").arg(scene);
        for (int line = 0; line < 8; ++line)
            text += QStringLiteral("Something happens in room %1, line %2.\n\n").arg(scene).arg(line);
        text += extra;
    }
    return text;
}

std::vector<int> pageNumbers(const PreviewView &view)
{
    std::vector<int> numbers;
    for (QWidget *widget : view.pageWidgets())
        if (auto *page = dynamic_cast<PageView *>(widget))
            numbers.push_back(page->pageNumber());
    return numbers;
}

bool showsNote(const std::vector<PaginatedPage> &pages)
{
    for (const PaginatedPage &page : pages)
        for (const PaginatedItem &item : page.items)
            if (item.element.type == FountainElementType::note)
                return true;
    return false;
}

std::vector<QUuid> pageIds(const std::vector<PaginatedPage> &pages)
{
    std::vector<QUuid> ids;
    for (const PaginatedPage &page : pages)
        ids.push_back(page.id);
    return ids;
}

/// Waits until the update of Writer's pages under way, if any, has come back.
[[nodiscard]] bool writerPagesSettled(const PreviewView &view)
{
    return QTest::qWaitFor([&] { return !view.isUpdatingWriterPages(); });
}

/// The text of every element on `pages`, page by page.
std::vector<QStringList> pageTexts(const std::vector<PaginatedPage> &pages)
{
    std::vector<QStringList> texts;
    for (const PaginatedPage &page : pages) {
        QStringList lines;
        for (const PaginatedItem &item : page.items)
            lines << item.element.text;
        texts.push_back(lines);
    }
    return texts;
}

/// Writer's pages as a pagination of `parsed` with its notes cuts them.
std::vector<QStringList> writerPageTexts(const ParsedFountain &parsed)
{
    return pageTexts(PaginationEngine::paginate(parsed.elements, parsed.titlePage, PageGeometry::standard(), true));
}

/// Where the heading of scene `index` starts inside the scrolled content, or -1.
int headingTop(const PreviewView &view, int index)
{
    for (QWidget *widget : view.pageWidgets()) {
        const auto *page = dynamic_cast<PageView *>(widget);
        if (!page)
            continue;
        if (const auto top = page->anchorTop(QStringLiteral("scene-%1").arg(index)))
            return page->mapTo(view.scrollArea()->widget(), QPoint(0, *top)).y();
    }
    return -1;
}

TEST(PreviewView, PageCountTextCountsInWords)
{
    const std::pair<qsizetype, const char *> cases[] = {{0, "0 pages"}, {1, "1 page"}, {2, "2 pages"}, {24, "24 pages"}};
    for (const auto &[count, text] : cases)
        EXPECT_EQ(PreviewView::pageCountText(count), text);
}

TEST(PreviewView, EmptyScriptShowsOnlyTheCount)
{
    Preview preview{QString()};
    EXPECT_TRUE(preview.view.pageWidgets().empty());
    EXPECT_EQ(preview.view.pageCountLabelText(), "0 pages");
}

TEST(PreviewView, TitlePageLeadsAndBodyPagesAreNumberedFromOne)
{
    Preview titled(QStringLiteral("Title: The Test\nAuthor: Me\n\nINT. A - DAY\n\nHello.\n"));
    ASSERT_EQ(titled.view.pageWidgets().size(), 2u);
    EXPECT_TRUE(dynamic_cast<TitlePagePageView *>(titled.view.pageWidgets()[0]));
    EXPECT_EQ(pageNumbers(titled.view), std::vector<int>{1}) << "numbered as the PDF numbers it";
    EXPECT_EQ(titled.view.pageCountLabelText(), "2 pages");

    // Sheets stand 16 points apart, paper edge to paper edge.
    const auto *title = static_cast<TitlePagePageView *>(titled.view.pageWidgets()[0]);
    const auto *body = static_cast<PageView *>(titled.view.pageWidgets()[1]);
    QApplication::processEvents();
    const double titleBottom = title->mapTo(titled.view.scrollArea()->widget(), title->paperRect().bottomLeft().toPoint()).y();
    const double bodyTop = body->mapTo(titled.view.scrollArea()->widget(), body->paperRect().topLeft().toPoint()).y();
    EXPECT_NEAR(bodyTop - titleBottom, 16, 1);
    EXPECT_NEAR(title->mapTo(titled.view.scrollArea()->widget(), title->paperRect().topLeft().toPoint()).y(), 24, 0.5);

    Preview untitled(QStringLiteral("INT. A - DAY\n\nHello.\n"));
    EXPECT_EQ(pageNumbers(untitled.view), std::vector<int>{1});
    EXPECT_EQ(untitled.view.pageCountLabelText(), "1 page");
}

// A title page too tall for its paper goes on over further sheets; the count is of the sheets
// the tab shows, and the first body page is still numbered 1.
TEST(PreviewView, TheCountIncludesEveryTitleSheetShown)
{
    ParsedFountain parsed = FountainParser::parse(QStringLiteral("INT. A - DAY\n\nHello.\n"));
    parsed.titlePage = testing::castListTitlePage();
    PreviewView view(productionPagesOf(parsed), parsed, 0);
    view.resize(900, 700);
    view.show();
    qsizetype titleSheets = 0;
    for (QWidget *widget : view.pageWidgets())
        titleSheets += dynamic_cast<TitlePagePageView *>(widget) ? 1 : 0;
    ASSERT_GE(titleSheets, 2) << "the cast list needs a second sheet";
    EXPECT_EQ(view.pageCountLabelText().toStdString(), PreviewView::pageCountText(titleSheets + 1).toStdString());
    EXPECT_EQ(pageNumbers(view), std::vector<int>{1});
}

TEST(PreviewView, WritersViewPaginatesWithNotesOnceAndKeepsTheCache)
{
    Preview preview(scriptWithScenes(6, QStringLiteral("[[A note to self that takes a line of its own.]]\n\n")));
    EXPECT_FALSE(preview.view.hasWriterPages()) << "nothing is paginated before Writer's View is chosen";
    EXPECT_FALSE(showsNote(preview.view.displayedPages()));

    preview.view.setIncludeNotes(true);
    ASSERT_TRUE(writerPagesSettled(preview.view));
    ASSERT_TRUE(preview.view.hasWriterPages());
    EXPECT_TRUE(showsNote(preview.view.displayedPages()));
    const auto firstWriterIds = pageIds(preview.view.displayedPages());
    EXPECT_GE(firstWriterIds.size(), productionPagesOf(preview.parsed).size());
    EXPECT_EQ(preview.view.pageCountLabelText(), PreviewView::pageCountText(qsizetype(firstWriterIds.size())));

    preview.view.setIncludeNotes(false);
    EXPECT_FALSE(showsNote(preview.view.displayedPages()));
    preview.view.setIncludeNotes(true);
    EXPECT_FALSE(preview.view.isUpdatingWriterPages());
    EXPECT_EQ(pageIds(preview.view.displayedPages()), firstWriterIds) << "no second pagination without an edit";
}

TEST(PreviewView, EditsDropOrRefreshTheWritersPages)
{
    Preview preview(QStringLiteral("Title: Old\n\nINT. A - DAY\n\nHello.\n\n[[note]]\n"));
    preview.view.setIncludeNotes(true);
    ASSERT_TRUE(writerPagesSettled(preview.view));
    const auto cached = pageIds(preview.view.displayedPages());

    // A new title page alone leaves the cache, title page included, as it was.
    ParsedFountain retitled = preview.parsed;
    retitled.titlePage.title = QStringLiteral("New");
    preview.view.setParsed(retitled);
    ASSERT_TRUE(writerPagesSettled(preview.view));
    EXPECT_TRUE(preview.view.hasWriterPages());
    EXPECT_EQ(pageIds(preview.view.displayedPages()), cached);
    EXPECT_EQ(preview.view.displayedPages().front().titlePage->title, "Old");

    // An edit while Production View is shown drops the cache; Writer's View then shows the edit.
    preview.view.setIncludeNotes(false);
    const ParsedFountain edited = FountainParser::parse(QStringLiteral("Title: New\n\nINT. B - NIGHT\n\nBye.\n"));
    preview.view.setParsed(edited);
    ASSERT_TRUE(writerPagesSettled(preview.view));
    EXPECT_FALSE(preview.view.hasWriterPages());
    preview.view.setIncludeNotes(true);
    ASSERT_TRUE(writerPagesSettled(preview.view));
    ASSERT_EQ(preview.view.displayedPages().size(), 2u);
    EXPECT_EQ(preview.view.displayedPages()[1].items.front().element.text, "INT. B - NIGHT");

    // An edit while Writer's View is shown paginates again.
    preview.view.setParsed(FountainParser::parse(QStringLiteral("INT. C - DAY\n\nAgain.\n")));
    ASSERT_TRUE(writerPagesSettled(preview.view));
    EXPECT_EQ(preview.view.displayedPages().front().items.front().element.text, "INT. C - DAY");
}

// Writer's pages are cut on a pool thread: while they are cut the pages shown stay on screen,
// never a blank tab, and what arrives is the script as it is now.
TEST(PreviewView, WritersPagesOfAnEditArriveWhileThePreviousOnesStayShown)
{
    const QString note = QStringLiteral("[[A note to self that takes a line of its own.]]\n\n");
    Preview preview(scriptWithScenes(30, note));
    const auto production = pageTexts(preview.view.displayedPages());
    const std::size_t productionWidgets = preview.view.pageWidgets().size();

    preview.view.setIncludeNotes(true);
    EXPECT_TRUE(preview.view.isUpdatingWriterPages());
    EXPECT_TRUE(pageTexts(preview.view.displayedPages()) == production) << "the production pages stay until Writer's pages are in";
    EXPECT_EQ(preview.view.pageWidgets().size(), productionWidgets);
    ASSERT_TRUE(writerPagesSettled(preview.view));
    EXPECT_TRUE(pageTexts(preview.view.displayedPages()) == writerPageTexts(preview.parsed));
    const auto before = pageTexts(preview.view.displayedPages());

    const ParsedFountain edited = FountainParser::parse(scriptWithScenes(40, note));
    preview.view.setParsed(edited);
    EXPECT_TRUE(pageTexts(preview.view.displayedPages()) == before) << "the earlier pages stay until the edit's are in";
    EXPECT_FALSE(preview.view.pageWidgets().empty());
    ASSERT_TRUE(writerPagesSettled(preview.view));
    EXPECT_TRUE(pageTexts(preview.view.displayedPages()) == writerPageTexts(edited));
    EXPECT_EQ(preview.view.pageWidgets().size(), preview.view.displayedPages().size());
    EXPECT_EQ(preview.view.pageCountLabelText(), PreviewView::pageCountText(qsizetype(preview.view.displayedPages().size())));
}

// Two edits in a row: the pages of the first may come back after those of the second, and must
// not take their place.
TEST(PreviewView, WritersPagesOfAnOlderScriptArrivingLateAreDropped)
{
    const QString note = QStringLiteral("[[A note.]]\n\n");
    Preview preview(scriptWithScenes(4, note));
    preview.view.setIncludeNotes(true);
    ASSERT_TRUE(writerPagesSettled(preview.view));

    const ParsedFountain older = FountainParser::parse(scriptWithScenes(20, note));
    const ParsedFountain newer = FountainParser::parse(scriptWithScenes(8, note));
    QSemaphore olderMayGo;
    QSemaphore olderHeld;
    PreviewView::setBeforeUpdatingWriterPagesForTests([&](const ParsedFountain &parsed) {
        if (parsed.elements.size() == older.elements.size()) {
            olderHeld.release();
            olderMayGo.acquire();
        }
    });
    bool letGo = false;
    const auto letOlderGo = [&] {
        if (!std::exchange(letGo, true))
            olderMayGo.release();
        QThreadPool::globalInstance()->waitForDone(60000);
        PreviewView::setBeforeUpdatingWriterPagesForTests({});
    };
    // However the test ends: a drawing left waiting would keep the pool, and the process's exit,
    // waiting for ever.
    const auto atEnd = qScopeGuard(letOlderGo);
    preview.view.setParsed(older);
    ASSERT_TRUE(olderHeld.tryAcquire(1, 30000));
    preview.view.setParsed(newer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pageTexts(preview.view.displayedPages()) == writerPageTexts(newer); },
                                30000));

    letOlderGo();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(pageTexts(preview.view.displayedPages()) == writerPageTexts(newer));
    EXPECT_FALSE(preview.view.isUpdatingWriterPages());
    EXPECT_EQ(preview.view.pageWidgets().size(), preview.view.displayedPages().size());
}

// New pages while the tab is shown go to the sheets already there: the writer stays at their
// place, and each sheet draws and numbers its new page as a fresh preview of the script would.
TEST(PreviewView, NewPagesWhileShownKeepThePlaceAndDrawAsAFreshPreview)
{
    Preview preview(scriptWithScenes(40));
    QApplication::processEvents();
    QScrollBar *bar = preview.view.scrollArea()->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    const int place = bar->value();
    (void)preview.view.grab();   // the sheets in sight have their drawings

    QString editedScript = scriptWithScenes(40);
    editedScript.replace(QStringLiteral("Something happens"), QStringLiteral("Nothing at all happens, said slowly,"));
    preview.view.setProductionPages(productionPagesOf(FountainParser::parse(editedScript)));
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), place);
    Preview fresh(editedScript);
    QApplication::processEvents();
    fresh.view.scrollArea()->verticalScrollBar()->setValue(place);
    EXPECT_TRUE(preview.view.grab().toImage() == fresh.view.grab().toImage());

    // Fewer pages, then more: a sheet for each, numbered from 1, and counted.
    for (const int scenes : {5, 45}) {
        SCOPED_TRACE(scenes);
        preview.view.setProductionPages(productionPagesOf(FountainParser::parse(scriptWithScenes(scenes))));
        const std::size_t count = preview.view.displayedPages().size();
        std::vector<int> expected(count);
        std::iota(expected.begin(), expected.end(), 1);
        EXPECT_EQ(pageNumbers(preview.view), expected);
        EXPECT_EQ(preview.view.pageWidgets().size(), count);
        EXPECT_EQ(preview.view.pageCountLabelText(), PreviewView::pageCountText(qsizetype(count)));
        for (std::size_t index = 0; index < count; ++index)
            EXPECT_EQ(&static_cast<PageView *>(preview.view.pageWidgets()[index])->page(), &preview.view.displayedPages()[index]);
    }
}

// The sheets of a long script are made as they come into sight; the rest wait in their places,
// counted, so that the column is as tall and the scroll bar as long as with every sheet made.
TEST(PreviewView, ALongScriptMakesTheSheetsInSightAndTheChosenScenes)
{
    Preview preview(QStringLiteral("Title: Long\n\n") + scriptWithScenes(1200), 0);
    QApplication::processEvents();
    const std::vector<QWidget *> &sheets = preview.view.pageWidgets();
    const std::size_t count = sheets.size();
    ASSERT_GT(count, PreviewView::sheetsMadeAtOnce);
    ASSERT_EQ(count, preview.view.displayedPages().size());
    EXPECT_EQ(preview.view.pageCountLabelText(), PreviewView::pageCountText(qsizetype(count)));
    const auto made = [&] { return std::count_if(sheets.begin(), sheets.end(), [](QWidget *sheet) { return sheet; }); };
    EXPECT_LT(made(), 12);
    EXPECT_TRUE(dynamic_cast<TitlePagePageView *>(sheets.front()));

    // Every sheet made, wherever it is, draws its own page under its own number, in its place:
    // one sheet's height below the sheet before it.
    const auto checkMade = [&](std::size_t titleSheets) {
        preview.view.scrollArea()->widget()->layout()->activate();
        for (std::size_t index = titleSheets; index < sheets.size(); ++index) {
            const auto *page = static_cast<PageView *>(sheets[index]);
            if (!page)
                continue;
            SCOPED_TRACE(index);
            EXPECT_EQ(&page->page(), &preview.view.displayedPages()[index]);
            EXPECT_EQ(page->pageNumber(), int(index - titleSheets) + 1);
            if (index > titleSheets && sheets[index - 1]) {
                EXPECT_EQ(page->y() - sheets[index - 1]->y(), page->height());
            }
        }
    };
    preview.view.setActiveSceneIndex(900);
    QApplication::processEvents();
    const int atScene900 = headingTop(preview.view, 900);
    ASSERT_GT(atScene900, 0) << "the chosen scene's sheet is made";
    EXPECT_EQ(preview.view.scrollArea()->verticalScrollBar()->value(), atScene900);
    EXPECT_LT(made(), 24);
    // Every sheet in sight is made and shown.
    preview.view.scrollArea()->widget()->layout()->activate();
    const QRect inSight(QPoint(0, atScene900), preview.view.scrollArea()->viewport()->size());
    const int sheetHeight = sheets.front()->height();
    const int firstBodyTop = sheets.front()->y() + sheetHeight;
    for (std::size_t index = 1; index < count; ++index) {
        const QRect place(0, firstBodyTop + int(index - 1) * sheetHeight, 1, sheetHeight);
        if (!place.intersects(inSight))
            continue;
        SCOPED_TRACE(index);
        ASSERT_NE(sheets[index], nullptr);
        EXPECT_TRUE(sheets[index]->isVisible());
        EXPECT_EQ(sheets[index]->y(), place.y());
    }
    checkMade(1);

    // New pages go to the sheets made; fewer of them leave no sheet past the last page, and the
    // writer stays where they read.
    const int place = preview.view.scrollArea()->verticalScrollBar()->value();
    preview.view.setProductionPages(productionPagesOf(FountainParser::parse(scriptWithScenes(1100))));
    QApplication::processEvents();
    EXPECT_EQ(preview.view.scrollArea()->verticalScrollBar()->value(), place);
    EXPECT_EQ(sheets.size(), preview.view.displayedPages().size());
    EXPECT_EQ(preview.view.pageCountLabelText(), PreviewView::pageCountText(qsizetype(sheets.size())));
    EXPECT_TRUE(dynamic_cast<PageView *>(sheets.front()) || !sheets.front()) << "no title sheet is left";
    checkMade(0);
}

TEST(PreviewView, ScriptWithoutNotesHasTheSameBreaksInBothViews)
{
    Preview preview(scriptWithScenes(12));
    const auto production = pageNumbers(preview.view);
    preview.view.setIncludeNotes(true);
    ASSERT_TRUE(writerPagesSettled(preview.view));
    EXPECT_TRUE(preview.view.hasWriterPages());
    EXPECT_EQ(pageNumbers(preview.view), production);
}

TEST(PreviewView, ChosenSceneScrollsToTheTopAndUnknownScenesLeaveThePositionAlone)
{
    Preview preview(scriptWithScenes(20));
    QApplication::processEvents();
    QScrollBar *bar = preview.view.scrollArea()->verticalScrollBar();
    const int atScene0 = bar->value();
    EXPECT_GT(atScene0, 0) << "the first heading sits below the page's top margin";

    preview.view.setActiveSceneIndex(15);
    EXPECT_EQ(bar->value(), atScene0) << "the request waits for the next turn of the event loop";
    QApplication::processEvents();
    const int atScene15 = bar->value();
    EXPECT_EQ(atScene15, headingTop(preview.view, 15)) << "the heading's row is at the top edge";

    preview.view.setActiveSceneIndex(999);
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), atScene15);

    // Switching views keeps the active heading at the top.
    preview.view.setActiveSceneIndex(10);
    QApplication::processEvents();
    const int atScene10 = bar->value();
    preview.view.setIncludeNotes(true);
    ASSERT_TRUE(writerPagesSettled(preview.view));
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), atScene10);
    EXPECT_LT(atScene10, atScene15);
    EXPECT_GT(atScene10, atScene0);
}

// Regression: the Preview opened on a scene in the middle of the script answered Ctrl+Home and
// Ctrl+End (and Home and End) with nothing: only a page at a time took the reader to the title
// page, or to the last page.
TEST(PreviewView, HomeAndEndKeysGoToTheTitlePageAndTheLastPage)
{
    const struct
    {
        const char *label;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool toTop;
    } cases[] = {
        {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, true},
        {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, false},
        {"Home", Qt::Key_Home, Qt::NoModifier, true},
        {"End", Qt::Key_End, Qt::NoModifier, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        Preview preview(QStringLiteral("Title: The Test\nAuthor: Me\n\n") + scriptWithScenes(20), 10);
        QApplication::processEvents();
        QScrollArea *area = preview.view.scrollArea();
        QScrollBar *bar = area->verticalScrollBar();
        ASSERT_GT(bar->value(), bar->minimum());
        ASSERT_LT(bar->value(), bar->maximum());
        area->setFocus();

        QTest::keyClick(area, c.key, c.modifiers);
        QApplication::processEvents();
        EXPECT_EQ(bar->value(), c.toTop ? bar->minimum() : bar->maximum());
        if (c.toTop) {
            // The title sheet shows whole from its top, its margin above it.
            const auto *title = dynamic_cast<TitlePagePageView *>(preview.view.pageWidgets().front());
            ASSERT_NE(title, nullptr);
            EXPECT_GT(title->mapTo(area->viewport(), title->paperRect().topLeft().toPoint()).y(), 0);
        } else {
            // The last sheet is in sight, its foot above the count under it.
            QWidget *last = preview.view.pageWidgets().back();
            EXPECT_LE(last->mapTo(area->viewport(), QPoint(0, last->height())).y(), area->viewport()->height());
        }
    }
}

TEST(PreviewView, OpensOnTheActiveScene)
{
    Preview atStart(scriptWithScenes(20), 0);
    Preview atTwelve(scriptWithScenes(20), 12);
    QApplication::processEvents();
    EXPECT_GT(atTwelve.view.scrollArea()->verticalScrollBar()->value(),
              atStart.view.scrollArea()->verticalScrollBar()->value() + 1000);
}

TEST(PreviewView, GrabOfALongScriptForTheEye)
{
    Preview preview(testsupport::generatedScript(260), 3);
    QApplication::processEvents();
    EXPECT_GT(preview.view.pageWidgets().size(), 100u);
    const QImage image = preview.view.grab().toImage();
    ASSERT_FALSE(image.isNull());
    image.save(QDir::current().filePath(QStringLiteral("preview-long-120.png")));

    // Every sheet in sight is paper standing out from the desk, with lines of script on it.
    QWidget *viewport = preview.view.scrollArea()->viewport();
    const QRect shown(viewport->mapTo(&preview.view, QPoint()), viewport->size());
    int sheetsInSight = 0;
    for (QWidget *widget : preview.view.pageWidgets()) {
        const auto *page = dynamic_cast<PageView *>(widget);
        if (!page || !page->isVisible())
            continue;
        const QRect paper = QRect(page->mapTo(&preview.view, page->paperRect().toRect().topLeft()),
                                  page->paperRect().toRect().size())
                                .intersected(shown);
        if (paper.height() < 200)
            continue;
        ++sheetsInSight;
        SCOPED_TRACE(page->pageNumber());
        const QRect desk(shown.left(), paper.top(), std::max(1, paper.left() - shown.left() - PaperSheet::shadowMargin),
                         paper.height());
        EXPECT_TRUE(testsupport::standsOutFrom(image, paper, testsupport::backgroundOf(image, desk)));
        EXPECT_TRUE(testsupport::showsLinesOfInk(image, paper, 8));
    }
    EXPECT_GE(sheetsInSight, 1);

    // A page drawn on its own carries its number in the top margin and a full page of lines in
    // the body.
    auto *page = dynamic_cast<PageView *>(preview.view.pageWidgets().at(1));
    ASSERT_NE(page, nullptr);
    const QImage sheet = page->renderPage();
    sheet.save(QDir::current().filePath(QStringLiteral("preview-page.png")));
    ASSERT_EQ(sheet.size(), page->pageSize().toSize());
    const double inch = sheet.width() / 8.5;
    const QRect numberCorner{int(sheet.width() - 2.5 * inch), int(0.3 * inch), int(1.5 * inch), int(0.6 * inch)};
    EXPECT_TRUE(testsupport::showsLinesOfInk(sheet, numberCorner, 1));
    const QRect body{int(inch), int(inch), int(sheet.width() - 2 * inch), int(sheet.height() - 2 * inch)};
    EXPECT_TRUE(testsupport::showsLinesOfInk(sheet, body, 25));
    EXPECT_EQ(sheet.pixel(2, 2) | 0xff000000u, testsupport::backgroundOf(sheet, body));
}

} // namespace
} // namespace tolvex::preview
