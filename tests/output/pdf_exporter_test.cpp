// The screenplay PDF read back with poppler: pages, numbers, margins, sides highlighting.
#include "output/pdf_exporter.h"

#include "core/fountain_parser.h"
#include "cast_list_title_page.h"
#include "pdf_reading.h"

#include "test_printers.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

using testing::findWord;
using testing::loadPdf;
using testing::pageLines;
using testing::pageSize;
using testing::pageWords;
using testing::PdfWord;

/// Body text of a standard page: 108 to 540 across, 72 to 720 down.
constexpr double kLeft = 108;
// 540 is the 612-point paper width less a 72-point right margin, which leaves 432 points for the
// body, or 60 characters of 7.2 points.
constexpr double kRight = 540;
constexpr double kTop = 72;
// 720 is the 792-point paper height less 72, so the body is 648 points deep and holds 54 lines of
// 12 points.
constexpr double kBottom = 720;
/// Word boxes come from the font's ascent and descent, which reach past a 12-point line, the
/// more so in the taller faces that draw Cyrillic and Chinese for the body font.
constexpr double kVerticalSlack = 6;

// The final `true` asks the paginator to include note elements, so a paragraph that is one whole
// note becomes an item on the page. Tests that need notes left out call PaginationEngine::paginate
// themselves.
std::vector<PaginatedPage> paginated(const QString &fountain)
{
    const ParsedFountain parsed = FountainParser::parse(fountain);
    return PaginationEngine::paginate(parsed.elements, parsed.titlePage, PageGeometry::standard(), true);
}

// The optional arguments of an export. Tests fill it by position, as in `{std::nullopt,
// QStringLiteral("Scenes 1-3"), {}}`, so reordering the fields changes what those calls mean.
struct Export
{
    std::optional<PDFExporter::SidesHighlight> sides;
    // Printed on the title page in a line of its own below the title.
    std::optional<QString> scopeLabel;
    // Ids of the elements to be marked with an asterisk at the right edge. They must come from the
    // same paginated pages that are exported, because the ids are matched and not the text.
    QSet<QUuid> revised;
};

// Exports and reads the result back. It gives null when the exporter reports failure, so callers
// assert on the pointer before they dereference it.
std::unique_ptr<Poppler::Document> exported(const QTemporaryDir &dir, const std::vector<PaginatedPage> &pages,
                                            const Export &options = {})
{
    // The name is fixed, so a second export into the same directory replaces the first file. A
    // test that needs two documents at once uses two directories.
    const QString path = dir.filePath(QStringLiteral("script.pdf"));
    if (!PDFExporter::export_(pages, path, PageGeometry::standard(), TitlePageLayout::standard(),
                              HeaderFooterStyle::standard(), options.sides, options.scopeLabel,
                              options.revised))
        return nullptr;
    return loadPdf(path);
}

// The blank line after each sentence makes it an action element of its own. Such an element takes
// 24 points, a blank line and a text line, except at the top of a page where the blank line is
// dropped. A page therefore holds 27 of them: 12 + 26 * 24 = 636 of 648 points.
QString numberedActions(int count)
{
    QString script;
    for (int i = 1; i <= count; ++i)
        script += QStringLiteral("Line %1 of the action.\n\n").arg(i);
    return script;
}

/// The share of the pixels in `box` (shrunk to its core) that show the colour.
double colourShare(const QImage &image, const QRectF &box, const QColor &colour)
{
    // Images are rendered at 72 dpi, so one point is one pixel and a word's box can be used
    // directly as pixel coordinates. Taking 3 points off the top and bottom keeps the sample away
    // from neighbouring lines, and the intersection keeps pixelColor inside the image.
    const QRect core = box.adjusted(1, 3, -1, -3).toAlignedRect().intersected(image.rect());
    int matching = 0;
    for (int y = core.top(); y <= core.bottom(); ++y) {
        for (int x = core.left(); x <= core.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // A channel may differ by up to 11 steps. Pixels covered by the black letters do not
            // match, so a highlighted word scores well below 1 and the tests ask for more than
            // 0.4.
            if (qAbs(pixel.red() - colour.red()) < 12 && qAbs(pixel.green() - colour.green()) < 12
                && qAbs(pixel.blue() - colour.blue()) < 12)
                ++matching;
        }
    }
    // QRect's right() and bottom() are the last pixel inside the rectangle, which is why the loops
    // use `<=` and still visit exactly width times height pixels.
    const int all = core.width() * core.height();
    // An empty core has no pixels to share out, so the answer is 0 and not a division by zero.
    return all > 0 ? double(matching) / all : 0;
}

// The bare name is what a cue is compared by when sides are highlighted, so anything left over
// from an extension or a marker would make one speaker look like two.
TEST(PdfExporter, NormalizedCueNameKeepsTheBareName)
{
    // The cases cover leading `^` and `@` marks, one or several extensions, full-width as well as
    // ASCII brackets, an inline note, and surrounding blanks including a tab. Letter case is kept,
    // as in "McCLANE". A cue made of nothing but an extension leaves an empty name.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("DAVE (V.O.)"), QStringLiteral("DAVE")},
        {QStringLiteral("^BOB (CONT'D)"), QStringLiteral("BOB")},
        {QStringLiteral("@McCLANE"), QStringLiteral("McCLANE")},
        {QStringLiteral("ANN (O.S.) (CONT'D)  "), QStringLiteral("ANN")},
        {QStringLiteral("\tMARY JANE "), QStringLiteral("MARY JANE")},
        {QStringLiteral("(V.O.)"), QString()},
        {QStringLiteral("ジョン（声）"), QStringLiteral("ジョン")},
        {QStringLiteral("約翰（畫外音） （續）"), QStringLiteral("約翰")},
        {QStringLiteral("ANN [[twin?]] (V.O.)"), QStringLiteral("ANN")},
    };
    for (const auto &[cue, name] : cases)
        EXPECT_EQ(PDFExporter::normalizedCueName(cue), name) << cue.toStdString();
}

