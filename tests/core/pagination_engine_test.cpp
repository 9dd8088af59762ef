// Page cutting: the monospaced line count, spacing, headings kept with their block, speeches
// split with "(MORE)" and a continued cue, dual dialogue, and bodies that never overflow.
#include "core/pagination_engine.h"

#include "core/column_line_breaks.h"
#include "core/fountain_inline_formatter.h"
#include "core/fountain_parser.h"
#include "core/page_geometry.h"
#include "core/platform_fonts.h"
#include "core/printed_text.h"
#include "core/regex.h"
#include "test_printers.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTextLayout>
#include "corpus.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tolvex;
using Type = FountainElementType;

namespace {

FountainElement element(Type type, const QString &text)
{
    return FountainElement(type, text);
}

FountainElement cue(const QString &name, bool dual = false)
{
    FountainElement e(Type::character, name);
    e.dual = dual;
    return e;
}

/// An action of `lines` one-line rows: 12 points per row.
FountainElement actionOfLines(int lines)
{
    QStringList rows;
    for (int i = 0; i < lines; ++i)
        rows << QStringLiteral("Row %1.").arg(i);
    return element(Type::action, rows.join(u'\n'));
}

/// A sentence that fills one 250-point dialogue line on its own (33 characters and a space).
QString lineSentence(QChar letter)
{
    return QString(5, letter) + QStringLiteral(" ") + QString(26, letter) + QStringLiteral(".");
}

std::vector<PaginatedPage> paginate(const std::vector<FountainElement> &elements, bool includeNotes = false)
{
    return PaginationEngine::paginate(elements, std::nullopt, PageGeometry::standard(), includeNotes);
}

/// The points a page's items take, by the same rules the renderers draw them with.
int usedHeight(const PaginatedPage &page)
{
    int y = 0;
    bool first = true;
    for (const PaginatedItem &item : page.items) {
        const FountainElement &e = item.element;
        const bool dual = e.type == Type::dualDialogue;
        const int spacing = first ? 0 : (dual ? 12 : 12 * blankLinesBefore(e.type));
        y += spacing + (dual ? PaginationEngine::dualDialogueHeight(e) : PaginationEngine::measuredHeight(e));
        first = false;
    }
    return y;
}

QStringList texts(const PaginatedPage &page)
{
    QStringList list;
    for (const PaginatedItem &item : page.items)
        list << item.element.text;
    return list;
}

} // namespace

TEST(PaginationLineCount, FollowsTheMonospacedRule)
{
    struct Case
    {
        const char *name;
        QString text;
        int width;
        int lines;
    };
    const QString x34(34, u'x');
    const Case cases[] = {
        {"empty text", QString(), 430, 0},
        {"one character", QStringLiteral("A"), 430, 1},
        {"an empty line counts", QStringLiteral("A\n\nB"), 430, 3},
        {"a final break adds no line", QStringLiteral("A\n"), 430, 1},
        {"a lone break is one line", QStringLiteral("\n"), 430, 1},
        {"34 fit at 250", x34, 250, 1},
        {"35 do not fit at 250", x34 + u'x', 250, 2},
        {"19 fit at 137", QString(19, u'x'), 137, 1},
        {"20 do not fit at 137", QString(20, u'x'), 137, 2},
        {"59 fit at 430", QString(59, u'x'), 430, 1},
        {"60 do not fit at 430", QString(60, u'x'), 430, 2},
        {"49 fit in the lyrics column", QString(49, u'x'), 358, 1},
        {"50 do not fit in the lyrics column", QString(50, u'x'), 358, 2},
        {"29 fit in a dual column", QString(29, u'x'), 209, 1},
        {"30 do not fit in a dual column", QString(30, u'x'), 209, 2},
        {"words wrap whole", QString(30, u'a') + QStringLiteral(" bbbbbbbbbb"), 250, 2},
        {"trailing spaces hang", x34 + QStringLiteral("   "), 250, 1},
        {"a long word is broken between characters", QString(70, u'x'), 250, 3},
        {"a long word starts on a new line", QStringLiteral("ab ") + QString(70, u'x'), 250, 4},
        {"a line may break after a hyphen",
         QStringLiteral("xxxxx ") + QString(20, u'a') + u'-' + QString(20, u'b'), 250, 2},
        {"no break after a hyphen before a digit",
         QStringLiteral("xxxxx ") + QString(20, u'1') + u'-' + QString(20, u'2'), 250, 3},
        {"indentation counts", QString(4, u' ') + QString(31, u'x'), 250, 2},
        {"combining marks take no cell", QStringLiteral("e\u0301").repeated(34), 250, 1},
        {"wide characters take two cells", QString(18, QChar(0x65E5)), 250, 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PaginationEngine::lineCount(c.text, c.width), c.lines) << c.name;
}

// Plain text is counted on a fast path; a combining mark after the last character sends the same
// cells down the general path (it joins the last character and takes no cell of its own), so the
// two must agree on every text.
TEST(PaginationLineCount, FastPathAgreesWithTheGeneralPath)
{
    QStringList texts = {
        QStringLiteral("well-known"), QStringLiteral("--a--b--c"), QStringLiteral("x-5 y--6 z-"),
        QString(70, u'x') + QStringLiteral(" ") + QString(3, u'y'), QStringLiteral("a\tb\t\tc   "),
        QStringLiteral("- - - -"), QString(40, u'-') + QStringLiteral("a"),
        QStringLiteral("co-operate re-enter 1-2-3 A-1 x-y-z"), QStringLiteral("-abc"), QStringLiteral("x -abc -5"),
    };
    // Scripts the body font lacks, with marks, conjoining jamo and joiners, count alike on both
    // paths too.
    const QStringList scripts = {
        QStringLiteral("\u041F\u0440\u0438\u0432\u0435\u0442, \u043A\u0430\u043A \u0434\u0435\u043B\u0430? "),
        QStringLiteral("\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8\u3002"),
        QStringLiteral("\u1100\u1161\u11A8\u1100\u1161 \uAC00\u11A8 "),
        QStringLiteral("\u0915\u094D\u0937\u093F \u0E01\u0E33 \u05E9\u05DC\u05D5\u05DD "),
        QStringLiteral("\u03B1\u03B2\u03B3-\u03B4\u03B5 \u2764\uFE0F \uFF76\uFF9E "),
    };
    for (const QString &script : scripts) {
        for (int repeats : {1, 3, 7, 20})
            texts << script.repeated(repeats) + QStringLiteral("end");
    }
    // Runs of letters, digits, hyphens, spaces and tabs in every order, where a line's end can
    // fall on any of them. Each ends in a letter, which the mark can join (a tab cannot take one).
    const QString alphabet = QStringLiteral("ab-1 -\t a");
    quint32 seed = 12345;
    for (int n = 0; n < 400; ++n) {
        QString text;
        const int length = 1 + n % 97;
        for (int k = 0; k < length; ++k) {
            seed = seed * 1664525u + 1013904223u;
            text += alphabet[qsizetype((seed >> 16) % quint32(alphabet.size()))];
        }
        texts << text + u'a';
    }
    for (const FountainElement &e : FountainParser::parse(testsupport::corpusText(QStringLiteral("long-120.fountain"))).elements)
        texts << e.text;
    for (const QString &text : texts) {
        if (text.isEmpty() || text.endsWith(u'\n'))
            continue;
        for (int width : {250, 137, 430, 358, 209, 20}) {
            ASSERT_EQ(PaginationEngine::lineCount(text, width), PaginationEngine::lineCount(text + QChar(0x0301), width))
                << width << " " << qPrintable(text);
        }
    }
}

// Plain text is told from the rest a block of code units at a time; a character that needs the
// general path must be seen wherever it stands: in the first or last unit of a block, in the
// tail the last block overlaps, in texts shorter than one block.
TEST(PaginationLineCount, ACharacterOffThePlainPathCountsWhereverItStands)
{
    struct Case
    {
        const char *name;
        QString inserted;   // into a run of "x"
        Type type;
        int cells;          // what the inserted text prints takes
    };
    const Case cases[] = {
        {"a kanji", QStringLiteral("\u6F22"), Type::action, 2},
        {"a fullwidth letter", QStringLiteral("\uFF21"), Type::action, 2},
        {"an emoji", QStringLiteral("\U0001F3AC"), Type::action, 2},
        {"a Latin letter set in capitals", QStringLiteral("\u00DF"), Type::sceneHeading, 2},
        {"an emphasis pair", QStringLiteral("x *x* x"), Type::action, 5},
        {"a strikethrough pair", QStringLiteral("x ~~x~~ x"), Type::action, 5},
        {"a note", QStringLiteral("[[note]]"), Type::action, 0},
        {"a kanji in an emphasis pair", QStringLiteral("x *\u6F22* x"), Type::action, 6},
        {"a note of kanji", QStringLiteral("[[\u6F22\u5B57]]"), Type::action, 0},
        {"a capital set from two in a pair", QStringLiteral("x _\u00DF_ x"), Type::sceneHeading, 6},
    };
    for (const Case &c : cases) {
        for (int columns = 5; columns <= 40; ++columns) {
            const int width = (columns * 36 + 4) / 5;
            ASSERT_EQ(PaginationEngine::charactersPerLine(width), columns);
            // A line filled exactly, then one cell more.
            for (const int lines : {1, 2}) {
                const int run = columns - c.cells + lines - 1;
                for (int at = 0; at <= run; ++at) {
                    QString text(run, u'x');
                    text.insert(at, c.inserted);
                    EXPECT_EQ(PaginationEngine::setTextHeight(c.type, text, width), 12 * lines)
                        << c.name << ", " << columns << " columns, at " << at;
                }
            }
        }
    }
}

TEST(PaginationLineCount, AgreesWithTextLayoutInCourierPrimeOnOrdinaryText)
{
    if (!QFontDatabase::hasFamily(QStringLiteral("Courier Prime")))
        GTEST_SKIP() << "Courier Prime is not installed";
    QFont font(QStringLiteral("Courier Prime"));
    font.setPixelSize(12);   // one pixel per point, as on the page
    const QStringList texts = {
        QStringLiteral("He looks up."),
        QStringLiteral("The door swings open and a cold wind sweeps the papers off the desk."),
        QStringLiteral("I told you already, I was never there. Not that night, not any night."),
        QStringLiteral("(quietly, to herself)"),
        QStringLiteral("A well-known face turns toward the window, half-lit by the neon sign."),
        QStringLiteral("Wait. Wait! Did you hear that? Something moved behind the old shed."),
        QStringLiteral("Twenty-three people crowd into a room built for eight, shoulder to shoulder."),
        QStringLiteral("MARY (V.O.)"),
        QStringLiteral("Supercalifragilisticexpialidociousness is a word that nobody uses."),
        QStringLiteral("We walk, and walk, and walk, until the road runs out beneath the hills."),
    };
    for (int width : {250, 137, 430, 358, 209}) {
        for (const QString &text : texts) {
            QTextLayout layout(text, font);
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            int lines = 0;
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width);
                if (line.textLength() > 0)
                    ++lines;
            }
            layout.endLayout();
            EXPECT_EQ(PaginationEngine::lineCount(text, width), lines) << width << " " << qPrintable(text);
        }
    }
}

