// The writer's free text on report lines of its own: a Markdown viewer and the report renderer
// both print every character the writer typed, and never make a heading, an item, a quote, a
// rule, a table, code, hidden HTML or emphasis of it.
#include "core/fountain_inline_formatter.h"
#include "core/markdown_literal.h"

#include "markdown_reading.h"
#include "markdown_typed_lines.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

using tolvex::testing::TypedCase;
using tolvex::testing::typedMarkdownLines;

/// Lines Markdown reads as plain text already: they are written as typed, byte for byte.
const TypedCase kPlainLines[] = {
    {"a sentence", u"Bring rain gear."_qs},
    {"a negative number", u"-5 degrees at dawn"_qs},
    {"a hashtag", u"#nightshoot"_qs},
    {"a decimal", u"1.5 hours of light"_qs},
    {"a time", u"10:30 wrap"_qs},
    {"a dash in a sentence", u"Lunch - then the roof"_qs},
    {"a path", u"C:\\call sheets"_qs},
    {"a share", u"\\\\server\\share"_qs},
    {"an equation", u"= total"_qs},
    {"a comparison", u"<5 extras"_qs},
    {"seven heading marks", u"####### seven"_qs},
    {"a snake-cased name", u"file_name_v2"_qs},
    {"a deep indent", u"     ## code-deep"_qs},
    {"blank", QString()},
};

QString describe(const QList<tolvex::testing::MarkdownBlock> &blocks)
{
    QStringList parts;
    for (const tolvex::testing::MarkdownBlock &block : blocks)
        parts << block.kind + (block.styled ? u" (styled)"_qs : QString()) + u": \""_qs + block.text + u'"';
    return parts.join(u"; "_qs);
}

TEST(MarkdownLiteral, AMarkdownViewerShowsEachTypedLineAsPlainText)
{
    for (const TypedCase &c : typedMarkdownLines()) {
        const QString markdown = MarkdownLiteral::lines(c.typed);
        const QList<tolvex::testing::MarkdownBlock> blocks = tolvex::testing::markdownBlocks(markdown);
        ASSERT_EQ(blocks.size(), 1) << c.name << ": " << markdown.toStdString() << " -> "
                                    << describe(blocks).toStdString();
        EXPECT_EQ(blocks.front().kind, u"paragraph"_qs) << c.name << ": " << markdown.toStdString();
        EXPECT_FALSE(blocks.front().styled) << c.name << ": " << markdown.toStdString();
        // A viewer drops the blanks a paragraph opens with.
        EXPECT_EQ(blocks.front().text, c.typed.trimmed()) << c.name << ": " << markdown.toStdString();
    }
}

TEST(MarkdownLiteral, TheReportRendererPrintsEachTypedLineAsTyped)
{
    for (const TypedCase &c : typedMarkdownLines()) {
        const QString markdown = MarkdownLiteral::lines(c.typed);
        ASSERT_FALSE(markdown.contains(u'\n')) << c.name;
        // Not a line the renderer draws as a heading, an item or a whole-line aside.
        EXPECT_FALSE(markdown.contains(QRegularExpression(u"^(#{1,3} |- |\\*[^*].*[^*]\\*$)"_qs)))
            << c.name << ": " << markdown.toStdString();
        const std::vector<InlineRun> runs = FountainInlineFormatter::runs(MarkdownLiteral::paragraphText(markdown));
        ASSERT_EQ(runs.size(), 1u) << c.name << ": " << markdown.toStdString();
        EXPECT_TRUE(runs.front().styles.isPlain()) << c.name;
        EXPECT_EQ(runs.front().text, c.typed) << c.name << ": " << markdown.toStdString();
    }
}

TEST(MarkdownLiteral, LinesWithNothingToEscapeAreWrittenAsTyped)
{
    for (const TypedCase &c : kPlainLines) {
        EXPECT_EQ(MarkdownLiteral::lines(c.typed), c.typed) << c.name;
        EXPECT_EQ(MarkdownLiteral::inlineText(c.typed), c.typed) << c.name;
        EXPECT_EQ(MarkdownLiteral::paragraphText(c.typed), c.typed) << c.name;
    }
}

// Two lines that are plain one by one but together underline a title or make a table.
TEST(MarkdownLiteral, FurtherLinesNeverTurnTheLineAboveIntoATitleOrATable)
{
    const TypedCase cases[] = {
        {"dashes under a line", u"Meet at base\n---"_qs},
        {"equals signs under a line", u"Meet at base\n==="_qs},
        {"a table's delimiter row", u"Cast | Call\n---|---"_qs},
        {"an aligned delimiter row", u"Cast | Call\n:--|--:"_qs},
        {"a delimiter row between pipes", u"Cast | Call\n|---|---|"_qs},
    };
    for (const TypedCase &c : cases) {
        const QString markdown = MarkdownLiteral::lines(c.typed);
        const QList<tolvex::testing::MarkdownBlock> blocks = tolvex::testing::markdownBlocks(markdown);
        ASSERT_EQ(blocks.size(), 1) << c.name << " -> " << describe(blocks).toStdString();
        EXPECT_EQ(blocks.front().kind, u"paragraph"_qs) << c.name;
        EXPECT_EQ(blocks.front().text.simplified(), c.typed.simplified()) << c.name;
        const QStringList typedLines = c.typed.split(u'\n');
        const QStringList written = markdown.split(u'\n');
        ASSERT_EQ(written.size(), typedLines.size()) << c.name;
        for (qsizetype i = 0; i < written.size(); ++i)
            EXPECT_EQ(FountainInlineFormatter::plainText(MarkdownLiteral::paragraphText(written.at(i))), typedLines.at(i))
                << c.name;
    }
}

TEST(MarkdownLiteral, LineBreaksOfEveryKindKeepTheirLinesAndBlankLines)
{
    EXPECT_EQ(MarkdownLiteral::lines(u"one\r\n## two\r\rthree\n"_qs), u"one\n\\## two\n\nthree\n"_qs);
    // A form feed alone on a line would start a new page of the report.
    EXPECT_EQ(MarkdownLiteral::lines(u"before\n\f\nafter"_qs), u"before\n\nafter"_qs);
}

TEST(MarkdownLiteral, InlineTextEscapesMarksButNotTheLineItDoesNotOpen)
{
    EXPECT_EQ(MarkdownLiteral::inlineText(u"# Lot *B*"_qs), u"# Lot \\*B\\*"_qs);
    EXPECT_EQ(MarkdownLiteral::inlineText(u"12 Elm St\n## Gate 4"_qs), u"12 Elm St\n\\## Gate 4"_qs);
}

} // namespace