TEST(PdfExporter, TitlePageTakesNoNumberAndBodyPagesAreNumberedFromTheSecond)
{
    const auto pages = paginated(QStringLiteral("Title: *The* Long Night\nAuthor: Ann Writer\n\n")
                                 + numberedActions(60));
    // The 60 actions split 27, 27 and 6 over the body pages. The count is asserted first because
    // the page indexes below depend on it.
    ASSERT_EQ(pages.size(), 4u);   // title page and three body pages
    QTemporaryDir dir;
    const auto document = exported(dir, pages);
    ASSERT_TRUE(document);
    ASSERT_EQ(document->numPages(), 4);
    for (int page = 0; page < 4; ++page)
        EXPECT_EQ(pageSize(*document, page), QSizeF(612, 792));

    const QStringList title = pageLines(*document, 0);
    ASSERT_GE(title.size(), 2);
    // The title is shown in capitals and its emphasis markers are gone: "*The* Long Night" becomes
    // "THE LONG NIGHT".
    EXPECT_EQ(title.at(0), QStringLiteral("THE LONG NIGHT"));
    EXPECT_EQ(title.at(1), QStringLiteral("Ann Writer"));
    const PdfWord night = findWord(*document, 0, QStringLiteral("NIGHT"));
    // For a centred line the left and right edges add up to twice the centre. Fourteen characters
    // are 100.8 points wide, so the title runs from 273.6 to 374.4, and the sum is 648 = 2 * 324,
    // the middle of 108 to 540.
    EXPECT_NEAR(findWord(*document, 0, QStringLiteral("THE")).box.left() + night.box.right(), 2 * 324, 1);

    struct Case { int pdfPage; QString number; };
    // PDF page indexes start at 0 with the title page. Index 1 is the first body page and shows no
    // number; index 2 is the second body page and shows "2.", so the title page is not counted.
    const Case cases[] = {{1, QString()}, {2, QStringLiteral("2.")}, {3, QStringLiteral("3.")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pdfPage);
        const QList<PdfWord> words = pageWords(*document, c.pdfPage);
        // A word whose box ends above the top margin belongs to the header. Counting them also
        // catches a stray header on the first body page, where looking for one particular number
        // would not.
        const auto inHeader = std::count_if(words.begin(), words.end(),
                                            [](const PdfWord &word) { return word.box.bottom() < kTop; });
        if (c.number.isEmpty()) {
            EXPECT_EQ(inHeader, 0);
            continue;
        }
        EXPECT_EQ(inHeader, 1);
        const QRectF box = findWord(*document, c.pdfPage, c.number).box;
        // "2." is 14.4 points wide; rounded up to 15 it starts at 612 - 72 - 15.
        EXPECT_NEAR(box.left(), 525, 0.6);
        // Together the two bounds keep the number's line between 24 and 44 points from the top of
        // the paper, clear of the body at 72.
        EXPECT_GT(box.top(), 24);
        EXPECT_LT(box.bottom(), 44);
    }
}

TEST(PdfExporter, TitlePageBlocksSitAtTheirLayoutPositions)
{
    // Contact goes on over an indented second line, and each of the other fields has one line. The
    // words expected on the sheet are 2 for the title, 2 for the scope label, 2 credit, 1 author,
    // 3 source, 1 episode, 2 format, 4 contact, 3 date, 1 revision and 1 note, 22 in all. Format
    // prints its key; the other fields print their value alone.
    const auto pages = paginated(QStringLiteral(
        "Title: Big **Night**\nCredit: written by\nAuthor: Ann\nSource: from the novel\n"
        "Episode: Pilot\nDraft date: 1 May 2026\nRevision: Blue\nContact: Ann Writer\n    12 Street\n"
        "Notes: Private\nFormat: short\n\nINT. HOUSE - DAY\n"));
    // The paginator has to mark the first page as a title page, since the expected positions below
    // are those of the title layout and not of body text.
    ASSERT_TRUE(pages.front().titlePage);
    QTemporaryDir dir;
    const auto document = exported(dir, pages, {std::nullopt, QStringLiteral("Scenes 1-3"), {}});
    ASSERT_TRUE(document);

    enum class Edge { Centre, Left, Right };
    // `at` is the x of the chosen edge and `top` the y of the word's box. For a centred line the
    // edge follows from its length: "from the novel" has 14 characters, so its last word ends 7 *
    // 7.2 points right of 324, at 374.4.
    struct Case { QString word; Edge edge; double at; double top; };
    // Word boxes start at the top of their line; centred words are checked by the centre of
    // their line, which the layout puts on x = 324.
    const Case cases[] = {
        {QStringLiteral("BIG"), Edge::Left, 324 - 4.5 * 7.2, 252},
        {QStringLiteral("Scenes"), Edge::Left, 324 - 5 * 7.2, 252 + 14 + 4},
        {QStringLiteral("written"), Edge::Left, 324 - 5 * 7.2, 288},
        {QStringLiteral("Ann"), Edge::Left, 324 - 1.5 * 7.2, 302},
        {QStringLiteral("novel"), Edge::Right, 324 + 7 * 7.2, 316 + 14},
        {QStringLiteral("Pilot"), Edge::Left, 324 - 2.5 * 7.2, 344},
        {QStringLiteral("Format:"), Edge::Left, 324 - 6.5 * 7.2, 358 + 18},
        {QStringLiteral("Writer"), Edge::Right, 108 + 10 * 7.2, 648},
        {QStringLiteral("Street"), Edge::Right, 108 + 9 * 7.2, 664},
        {QStringLiteral("2026"), Edge::Right, 540, 648},
        {QStringLiteral("Blue"), Edge::Right, 540, 662},
        // Three line boxes below the row's top, as the preview and the Title Page tab put them.
        {QStringLiteral("Private"), Edge::Left, 324 - 3.5 * 7.2, 648 + 3 * 14 + 14},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word.toStdString());
        const QRectF box = findWord(*document, 0, c.word).box;
        // Stops at a word without a box, so a missing word is reported as missing and not as one
        // that stands in the wrong place.
        ASSERT_FALSE(box.isEmpty());
        EXPECT_NEAR(c.edge == Edge::Right ? box.right() : box.left(), c.at, 0.8);
        EXPECT_NEAR(box.top(), c.top, 1);
    }
    // Only the body pages are numbered, and nothing else is drawn on the title page.
    EXPECT_EQ(pageWords(*document, 0).size(), 22);
}

