// The background breakdown drawn as a PDF, read back with poppler: title block and badge, cards,
// day headings, page breaks and the failure to write.
#include "output/background_breakdown_pdf_exporter.h"

#include "pdf_reading.h"

#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds PrintTo by argument-dependent lookup, so this overload has to stand in the
// namespace that declares QString. The macros open and close that namespace when Qt is built
// inside one and expand to nothing otherwise.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace tolvex {
namespace {

using testing::loadPdf;
using testing::pageLines;
using testing::pageText;
using Layout = BackgroundBreakdownPDFLayout::RowExtent;

// Builds a bucket with the three values the tests vary and leaves the other fields at their
// defaults. Passing {} or std::nullopt as the count makes it pending, and leaving out shootDays
// puts the bucket under the unscheduled heading when grouping is on.
BackgroundBucket bucket(const QString &name, std::optional<qint64> count, const QString &shootDays = QString())
{
    BackgroundBucket b;
    b.name = name;
    b.count = count;
    b.shootDays = shootDays;
    return b;
}

TitlePageInfo titled(const QString &title)
{
    TitlePageInfo page;
    page.title = title;
    return page;
}

/// poppler's text of every page, with runs of white space made single spaces.
QStringList pagesText(const Poppler::Document &document)
{
    // A phrase wrapped over two lines comes back with a line break inside it; with single spaces a
    // plain contains() still finds it.
    QStringList pages;
    for (int i = 0; i < document.numPages(); ++i)
        pages.append(pageText(document, i).simplified());
    return pages;
}

// GoogleTest builds a new fixture for each test, so the folder and the file counter start afresh.
// Most tests go through exported(), which writes, reloads and returns page texts; the two that
// need word positions call exportPDF and loadPdf themselves.
class BackgroundBreakdownPDFTest : public ::testing::Test
{
protected:
    // The default locale is process-wide. Pinning it keeps text formatted through a default
    // QLocale from following the machine's settings, and TearDown puts the system locale back for
    // the tests that run after.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    /// Exports and reads back every page's text; fails the test when either step fails.
    QStringList exported(const QList<BackgroundBucket> &buckets, bool grouped,
                         const TitlePageInfo &page = TitlePageInfo())
    {
        // The counter is raised before use, giving sheet-1.pdf, sheet-2.pdf and so on, so several
        // exports in one test do not write over each other.
        const QString file = m_dir.filePath(QStringLiteral("sheet-%1.pdf").arg(++m_count));
        // The ASSERT macros return without a value and so cannot be used in a function that
        // returns a list. Hence EXPECT here, and an explicit early return below before the
        // document is dereferenced.
        EXPECT_TRUE(BackgroundBreakdownPDFExporter::exportPDF(buckets, page, date(), grouped, file));
        const auto document = loadPdf(file);
        EXPECT_NE(document, nullptr);
        if (!document)
            return {};
        // The size is checked here so that every test using exported() also covers it: 612 by 792
        // points, US Letter standing upright.
        for (int i = 0; i < document->numPages(); ++i)
            EXPECT_EQ(testing::pageSize(*document, i), QSizeF(612, 792));
        return pagesText(*document);
    }

    // A fixed moment lets the tests expect the literal text "9 Dec 2026". Noon is far from both
    // midnights, so the day would survive a shift of some hours either way.
    static QDateTime date() { return QDateTime(QDate(2026, 12, 9), QTime(12, 0)); }