TEST(PaginationSentences, EndWhereTheSentencePatternEnds)
{
    // The split rule is defined by an ICU pattern; the engine scans instead, and must agree.
    static const Regex sentence(u"(.+?[.?!]+\\s*)", Regex::DotMatchesAll);
    const QStringList texts = {
        QString(),
        QStringLiteral("No marks at all"),
        QStringLiteral("One."),
        QStringLiteral("One. Two? Three! Four"),
        QStringLiteral(".Leading mark. ...ellipsis... ?!?"),
        QStringLiteral("?"),
        QStringLiteral("??"),
        QStringLiteral("a.b.c."),
        QStringLiteral("Wait!\n\nThen go.\r\nNow?\tYes.\fNo.\vMaybe."),
        QStringLiteral("Spaces.\u00A0\u2003\u2028\u2029\u3000next.\u0085after.\u200Bzero.\u180Eend.\u1680\u205Fdone."),
        QStringLiteral("\U0001F600. \U0001F600? x"),
        QStringLiteral("Tail without a mark after the last.   and more words here"),
    };
    for (const QString &text : texts) {
        std::vector<qsizetype> expected;
        for (const Regex::Match &match : sentence.allMatches(text))
            expected.push_back(match.end);
        std::vector<qsizetype> ends;
        qsizetype from = 0;
        while (const auto end = PaginationEngine::sentenceEnd(text, from)) {
            ends.push_back(*end);
            from = *end;
        }
        EXPECT_EQ(ends, expected) << qPrintable(text);
    }
}

TEST(PaginationMeasuredHeight, IsTwelvePointsPerLineInTheKindsColumn)
{
    EXPECT_EQ(PaginationEngine::measuredHeight(element(Type::action, QString())), 0);
    EXPECT_EQ(PaginationEngine::measuredHeight(element(Type::action, QStringLiteral("A\n\nB"))), 36);
    EXPECT_EQ(PaginationEngine::measuredHeight(element(Type::action, QStringLiteral("A line\n"))),
              PaginationEngine::measuredHeight(element(Type::action, QStringLiteral("A line"))));
    const QString forty(40, u'x');
    EXPECT_EQ(PaginationEngine::measuredHeight(element(Type::action, forty)), 12);
    EXPECT_EQ(PaginationEngine::measuredHeight(element(Type::dialogue, forty)), 24);
    EXPECT_EQ(PaginationEngine::measuredHeight(element(Type::parenthetical, forty)), 36);
    // Lyrics are set 72 points in, so a line of them ends at the right margin after 49 characters.
    EXPECT_EQ(PaginationEngine::measuredHeight(element(Type::lyrics, QString(50, u'x'))), 24);
}

TEST(PaginationMeasuredHeight, CountsTheLinesOfTheTextInTheCaseItIsSetIn)
{
    // 59 characters fill one 430-point line as written; in capitals every "ß" becomes "SS".
    const QString heading = QStringLiteral("EXT. GROßE STRAßE AM FLUß BEIM SCHLOß DER FAMILIE GRÜßEN ZU");
    ASSERT_EQ(heading.size(), 59);
    const QString cue = QStringLiteral("MEIßNER");   // 7 as written, 8 in capitals
    struct Case
    {
        const char *name;
        FountainElement element;
        int height;
    };
    const Case cases[] = {
        {"a heading is set in capitals", element(Type::sceneHeading, heading), 24},
        {"a transition is set in capitals", element(Type::transition, heading), 24},
        {"action keeps its case", element(Type::action, heading), 12},
        {"a cue is set in capitals", element(Type::character, cue.repeated(4) + QStringLiteral("ABC")), 24},
        {"dialogue keeps its case", element(Type::dialogue, cue.repeated(4) + QStringLiteral("ABC")), 12},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PaginationEngine::measuredHeight(c.element), c.height) << c.name;

    // In a dual-dialogue column (29 characters) the cue is set in capitals too.
    FountainElement block(Type::dualDialogue, QString());
    block.left = std::vector<FountainElement>{element(Type::character, cue.repeated(4) + u'A')};
    block.right = std::vector<FountainElement>{element(Type::character, QStringLiteral("BOB"))};
    EXPECT_EQ(PaginationEngine::dualDialogueHeight(block), 24);
}

TEST(PaginationEngine, EmptyScriptsAndTitlePages)
{
    TitlePageInfo title;
    title.title = QStringLiteral("Brick & Steel");
    const auto none = PaginationEngine::paginate({}, std::nullopt, PageGeometry::standard(), false);
    const auto emptyTitle = PaginationEngine::paginate({}, TitlePageInfo(), PageGeometry::standard(), false);
    const auto onlyTitle = PaginationEngine::paginate({}, title, PageGeometry::standard(), false);
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(emptyTitle.empty());
    ASSERT_EQ(onlyTitle.size(), 1u);
    EXPECT_EQ(onlyTitle[0].titlePage, title);
    EXPECT_TRUE(onlyTitle[0].items.empty());
    EXPECT_EQ(PaginationEngine::bodyPageCount(onlyTitle), 0);

    const auto withBody = PaginationEngine::paginate({element(Type::action, QStringLiteral("Hi."))}, title,
                                                     PageGeometry::standard(), false);
    ASSERT_EQ(withBody.size(), 2u);
    EXPECT_TRUE(withBody[0].titlePage);
    EXPECT_FALSE(withBody[1].titlePage);
    EXPECT_EQ(PaginationEngine::bodyPageCount(withBody), 1);
}

