// Inline emphasis: which text each marker pair leaves and how it is styled.
#include "output/inline_emphasis.h"

#include "core/platform_fonts.h"

#include "test_printers.h"

#include <QFontInfo>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

// Checks how InlineEmphasis turns marker pairs into an AttributedText, a plain text with a list of
// format ranges over it. One test flattens each range into a short string through the two describe
// helpers and compares the list with a table of inputs. The other walks the ranges directly and
// checks that they cover the text, keep the base family and size, and give the highlight its
// colour. Both take their base font from the same helper, so the size expected of each range is
// the one set here.
QFont courier()
{
    return PlatformFontResolver::font(QStringLiteral("Courier Prime"), 12);
}

/// A compact description of one styled range: its text, then B, I, U, S, H for bold, italic,
/// underline, strikethrough and highlight.
QString describe(const AttributedText &attributed, const QTextLayout::FormatRange &range)
{
    // Letters are appended in a fixed order, so a table entry must spell bold, italic and
    // underline as "BIU"; an unstyled range ends in a bare bar, as in "A  line|".
    QString style;
    const QTextCharFormat &format = range.format;
    if (PlatformFontTraits::isBold(format.font()))
        style += u'B';
    if (PlatformFontTraits::isItalic(format.font()))
        style += u'I';
    if (format.fontUnderline())
        style += u'U';
    if (format.fontStrikeOut())
        style += u'S';
    // Only the presence of a background brush counts here; its colour is left to the second test.
    if (format.hasProperty(QTextFormat::BackgroundBrush))
        style += u'H';
    // The range indexes the text without its markers, not the input: "*a **b** c*" leaves "a b c",
    // where start 2 and length 1 give "b|BI".
    return attributed.text.mid(range.start, range.length) + u'|' + style;
}

// Keeps the order and the split of the ranges, so two neighbours of equal look left unmerged would
// fail a comparison.
QStringList describeAll(const AttributedText &attributed)
{
    QStringList ranges;
    for (const QTextLayout::FormatRange &range : attributed.formats)
        ranges.append(describe(attributed, range));
    return ranges;
}

TEST(InlineEmphasis, MarkerPairsBecomeStyledRuns)
{
    struct Case
    {
        const char *name;
        QString input;
        QStringList ranges;
    };
    const Case cases[] = {
        {"empty", QString(), {}},
        {"only a note", QStringLiteral("[[only a note]]"), {}},
        {"note removed, spaces kept", QStringLiteral("A [[note]] line"), {QStringLiteral("A  line|")}},
        {"bold italic", QStringLiteral("***both***"), {QStringLiteral("both|BI")}},
        {"bold then italic", QStringLiteral("**bold** and *it*"),
         {QStringLiteral("bold|B"), QStringLiteral(" and |"), QStringLiteral("it|I")}},
        {"bold inside italic", QStringLiteral("*a **b** c*"),
         {QStringLiteral("a |I"), QStringLiteral("b|BI"), QStringLiteral(" c|I")}},
        {"a pair inside a pair adds its look", QStringLiteral("**a _b_ c**"),
         {QStringLiteral("a |B"), QStringLiteral("b|BU"), QStringLiteral(" c|B")}},
        {"a title underlined and bold", QStringLiteral("_**BRICK & STEEL**_"), {QStringLiteral("BRICK & STEEL|BU")}},
        {"all three markers underlined", QStringLiteral("_***both***_"), {QStringLiteral("both|BIU")}},
        {"underline", QStringLiteral("_under_"), {QStringLiteral("under|U")}},
        {"strikethrough", QStringLiteral("~~gone~~"), {QStringLiteral("gone|S")}},
        {"highlight", QStringLiteral("+hi+"), {QStringLiteral("hi|H")}},
        {"lone star stays", QStringLiteral("5 * 4"), {QStringLiteral("5 * 4|")}},
        {"single tilde is no marker", QStringLiteral("~single tilde~"), {QStringLiteral("~single tilde~|")}},
        {"an unclosed bold is text", QStringLiteral("**x"), {QStringLiteral("**x|")}},
        {"markers that open and close nothing", QStringLiteral("C++ and 2 + 2, 4* of 5*"),
         {QStringLiteral("C++ and 2 + 2, 4* of 5*|")}},
        {"pairs stay within a line", QStringLiteral("*one\ntwo* *three*"),
         {QStringLiteral("*one\ntwo* |"), QStringLiteral("three|I")}},
        {"a backslash prints the marker after it as it is", QStringLiteral("\\*a*"), {QStringLiteral("*a*|")}},
        {"an underscore inside a word is a character", QStringLiteral("snake_case _word_"),
         {QStringLiteral("snake_case |"), QStringLiteral("word|U")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const AttributedText attributed = InlineEmphasis::attributedString(c.input, courier());
        EXPECT_EQ(describeAll(attributed), c.ranges);
        // Ties isEmpty() to the absence of ranges, which covers both the empty input and a line
        // holding only a note.
        EXPECT_EQ(attributed.isEmpty(), c.ranges.isEmpty());
    }
}

TEST(InlineEmphasis, EveryCharacterCarriesAFaceOfTheBaseFamily)
{
    const QFont base = courier();
    const AttributedText attributed =
        InlineEmphasis::attributedString(QStringLiteral("plain ***a*** **b** *c* _d_ ~~e~~ +f+"), base);
    // End of the previous range. Each start must equal it, which rules out gaps and overlaps:
    // "plain " covers 0 to 6, so the range for "a" must start at 6.
    qsizetype covered = 0;
    for (const QTextLayout::FormatRange &range : attributed.formats) {
        EXPECT_EQ(range.start, covered);
        covered += range.length;
        const QFont font = range.format.font();
        // QFontInfo reports the font actually matched, so a styled face substituted from another
        // family shows up here.
        EXPECT_EQ(QFontInfo(font).family(), QFontInfo(base).family());
        EXPECT_EQ(font.pointSizeF(), 12);
    }
    // Catches an unformatted tail, which the loop alone cannot see.
    EXPECT_EQ(covered, attributed.text.size());
    EXPECT_EQ(attributed.text, QStringLiteral("plain a b c d e f"));
    // The last range is the highlighted "f" because "+f+" ends the input; text added after it
    // would break this lookup.
    const QColor highlight = attributed.formats.last().format.background().color();
    // rgb() leaves out the transparency, hence the separate alpha check.
    EXPECT_EQ(highlight.rgb(), QColor(255, 204, 0).rgb());
    EXPECT_NEAR(highlight.alphaF(), 0.4, 0.01);
}

} // namespace
} // namespace tolvex