// The paginator hands over a title page as a single PaginatedPage however tall it is, and the
// exporter spreads it over sheets. The PDF can therefore have more pages than the vector it was
// made from.
TEST(PdfExporter, ATitlePageTallerThanItsPaperGoesOnOverMoreSheetsWithEveryWord)
{
    const TitlePageInfo title = testing::castListTitlePage();
    // The title page is passed in directly, with a body short enough for one page, so every extra
    // sheet must come from the title.
    const auto pages = PaginationEngine::paginate(FountainParser::parse(QStringLiteral("INT. PIER - NIGHT\n\nRain.")).elements,
                                                  title, PageGeometry::standard(), true);
    ASSERT_EQ(pages.size(), 2u);
    QTemporaryDir dir;
    const auto document = exported(dir, pages);
    ASSERT_TRUE(document);
    ASSERT_GE(document->numPages(), 3) << "the title page needs a second sheet";

    // Every word of the title page, once, on the sheets before the first body page; each on
    // its paper, clear of every other word.
    QStringList printed;
    // The body is one page and comes last, so all the sheets before it belong to the title page.
    // The same number is then the index of the body page.
    const int titleSheets = document->numPages() - 1;
    for (int sheet = 0; sheet < titleSheets; ++sheet) {
        SCOPED_TRACE(sheet);
        const QList<PdfWord> words = pageWords(*document, sheet);
        for (qsizetype i = 0; i < words.size(); ++i) {
            printed << words.at(i).text;
            EXPECT_LE(words.at(i).box.bottom(), kBottom + kVerticalSlack) << words.at(i).text.toStdString();
            // Starting at i + 1 compares each pair once and never a word with itself.
            for (qsizetype j = i + 1; j < words.size(); ++j) {
                // Both boxes are shrunk a little first, by half a point at the sides and one at
                // top and bottom, so that neighbours whose boxes merely touch do not count as
                // overlapping.
                EXPECT_FALSE(words.at(i).box.adjusted(0.5, 1, -0.5, -1).intersects(words.at(j).box.adjusted(0.5, 1, -0.5, -1)))
                    << words.at(i).text.toStdString() << " over " << words.at(j).text.toStdString();
            }
        }
    }
    QStringList expected = testing::titlePageWords(title);
    // Reading order across blocks and sheets may differ from the order of the fields, so both
    // lists are sorted. Repeats stay in the lists, which means a word printed twice fails just as
    // a lost one does.
    printed.sort();
    expected.sort();
    EXPECT_EQ(printed, expected);
    EXPECT_TRUE(pageWords(*document, titleSheets).size() > 0);
    // The body must begin on a sheet of its own after the title sheets and not be swallowed by
    // them.
    EXPECT_EQ(findWord(*document, titleSheets, QStringLiteral("Rain.")).text, QStringLiteral("Rain."));
}

TEST(PdfExporter, EmphasisMarkersAndInlineNotesNeverReachThePage)
{
    // Two kinds of note are in play. The one inside the action is cut out of its line, while the
    // paragraph that is wholly a note becomes an element of its own and prints, because
    // `paginated` includes notes.
    const auto pages = paginated(QStringLiteral(
        "INT. HOUSE - DAY\n\n**Bold** and _under_ words [[hidden remark]] here.\n\n[[Whole note]]\n"));
    QTemporaryDir dir;
    const auto document = exported(dir, pages);
    ASSERT_TRUE(document);
    EXPECT_EQ(pageLines(*document, 0),
              (QStringList{QStringLiteral("INT. HOUSE - DAY"), QStringLiteral("Bold and under words here."),
                           QStringLiteral("[[ Whole note ]]")}));

    // A note element keeps its brackets on a pale pink ground, right under the action.
    const QRectF note = findWord(*document, 0, QStringLiteral("Whole")).box;
    // A difference of 12 points is one line, so no blank line comes between the action and the
    // note. A blank line would make it 24.
    EXPECT_NEAR(note.top() - findWord(*document, 0, QStringLiteral("Bold")).box.top(), 12, 1);
    const std::unique_ptr<Poppler::Page> page = document->page(0);
    // The default colour of the paper is not enough to tell a tinted ground from a plain one by
    // text extraction, so the page is rendered and its pixels are sampled.
    const QImage image = page->renderToImage(72, 72);
    EXPECT_GT(colourShare(image, note, QColor(255, 217, 224)), 0.4);
    // The action just above must show no trace of the pink, which proves that the ground stops at
    // the note's own line.
    EXPECT_EQ(colourShare(image, findWord(*document, 0, QStringLiteral("Bold")).box, QColor(255, 217, 224)), 0);
}

TEST(PdfExporter, EscapedMarkersAndUnderscoresInsideWordsPrintAsTyped)
{
    // The doubled backslashes are C++ escapes: the script holds `\*no\*` and `C:\new`. An escaped
    // marker loses its backslash and prints, a backslash before an ordinary letter stays, and
    // underscores inside a word or a web address do not start an underline. The last paragraph
    // checks that real emphasis still works beside them.
    const auto pages = paginated(QStringLiteral(
        "I said \\*no\\*.\n\nTwo \\_lines\\_ and C:\\new.\n\nOpen snake_case_name.txt now.\n\n"
        "See http://en.wikipedia.org/wiki/Canticle_of_the_Sun today.\n\n"
        "An _underlined_ word and **bold** stay.\n"));
    QTemporaryDir dir;
    const auto document = exported(dir, pages);
    ASSERT_TRUE(document);
    EXPECT_EQ(pageLines(*document, 0),
              (QStringList{QStringLiteral("I said *no*."), QStringLiteral("Two _lines_ and C:\\new."),
                           QStringLiteral("Open snake_case_name.txt now."),
                           QStringLiteral("See http://en.wikipedia.org/wiki/Canticle_of_the_Sun today."),
                           QStringLiteral("An underlined word and bold stay.")}));
}

TEST(PdfExporter, SceneNumbersSitInBothMarginsAndRevisedElementsGetAnAsterisk)
{
    // `#12A#` after the heading gives the scene its number. The marker leaves the heading's text,
    // and the number is drawn in the margins.
    auto pages = paginated(QStringLiteral("INT. HOUSE - DAY #12A#\n\nShe waits.\n\nHe comes in.\n"));
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].items.size(), 3u);
    // The heading and the last action are revised and the action between them is not, so exactly
    // two asterisks are expected and none beside "She waits."
    const QSet<QUuid> revised = {pages[0].items[0].element.id, pages[0].items[2].element.id};
    QTemporaryDir dir;
    const auto document = exported(dir, pages, {std::nullopt, std::nullopt, revised});
    ASSERT_TRUE(document);

    QList<QRectF> numbers;
    QList<QRectF> marks;
    for (const PdfWord &word : pageWords(*document, 0)) {
        if (word.text == QStringLiteral("12A"))
            numbers.append(word.box);
        if (word.text == QStringLiteral("*"))
            marks.append(word.box);
    }
    ASSERT_EQ(numbers.size(), 2);
    // The order in which words are read back is not relied on. Sorting by the left edge makes
    // index 0 the left margin's number and index 1 the right margin's.
    std::sort(numbers.begin(), numbers.end(), [](const QRectF &a, const QRectF &b) { return a.left() < b.left(); });
    // The left number starts 36 points from the paper's edge, and the right one ends 36 points
    // before the other edge: 612 - 36 = 576.
    EXPECT_NEAR(numbers[0].left(), 36, 0.6);
    EXPECT_NEAR(numbers[1].right(), 576, 0.6);

    const QRectF heading = findWord(*document, 0, QStringLiteral("HOUSE")).box;
    const QRectF lastAction = findWord(*document, 0, QStringLiteral("comes")).box;
    // Number and heading share a line, so their boxes start at the same height.
    EXPECT_NEAR(numbers[0].top(), heading.top(), 0.5);
    ASSERT_EQ(marks.size(), 2);
    // Sorted from the top down, the first mark belongs to the heading and the second to the last
    // action.
    std::sort(marks.begin(), marks.end(), [](const QRectF &a, const QRectF &b) { return a.top() < b.top(); });
    for (const QRectF &mark : marks)
        EXPECT_NEAR(mark.left(), 584, 0.6);
    // Comparing tops ties each asterisk to its element. The number of marks alone would not show
    // an asterisk placed beside the wrong line.
    EXPECT_NEAR(marks[0].top(), heading.top(), 0.5);
    EXPECT_NEAR(marks[1].top(), lastAction.top(), 0.5);
}