TEST(PaginationEngine, PageBreaksNeverLeaveAnEmptyPage)
{
    const auto pages = paginate({element(Type::pageBreak, QString()), element(Type::action, QStringLiteral("One.")),
                                 element(Type::pageBreak, QString()), element(Type::pageBreak, QString()),
                                 element(Type::action, QStringLiteral("Two.")), element(Type::pageBreak, QString())});
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(texts(pages[0]), QStringList{QStringLiteral("One.")});
    EXPECT_EQ(texts(pages[1]), QStringList{QStringLiteral("Two.")});
}

TEST(PaginationEngine, SkipsOutlineAndBoneyardAndPlacesNotesOnlyWhenAsked)
{
    const std::vector<FountainElement> script = {
        element(Type::section, QStringLiteral("Act One")), element(Type::synopsis, QStringLiteral("They meet.")),
        element(Type::boneyard, QStringLiteral("cut")),     element(Type::action, QStringLiteral("Rain.")),
        element(Type::note, QStringLiteral("fix this")),
    };
    EXPECT_EQ(texts(paginate(script).at(0)), QStringList{QStringLiteral("Rain.")});
    EXPECT_EQ(texts(paginate(script, true).at(0)), (QStringList{QStringLiteral("Rain."), QStringLiteral("fix this")}));
}

TEST(PaginationEngine, FirstItemOfAPageHasNoSpacing)
{
    // Page 1 is full at 648. On page 2 the action takes 12 points, not 24, so a 52-line action
    // still fits after it (12 + 12 + 624 = 648).
    const auto pages = paginate({actionOfLines(54), actionOfLines(1), actionOfLines(52)});
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1].items.size(), 2u);
    EXPECT_EQ(usedHeight(pages[1]), 648);
}

TEST(PaginationEngine, SceneHeadingsAreNumberedInScriptOrderAcrossPages)
{
    const auto pages = paginate({element(Type::sceneHeading, QStringLiteral("INT. A")), actionOfLines(50),
                                 element(Type::sceneHeading, QStringLiteral("INT. B")), actionOfLines(50),
                                 element(Type::pageBreak, QString()),
                                 element(Type::sceneHeading, QStringLiteral("INT. C"))});
    std::vector<int> indexes;
    for (const PaginatedPage &page : pages) {
        for (const PaginatedItem &item : page.items) {
            if (item.element.type == Type::sceneHeading)
                indexes.push_back(item.sceneIndex.value_or(-1));
            else
                EXPECT_FALSE(item.sceneIndex);
        }
    }
    EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(pages.size(), 3u);
}

TEST(PaginationEngine, HeadingMovesWithTheBlockThatFollowsIt)
{
    const FountainElement heading = element(Type::sceneHeading, QStringLiteral("EXT. ROAD - NIGHT"));
    // y = 612: heading and one action need 612 + 12 + 12 + 24 = 660, so the heading moves on.
    const auto moved = paginate({actionOfLines(51), heading, element(Type::action, QStringLiteral("Cars."))});
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[1].items.front().element.type, Type::sceneHeading);
    // With nothing laid out after it, or a page break next, the heading alone fits (636).
    for (const auto &after : {std::vector<FountainElement>{},
                              std::vector<FountainElement>{element(Type::pageBreak, QString()),
                                                           element(Type::action, QStringLiteral("Cars."))}}) {
        std::vector<FountainElement> script = {actionOfLines(51), heading};
        script.insert(script.end(), after.begin(), after.end());
        const auto pages = paginate(script);
        EXPECT_EQ(pages[0].items.back().element.type, Type::sceneHeading);
    }
}

TEST(PaginationEngine, SpeechThatFitsExactlyStays)
{
    const auto pages = paginate({actionOfLines(50), cue(QStringLiteral("NAME")),
                                 element(Type::dialogue, lineSentence(u'a') + u' ' + lineSentence(u'b'))});
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(usedHeight(pages[0]), 648);
}

TEST(PaginationEngine, SplitsDialogueBetweenSentencesWithMoreAndAContinuedCue)
{
    struct Case
    {
        const char *name;
        int roomLines;   // body lines left above the speech
        QString last;    // the dialogue's last sentence
        QStringList firstPage;
        QStringList secondPage;
    };
    const QString a = lineSentence(u'a');
    const QString b = lineSentence(u'b');
    const QString c = lineSentence(u'c');
    const QString d = lineSentence(u'd');
    const QString unfinished = QStringLiteral("and then nothing at all");
    // Four lines of dialogue under a cue need 72 points with spacing; 60 leave room for the cue,
    // two lines and "(MORE)".
    const Case cases[] = {
        {"room for two sentences", 5, d, {QStringLiteral("NAME"), a + u' ' + b, QStringLiteral("(MORE)")},
         {QStringLiteral("NAME (CONT'D)"), c + u' ' + d}},
        {"an unfinished last sentence goes on", 5, unfinished,
         {QStringLiteral("NAME"), a + u' ' + b, QStringLiteral("(MORE)")},
         {QStringLiteral("NAME (CONT'D)"), c + u' ' + unfinished}},
        // Room is always whole lines: 48 points is the most that is still below 60.
        {"under 60 points the speech moves whole", 4, d, {},
         {QStringLiteral("NAME"), a + u' ' + b + u' ' + c + u' ' + d}},
    };
    for (const Case &t : cases) {
        const QString speech = a + u' ' + b + u' ' + c + u' ' + t.last;
        const auto pages = paginate({actionOfLines(54 - t.roomLines), cue(QStringLiteral("NAME")),
                                     element(Type::dialogue, speech)});
        ASSERT_EQ(pages.size(), 2u) << t.name;
        QStringList first = texts(pages[0]);
        first.removeFirst();   // the filler action
        EXPECT_EQ(first, t.firstPage) << t.name;
        EXPECT_EQ(texts(pages[1]), t.secondPage) << t.name;
        if (!t.firstPage.isEmpty()) {
            EXPECT_EQ(pages[0].items.back().element.type, Type::more) << t.name;
            EXPECT_EQ(pages[1].items.front().element.type, Type::character) << t.name;
        }
    }
}

TEST(PaginationEngine, SpeechLongerThanAPageIsSplitAgainOnEveryPage)
{
    // 130 one-line sentences: more than two pages of dialogue under one cue, starting on an empty
    // page and, in the second script, below an action.
    QStringList sentences;
    for (int i = 0; i < 130; ++i)
        sentences << lineSentence(QChar(u'a' + i % 26));
    const FountainElement monologue = element(Type::dialogue, sentences.join(u' '));
    for (const auto &script : {std::vector<FountainElement>{cue(QStringLiteral("NAME")), monologue},
                               std::vector<FountainElement>{actionOfLines(20), cue(QStringLiteral("NAME")), monologue}}) {
        const auto pages = paginate(script);
        ASSERT_GE(pages.size(), 3u);
        QStringList spoken;
        for (size_t p = 0; p < pages.size(); ++p) {
            EXPECT_LE(usedHeight(pages[p]), 648) << "page " << p;
            if (p + 1 < pages.size()) {
                EXPECT_EQ(pages[p].items.back().element.type, Type::more) << "page " << p;
            }
            if (p > 0) {
                EXPECT_EQ(pages[p].items.front().element.text, QStringLiteral("NAME (CONT'D)")) << "page " << p;
            }
            for (const PaginatedItem &item : pages[p].items) {
                if (item.element.type == Type::dialogue)
                    spoken << item.element.text;
            }
        }
        EXPECT_EQ(spoken.join(u' '), monologue.text);
    }
}

namespace {

/// `count` numbered phrases without a sentence end, each 19 characters long.
QString wordLines(const QString &stem, int count, QChar separator = u' ')
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("%1%2 goes on and on").arg(stem).arg(i, 3, 10, QChar(u'0'));
    return lines.join(separator);
}

/// The printed words of the script's texts (without emphasis markers), dual columns included, in
/// order and in capitals.
QStringList wordsOf(const std::vector<FountainElement> &elements)
{
    QStringList words;
    for (const FountainElement &e : elements) {
        if (e.type == Type::dualDialogue) {
            words << wordsOf(e.left.value_or(std::vector<FountainElement>{}));
            words << wordsOf(e.right.value_or(std::vector<FountainElement>{}));
            continue;
        }
        const QString printed = e.type == Type::note ? e.text : FountainInlineFormatter::plainText(e.text);
        words << printed.toUpper().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    }
    return words;
}