    QTemporaryDir m_dir;
    int m_count = 0;
};

TEST_F(BackgroundBreakdownPDFTest, EmptyRegisterIsOnePageWithTheNote)
{
    // With no buckets there is nothing to group, so both modes must give the same single page,
    // note included.
    for (const bool grouped : {false, true}) {
        const QStringList pages = exported({}, grouped);
        ASSERT_EQ(pages.size(), 1);
        for (const char *expected : {"Background Breakdown", "UNTITLED", "TOTAL BG HEADCOUNT",
                                     "0 buckets \u00b7 sum of entered", "prepared for casting", "9 Dec 2026",
                                     "No background buckets yet."}) {
            EXPECT_TRUE(pages[0].contains(QString::fromUtf8(expected))) << expected << " in " << pages[0].toStdString();
        }
    }
}

// The badge adds up the entered counts, 12 + 30 = 42. A bucket without a count adds nothing to the
// sum but turns it into "42+" and replaces the "sum of entered" line with the number pending.
TEST_F(BackgroundBreakdownPDFTest, BadgeTotalsEnteredCountsAndMarksPending)
{
    const struct
    {
        const char *name;
        QList<BackgroundBucket> buckets;
        QStringList present;
        // Needed because contains() is a substring test: "42" is also found in "42+", so only the
        // absence of "42+" shows that the total is unmarked.
        QStringList absent;
    } cases[] = {
        {"all entered", {bucket(QStringLiteral("Diners"), 12), bucket(QStringLiteral("Mourners"), 30)},
         {QStringLiteral("42"), QStringLiteral("2 buckets \u00b7 sum of entered")},
         {QStringLiteral("42+"), QStringLiteral("enter count")}},
        {"one entered", {bucket(QStringLiteral("Diners"), 12)}, {QStringLiteral("1 bucket \u00b7 sum of entered")}, {}},
        {"one pending",
         {bucket(QStringLiteral("Diners"), 12), bucket(QStringLiteral("Mourners"), 30), bucket(QStringLiteral("Crowd"), {})},
         {QStringLiteral("42+"), QStringLiteral("1 bucket pending count"), QStringLiteral("\u2014 enter count")},
         {QStringLiteral("sum of entered")}},
    };
    for (const auto &c : cases) {
        const QStringList pages = exported(c.buckets, false);
        ASSERT_EQ(pages.size(), 1) << c.name;
        for (const QString &text : c.present)
            EXPECT_TRUE(pages[0].contains(text)) << c.name << ": " << text.toStdString();
        for (const QString &text : c.absent)
            EXPECT_FALSE(pages[0].contains(text)) << c.name << ": " << text.toStdString();
    }
}

// Emphasis marks are removed and the words upper-cased. A title made of nothing but a bracketed
// note leaves no text, and so falls back to UNTITLED just as an empty title does.
TEST_F(BackgroundBreakdownPDFTest, ProductionLineIsThePlainUpperCasedTitle)
{
    EXPECT_TRUE(exported({}, false, titled(QStringLiteral("**Night** _Shift_")))[0].contains(QStringLiteral("NIGHT SHIFT")));
    EXPECT_TRUE(exported({}, false, titled(QStringLiteral("[[note only]]")))[0].contains(QStringLiteral("UNTITLED")));
}

TEST_F(BackgroundBreakdownPDFTest, CardsShowChipsFieldsAndTheDetectedLine)
{
    BackgroundBucket diners = bucket(QStringLiteral("Diners"), 12, QStringLiteral(" Day 2 "));
    diners.unionStatus = UnionStatus::nonUnion;
    diners.era = QStringLiteral(" 1950s ");
    // A value of nothing but spaces counts as not filled in, so the card must leave out the label
    // as well; the check on "Wardrobe" below covers that.
    diners.wardrobe = QStringLiteral("   ");
    diners.sourcePhrase = QStringLiteral("Diners crowd every booth");
    diners.sceneRefs = {QStringLiteral("12"), QStringLiteral("14A")};
    // Two fallbacks in one bucket: the empty name is drawn as "(unnamed bucket)", and a phrase
    // without scene references gives a detected line that ends at the closing quote, with no "sc."
    // part.
    BackgroundBucket phraseOnly = bucket(QString(), std::nullopt);
    phraseOnly.sourcePhrase = QStringLiteral("Mourners gather");
    // Scene references appear only as the tail of the detected line. Without a source phrase that
    // line is not drawn, so 77 must not show up on the page.
    BackgroundBucket scenesOnly = bucket(QStringLiteral("Walkers"), 3);
    scenesOnly.sceneRefs = {QStringLiteral("77")};

    const QString page = exported({diners, phraseOnly, scenesOnly}, false)[0];
    for (const char *expected : {"Day 2 \u00b7 Non-union", "Era 1950s", "Detected \u201cDiners crowd every booth\u201d \u00b7 sc. 12 \u00b7 14A",
                                 "(unnamed bucket)", "Detected \u201cMourners gather\u201d"}) {
        EXPECT_TRUE(page.contains(QString::fromUtf8(expected))) << expected << " in " << page.toStdString();
    }
    EXPECT_FALSE(page.contains(QStringLiteral("Wardrobe")));
    EXPECT_FALSE(page.contains(QStringLiteral("\u201cMourners gather\u201d \u00b7 sc.")));
    EXPECT_FALSE(page.contains(QStringLiteral("77")));
}

TEST_F(BackgroundBreakdownPDFTest, GroupingAddsDayHeadingsWithUnscheduledLast)
{
    // The order is chosen to tell the rules apart. Day 2 comes before Day 1 in the input and must
    // stay ahead, so headings are not sorted by number, while Diners comes first but has no day
    // and must still end up last.
    const QList<BackgroundBucket> buckets{bucket(QStringLiteral("Diners"), 1),
                                          bucket(QStringLiteral("Mourners"), 2, QStringLiteral("Day 2")),
                                          bucket(QStringLiteral("Walkers"), 3, QStringLiteral("Day 1"))};
    const QString grouped = exported(buckets, true)[0];
    const qsizetype day2 = grouped.indexOf(QStringLiteral("DAY 2"));
    const qsizetype day1 = grouped.indexOf(QStringLiteral("DAY 1"));
    const qsizetype unscheduled = grouped.indexOf(QStringLiteral("UNSCHEDULED"));
    // indexOf gives -1 for a missing heading. Requiring day2 >= 0 and then a strictly rising chain
    // therefore proves that all three were found as well as their order.
    EXPECT_TRUE(day2 >= 0 && day2 < day1 && day1 < unscheduled) << grouped.toStdString();
    EXPECT_GT(grouped.indexOf(QStringLiteral("Diners")), unscheduled);

    const QString plain = exported(buckets, false)[0];
    EXPECT_FALSE(plain.contains(QStringLiteral("UNSCHEDULED")));
    // The search is case-sensitive: "DAY 1" matches the upper-cased heading and not the "Day 1"
    // typed into the bucket.
    EXPECT_FALSE(plain.contains(QStringLiteral("DAY 1")));
}

TEST_F(BackgroundBreakdownPDFTest, LongRegistersContinueOnPagesWithoutTheTitleBlock)
{
    QList<BackgroundBucket> buckets;
    // A card with a name and a count is 54 points high (see CardHeights), so thirty need at least
    // 1620 points, far more than the 684 between the top and bottom margins of a page.
    for (int i = 1; i <= 30; ++i)
        buckets.append(bucket(QStringLiteral("Group %1").arg(i), i));
    const QStringList pages = exported(buckets, false);
    ASSERT_GT(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("TOTAL BG HEADCOUNT")));
    for (qsizetype i = 1; i < pages.size(); ++i)
        EXPECT_FALSE(pages[i].contains(QStringLiteral("Background Breakdown"))) << i;
    EXPECT_TRUE(pages.last().contains(QStringLiteral("Group 30")));
    // The trailing space keeps "Group 1" from matching "Group 10" to "Group 19". Joining the pages
    // with a space keeps the match possible at the end of a page, where simplified() has trimmed
    // the text.
    EXPECT_TRUE(pages.join(u' ').contains(QStringLiteral("Group 1 ")));
}