TEST(PdfExporter, EachElementKindSitsInItsColumnWithItsAlignment)
{
    // One script with the kinds of element that have a column of their own: heading, a two-line
    // action, centred text, cue, parenthetical, dialogue and transition.
    const auto pages = paginated(QStringLiteral(
        "INT. HALL - DAY\n\nWalk in.\nSecond line.\n\n> MIDDLE <\n\nANNA\n(softly)\nWords.\n\nCUT TO:\n"));
    QTemporaryDir dir;
    const auto document = exported(dir, pages);
    ASSERT_TRUE(document);

    enum class Edge { Left, Right, Centre };
    // `at` is the x of the word's chosen edge, and `lineTop` the top of its 12-point line and not
    // of its box. From 72, a blank line and a text line lead to 96, the next text line to 108, and
    // so on down to the transition at 204.
    struct Case { QString word; Edge edge; double at; double lineTop; };
    // Line tops: the heading at the top margin, a blank line before action, centered, cue and
    // transition, none before parenthetical and dialogue.
    const Case cases[] = {
        {QStringLiteral("INT."), Edge::Left, 108, 72},
        {QStringLiteral("Walk"), Edge::Left, 108, 96},
        {QStringLiteral("Second"), Edge::Left, 108, 108},
        {QStringLiteral("MIDDLE"), Edge::Centre, 108 + 215, 132},
        {QStringLiteral("ANNA"), Edge::Left, 108 + 168, 156},
        {QStringLiteral("(softly)"), Edge::Left, 108 + 120, 168},
        {QStringLiteral("Words."), Edge::Left, 108 + 72, 180},
        {QStringLiteral("TO:"), Edge::Right, 108 + 430, 204},
    };
    // Word boxes do not start exactly where their line does. The offset is measured on the
    // heading, whose line is known to start at 72, and is then taken off each box so that the
    // table can speak of line tops.
    const double boxTopInLine = findWord(*document, 0, QStringLiteral("INT.")).box.top() - 72;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word.toStdString());
        const QRectF box = findWord(*document, 0, c.word).box;
        ASSERT_FALSE(box.isEmpty());
        // A word is measured at the edge its column is aligned to. "MIDDLE" is checked by its
        // centre, 215 being half of the 430-point action width, and "TO:" by its right end.
        const double x = c.edge == Edge::Left ? box.left() : c.edge == Edge::Right ? box.right() : box.center().x();
        EXPECT_NEAR(x, c.at, 0.6);
        EXPECT_NEAR(box.top() - boxTopInLine, c.lineTop, 0.6);
    }

    // "(MORE)" under a speech continued on the next page stands in the cue's column.
    PaginatedPage split;
    // The page is built by hand, without the paginator, so that a "(MORE)" stands under a speech
    // without a script long enough to force a page break.
    for (const FountainElement &e : {FountainElement(FountainElementType::character, QStringLiteral("ANNA")),
                                     FountainElement(FountainElementType::dialogue, QStringLiteral("Words.")),
                                     FountainElement(FountainElementType::more, QStringLiteral("(MORE)"))})
        split.items.push_back(PaginatedItem{freshUuid(), e, std::nullopt});
    // A directory of its own, because `exported` writes to the same file name and `document` was
    // read from the first one.
    QTemporaryDir moreDir;
    const auto continued = exported(moreDir, {split});
    ASSERT_TRUE(continued);
    EXPECT_NEAR(findWord(*continued, 0, QStringLiteral("(MORE)")).box.left(), 108 + 168, 0.6);
}

TEST(PdfExporter, FirstElementStartsAtTheTopMarginAndAFullPageEndsAtTheBottomMargin)
{
    // A two-line action and 26 one-line actions, each after a blank line, fill the 648-point
    // body exactly: 24 + 26 * 24.
    const QString opening = QStringLiteral("Opening words that run well past one line of action text, so two.\n\n");
    // The opening starts the page and wraps to two lines, so it takes 24 points with no blank line
    // above. Actions 1 to 26 fill the rest and action 27 must move on, which gives 27 items on the
    // first page.
    auto pages = paginated(opening + numberedActions(27));
    ASSERT_GE(pages.size(), 2u);
    ASSERT_EQ(pages[0].items.size(), 27u);
    QTemporaryDir dir;
    const auto document = exported(dir, pages);
    ASSERT_TRUE(document);

    const QRectF first = findWord(*document, 0, QStringLiteral("Opening")).box;
    const QRectF last = findWord(*document, 0, QStringLiteral("26")).box;
    // The two bounds allow for the font's box reaching above its line, but not for a blank line
    // left at the top, which would put the word 12 points lower.
    EXPECT_GE(first.top(), kTop - kVerticalSlack);
    EXPECT_LT(first.top(), kTop + 6);
    EXPECT_LE(last.bottom(), kBottom + kVerticalSlack);
    // The last line occupies 708 to 720. Requiring its box to end below 708 shows that the page is
    // really full and did not stop a line early.
    EXPECT_GT(last.bottom(), kBottom - 12);
    // The next page starts at its top margin too.
    EXPECT_LT(findWord(*document, 1, QStringLiteral("27")).box.top(), kTop + 6);
}