bool isAddedByPagination(const FountainElement &e)
{
    return e.type == Type::more || (e.type == Type::character && e.text.endsWith(QStringLiteral(" (CONT'D)")));
}

/// The words the pages show, leaving out what pagination adds: "(MORE)" and continued cues, in
/// dual-dialogue columns too.
QStringList wordsShown(const std::vector<PaginatedPage> &pages)
{
    std::vector<FountainElement> shown;
    auto kept = [](const BoxedOptional<std::vector<FountainElement>> &column) {
        std::vector<FountainElement> parts;
        for (const FountainElement &part : column.value_or(std::vector<FountainElement>{})) {
            if (!isAddedByPagination(part))
                parts.push_back(part);
        }
        return parts;
    };
    for (const PaginatedPage &page : pages) {
        for (const PaginatedItem &item : page.items) {
            FountainElement e = item.element;
            if (isAddedByPagination(e))
                continue;
            if (e.type == Type::dualDialogue) {
                e.left = kept(e.left);
                e.right = kept(e.right);
            }
            shown.push_back(e);
        }
    }
    return wordsOf(shown);
}

} // namespace

TEST(PaginationEngine, WhatNoRuleCanPlaceOnOnePageGoesOnAtALineBoundaryAndLosesNothing)
{
    QStringList sentences;
    for (int i = 1; i <= 52; ++i)
        sentences << QStringLiteral("Ben says sentence %1 now.").arg(i);
    FountainElement secondCue = cue(QStringLiteral("BOB"), true);
    FountainElement longHeading = element(Type::sceneHeading, wordLines(QStringLiteral("int"), 60, u'\n'));
    struct Case
    {
        const char *name;
        std::vector<FountainElement> script;
        bool speech;   // continued with "(MORE)" and the cue again
        bool notes = false;
    };
    const Case cases[] = {
        {"an action longer than a page", {actionOfLines(70)}, false},
        {"an action longer than a page below other action", {actionOfLines(10), actionOfLines(130)}, false},
        {"a note longer than a page", {element(Type::note, wordLines(QStringLiteral("n"), 70, u'\n'))}, false, true},
        {"a heading longer than a page", {longHeading, actionOfLines(3)}, false},
        {"a speech without a sentence end", {cue(QStringLiteral("MARA")), element(Type::dialogue, wordLines(QStringLiteral("m"), 120))}, true},
        {"a speech without a sentence end below action",
         {actionOfLines(30), cue(QStringLiteral("MARA")), element(Type::dialogue, wordLines(QStringLiteral("m"), 200))}, true},
        {"a speech whose room runs out between two parts",
         {cue(QStringLiteral("BEN")), element(Type::dialogue, sentences.join(u'\n')),
          element(Type::parenthetical, QStringLiteral("(beat)")), element(Type::dialogue, QStringLiteral("Bye."))}, true},
        {"lyrics taller than a page", {cue(QStringLiteral("LOU")), element(Type::lyrics, wordLines(QStringLiteral("la"), 60, u'\n'))}, true},
        {"a cue taller than a page", {cue(wordLines(QStringLiteral("c"), 60, u'\n')), element(Type::dialogue, QStringLiteral("Hi."))}, false},
        {"a dual-dialogue block taller than a page",
         {cue(QStringLiteral("ANNA"), true), element(Type::dialogue, wordLines(QStringLiteral("a"), 80, u'\n')), secondCue,
          element(Type::dialogue, QStringLiteral("Short reply."))}, false},
    };
    for (const Case &c : cases) {
        const auto pages = paginate(c.script, c.notes);
        ASSERT_GE(pages.size(), 2u) << c.name;
        int continued = 0;
        for (size_t p = 0; p < pages.size(); ++p) {
            EXPECT_LE(usedHeight(pages[p]), PaginationEngine::bodyHeight) << c.name << ", page " << p;
            const bool more = pages[p].items.back().element.type == Type::more;
            continued += more ? 1 : 0;
            if (p + 1 < pages.size()) {
                const bool cueAgain = pages[p + 1].items.front().element.text.endsWith(QStringLiteral(" (CONT'D)"));
                EXPECT_EQ(more, cueAgain) << c.name << ", page " << p;
            }
        }
        EXPECT_EQ(continued > 0, c.speech) << c.name;
        // Sorted: the columns of a continued dual-dialogue block alternate across its pages.
        QStringList shown = wordsShown(pages);
        QStringList written = wordsOf(c.script);
        shown.sort();
        written.sort();
        EXPECT_EQ(shown.join(u' ').toStdString(), written.join(u' ').toStdString()) << c.name;
    }
}

TEST(PaginationEngine, ContinuedTextKeepsItsElementAndHeadingsCountOnce)
{
    // Lines cut apart keep what identifies their element, so revision marks follow them; the rest
    // of a heading is not a scene of its own, and the scene number is printed once.
    FountainElement heading = element(Type::sceneHeading, actionOfLines(60).text);
    heading.sceneNumber = QStringLiteral("7");
    const FountainElement action = actionOfLines(70);
    const auto pages = paginate({heading, action, element(Type::sceneHeading, QStringLiteral("INT. NEXT"))});
    int headings = 0;
    int numbered = 0;
    int pieces = 0;
    for (const PaginatedPage &page : pages) {
        for (const PaginatedItem &item : page.items) {
            if (item.element.type == Type::sceneHeading) {
                EXPECT_EQ(item.sceneIndex, headings);
                ++headings;
            }
            numbered += item.element.sceneNumber ? 1 : 0;
            pieces += item.element.id == action.id ? 1 : 0;
        }
    }
    EXPECT_EQ(headings, 2);
    EXPECT_EQ(numbered, 1);
    EXPECT_EQ(pieces, 2);
}

TEST(PaginationEngine, TheRestOfACutHeadingPrintsInTheHeadingsBoldCapitals)
{
    // A heading taller than a page goes on over the next: every piece of it prints as the heading
    // does, in bold capitals, emphasis of its own included; only its first piece is a heading.
    QStringList rows;
    for (int i = 1; i <= 60; ++i)
        rows << QStringLiteral("int. corridor %1 - night").arg(i);
    QStringList longRow;
    for (int i = 1; i <= 330; ++i)
        longRow << QStringLiteral("corridor %1").arg(i);
    const struct
    {
        const char *name;
        QString text;
    } cases[] = {
        {"plain", rows.join(u'\n')},
        {"underlined across the cut", QStringLiteral("int. _") + longRow.join(u' ') + QStringLiteral("_ - night")},
        {"underscores left open at the ends of lines", QStringLiteral("_") + rows.join(u'\n') + QStringLiteral("_")},
        {"italic in the rest", rows.join(u'\n') + QStringLiteral(" *late*")},
        {"bold in the rest", rows.join(u'\n') + QStringLiteral(" **late**")},
    };
    for (const auto &c : cases) {
        const auto pages = paginate({element(Type::sceneHeading, c.text)});
        ASSERT_EQ(pages.size(), 2u) << c.name;
        QString printed;
        for (const PaginatedPage &page : pages) {
            ASSERT_EQ(page.items.size(), 1u) << c.name;
            const FountainElement &piece = page.items.front().element;
            const PrintedText text = PrintedText::of(piece.type, piece.text);
            // A line's end shows no face.
            for (const PrintedRun &run : text.runs) {
                if (!text.text.mid(run.start, run.length).trimmed().isEmpty()) {
                    EXPECT_TRUE(run.bold) << c.name << ": " << qPrintable(text.text.mid(run.start, run.length));
                }
            }
            printed += text.text;
        }
        EXPECT_EQ(printed, PrintedText::of(Type::sceneHeading, c.text).text) << c.name;
        EXPECT_EQ(pages[1].items.front().element.type, Type::action) << c.name;
        // An underline open at the cut goes on in the rest, and only there.
        const QString head = pages[0].items.front().element.text;
        const QString rest = pages[1].items.front().element.text;
        if (c.text.contains(QStringLiteral("int. _"))) {
            for (const QString &piece : {head, rest}) {
                for (const InlineRun &run : FountainInlineFormatter::runs(piece))
                    EXPECT_EQ(run.styles.underline, run.text.contains(QStringLiteral("CORRIDOR"))) << qPrintable(run.text);
            }
        }
    }
}