TEST_F(BackgroundBreakdownPDFTest, WordsWiderThanTheirColumnBreakInsteadOfOverflowing)
{
    // Names, field values and the title are free text: a word wider than its column (a pasted
    // link, a name typed without spaces) is broken inside itself and stays in its column, every
    // character still on the page. A head count too wide for its corner shrinks to fit it.
    const QString name = QStringLiteral("N").repeated(90);
    const QString wardrobe = QStringLiteral("w").repeated(160);
    const QString link = QStringLiteral("https://example.com/") + QStringLiteral("x").repeated(120);
    const QString title = QStringLiteral("T").repeated(70);
    // The largest count a bucket may hold gives the widest number the card's corner and the badge
    // have to fit.
    BackgroundBucket diners = bucket(name, BackgroundBucket::maxCount);
    diners.wardrobe = wardrobe;
    diners.sourcePhrase = link;
    const QString file = m_dir.filePath(QStringLiteral("wide.pdf"));
    ASSERT_TRUE(BackgroundBreakdownPDFExporter::exportPDF({diners}, titled(title), date(), false, file));
    const auto document = loadPdf(file);
    ASSERT_NE(document, nullptr);

    // Columns: the title block 54 to 374, a card's name 74 to 446, the card's body 74 to 542; the
    // head count stands right of the name, 446 to 542, and the badge's total inside the badge,
    // 402 to 546, above the rule that ends the title block.
    struct Column
    {
        // Each text is built mainly from one letter of its own, so a fragment read back from the
        // page can be assigned to its column by that letter alone.
        QChar letter;
        double left;
        double right;
        QString shown;
    } columns[] = {{u'T', 54, 374, {}}, {u'N', 74, 446, {}}, {u'w', 74, 542, {}}, {u'x', 74, 542, {}}};
    // With a single bucket the badge's total equals the card's count, so the same digits are
    // expected twice. A number broken over two lines would not equal this string and would be
    // missing from the tally at the end.
    const QString count = QString::number(BackgroundBucket::maxCount);
    QStringList counts;
    for (int page = 0; page < document->numPages(); ++page) {
        for (const testing::PdfWord &word : testing::pageWords(*document, page)) {
            const std::string shown = word.text.toStdString();
            EXPECT_GE(word.box.left(), 54 - 0.5) << shown;
            EXPECT_LE(word.box.right(), 558 + 0.5) << shown;
            if (word.text == count) {
                // The badge lies in the first 62 points below the 54-point top margin of the first
                // page, that is above y 116. The same digits lower down or on a later page belong
                // to the card.
                const bool badge = page == 0 && word.box.top() < 54 + 62;
                EXPECT_GE(word.box.left(), (badge ? 402 : 446) - 0.5) << (badge ? "badge" : "card");
                EXPECT_LE(word.box.right(), (badge ? 546 : 542) + 0.5) << (badge ? "badge" : "card");
                counts << word.text;
                continue;
            }
            for (Column &column : columns) {
                // At least half of a word's characters must be the column's letter, which keeps
                // labels out. "TOTAL" in the badge has two T in five letters, 4 < 5, and is not
                // added to the title.
                if (word.text.count(column.letter) * 2 < word.text.size())
                    continue;
                EXPECT_GE(word.box.left(), column.left - 0.5) << shown;
                EXPECT_LE(word.box.right(), column.right + 0.5) << shown;
                column.shown += word.text;
            }
        }
    }
    EXPECT_EQ(columns[0].shown, title);
    EXPECT_EQ(columns[1].shown, name);
    EXPECT_EQ(columns[2].shown, wardrobe);
    // Only containment is asked here, since the collected text can also hold the start of the link
    // and the quotation marks drawn around the phrase. The other three columns must match exactly.
    EXPECT_TRUE(columns[3].shown.contains(QStringLiteral("x").repeated(120))) << columns[3].shown.toStdString();
    EXPECT_EQ(counts.size(), 2) << "the card's count and the badge's total, each whole on one line";
}

