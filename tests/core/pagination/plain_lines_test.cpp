// The fast paths of the line count agree with the general path wherever a character off them stands.
#include "core/pagination/plain_lines.h"

#include "core/fountain_parser.h"
#include "core/pagination_engine.h"
#include "corpus.h"
#include "page_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tolvex;
using namespace tolvex::pagetest;

// Plain text is counted on a fast path; a combining mark after the last character sends the same
// cells down the general path (it joins the last character and takes no cell of its own), so the
// two must agree on every text.
TEST(PlainLines, FastPathAgreesWithTheGeneralPath)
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
TEST(PlainLines, ACharacterOffThePlainPathCountsWhereverItStands)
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

TEST(PlainLines, CountsPlainTextAndSendsTheRestToTheGeneralPath)
{
    struct Case
    {
        const char *name;
        QString text;
        pagination::PlainReading reading;
        pagination::Plainness plainness;
        std::optional<int> lines;   // in a column of ten characters; nothing: the general path
    };
    using pagination::Plainness;
    const pagination::PlainReading marked{.markupIsUnusual = true};
    const pagination::PlainReading capitals{.markupIsUnusual = true, .asciiOnly = true};
    const Case cases[] = {
        {"no text", QString(), {}, Plainness::oneParagraph, 0},
        {"a line", QStringLiteral("abc def"), {}, Plainness::oneParagraph, 1},
        {"a line filled, then a word more", QStringLiteral("aaaa bbbbb cc"), {}, Plainness::oneParagraph, 2},
        {"every break ends a line", QStringLiteral("abc\n\ndef"), {}, Plainness::paragraphs, 3},
        {"a long text filled a line's end at a time", QStringLiteral("aaaa bbbb ").repeated(30), {},
         Plainness::oneParagraph, 30},
        {"a marker read as a letter", QStringLiteral("a *b* c"), {}, Plainness::mixed, 1},
        {"a letter outside ASCII one cell wide", QStringLiteral("stra\u00DFe"), marked, Plainness::mixed, 1},
        // The general path reads these.
        {"a marker where markup is read", QStringLiteral("a *b* c"), marked, Plainness::mixed, std::nullopt},
        {"a marker past the first block", QString(20, u'x') + u'_', marked, Plainness::mixed, std::nullopt},
        {"a letter set in capitals", QStringLiteral("stra\u00DFe"), capitals, Plainness::mixed, std::nullopt},
        {"a wide character", QStringLiteral("ab \u6F22"), {}, Plainness::mixed, std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(pagination::plainnessOf(c.text), c.plainness) << c.name;
        EXPECT_EQ(pagination::plainLines(c.text, 10, c.reading), c.lines) << c.name;
    }
}