TEST(PaginationEngine, AnActionLongerThanAPageStartsWhereItStands)
{
    // No page could hold it whole, so moving it on would only leave its heading alone (or half a
    // page empty): it fills the page it starts on.
    for (const FountainElement &before : {element(Type::sceneHeading, QStringLiteral("INT. HALL - DAY")), actionOfLines(20)}) {
        const auto pages = paginate({before, actionOfLines(70)});
        ASSERT_EQ(pages.size(), 2u);
        ASSERT_EQ(pages[0].items.size(), 2u);
        EXPECT_EQ(pages[0].items[0].element.text, before.text);
        EXPECT_EQ(usedHeight(pages[0]), 648);
    }
}

TEST(PaginationEngine, AParagraphOfManyPagesIsCutAtTheLinesOfTheWholeParagraph)
{
    // Each page is cut from a window at the start of what is left of the paragraph rather than
    // from all of it (a paragraph of megabytes made every page cost the whole paragraph): every
    // cut must still fall where the whole paragraph's lines start, whatever ends a window.
    QString text;
    const QStringList words = {QStringLiteral("well-known"), QStringLiteral("10-5"), QStringLiteral("a"),
                               QString(75, u'x'), QStringLiteral("\u6F22\u5B57\u6F22\u5B57"), QStringLiteral("e\u0301t\u00E9"),
                               QStringLiteral("word"), QStringLiteral("--"), QStringLiteral("wide\u3000gap")};
    for (int i = 0; text.size() < 30000; ++i)
        text += words[i % words.size()] + QString((i % 7 == 0) ? 3 : 1, u' ');
    const FountainElement action = element(Type::action, text);
    const int width = columnWidth(Type::action);
    std::vector<qsizetype> lineStarts;
    for (const LineSpan &span : ColumnLineBreaks::lines(text, width))
        lineStarts.push_back(span.start);

    QString joined;
    int pieces = 0;
    const std::vector<PaginatedPage> pages = paginate({action});
    for (size_t p = 0; p < pages.size(); ++p) {
        for (const PaginatedItem &item : pages[p].items) {
            EXPECT_TRUE(std::binary_search(lineStarts.begin(), lineStarts.end(), joined.size()))
                << "piece " << pieces << " starts at " << joined.size();
            joined += item.element.text;
            ++pieces;
        }
        // Every page but the last is full: no line was lost to a window that ended too soon.
        EXPECT_LE(usedHeight(pages[p]), 648);
        if (p + 1 < pages.size()) {
            EXPECT_GT(usedHeight(pages[p]), 648 - 12) << "page " << p;
        }
    }
    EXPECT_EQ(joined, text);
    EXPECT_GT(pieces, 10);
}

TEST(PaginationEngine, APlainParagraphOfManyPagesIsCutAsOneWithEmphasisIs)
{
    // A paragraph without inline markup has its pages cut straight from its lines, found once
    // (cutting what was left again and again cost the square of its length); one with emphasis
    // goes the general way. Up to the emphasis at its very end both must give the same pages,
    // after a heading, after text that half fills the first page, and for transitions too.
    QString text;
    for (int i = 0; text.size() < 40000; ++i)
        text += QStringLiteral("word%1 ").arg(i % 97) + ((i % 13 == 0) ? QStringLiteral("well-known ") : QString());
    struct Case
    {
        const char *name;
        std::vector<FountainElement> before;
        Type type;
    };
    const Case cases[] = {
        {"after a heading", {element(Type::sceneHeading, QStringLiteral("INT. HALL - DAY"))}, Type::action},
        {"half a page down", {actionOfLines(27)}, Type::action},
        {"a transition", {}, Type::transition},
    };
    for (const Case &c : cases) {
        std::vector<FountainElement> plain = c.before;
        plain.push_back(element(c.type, text));
        std::vector<FountainElement> emphasised = c.before;
        emphasised.push_back(element(c.type, text + QStringLiteral("*end*")));
        const auto plainPages = paginate(plain);
        const auto emphasisedPages = paginate(emphasised);
        ASSERT_EQ(plainPages.size(), emphasisedPages.size()) << c.name;
        ASSERT_GT(plainPages.size(), 10u) << c.name;
        for (size_t p = 0; p + 1 < plainPages.size(); ++p) {
            ASSERT_EQ(plainPages[p].items.size(), emphasisedPages[p].items.size()) << c.name << " page " << p;
            for (size_t i = 0; i < plainPages[p].items.size(); ++i) {
                EXPECT_EQ(plainPages[p].items[i].element.text, emphasisedPages[p].items[i].element.text)
                    << c.name << " page " << p;
                EXPECT_EQ(plainPages[p].items[i].element.type, emphasisedPages[p].items[i].element.type) << c.name;
            }
        }
    }
}

TEST(PaginationEngine, SpeechWhoseRoomRunsOutBetweenTwoPartsIsSplitBeforeTheNextPart)
{
    // A cue, 52 one-line sentences and "(beat)" fill the page exactly; "Bye." needs one line
    // more. No room is left for "(MORE)" under the sentences, so they end the page.
    QStringList sentences;
    for (int i = 1; i <= 52; ++i)
        sentences << QStringLiteral("Ben says sentence %1 now.").arg(i);
    const auto pages = paginate({cue(QStringLiteral("BEN")), element(Type::dialogue, sentences.join(u'\n')),
                                 element(Type::parenthetical, QStringLiteral("(beat)")),
                                 element(Type::dialogue, QStringLiteral("Bye."))});
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(texts(pages[0]), (QStringList{QStringLiteral("BEN"), sentences.join(u'\n'), QStringLiteral("(MORE)")}));
    EXPECT_EQ(texts(pages[1]), (QStringList{QStringLiteral("BEN (CONT'D)"), QStringLiteral("(beat)"), QStringLiteral("Bye.")}));
    EXPECT_EQ(usedHeight(pages[0]), 648);
}

TEST(PaginationEngine, NoteIsMeasuredWithTheBracketsItIsPrintedIn)
{
    // 57 characters fit one 430-point line alone, but not with "[[ " and " ]]" around them.
    const FountainElement note = element(Type::note, QString(57, u'n'));
    EXPECT_GT(PaginationEngine::measuredHeight(note), 12);
    EXPECT_EQ(PaginationEngine::measuredHeight(element(Type::note, QString(50, u'n'))), 12);
}

TEST(PaginationEngine, DialogueWithoutSentenceEndsMovesWhole)
{
    const QString words = QString(QStringLiteral("word ")).repeated(30);
    // 60 points of room, a speech of 84: no sentence to stop after.
    const auto pages = paginate({actionOfLines(49), cue(QStringLiteral("NAME")), element(Type::dialogue, words)});
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].items.size(), 1u);
    EXPECT_EQ(texts(pages[1]).front(), QStringLiteral("NAME"));
}

TEST(PaginationEngine, SplitsBeforeAParentheticalOnlyWhenMoreFitsAndNotRightAfterTheCue)
{
    const FountainElement longAside = element(Type::parenthetical, QStringLiteral("(slowly, then with growing anger, then not)"));
    const FountainElement line = element(Type::dialogue, QStringLiteral("Go."));
    const FountainElement unbroken = element(Type::dialogue, QString(QStringLiteral("word ")).repeated(20));
    struct Case
    {
        const char *name;
        std::vector<FountainElement> speech;
        bool split;
    };
    const Case cases[] = {
        // Room 60: spacing, cue and one line take 36, "(MORE)" 12 more; the aside does not fit.
        {"after a line of dialogue", {cue(QStringLiteral("NAME")), line, longAside, line}, true},
        {"directly after the cue", {cue(QStringLiteral("NAME")), longAside, line}, false},
        // Spacing, cue and three lines fill all 60 points: no room is left for "(MORE)", and the
        // three lines hold no sentence end to break after.
        {"when (MORE) would not fit", {cue(QStringLiteral("NAME")), unbroken, longAside, line}, false},
    };
    for (const Case &c : cases) {
        std::vector<FountainElement> script = {actionOfLines(49)};
        script.insert(script.end(), c.speech.begin(), c.speech.end());
        const auto pages = paginate(script);
        ASSERT_EQ(pages.size(), 2u) << c.name;
        EXPECT_EQ(pages[0].items.back().element.type == Type::more, c.split) << c.name;
        EXPECT_EQ(texts(pages[1]).front(), c.split ? QStringLiteral("NAME (CONT'D)") : QStringLiteral("NAME")) << c.name;
        if (c.split) {
            EXPECT_EQ(pages[1].items[1].element.type, Type::parenthetical) << c.name;
        }
        for (const PaginatedPage &page : pages)
            EXPECT_LE(usedHeight(page), PaginationEngine::bodyHeight) << c.name;
    }
}