// The parent folder does not exist; the exporter has to report that by returning false.
TEST_F(BackgroundBreakdownPDFTest, UnwritableDestinationFails)
{
    EXPECT_FALSE(BackgroundBreakdownPDFExporter::exportPDF({}, TitlePageInfo(), date(), false,
                                                           m_dir.filePath(QStringLiteral("missing/sheet.pdf"))));
}

TEST(BackgroundBreakdownPDFLayout, CardHeights)
{
    EXPECT_EQ(BackgroundBreakdownPDFLayout::cardHeight(BackgroundBucket()), 48);
    EXPECT_EQ(BackgroundBreakdownPDFLayout::cardHeight(bucket(QStringLiteral("Diners"), 4)), 54);
    BackgroundBucket withBody = bucket(QStringLiteral("Diners"), 4);
    withBody.era = QStringLiteral("1950s");
    EXPECT_GT(BackgroundBreakdownPDFLayout::cardHeight(withBody), 54 + 8);
    // Only a lower bound is checked, so the current date and its width do not matter here.
    const double header = BackgroundBreakdownPDFLayout::headerHeight({}, TitlePageInfo(), QDateTime::currentDateTime());
    EXPECT_GE(header, 62 + 31);
}

/// Each page as [first, end) rows; every row on it must be whole.
QList<std::pair<qsizetype, qsizetype>> ranges(const QList<QList<BackgroundBreakdownPDFLayout::RowPiece>> &pages)
{
    QList<std::pair<qsizetype, qsizetype>> result;
    for (const auto &page : pages) {
        for (const auto &piece : page)
            EXPECT_TRUE(piece.isWhole()) << piece.row;
        // Turns a page into its first row and one past its last, so rows 1 and 2 become {1, 3}. A
        // page without rows becomes {0, 0}, as first() and last() need a non-empty list.
        result.append(page.isEmpty() ? std::pair<qsizetype, qsizetype>{0, 0}
                                     : std::pair<qsizetype, qsizetype>{page.first().row, page.last().row + 1});
    }
    return result;
}