TEST(PdfExporter, LyricsAndDualDialogueStayInsideTheirColumns)
{
    // Longer than one line in the lyric column but short enough to end on its second, so the exact
    // break can be checked.
    const QString longLyric = QStringLiteral("~Oh the river runs and the river bends and the river never ever ends at all\n\n");
    // The `^` after the second cue puts the two speeches side by side. Both speeches wrap, so
    // their later lines are tested against the column edges too.
    const QString dual = QStringLiteral(
        "BOB\nThis is a long enough speech to wrap inside the narrow column of the left side.\n\n"
        "ALICE ^\nAnd here is my answer, which is also long enough to wrap in the right column.\n\n");
    const auto pages = paginated(longLyric + dual);
    ASSERT_EQ(pages.size(), 1u);
    QTemporaryDir dir;
    const auto document = exported(dir, pages);
    ASSERT_TRUE(document);

    const QStringList lines = pageLines(*document, 0);
    ASSERT_GE(lines.size(), 2);
    // 358 points hold 49 characters; at the 430 of action the first 57 would share a line.
    EXPECT_EQ(lines.at(0), QStringLiteral("Oh the river runs and the river bends and the"));
    EXPECT_EQ(lines.at(1), QStringLiteral("river never ever ends at all"));

    // The first cue's height divides the page: a word above it belongs to the lyric, and a word at
    // or below it to one of the two columns.
    const double columnTop = findWord(*document, 0, QStringLiteral("BOB")).box.top();
    // Both cues start at the same height, which is what makes the speeches a pair and not one
    // below the other.
    EXPECT_NEAR(findWord(*document, 0, QStringLiteral("ALICE")).box.top(), columnTop, 0.5);
    int left = 0;
    int right = 0;
    for (const PdfWord &word : pageWords(*document, 0)) {
        SCOPED_TRACE(word.text.toStdString());
        if (word.box.top() < columnTop - 1) {
            // The lyric column starts 72 points in, at 180, and with a width of 358 points it ends
            // at 538, inside the body.
            EXPECT_GE(word.box.left(), kLeft + 72 - 0.5);
            EXPECT_LE(word.box.right(), kRight + 0.5);
            continue;
        }
        // Each column is 209 points wide with 12 between them: 108 to 317 on the left and 329 to
        // 538 on the right. A word is assigned by where it starts, and its right edge is then
        // checked against that column, so a left word running into the gap fails.
        if (word.box.left() < kLeft + 209) {
            ++left;
            EXPECT_GE(word.box.left(), kLeft - 0.5);
            EXPECT_LE(word.box.right(), kLeft + 209 + 0.5);
        } else {
            ++right;
            EXPECT_GE(word.box.left(), kLeft + 221 - 0.5);
            EXPECT_LE(word.box.right(), kLeft + 221 + 209 + 0.5);
        }
    }
    // The loop would also pass on an almost empty page. These counts make sure that both speeches
    // were printed and tested.
    EXPECT_GT(left, 10);
    EXPECT_GT(right, 10);
}

TEST(PdfExporter, ASungLineInASpeechPrintsAsALyricDoesWithoutItsMark)
{
    // Under a cue, beside another speech and on its own: each sung line prints its words alone.
    const auto pages = paginated(QStringLiteral(
        "INT. HALL - DAY\n\nANNA\nWell.\n~Happy birthday to you\nThere.\n\nBOB\n~Ho ho\n\nCY ^\n~Hey hey\n\n~Outside\n"));
    ASSERT_EQ(pages.size(), 1u);
    QTemporaryDir dir;
    const auto document = exported(dir, pages);
    ASSERT_TRUE(document);
    const QStringList lines = pageLines(*document, 0);
    // The joined text of the page goes into the failure message, so a failing run shows what was
    // printed.
    EXPECT_FALSE(lines.join(u'\n').contains(u'~')) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Happy birthday to you"))) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Outside"))) << lines.join(u'\n').toStdString();
    // The sung words stand where the speech's words do.
    EXPECT_NEAR(findWord(*document, 0, QStringLiteral("Happy")).box.left(),
                findWord(*document, 0, QStringLiteral("Well.")).box.left(), 0.5);
    // BOB and CY speak side by side, and each has a sung line directly below the cue. Equal
    // heights show that losing the mark does not shift a line in either column.
    EXPECT_NEAR(findWord(*document, 0, QStringLiteral("Hey")).box.top(), findWord(*document, 0, QStringLiteral("Ho")).box.top(), 0.5);
}

TEST(PdfExporter, ASungLineInAnActionPrintsWithoutItsMark)
{
    // Song lines under the line that says who sings print their words; a mark alone, under a
    // quote, is a character the writer typed and prints.
    const auto pages = paginated(QStringLiteral(
        "INT. HALL - DAY\n\n(all sing:)\n~Join hands and hearts\n~Voices, hearts and hands\n\n\"A quote.\"\n~\n"));
    // Both paragraphs must be on one page, because just the first page is read.
    ASSERT_EQ(pages.size(), 1u);
    QTemporaryDir dir;
    const auto document = exported(dir, pages);
    ASSERT_TRUE(document);
    const QStringList lines = pageLines(*document, 0);
    const QString page = lines.join(u'\n');
    EXPECT_TRUE(lines.contains(QStringLiteral("Join hands and hearts"))) << page.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Voices, hearts and hands"))) << page.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("~"))) << page.toStdString();
    // Exactly one tilde remains, the one standing alone. More would mean a sung line kept its
    // mark, and none that the typed character was lost.
    EXPECT_EQ(page.count(u'~'), 1) << page.toStdString();
}