TEST(PaginationEngine, ASpeechGoesOnFromBeforeAnAsideWhenNoSentenceAfterItFits)
{
    // A speech of thirteen lines, an aside and thirteen more below a page of action: where not
    // one sentence after the aside fits, the page ends above the aside rather than short of the
    // whole speech, and a page never ends on an aside.
    QStringList sentences;
    for (int i = 0; i < 13; ++i)
        sentences << lineSentence(QChar(u'a' + i));
    const QString before = sentences.join(u' ');
    const QString oneLongSentence = QString(QStringLiteral("and on ")).repeated(63) + QStringLiteral("we go.");
    const QString noSentenceEnd = QString(QStringLiteral("and on ")).repeated(64);
    const QString c = lineSentence(u'c');
    const QString twoSentences = lineSentence(u'x') + u' ' + lineSentence(u'y');
    const QString go = QStringLiteral("Go.");
    const QString pause = QStringLiteral("(Pause)");
    const QString more = QStringLiteral("(MORE)");
    const QString name = QStringLiteral("NAME");
    ASSERT_EQ(PaginationEngine::measuredHeight(element(Type::dialogue, before)), 13 * 12);
    ASSERT_EQ(PaginationEngine::measuredHeight(element(Type::dialogue, oneLongSentence)), 13 * 12);
    const QString continued = QStringLiteral("NAME (CONT'D)");
    struct Case
    {
        const char *name;
        int actionLines;
        QStringList speech;   // the dialogue and asides under the cue, asides in parentheses
        QStringList firstPage;
        QStringList secondPage;
    };
    const Case cases[] = {
        {"one long sentence after the aside, three lines of room", 30, {before, pause, oneLongSentence},
         {name, before, more}, {continued, pause, oneLongSentence}},
        {"no sentence end after the aside", 30, {before, pause, noSentenceEnd},
         {name, before, more}, {continued, pause, noSentenceEnd}},
        {"the aside ends the room exactly", 38, {before, pause, twoSentences},
         {name, before, more}, {continued, pause, twoSentences}},
        {"two asides in a row go on together", 37, {before, pause, pause, twoSentences},
         {name, before, more}, {continued, pause, pause, twoSentences}},
        // Spacing, cue and three lines fill the last 60 points, leaving no room for "(MORE)"
        // above the aside: the three lines break between their sentences instead.
        {"the dialogue above the aside breaks between sentences", 49,
         {lineSentence(u'a') + u' ' + lineSentence(u'b') + u' ' + c, pause, go},
         {name, lineSentence(u'a') + u' ' + lineSentence(u'b'), more}, {continued, c, pause, go}},
        {"a sentence after the aside that fits stays", 30, {before, pause, lineSentence(u'x') + u' ' + oneLongSentence},
         {name, before, pause, lineSentence(u'x'), more}, {continued, oneLongSentence}},
        {"an aside right after the cue goes with it", 40, {pause, oneLongSentence}, {}, {name, pause, oneLongSentence}},
    };
    for (const Case &t : cases) {
        std::vector<FountainElement> script = {actionOfLines(t.actionLines), cue(name)};
        for (const QString &part : t.speech)
            script.push_back(element(part.startsWith(u'(') ? Type::parenthetical : Type::dialogue, part));
        const auto pages = paginate(script);
        ASSERT_EQ(pages.size(), 2u) << t.name;
        QStringList first = texts(pages[0]);
        first.removeFirst();   // the action
        EXPECT_EQ(first, t.firstPage) << t.name;
        EXPECT_EQ(texts(pages[1]), t.secondPage) << t.name;
        for (const PaginatedPage &page : pages) {
            EXPECT_LE(usedHeight(page), PaginationEngine::bodyHeight) << t.name;
            const auto &items = page.items;
            for (size_t k = 0; k + 1 < items.size(); ++k) {
                EXPECT_FALSE(items[k].element.type == Type::parenthetical && items[k + 1].element.type == Type::more)
                    << t.name << ": a page ends on an aside";
            }
        }
    }
}

TEST(PaginationEngine, ContinuedCueIsMarkedOnce)
{
    struct Case
    {
        QString cue;
        QString continued;
    };
    const Case cases[] = {
        {QStringLiteral("NAME"), QStringLiteral("NAME (CONT'D)")},
        {QStringLiteral("NAME (V.O.)"), QStringLiteral("NAME (V.O.) (CONT'D)")},
        {QStringLiteral("NAME (CONT'D)"), QStringLiteral("NAME (CONT'D)")},
        {QStringLiteral("NAME (cont'd)"), QStringLiteral("NAME (cont'd)")},
        {QStringLiteral("NAME (CONT)"), QStringLiteral("NAME (CONT)")},
        {QStringLiteral("NAME (Contd)"), QStringLiteral("NAME (Contd)")},
        {QStringLiteral("NAME (V.O.) (CONT.)"), QStringLiteral("NAME (V.O.) (CONT.)")},
        {QStringLiteral("NAME (CONTINUED)"), QStringLiteral("NAME (CONTINUED)")},
        {QStringLiteral("NAME (CONTRITE)"), QStringLiteral("NAME (CONTRITE) (CONT'D)")},
    };
    const QString speech = lineSentence(u'a') + u' ' + lineSentence(u'b') + u' ' + lineSentence(u'c')
        + u' ' + lineSentence(u'd');
    for (const Case &c : cases) {
        const auto pages = paginate({actionOfLines(49), cue(c.cue), element(Type::dialogue, speech)});
        ASSERT_EQ(pages.size(), 2u) << qPrintable(c.cue);
        EXPECT_EQ(pages[1].items.front().element.text, c.continued);
    }
}

TEST(PaginationEngine, DualDialogueIsOneBlockOfTheTallerColumnAndNeverSplit)
{
    // 30 characters: one line in a 250-point column, two in a 209-point dual column.
    const QString thirty = QStringLiteral("I never said that, not once!!!");
    ASSERT_EQ(thirty.size(), 30);
    const std::vector<FountainElement> pair = {cue(QStringLiteral("ANNA"), true), element(Type::dialogue, thirty),
                                               cue(QStringLiteral("BEN"), true), element(Type::dialogue, QStringLiteral("No."))};
    const auto alone = paginate(pair);
    ASSERT_EQ(alone.size(), 1u);
    ASSERT_EQ(alone[0].items.size(), 1u);
    const FountainElement &block = alone[0].items[0].element;
    EXPECT_EQ(block.type, Type::dualDialogue);
    EXPECT_TRUE(block.text.isEmpty());
    ASSERT_TRUE(block.left && block.right);
    EXPECT_EQ(block.left->size(), 2u);
    EXPECT_EQ(block.right->at(0).text, QStringLiteral("BEN"));
    EXPECT_EQ(PaginationEngine::dualDialogueHeight(block), 36);

    // At y = 612 the block needs 612 + 12 + 36 = 660 (it would fit, at 648, were its columns
    // measured 250 wide): it moves whole.
    std::vector<FountainElement> script = {actionOfLines(51)};
    script.insert(script.end(), pair.begin(), pair.end());
    const auto pages = paginate(script);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1].items.front().element.type, Type::dualDialogue);

    // Only the second cue's mark makes a pair.
    const auto unpaired = paginate({cue(QStringLiteral("ANNA"), true), element(Type::dialogue, QStringLiteral("Yes.")),
                                    cue(QStringLiteral("BEN")), element(Type::dialogue, QStringLiteral("No."))});
    EXPECT_EQ(unpaired.at(0).items.size(), 4u);
}

/// The page's items as cue names, "[LEFT|RIGHT]" for a dual-dialogue block.
QStringList speakers(const PaginatedPage &page)
{
    QStringList out;
    for (const PaginatedItem &item : page.items) {
        const FountainElement &e = item.element;
        if (e.type == Type::character)
            out << e.text;
        else if (e.type == Type::dualDialogue)
            out << QStringLiteral("[%1|%2]").arg(e.left->front().text, e.right->front().text);
    }
    return out;
}