TEST(BackgroundBreakdownPDFLayout, PageBreaks)
{
    using Ranges = QList<std::pair<qsizetype, qsizetype>>;
    // The first page has 738 - 54 - 100 = 584 points below a 100-point title block; later pages 684.
    const struct
    {
        const char *name;
        // A lone number is a card of that height; {30, true} is a 30-point day heading. Rows stand
        // 12 points apart, so 200 + 12 + 200 + 12 + 160 = 584 just fits and one more point moves
        // the last card. After a 400-point card and a heading 130 points are left, so a 130-point
        // card stays and a 150-point one takes its heading along.
        QList<Layout> rows;
        Ranges pages;
    } cases[] = {
        {"no rows is one empty page", {}, {{0, 0}}},
        {"rows that fit", {{200}, {200}, {160}}, {{0, 3}}},
        {"a card that does not fit moves", {{200}, {200}, {161}}, {{0, 2}, {2, 3}}},
        {"a day heading moves with its card", {{400}, {30, true}, {150}}, {{0, 1}, {1, 3}}},
        {"a day heading that fits with its card stays", {{400}, {30, true}, {130}}, {{0, 3}}},
        {"a last day heading needs only itself", {{400}, {100}, {30, true}}, {{0, 3}}},
        {"a card taller than a page without lines to cut at stays whole", {{100}, {900}, {50}}, {{0, 1}, {1, 2}, {2, 3}}},
        {"a tall first card without lines to cut at stays on the first page", {{900}, {50}}, {{0, 1}, {1, 2}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ranges(BackgroundBreakdownPDFLayout::paginate(c.rows, 100)), c.pages) << c.name;
}

TEST(BackgroundBreakdownPDFLayout, CardsTallerThanAPageGoOnBetweenTheirLines)
{
    using Piece = BackgroundBreakdownPDFLayout::RowPiece;
    QList<double> lines;   // a line every 20 points of a 874-point content
    for (double at = 20; at <= 860; at += 20)
        lines.append(at);
    // Of the 900 points 26 are the card's own frame around the 874 of content. Each piece of a
    // divided card carries that frame again, which is why the heights below are content plus 26.
    const Layout tall{900, false, lines};
    const struct
    {
        const char *name;
        QList<Layout> rows;
        // A piece is the row, where its content starts, where it ends (nullopt for the end of the
        // row) and its height on the page. In the second case 104 points of room take the lines up
        // to 100, giving 126. The next page has 684 - 26 = 658, so it runs from 100 to 740, giving
        // 666, and the last 134 points give 160.
        QList<QList<Piece>> pages;
    } cases[] = {
        // Below the first card 446 points of content fit: 440 of it, then the rest.
        {"a tall card starts where it stands and goes on", {{100}, tall, {50}},
         {{{0, 0, std::nullopt, 100}, {1, 0, 440, 466}}, {{1, 440, std::nullopt, 460}, {2, 0, std::nullopt, 50}}}},
        // At y 608 the card below its heading has 104 points of content room.
        {"a tall card starts under its day heading", {{400}, {30, true}, tall},
         {{{0, 0, std::nullopt, 400}, {1, 0, std::nullopt, 30}, {2, 0, 100, 126}},
          {{2, 100, 740, 666}},
          {{2, 740, std::nullopt, 160}}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BackgroundBreakdownPDFLayout::paginate(c.rows, 100), c.pages) << c.name;
}

TEST_F(BackgroundBreakdownPDFTest, ACardTallerThanAPageGoesOnWithoutLosingALine)
{
    QStringList wardrobe;
    // Padding with zeros to four digits makes every word distinct and equally long, so a lost or
    // doubled line can be traced to its exact word.
    for (int i = 1; i <= 1000; ++i)
        wardrobe << QStringLiteral("coat%1").arg(i, 4, 10, QChar(u'0'));
    BackgroundBucket diners = bucket(QStringLiteral("Diners"), 12, QStringLiteral("Day 2"));
    diners.wardrobe = wardrobe.join(u' ');
    diners.rate = QStringLiteral("Standard");
    const QString file = m_dir.filePath(QStringLiteral("tall.pdf"));
    // Grouping puts Day 2 ahead of the unscheduled buckets, so the tall card comes straight after
    // the title block and its heading, and Walkers and Mourners follow where it ends.
    ASSERT_TRUE(BackgroundBreakdownPDFExporter::exportPDF({bucket(QStringLiteral("Walkers"), 3), diners,
                                                           bucket(QStringLiteral("Mourners"), 4)},
                                                          TitlePageInfo(), date(), true, file));
    const auto document = loadPdf(file);
    ASSERT_NE(document, nullptr);
    ASSERT_GE(document->numPages(), 2);
    QStringList words;
    for (int page = 0; page < document->numPages(); ++page) {
        for (const testing::PdfWord &word : testing::pageWords(*document, page)) {
            // Text has to end at the bottom margin, y 738; the 2 points of slack allow for word
            // boxes that reach a little below the letters.
            EXPECT_LE(word.box.bottom(), 738 + 2) << word.text.toStdString() << " on page " << page;
            words << word.text;
        }
    }
    // A line dropped at a page break would give a count of 0 and one drawn on both sides of it a
    // count of 2.
    for (const QString &coat : wardrobe)
        EXPECT_EQ(words.count(coat), 1) << coat.toStdString();
    // The count of one also means that the card's name is not repeated on the pages where the card
    // goes on.
    for (const char *name : {"Walkers", "Diners", "Mourners", "Standard"})
        EXPECT_EQ(words.count(QString::fromLatin1(name)), 1) << name;
}

} // namespace
} // namespace tolvex
