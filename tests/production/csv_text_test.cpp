// CSV fields, rows and tables as every export writes them.
#include "production/csv_text.h"

#include <gtest/gtest.h>

using namespace tolvex;

TEST(CsvText, QuotesFieldsThatWouldBreakTheRow)
{
    struct Case
    {
        const char *what;
        QString field;
        QString written;
    };
    const Case cases[] = {
        {"plain", QStringLiteral("Bottle"), QStringLiteral("Bottle")},
        {"empty", QString(), QString()},
        {"spaces kept", QStringLiteral("  a b "), QStringLiteral("  a b ")},
        {"comma", QStringLiteral("1, 3, 4"), QStringLiteral("\"1, 3, 4\"")},
        {"double quote doubled", QStringLiteral("the \"red\" one"), QStringLiteral("\"the \"\"red\"\" one\"")},
        {"only a quote", QStringLiteral("\""), QStringLiteral("\"\"\"\"")},
        {"line feed", QStringLiteral("two\nlines"), QStringLiteral("\"two\nlines\"")},
        {"semicolon is not special", QStringLiteral("a;b"), QStringLiteral("a;b")},
        {"tab is not special", QStringLiteral("a\tb"), QStringLiteral("a\tb")},
        {"formula", QStringLiteral("=SUM(A1:A9)"), QStringLiteral("\"'=SUM(A1:A9)\"")},
        {"plus", QStringLiteral("+1 555 0100"), QStringLiteral("\"'+1 555 0100\"")},
        {"minus heading", QStringLiteral("- FLASHBACK -"), QStringLiteral("\"'- FLASHBACK -\"")},
        {"at", QStringLiteral("@cell"), QStringLiteral("\"'@cell\"")},
        {"leading tab", QStringLiteral("\t=1+1"), QStringLiteral("\"'\t=1+1\"")},
        {"leading carriage return", QStringLiteral("\r=1"), QStringLiteral("\"'\r=1\"")},
        {"guarded and quoted", QStringLiteral("=HYPERLINK(\"x\"),1"), QStringLiteral("\"'=HYPERLINK(\"\"x\"\"),1\"")},
        {"marker later in the field", QStringLiteral("a=b-c"), QStringLiteral("a=b-c")},
        {"apostrophe first is left alone", QStringLiteral("'quoted"), QStringLiteral("'quoted")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CsvText::field(c.field), c.written) << c.what;
}

// Only a field a spreadsheet would run is marked: an apostrophe before anything else shows in
// the cell, and a page length behind one ("'6/8") is text that no total takes in.
TEST(CsvText, FieldsThatRunNothingAreWrittenAsTheyAre)
{
    struct Case
    {
        const char *what;
        QString field;
        QString written;
    };
    const Case cases[] = {
        {"eighths", QStringLiteral("4/8"), QStringLiteral("4/8")},
        {"pages and eighths", QStringLiteral("1 4/8"), QStringLiteral("1 4/8")},
        {"decimal pages", QStringLiteral("1.5"), QStringLiteral("1.5")},
        {"whole pages", QStringLiteral("2"), QStringLiteral("2")},
        {"scene number", QStringLiteral("12A"), QStringLiteral("12A")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CsvText::field(c.field), c.written) << c.what;
}

// Page lengths go out as two numbers a spreadsheet sums: decimal pages and whole eighths.
TEST(CsvText, PageLengthsAreNumbersASpreadsheetCanSum)
{
    struct Case
    {
        const char *what;
        qint64 eighths;
        QStringList cells;
    };
    const Case cases[] = {
        {"an eighth", 1, {"0.125", "1"}},
        {"six eighths", 6, {"0.75", "6"}},
        {"a page", 8, {"1", "8"}},
        {"a page and a half", 12, {"1.5", "12"}},
        {"many pages", 747, {"93.375", "747"}},
        {"nothing", 0, {"0", "0"}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CsvText::pageCells(c.eighths), c.cells) << c.what;
        // Written as they are: no apostrophe, no quotes.
        EXPECT_EQ(CsvText::row(CsvText::pageCells(c.eighths)), c.cells.join(u',')) << c.what;
    }
    EXPECT_EQ(CsvText::pageHeaders(), (QStringList{"Pages", "Eighths"}));
    EXPECT_EQ(CsvText::pageHeaders(QStringLiteral("Pp")), (QStringList{"Pp", "Eighths"}));
}

// A bare carriage return inside a field ends the row for most readers, so it is quoted exactly
// like a line feed.
TEST(CsvText, CarriageReturnIsQuotedLikeLineFeed)
{
    EXPECT_EQ(CsvText::field(QStringLiteral("two\rlines")), QStringLiteral("\"two\rlines\""));
    EXPECT_EQ(CsvText::field(QStringLiteral("crlf\r\n")), QStringLiteral("\"crlf\r\n\""));
    EXPECT_EQ(CsvText::row({QStringLiteral("a\r"), QStringLiteral("b")}), QStringLiteral("\"a\r\",b"));
}

TEST(CsvText, JoinsRowsWithoutFinalLineFeed)
{
    EXPECT_EQ(CsvText::table({}), QString());
    EXPECT_EQ(CsvText::table({{QStringLiteral("A"), QStringLiteral("B")}}), QStringLiteral("A,B"));
    EXPECT_EQ(CsvText::table({{QStringLiteral("A"), QString()}, {QStringLiteral("x,y"), QStringLiteral("z")}}),
              QStringLiteral("A,\n\"x,y\",z"));
    EXPECT_EQ(CsvText::row({}), QString());
    EXPECT_EQ(CsvText::row({QString()}), QString());
    EXPECT_EQ(CsvText::row({QString(), QString()}), QStringLiteral(","));
}
