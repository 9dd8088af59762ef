// Column line breaks: drawn lines must be exactly the lines pagination reserved room for.
#include "core/column_line_breaks.h"

#include "core/fountain_parser.h"
#include "core/pagination_engine.h"

#include "test_printers.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

// Checks that the spans ColumnLineBreaks::lines returns for a text and a width in points are the
// lines PaginationEngine::lineCount counts. One test fixes the exact pieces of hand-made texts,
// using lineTexts to cut each span out of the source text. The other runs the elements of the
// corpus scripts at five widths and compares counts and coverage. Changing how one of the two
// classes wraps without changing the other breaks these tests.
QStringList lineTexts(const QString &text, int width)
{
    QStringList texts;
    for (const LineSpan &span : ColumnLineBreaks::lines(text, width))
        texts.append(text.mid(span.start, span.length));
    return texts;
}

TEST(ColumnLineBreaks, BreaksWherePaginationCountsLines)
{
    // The expected lines keep their trailing spaces and line breaks, so joined together they give
    // back the text.
    struct Case
    {
        const char *name;
        QString text;
        int width;
        QStringList lines;
    };
    // 137 points hold 19 characters, 250 hold 34.
    const Case cases[] = {
        {"empty", QString(), 137, {}},
        {"fits", QStringLiteral("short line"), 137, {QStringLiteral("short line")}},
        {"spaces hang at the end",
         QStringLiteral("nineteen characters next"), 137,
         {QStringLiteral("nineteen characters "), QStringLiteral("next")}},
        {"after a hyphen", QStringLiteral("a very well-established fact"), 137,
         {QStringLiteral("a very well-"), QStringLiteral("established fact")}},
        {"not before a digit", QStringLiteral("abcdefghijklmno 10-5"), 137,
         {QStringLiteral("abcdefghijklmno "), QStringLiteral("10-5")}},
        {"long word between characters", QStringLiteral("AAAAAAAAAABBBBBBBBBBCCCCC"), 137,
         {QStringLiteral("AAAAAAAAAABBBBBBBBB"), QStringLiteral("BCCCCC")}},
        {"line breaks end lines and stay with them", QStringLiteral("one\n\ntwo"), 137,
         {QStringLiteral("one\n"), QStringLiteral("\n"), QStringLiteral("two")}},
        {"a final line break adds no line", QStringLiteral("one\n"), 137, {QStringLiteral("one\n")}},
        {"wide characters take two cells, none straddles a line end", QString(12, QChar(0x65E5)), 137,
         {QString(9, QChar(0x65E5)), QString(3, QChar(0x65E5))}},
        {"combining marks stay with their letter",
         QStringLiteral("e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301"
                        "e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301"),
         137,
         {QStringLiteral("e\u0301").repeated(19), QStringLiteral("e\u0301")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // At 19 cells "nineteen characters" fills the line exactly and the space after it hangs as
        // a twentieth. Twelve wide characters split 9 and 3, because nine take 18 cells and a
        // tenth would need cells 19 and 20.
        EXPECT_EQ(lineTexts(c.text, c.width), c.lines);
        EXPECT_EQ(qsizetype(c.lines.size()), PaginationEngine::lineCount(c.text, c.width));
    }
}

TEST(ColumnLineBreaks, AgreesWithPaginationOnEveryCorpusElement)
{
    const QDir corpus(QStringLiteral(TOLVEX_CORPUS_DIR "/fountain"));
    const QStringList files = corpus.entryList({QStringLiteral("*.fountain")}, QDir::Files, QDir::Name);
    // Without this check an empty or wrong corpus directory would let the loops pass without
    // testing anything.
    ASSERT_FALSE(files.isEmpty());
    for (const QString &name : files) {
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const ParsedFountain parsed = FountainParser::parse(QString::fromUtf8(file.readAll()));
        for (const FountainElement &element : parsed.elements) {
            for (int width : {137, 209, 250, 358, 430}) {
                const std::vector<LineSpan> spans = ColumnLineBreaks::lines(element.text, width);
                ASSERT_EQ(int(spans.size()), PaginationEngine::lineCount(element.text, width))
                    << name.toStdString() << " at " << width << ": " << element.text.toStdString();
                // The spans must follow each other from offset 0 with no gap or overlap and end at
                // the text's size, so no character is lost or drawn twice. An empty text has no
                // spans and passes with 0.
                qsizetype next = 0;
                for (const LineSpan &span : spans) {
                    ASSERT_EQ(span.start, next);
                    next += span.length;
                }
                ASSERT_EQ(next, element.text.size());
            }
        }
    }
}

} // namespace
} // namespace tolvex