TEST(PdfExporter, SidesHighlightEverySpeechOfTheCharacterUnderAnyAlias)
{
    const auto pages = paginated(QStringLiteral(
        "INT. STUDIO - NIGHT\n\n"
        "DAVE (V.O.)\n(quietly)\nHighlighted words here.\n\n"
        "BOB\nPlain reply there.\n\n"
        "Action ends nothing.\n\n"
        "DAVID\nSecond marked speech.\n\n"
        "Closing action line.\n"));
    // DAVE is an alias of DAVID, and the highlight asks for DAVID. The cue "DAVE (V.O.)" therefore
    // has to lose its extension and then be resolved through the alias before it matches.
    CastProfiles profiles;
    profiles[QStringLiteral("DAVID")] = CastProfile();
    profiles[QStringLiteral("DAVE")].aliasOf = QStringLiteral("DAVID");
    // Far from white, black and grey in at least one channel, so paper, letters and their smoothed
    // edges cannot be taken for the highlight.
    const QColor colour(40, 170, 255);
    QTemporaryDir dir;
    const auto document = exported(dir, pages, {PDFExporter::SidesHighlight{QStringLiteral("DAVID"),
                                                                         CastAliasResolver(profiles), colour},
                                               std::nullopt, {}});
    ASSERT_TRUE(document);

    // Highlighting changes the ground and not the text: the lines read back are those of the plain
    // script, in order and without repeats.
    EXPECT_EQ(pageLines(*document, 0),
              (QStringList{QStringLiteral("INT. STUDIO - NIGHT"), QStringLiteral("DAVE (V.O.)"),
                           QStringLiteral("(quietly)"), QStringLiteral("Highlighted words here."),
                           QStringLiteral("BOB"), QStringLiteral("Plain reply there."),
                           QStringLiteral("Action ends nothing."), QStringLiteral("DAVID"),
                           QStringLiteral("Second marked speech."), QStringLiteral("Closing action line.")}));

    const std::unique_ptr<Poppler::Page> page = document->page(0);
    const QImage image = page->renderToImage(72, 72);
    ASSERT_FALSE(image.isNull());
    struct Case { QString word; bool marked; };
    // Marked words are taken from cue, parenthetical and dialogue, since the highlight covers the
    // whole speech. The unmarked ones stand before, between and after the two speeches, which
    // shows that it ends with each speech.
    const Case cases[] = {
        {QStringLiteral("DAVE"), true},     {QStringLiteral("(quietly)"), true},
        {QStringLiteral("Highlighted"), true}, {QStringLiteral("DAVID"), true},
        {QStringLiteral("Second"), true},   {QStringLiteral("BOB"), false},
        {QStringLiteral("Plain"), false},   {QStringLiteral("Action"), false},
        {QStringLiteral("Closing"), false}, {QStringLiteral("STUDIO"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word.toStdString());
        // An unmarked word must score exactly 0, so a highlight that runs over into the next line
        // is caught as well.
        const double share = colourShare(image, findWord(*document, 0, c.word).box, colour);
        if (c.marked)
            EXPECT_GT(share, 0.4);
        else
            EXPECT_EQ(share, 0);
    }
}

TEST(PdfExporter, SidesFollowASpeechAcrossThePageBreak)
{
    QString speech;
    // Ten separate sentences give the paginator places to divide the speech, which it does at the
    // foot of the first page.
    for (int i = 1; i <= 10; ++i)
        speech += QStringLiteral("Sentence number %1 is here. ").arg(i);
    // The 24 actions take 12 + 23 * 24 = 564 points. After a blank line and the cue, 60 points or
    // five lines are left, too few for the whole speech.
    const auto pages = paginated(numberedActions(24) + QStringLiteral("DAVE\n") + speech.trimmed()
                                 + QStringLiteral("\n\nBOB\nNot me.\n"));
    ASSERT_EQ(pages.size(), 2u);
    // Ending in "(MORE)" proves that the speech really was divided. Without this the page-break
    // cases below could test nothing of the kind.
    ASSERT_EQ(pages[0].items.back().element.type, FountainElementType::more);
    const QColor colour(40, 170, 255);
    QTemporaryDir dir;
    // The empty braces are a resolver without profiles, so the name is matched as it stands.
    const auto document = exported(dir, pages, {PDFExporter::SidesHighlight{QStringLiteral("DAVE"), {}, colour},
                                               std::nullopt, {}});
    ASSERT_TRUE(document);

    struct Case { int page; QString word; bool marked; };
    // The lines added at the break are highlighted too: "(MORE)" on the first page and the
    // repeated cue with "(CONT'D)" on the second. BOB's speech, right after the continued part,
    // must be plain again.
    const Case cases[] = {
        {0, QStringLiteral("DAVE"), true},     {0, QStringLiteral("(MORE)"), true},
        {0, QStringLiteral("Sentence"), true}, {0, QStringLiteral("24"), false},
        {1, QStringLiteral("DAVE"), true},     {1, QStringLiteral("(CONT'D)"), true},
        {1, QStringLiteral("Sentence"), true}, {1, QStringLiteral("BOB"), false},
        {1, QStringLiteral("Not"), false},
    };
    // Each page is rendered once and then looked up by the case's page index, as rendering is the
    // slow step.
    std::vector<QImage> images;
    for (int page = 0; page < 2; ++page)
        images.push_back(document->page(page)->renderToImage(72, 72));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word.toStdString());
        const QRectF box = findWord(*document, c.page, c.word).box;
        // A share measured without a box would say nothing about the word, so the case stops here.
        ASSERT_FALSE(box.isEmpty());
        const double share = colourShare(images[size_t(c.page)], box, colour);
        if (c.marked)
            EXPECT_GT(share, 0.4);
        else
            EXPECT_EQ(share, 0);
    }
}

TEST(PdfExporter, CorpusScriptsStayInsideTheMargins)
{
    // The directory comes from a macro set by the build, and the script names below start with a
    // slash so that they can be appended to it.
    const QString corpus = QStringLiteral(TOLVEX_CORPUS_DIR);
    const QStringList scripts = {
        QStringLiteral("/fountain/eb-screenplay_template.fountain"),
        QStringLiteral("/fountain/aw-samples-brick_and_steel.fountain"),
        QStringLiteral("/fountain/aw-test-jp.fountain"),
        QStringLiteral("/long-120.fountain"),
    };
    for (const QString &script : scripts) {
        SCOPED_TRACE(script.toStdString());
        QFile file(corpus + script);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const auto pages = paginated(QString::fromUtf8(file.readAll()));
        // Scene numbers stand outside the body's edges, so a word there is accepted when it equals
        // a number that the paginated script carries.
        QSet<QString> sceneNumbers;
        for (const PaginatedPage &page : pages) {
            for (const PaginatedItem &item : page.items) {
                if (item.element.sceneNumber)
                    sceneNumbers.insert(*item.element.sceneNumber);
            }
        }
        QTemporaryDir dir;
        const auto document = exported(dir, pages);
        ASSERT_TRUE(document);
        // One PDF page for each paginated page lets the same index be used for both. A title page
        // that spilled onto another sheet would shift them apart.
        ASSERT_EQ(document->numPages(), int(pages.size()));
        for (int index = 0; index < document->numPages(); ++index) {
            // The title page has a layout of its own and is not held to the body's margins.
            if (pages[size_t(index)].titlePage)
                continue;
            for (const PdfWord &word : pageWords(*document, index)) {
                const QRectF &box = word.box;
                // The sides get half a point for rounding. Top and bottom get kVerticalSlack,
                // because the boxes of taller fonts, such as those used in the Japanese script,
                // reach beyond the line.
                const bool inBody = box.left() >= kLeft - 0.5 && box.right() <= kRight + 0.5
                    && box.top() >= kTop - kVerticalSlack && box.bottom() <= kBottom + kVerticalSlack;
                const bool pageNumber = box.bottom() < kTop && box.right() <= kRight + 0.5;
                // The scene numbers' margins are 36 and 576, here widened by half a point on each
                // side.
                const bool sceneNumber = sceneNumbers.contains(word.text) && box.left() >= 35.5
                    && box.right() <= 576.5;
                EXPECT_TRUE(inBody || pageNumber || sceneNumber)
                    << "page " << index + 1 << ": '" << word.text.toStdString() << "' at " << box.left()
                    << ", " << box.top() << " - " << box.right() << ", " << box.bottom();
            }
        }
    }
}