TEST(PaginationEngine, DualDialoguePairsTheCaretSpeechWithTheOneRightAboveIt)
{
    struct Case
    {
        const char *name;
        QString script;
        QStringList expected;
    };
    const Case cases[] = {
        {"the common pair", "ANNA\nYes.\n\nBEN ^\nNo.", {"[ANNA|BEN]"}},
        {"a third speaker answers the second", "MARGARET\nWhich letter?\n\nTOM\nYou know.\n\nMARGARET ^\nI burned it.",
         {"MARGARET", "[TOM|MARGARET]"}},
        {"two pairs in a row", "A\nOne.\n\nB ^\nTwo.\n\nC\nThree.\n\nD ^\nFour.", {"[A|B]", "[C|D]"}},
        {"a caret after a pair stands alone", "A\nOne.\n\nB ^\nTwo.\n\nC ^\nThree.", {"[A|B]", "C"}},
        {"a caret across an action stands alone", "A\nOne.\n\nShe turns.\n\nB ^\nTwo.", {"A", "B"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto pages = paginate(FountainParser::parse(c.script).elements);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(speakers(pages[0]), c.expected);
    }

    // Marks alone decide, whatever made them: a marked cue whose speech above is unmarked stays
    // an ordinary speech.
    const auto unpaired = paginate({cue(QStringLiteral("ANNA")), element(Type::dialogue, QStringLiteral("Yes.")),
                                    cue(QStringLiteral("BEN"), true), element(Type::dialogue, QStringLiteral("No."))});
    EXPECT_EQ(speakers(unpaired.at(0)), (QStringList{QStringLiteral("ANNA"), QStringLiteral("BEN")}));
}

TEST(PaginationEngine, NoPageOfTheBenchmarkScriptsRunsPastTheBody)
{
    const QStringList paths = QStringList{testsupport::corpusPath(QStringLiteral("long-120.fountain")),
                                          testsupport::corpusPath(QStringLiteral("long-300.fountain"))}
                              + testsupport::corpusFiles(QStringLiteral("fountain"), {QStringLiteral("*.fountain")});
    int checked = 0;
    for (const QString &path : paths) {
        const QString text = testsupport::corpusText(path);
        if (text.isEmpty())
            continue;
        const auto parsed = FountainParser::parse(text);
        const auto pages = PaginationEngine::paginate(parsed.elements, parsed.titlePage, PageGeometry::standard(), false);
        for (size_t n = 0; n < pages.size(); ++n) {
            const PaginatedPage &page = pages[n];
            if (page.titlePage)
                continue;
            ++checked;
            EXPECT_FALSE(page.items.empty()) << qPrintable(path) << " page " << n;
            EXPECT_LE(usedHeight(page), PaginationEngine::bodyHeight) << qPrintable(path) << " page " << n;
            for (const PaginatedItem &item : page.items)
                EXPECT_FALSE(item.element.text.contains(QStringLiteral("(CONT'D) (CONT'D)"))) << qPrintable(path);
        }
    }
    EXPECT_GT(checked, 0) << "no page paginated from the corpus at " << testsupport::corpusDir().toStdString();
}

TEST(PaginationEngine, DualDialogueCuesNeverEndAPageAloneAndAContinuedColumnCarriesItsCue)
{
    // A heading, 52 lines of action, then a pair whose second speech runs 55 lines: the block is
    // taller than a page and starts where the page has little room left.
    QStringList no;
    for (int i = 0; i < 55; ++i)
        no << QStringLiteral("No.");
    const std::vector<FountainElement> script = {
        element(Type::sceneHeading, QStringLiteral("INT. HALL - DAY")), actionOfLines(52),
        cue(QStringLiteral("ANNA"), true), element(Type::dialogue, QStringLiteral("Yes.")),
        cue(QStringLiteral("BOB"), true), element(Type::dialogue, no.join(u'\n'))};
    const auto pages = paginate(script);
    int printedNo = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
        EXPECT_LE(usedHeight(pages[p]), PaginationEngine::bodyHeight) << "page " << p;
        for (const PaginatedItem &item : pages[p].items) {
            if (item.element.type != Type::dualDialogue)
                continue;
            for (const auto *column : {&item.element.left, &item.element.right}) {
                const std::vector<FountainElement> parts = column->value_or(std::vector<FountainElement>{});
                if (parts.empty())
                    continue;
                ASSERT_EQ(parts.front().type, Type::character) << "page " << p << ": a column without its cue";
                int speech = 0;
                for (const FountainElement &part : parts) {
                    if (part.type == Type::dialogue) {
                        speech += PaginationEngine::setTextHeight(part.type, part.text, dualDialogueColumnWidth);
                        printedNo += int(part.text.count(QStringLiteral("No.")));
                    }
                }
                EXPECT_GT(speech, 0) << "page " << p << ": the cue " << qPrintable(parts.front().text) << " alone";
                // A column that goes on to the next page keeps two lines of its speech with its
                // cue, says so with "(MORE)" and picks up there under its cue marked "(CONT'D)".
                if (parts.back().type != Type::more)
                    continue;
                EXPECT_GE(speech, 24) << "page " << p << ": the cue " << qPrintable(parts.front().text)
                                      << " keeps fewer than two lines of its speech";
                ASSERT_LT(p + 1, pages.size());
                const FountainElement &next = pages[p + 1].items.front().element;
                ASSERT_EQ(next.type, Type::dualDialogue) << "page " << p + 1;
                const auto &nextColumn = column == &item.element.left ? next.left : next.right;
                ASSERT_TRUE(nextColumn && !nextColumn->empty());
                const QString name = parts.front().text.endsWith(QStringLiteral(" (CONT'D)"))
                    ? parts.front().text
                    : parts.front().text + QStringLiteral(" (CONT'D)");
                EXPECT_EQ(nextColumn->front().text, name);
            }
        }
    }
    EXPECT_EQ(printedNo, 55);
}

TEST(PaginationEngine, ASpeechTallerThanAPageWithoutASentenceEndIsCutWhereThePageRunsOut)
{
    const std::vector<FountainElement> script = {
        element(Type::sceneHeading, QStringLiteral("INT. HALL - DAY")), actionOfLines(20),
        cue(QStringLiteral("MARA")), element(Type::dialogue, wordLines(QStringLiteral("m"), 70, u'\n'))};
    const auto pages = paginate(script);
    ASSERT_GE(pages.size(), 2u);
    // The first page holds the heading, the action and as much of the speech as fits above
    // "(MORE)": it is not left short with the speech moved whole to the next page.
    ASSERT_GE(pages[0].items.size(), 5u);
    EXPECT_EQ(pages[0].items[2].element.text, QStringLiteral("MARA"));
    EXPECT_EQ(pages[0].items.back().element.type, Type::more);
    EXPECT_GE(usedHeight(pages[0]), PaginationEngine::bodyHeight - 12);
    EXPECT_EQ(pages[1].items.front().element.text, QStringLiteral("MARA (CONT'D)"));
}

TEST(PaginationEngine, AnElementCutAcrossPagesCarriesItsEmphasisAndNeverANote)
{
    // A 90-line action with the page running out inside a line of bold words (a pair never runs
    // over a line's end, so only a line wrapped over the cut holds one open there), or inside a
    // note from line 50 to line 56.
    QStringList rows;
    for (int i = 1; i <= 90; ++i)
        rows << QStringLiteral("Row %1 of the action.").arg(i);
    QStringList boldRows = rows.mid(0, 40);
    QStringList words;
    for (int i = 1; i <= 60; ++i)
        words << QStringLiteral("Word %1 of the long line.").arg(i);
    boldRows << QStringLiteral("**") + words.join(u' ') + QStringLiteral("**");
    boldRows << rows.mid(40, 10);
    QStringList noteRows = rows;
    noteRows[49].append(QStringLiteral(" [[a note that"));
    noteRows[55].append(QStringLiteral(" ends here]]"));
    const struct
    {
        const char *name;
        QString text;
        bool boldAtTheCut;
    } cases[] = {
        {"bold over the cut", boldRows.join(u'\n'), true},
        {"a note over the cut", noteRows.join(u'\n'), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const FountainElement action = element(Type::action, c.text);
        const auto pages = paginate({action});
        ASSERT_EQ(pages.size(), 2u);
        const FountainElement &head = pages[0].items.back().element;
        const FountainElement &tail = pages[1].items.front().element;
        EXPECT_EQ(head.id, action.id);
        const QString printed = FountainInlineFormatter::plainText(head.text) + FountainInlineFormatter::plainText(tail.text);
        EXPECT_EQ(printed, FountainInlineFormatter::plainText(action.text));
        EXPECT_FALSE(printed.contains(QStringLiteral("[[")) || printed.contains(QStringLiteral("]]")) || printed.contains(u'*'));
        if (!c.boldAtTheCut)
            continue;
        const auto headRuns = FountainInlineFormatter::runs(head.text);
        const auto tailRuns = FountainInlineFormatter::runs(tail.text);
        // The blanks at the cut carry no look a reader sees; the words on either side stay bold.
        const auto holdsWord = [](const InlineRun &run) { return !run.text.trimmed().isEmpty(); };
        const auto lastWords = std::find_if(headRuns.rbegin(), headRuns.rend(), holdsWord);
        const auto firstWords = std::find_if(tailRuns.begin(), tailRuns.end(), holdsWord);
        ASSERT_NE(lastWords, headRuns.rend());
        ASSERT_NE(firstWords, tailRuns.end());
        EXPECT_TRUE(lastWords->styles.bold) << qPrintable(lastWords->text);
        EXPECT_TRUE(firstWords->styles.bold) << qPrintable(firstWords->text);
        // What follows the bold line on its own lines stays in its face.
        EXPECT_FALSE(tailRuns.back().styles.bold) << qPrintable(tailRuns.back().text);
    }
}

namespace {

/// The printed words of a text with whether each is bold, in order.
std::vector<std::pair<QString, bool>> wordsInTheirFace(const QString &text)
{
    std::vector<std::pair<QString, bool>> words;
    for (const InlineRun &run : FountainInlineFormatter::runs(text)) {
        for (const QString &word : run.text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            words.emplace_back(word, run.styles.bold);
    }
    return words;
}

} // namespace

// A speech, an action or a dual-dialogue column of a hundred pages is cut a few pages' window at a
// time, so that a long one costs its length and not its square: every word still prints once, in
// order, in its face, with bold pairs cut where windows end, notes and stray markers left as they
// print in the whole.
TEST(PaginationEngine, AnElementOfAHundredPagesPrintsEveryWordInItsFace)
{
    QStringList rows;
    for (int i = 1; i <= 5400; ++i) {
        QString row = QStringLiteral("Row %1 goes on.").arg(i);
        if (i % 900 >= 10 && i % 900 <= 700)
            row = QStringLiteral("**") + row + QStringLiteral("**");   // bold lines for some thirty pages
        if (i % 333 == 0)
            row.append(QStringLiteral(" [[a note]]"));
        if (i == 2500)
            row.append(QStringLiteral(" a stray * here"));
        rows << row;
        if (i % 250 == 0)
            rows << QStringLiteral("  ");   // a line of spaces keeps the element whole
    }
    const QString text = rows.join(u'\n');
    ASSERT_GT(text.size(), 64 * 1024);
    enum class Shape { speech, action, dualColumn };
    for (const Shape shape : {Shape::speech, Shape::action, Shape::dualColumn}) {
        SCOPED_TRACE(int(shape));
        const Type type = shape == Shape::action ? Type::action : Type::dialogue;
        std::vector<FountainElement> script;
        if (shape == Shape::dualColumn)
            script = {cue(QStringLiteral("ODA"), true), element(Type::dialogue, QStringLiteral("Go on.")),
                      cue(QStringLiteral("MARA"), true)};
        else if (shape == Shape::speech)
            script.push_back(cue(QStringLiteral("MARA")));
        script.push_back(element(type, text));
        const auto pages = paginate(script);
        ASSERT_GE(pages.size(), 100u);
        // The pieces of the long text, in order: in the dual block, its right column's.
        std::vector<QString> pieces;
        for (size_t p = 0; p < pages.size(); ++p) {
            EXPECT_LE(usedHeight(pages[p]), PaginationEngine::bodyHeight) << "page " << p;
            for (const PaginatedItem &item : pages[p].items) {
                if (shape != Shape::dualColumn && item.element.type == type)
                    pieces.push_back(item.element.text);
                if (shape == Shape::dualColumn && item.element.type == Type::dualDialogue && item.element.right) {
                    for (const FountainElement &part : *item.element.right) {
                        if (part.type == Type::dialogue)
                            pieces.push_back(part.text);
                    }
                }
            }
        }
        QString printed;
        std::vector<std::pair<QString, bool>> faces;
        for (const QString &piece : pieces) {
            printed += FountainInlineFormatter::plainText(piece) + u'\n';
            const auto words = wordsInTheirFace(piece);
            faces.insert(faces.end(), words.begin(), words.end());
        }
        EXPECT_EQ(printed.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts),
                  FountainInlineFormatter::plainText(text).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts));
        EXPECT_TRUE(faces == wordsInTheirFace(text));
    }
}

TEST(PaginationEngine, NotesTakeNoLineOnThePage)
{
    const struct
    {
        const char *name;
        QString text;
        int height;
    } cases[] = {
        {"a note on lines of its own", QStringLiteral("One\n[[a note\nover two lines]]\nTwo"), 24},
        {"a note inside a line", QStringLiteral("Go [[check this]] now"), 12},
        {"a note that makes a line too long to fit", QStringLiteral("Short words here [[") + QString(60, u'n') + QStringLiteral("]]"), 12},
        {"emphasis markers that would push a word over", QStringLiteral("and I question whether the path _up_"), 12},
    };
    for (const auto &c : cases) {
        const Type type = QByteArray(c.name).contains("emphasis") ? Type::dialogue : Type::action;
        EXPECT_EQ(PaginationEngine::measuredHeight(element(type, c.text)), c.height) << c.name;
    }
}

TEST(PaginationLineCount, EveryCharacterTakesTheCellsOfItsClassWhateverFontDrawsIt)
{
    // Scripts the body font lacks are drawn by whatever face a machine has, at that face's width;
    // the lines are counted on the grid all the same, so every machine counts the same pages.
    struct Case
    {
        const char *name;
        QString character;
        int perLine;   // at 250 points: 34 cells
    };
    const Case cases[] = {
        {"Hebrew", QStringLiteral("\u05E9"), 34},
        {"Arabic", QStringLiteral("\u0634"), 34},
        {"Thai", QStringLiteral("\u0E01"), 34},
        {"Georgian", QStringLiteral("\u10D0"), 34},
        {"Armenian", QStringLiteral("\u0562"), 34},
        {"Cyrillic", QStringLiteral("\u0416"), 34},
        {"Greek", QStringLiteral("\u03A8"), 34},
        {"a symbol", QStringLiteral("\u2605"), 34},
        {"a kanji", QStringLiteral("\u6F22"), 17},
        {"a hangul syllable", QStringLiteral("\uD55C"), 17},
        {"a fullwidth letter", QStringLiteral("\uFF21"), 17},
        {"an emoji", QStringLiteral("\U0001F3AC"), 17},
        {"a letter with a combining accent", QStringLiteral("e\u0301"), 34},
        {"a letter followed by a zero-width space", QStringLiteral("x\u200B"), 34},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PaginationEngine::lineCount(c.character.repeated(c.perLine), 250), 1) << c.name;
        EXPECT_EQ(PaginationEngine::lineCount(c.character.repeated(c.perLine + 1), 250), 2) << c.name;
    }
}

TEST(PaginationEngine, EveryItemAndPageOfEveryRunHasAnIdOfItsOwn)
{
    const auto parsed = FountainParser::parse(testsupport::corpusText(QStringLiteral("long-120.fountain")));
    QSet<QUuid> seen;
    qsizetype made = 0;
    for (int run = 0; run < 2; ++run) {
        for (const PaginatedPage &page : PaginationEngine::paginate(parsed.elements, parsed.titlePage,
                                                                    PageGeometry::standard(), false)) {
            seen.insert(page.id);
            ++made;
            for (const PaginatedItem &item : page.items) {
                EXPECT_EQ(item.id.version(), QUuid::Random);
                EXPECT_EQ(item.id.variant(), QUuid::DCE);
                seen.insert(item.id);
                ++made;
            }
        }
    }
    EXPECT_GT(made, 1000);
    EXPECT_EQ(seen.size(), made);
}
