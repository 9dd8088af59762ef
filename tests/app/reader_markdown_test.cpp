// Markdown answers line by line: headings, bullets and tables by how a line starts, inline
// styles inside it, every source line one output line, malformed markup shown as typed.
#include "app/reader/formatted_markdown.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>

using namespace tolvex;
using MdRun = FormattedMarkdown::Run;
using Style = FormattedMarkdown::LineStyle;

namespace {

/// A run of `text` with the given emphasis and no link.
MdRun run(const QString &text, bool bold, bool italic = false, bool code = false, bool strikethrough = false)
{
    // The flags are passed by position, so their order must follow Run's own members. The final
    // empty member is the link: a run that carries one would not equal any run made here.
    return MdRun{text, bold, italic, code, strikethrough, {}};
}
// These helpers decode UTF-8 because expected texts such as the bullet are not ASCII.
MdRun plain(const char *text) { return run(QString::fromUtf8(text), false); }
MdRun bold(const char *text) { return run(QString::fromUtf8(text), true); }
MdRun italic(const char *text) { return run(QString::fromUtf8(text), false, true); }
MdRun code(const char *text) { return run(QString::fromUtf8(text), false, false, true); }

// Keeps only the text of each line, dropping styles and run boundaries. There is one entry per
// output line, so comparing lists also checks the number of lines.
QStringList plainLines(const QString &markdown)
{
    QStringList out;
    for (const auto &line : FormattedMarkdown::lines(markdown))
        out << line.plainText();
    return out;
}

} // namespace

TEST(FormattedMarkdown, LineRulesByHowTheLineStarts)
{
    // A heading needs one to three hashes and then a space; "##Act two" and "####" stay as typed.
    // A bullet likewise needs its space, and numbered items and quotes are not rewritten.
    const struct
    {
        const char *source;
        Style style;
        // For a table row the outer pipes go, cells are trimmed, empty cells are skipped and the
        // rest are joined by three spaces, so "| a || b |" becomes "a   b". A separator row or a
        // row of empty cells leaves an empty line.
        QString text;
    } cases[] = {
        {"## Act two", Style::headline, QStringLiteral("Act two")},
        {"##Act two", Style::inherited, QStringLiteral("##Act two")},
        {"#### Deep", Style::inherited, QStringLiteral("#### Deep")},
        {"### Notes", Style::subheadline, QStringLiteral("Notes")},
        {"# Title", Style::title3, QStringLiteral("Title")},
        {"- item", Style::inherited, QStringLiteral("•  item")},
        {"-item", Style::inherited, QStringLiteral("-item")},
        {"* item", Style::inherited, QStringLiteral("•  item")},
        {"2. second", Style::inherited, QStringLiteral("2. second")},
        {"> quoted", Style::inherited, QStringLiteral("> quoted")},
        {"| Scene | Pages |", Style::inherited, QStringLiteral("Scene   Pages")},
        {"|---|:--:|", Style::inherited, QString()},
        {"| a || b |", Style::inherited, QStringLiteral("a   b")},
        {"|  |   |", Style::inherited, QString()},
    };
    for (const auto &c : cases) {
        const FormattedMarkdown::Line line = FormattedMarkdown::renderLine(QString::fromUtf8(c.source));
        EXPECT_EQ(line.style, c.style) << c.source;
        EXPECT_EQ(line.plainText(), c.text) << c.source;
    }
}

TEST(FormattedMarkdown, InlineStylesAndUnpairedMarkersAsTyped)
{
    // Nested emphasis adds up, so "inner" is both bold and italic, while markers inside backticks
    // are plain characters. A marker with no partner, or with spaces around it as in "2 * 3 * 4",
    // stays in the text and does not split the run.
    const struct
    {
        const char *source;
        std::vector<MdRun> runs;
    } cases[] = {
        {"a **bold** word", {plain("a "), bold("bold"), plain(" word")}},
        {"*it* and _it_", {italic("it"), plain(" and "), italic("it")}},
        {"**outer *inner* end**", {bold("outer "), run(QStringLiteral("inner"), true, true), bold(" end")}},
        {"use `a*b*c` here", {plain("use "), code("a*b*c"), plain(" here")}},
        {"2 * 3 * 4", {plain("2 * 3 * 4")}},
        {"**never closed", {plain("**never closed")}},
        {"`open code", {plain("`open code")}},
        {"\\*not italic\\*", {plain("*not italic*")}},
        {"~~gone~~", {run(QStringLiteral("gone"), false, false, false, true)}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormattedMarkdown::inlineMarkdown(QString::fromUtf8(c.source)), c.runs) << c.source;

    const auto link = FormattedMarkdown::inlineMarkdown(QStringLiteral("see [the docs](https://example.org/x) now"));
    // The three runs are the text before the link, its label and the text after it. The assertion
    // stops the test before index 1 could be out of range.
    ASSERT_EQ(link.size(), 3u);
    EXPECT_EQ(link[1].text, QStringLiteral("the docs"));
    EXPECT_EQ(link[1].link, QStringLiteral("https://example.org/x"));

    // A bullet's text keeps its inline styles after the bullet.
    const auto bullet = FormattedMarkdown::renderLine(QStringLiteral("* **word**"));
    // The first asterisk is used up as the bullet, so it cannot pair with those around the word.
    EXPECT_EQ(bullet.runs, (std::vector<MdRun>{plain("•  "), bold("word")}));
}

TEST(FormattedMarkdown, EverySourceLineIsOneOutputLine)
{
    // Empty input gives no lines, but a single newline gives two, the empty texts before and after
    // it.
    EXPECT_TRUE(FormattedMarkdown::lines(QString()).empty());
    EXPECT_EQ(plainLines(QStringLiteral("\n")), (QStringList{QString(), QString()}));
    // The separator row comes out blank instead of vanishing, which keeps output lines aligned
    // with source lines.
    EXPECT_EQ(plainLines(QStringLiteral("| A | B |\n|---|:-:|\n| 1 | 2 |")),
              (QStringList{QStringLiteral("A   B"), QString(), QStringLiteral("1   2")}));
    // Indentation goes before the rules apply; a carriage return stays in its line.
    EXPECT_EQ(plainLines(QStringLiteral("   - indented\r\nnext\n\n\nend")),
              (QStringList{QStringLiteral("•  indented\r"), QStringLiteral("next"), QString(), QString(),
                           QStringLiteral("end")}));

    // The drawn document holds one block per line, headings in a larger font.
    QFont base;
    base.setPointSizeF(12);
    // The caller owns the returned document, hence the unique_ptr.
    std::unique_ptr<QTextDocument> doc(FormattedMarkdown::document(QStringLiteral("# Big\nbody\n\nend"), base));
    // The blank source line gets a block of its own: Big, body, an empty one and end.
    ASSERT_EQ(doc->blockCount(), 4);
    const QTextBlock heading = doc->firstBlock();
    EXPECT_EQ(heading.text(), QStringLiteral("Big"));
    // The size is read from the heading's characters, and compared with the base of 12 points
    // rather than with an exact figure.
    EXPECT_GT(heading.begin().fragment().charFormat().font().pointSizeF(), 12.0);
    EXPECT_EQ(heading.next().text(), QStringLiteral("body"));
}