TEST(PdfExporter, ElementsTallerThanAPageKeepEveryLine)
{
    // A 70-line action, a speech without a sentence end and one whose room runs out between two
    // of its parts, each taller than a page; a heading that needs a line more in capitals
    // ("ß" becomes "SS"); a dual-dialogue block taller than a page.
    QFile file(QStringLiteral(TOLVEX_TEST_DATA_DIR "/screenplay/overlong_elements.fountain"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const ParsedFountain parsed = FountainParser::parse(QString::fromUtf8(file.readAll()));
    // The words that the script should put on paper, gathered from the parsed elements and not
    // from the pages, so that a line lost by the paginator is missed as well as one lost by the
    // exporter.
    QStringList expected;
    auto addWords = [&](const FountainElement &e) {
        // Kinds that are set in capitals are converted here in the same way, because toUpper can
        // change the letters themselves: "ß" turns into "SS", and comparing without regard to case
        // would not match them.
        const QString shown = PaginationEngine::isSetUppercased(e.type) ? e.text.toUpper() : e.text;
        expected << shown.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    };
    for (const FountainElement &e : parsed.elements) {
        addWords(e);
        // A dual-dialogue block keeps its speeches in two optional columns. For other elements the
        // columns are unset, and value_or gives an empty list to loop over.
        for (const auto *column : {&e.left, &e.right}) {
            for (const FountainElement &part : column->value_or(std::vector<FountainElement>{}))
                addWords(part);
        }
    }
    // Notes are left out here, unlike in `paginated`.
    const auto pages = PaginationEngine::paginate(parsed.elements, parsed.titlePage, PageGeometry::standard(), false);
    // A speech continued on the next page names its speaker again, in a dual-dialogue column too.
    for (const PaginatedPage &page : pages) {
        // A continued speech opens its page, so the first item is the one to look at. It is either
        // the repeated cue itself or a dual-dialogue block whose columns begin with one.
        const FountainElement &first = page.items.front().element;
        QStringList cues{first.text};
        for (const auto *column : {&first.left, &first.right}) {
            // The optional is tested before the vector inside it: an unset column has no vector,
            // and an empty one has no front.
            if (*column && !(*column)->empty())
                cues << (*column)->front().text;
        }
        for (const QString &cue : std::as_const(cues)) {
            // " (CONT'D)" is nine characters with its space, so chopping nine leaves the name. It
            // is added as one entry, which matches the printed words as long as the speakers'
            // names are single words.
            if (cue.endsWith(QStringLiteral(" (CONT'D)")))
                expected << cue.chopped(9);
        }
    }
    QTemporaryDir dir;
    const auto document = exported(dir, pages);
    ASSERT_TRUE(document);
    QStringList printed;
    for (int index = 0; index < document->numPages(); ++index) {
        for (const PdfWord &word : pageWords(*document, index)) {
            if (word.box.bottom() < kTop)
                continue;   // the page number
            EXPECT_LE(word.box.bottom(), kBottom + kVerticalSlack)
                << "page " << index + 1 << ": '" << word.text.toStdString() << "'";
            // These two are added by the page break and are not words of the script, so they are
            // kept out of the comparison.
            if (word.text != QStringLiteral("(MORE)") && word.text != QStringLiteral("(CONT'D)"))
                printed << word.text;
        }
    }
    expected.sort();
    printed.sort();
    EXPECT_EQ(printed, expected);
    // Two long sorted lists are hard to compare by eye, so a failure also reports the difference.
    if (printed != expected) {
        // removeOne takes away a single occurrence for each printed word, so repeats are counted:
        // with "a a b" expected and "a b" printed, one "a" is left as missing.
        QStringList missing = expected;
        for (const QString &word : printed)
            missing.removeOne(word);
        QStringList extra = printed;
        for (const QString &word : expected)
            extra.removeOne(word);
        ADD_FAILURE() << "not printed: " << missing.join(u' ').toStdString() << "; printed beyond the script: "
                      << extra.join(u' ').toStdString();
    }
    EXPECT_TRUE(printed.contains(QStringLiteral("ZU"))) << "the heading's last word, on its second line in capitals";
}

TEST(PdfExporter, AnElementCutAcrossPagesPrintsNeitherMarkersNorNotesOnEitherPiece)
{
    // A 50-line action with a note from line 20 to 26 and, after line 40, a line of bold words
    // that the page runs out inside.
    QStringList rows;
    for (int i = 1; i <= 50; ++i)
        rows << QStringLiteral("Row %1 of the action.").arg(i);
    // Indexes run one behind the row numbers: rows[19] is row 20 and rows[25] is row 26. Row 20
    // still prints because the note opens after its text, whereas the text of row 26 comes before
    // the closing brackets and is hidden.
    rows[19].append(QStringLiteral(" [[private note"));
    rows[25].append(QStringLiteral(" ends here]]"));
    QStringList words;
    for (int i = 1; i <= 60; ++i)
        words << QStringLiteral("Word %1 of the long line.").arg(i);
    // Index 40 puts the bold line after row 40. Its 60 short sentences wrap over many lines,
    // enough to reach past the foot of the page. The markers stand at its two ends, so after the
    // cut neither piece has both.
    rows.insert(40, QStringLiteral("**") + words.join(u' ') + QStringLiteral("**"));
    // Single line breaks keep the rows in one action element. Blank lines between them would make
    // 50 short elements, and nothing would have to be cut.
    const auto pages = paginated(rows.join(u'\n') + u'\n');
    ASSERT_EQ(pages.size(), 2u);
    QTemporaryDir dir;
    const auto document = exported(dir, pages);
    ASSERT_TRUE(document);
    int printedRows = 0;
    int pagesWithTheBoldLine = 0;
    for (int index = 0; index < document->numPages(); ++index) {
        bool boldLine = false;
        for (const PdfWord &word : pageWords(*document, index)) {
            // No bracket or asterisk was typed as text here, so one found on either page is a
            // marker that got through.
            EXPECT_FALSE(word.text.contains(u'*') || word.text.contains(u'[') || word.text.contains(u']')
                         || word.text == QStringLiteral("private"))
                << "page " << index + 1 << ": '" << word.text.toStdString() << "'";
            printedRows += word.text == QStringLiteral("Row") ? 1 : 0;
            boldLine = boldLine || word.text == QStringLiteral("Word");
        }
        pagesWithTheBoldLine += boldLine ? 1 : 0;
    }
    // The bold line has to appear on both pages. This confirms that the break fell inside the bold
    // words, the case that the test is about.
    EXPECT_EQ(pagesWithTheBoldLine, 2);
    // Rows 21 to 26 are inside the note.
    EXPECT_EQ(printedRows, 50 - 6);
}

TEST(PdfExporter, NoPagesGiveOneBlankPageAndAnUnwritablePathFails)
{
    QTemporaryDir dir;
    // An empty list of pages is not an error. The export succeeds with one blank page of the usual
    // size.
    const auto document = exported(dir, {});
    ASSERT_TRUE(document);
    EXPECT_EQ(document->numPages(), 1);
    EXPECT_EQ(pageSize(*document, 0), QSizeF(612, 792));
    EXPECT_TRUE(pageWords(*document, 0).isEmpty());

    // A directory already has the name of the target file, so it cannot be opened for writing.
    // This works on every platform without changing permissions.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.pdf")));
    // Called directly and not through `exported`, whose null could also come from reading the file
    // back.
    EXPECT_FALSE(PDFExporter::export_(paginated(QStringLiteral("Some action.\n")), dir.filePath(QStringLiteral("folder.pdf")),
                                      PageGeometry::standard(), TitlePageLayout::standard(),
                                      HeaderFooterStyle::standard(), std::nullopt, std::nullopt, {}));
}

TEST(PdfExporter, AParagraphOfNotesOverSeveralLinesLeavesNoBlankLine)
{
    // Notes never print, so a paragraph made only of them takes no place: the paragraphs around
    // it stand one blank line apart, and a heading above it keeps with the paragraph after it.
    const struct
    {
        const char *name;
        QString before;
        QString after;
    } cases[] = {
        {"between two paragraphs", QStringLiteral("First."), QStringLiteral("Third.")},
        {"two notes in one paragraph", QStringLiteral("First."), QStringLiteral("[[one\nnote]] [[and\nanother]]\n\nThird.")},
        {"below a heading", QStringLiteral("INT. HALL - DAY"), QStringLiteral("Third.")},
    };
    for (const auto &c : cases) {
        // The note runs over two lines and has a blank line on either side, which makes it a
        // paragraph of its own.
        const ParsedFountain parsed = FountainParser::parse(c.before + QStringLiteral("\n\n[[a note\nover two lines]]\n\n")
                                                            + c.after + u'\n');
        // The spacing has to be the same whether or not the paginator is asked to include notes.
        for (const bool includeNotes : {false, true}) {
            const auto pages = PaginationEngine::paginate(parsed.elements, parsed.titlePage, PageGeometry::standard(),
                                                          includeNotes);
            QTemporaryDir dir;
            const auto document = exported(dir, pages);
            ASSERT_TRUE(document) << c.name;
            // The first word of the upper paragraph, "First." or "INT.", is the one whose height
            // is compared.
            const QString first = c.before.section(u' ', 0, 0);
            const double top = findWord(*document, 0, first).box.top();
            const double third = findWord(*document, 0, QStringLiteral("Third.")).box.top();
            // 24 points are one blank line and one text line. If the hidden paragraph kept a line
            // of its own, the distance would grow to 36 or more.
            EXPECT_NEAR(third - top, 24, 1) << c.name << (includeNotes ? " with notes" : "");
        }
    }
}

TEST(PdfExporter, ALineOfNoBreakSpacesKeepsItsLineAndItsWidth)
{
    // Spaces the writer typed as no-break spaces are text: the line stays on the page, and an
    // underline over them (a line to sign on) is drawn as wide as the spaces.
    const QString spaces(20, QChar(0x00A0));
    // The spaces are used twice: bare, as a line inside an action, and between underscores, as a
    // paragraph of its own.
    const auto pages = paginated(QStringLiteral("INT. HOUSE - DAY\n\nSign here:\n") + spaces
                                 + QStringLiteral("\nDone.\n\n_") + spaces + QStringLiteral("_\n\nEnd.\n"));
    QTemporaryDir dir;
    const auto document = exported(dir, pages);
    ASSERT_TRUE(document);
    const QRectF sign = findWord(*document, 0, QStringLiteral("Sign")).box;
    const QRectF done = findWord(*document, 0, QStringLiteral("Done.")).box;
    const QRectF end = findWord(*document, 0, QStringLiteral("End.")).box;
    // "Done." stands two lines below "Sign", with the line of spaces between them. Were that line
    // dropped, the distance would be 12.
    EXPECT_NEAR(done.top() - sign.top(), 24, 1) << "the line of spaces keeps its place";

    // The underlined line sits midway between "Done." and "End.", one blank line from each.
    const QImage image = document->page(0)->renderToImage(72, 72);
    // The underlined line starts 24 points below "Done.", and its stroke lies about 11 points
    // further down, near the foot of the 12-point line. The scan allows 3 pixels either way.
    const int underlineRow = int(done.top() + 24 + 11);
    int inked = 0;
    // The scan goes 200 pixels from the left edge, well past the expected 144, so an underline
    // that is too long is noticed as well as one that is too short.
    for (int x = int(sign.left()); x < int(sign.left()) + 200; ++x) {
        for (int y = underlineRow - 3; y <= underlineRow + 3; ++y) {
            if (qGray(image.pixel(x, y)) < 128) {
                ++inked;
                // One dark pixel is enough for a column. Stopping there counts the width of the
                // stroke and not its thickness.
                break;
            }
        }
    }
    EXPECT_NEAR(inked, 20 * 7.2, 6) << "an underline as wide as the twenty spaces";
    // 48 points are two steps of a blank line and a text line, so the underlined spaces keep a
    // full line between "Done." and "End."
    EXPECT_NEAR(end.top() - done.top(), 48, 1);
}

} // namespace
} // namespace tolvex

namespace tolvex {
namespace {

TEST(PdfExporter, RightToLeftWordsStandInTheirPlaceOnTheLine)
{
    // Hebrew and Arabic words between Latin ones keep their place on the line, inside the column.
    const auto pages = paginated(QStringLiteral("INT. HOUSE - DAY\n\nHe said \u05E9\u05DC\u05D5\u05DD "
                                                "\u05E2\u05D5\u05DC\u05DD today and \u0645\u0631\u062D\u0628\u0627 "
                                                "\u0628\u0643\u0645 end.\n"));
    QTemporaryDir dir;
    const auto document = exported(dir, pages);
    ASSERT_TRUE(document);
    // The four Latin words serve as fences: the Hebrew must stand between "said" and "today", the
    // Arabic between "and" and "end."
    const QRectF said = findWord(*document, 0, QStringLiteral("said")).box;
    const QRectF today = findWord(*document, 0, QStringLiteral("today")).box;
    const QRectF conjunction = findWord(*document, 0, QStringLiteral("and")).box;
    const QRectF end = findWord(*document, 0, QStringLiteral("end.")).box;
    int rightToLeft = 0;
    for (const PdfWord &word : pageWords(*document, 0)) {
        const QChar first = word.text.front();
        // Hebrew is recognised by its Unicode block, 0590 to 05FF, and Arabic by script. The first
        // character decides for the whole word, and Latin words are skipped.
        const bool hebrew = first.unicode() >= 0x0590 && first.unicode() < 0x0600;
        const bool arabic = first.script() == QChar::Script_Arabic;
        if (!hebrew && !arabic)
            continue;
        ++rightToLeft;
        const QRectF &before = hebrew ? said : conjunction;
        const QRectF &after = hebrew ? today : end;
        // Both edges are tested, so a word that is drawn from the wrong end and runs over its
        // Latin neighbour fails even if it starts in the right gap.
        EXPECT_TRUE(word.box.left() >= before.right() && word.box.right() <= after.left())
            << qPrintable(word.text) << " at " << word.box.left() << "-" << word.box.right();
    }
    // Without a single right-to-left word read back, the loop would have checked nothing.
    EXPECT_GT(rightToLeft, 0);
}

} // namespace
} // namespace tolvex
