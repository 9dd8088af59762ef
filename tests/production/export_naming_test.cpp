// Default export file names: title, suffix and extension, always safe and visible.
#include "production/export_naming.h"

#include <gtest/gtest.h>

using namespace tolvex;

// Covers how the parts are joined: the title, then " - " and the suffix if there is one, then a
// dot and the extension. Blank parts are judged by their visible content, but parts that are kept
// are not trimmed.
TEST(ExportNaming, BuildsTitleSuffixAndExtension)
{
    struct Case
    {
        const char *what;
        QString title;
        std::optional<QString> suffix;
        QString extension;
        QString expected;
    };
    // A blank title becomes "Untitled", while a blank suffix disappears together with its
    // separator. The suffix " Sides " keeps its own spaces, which is why two spaces follow the
    // dash in "Pilot -  Sides .pdf". A title ending in three dots gives four before "pdf", since
    // the extension brings its own.
    const Case cases[] = {
        {"title and suffix", QStringLiteral("Pilot"), QStringLiteral("Scene Breakdown"), QStringLiteral("pdf"),
         QStringLiteral("Pilot - Scene Breakdown.pdf")},
        {"empty title, no suffix", QString(), std::nullopt, QStringLiteral("csv"), QStringLiteral("Untitled.csv")},
        {"blank title", QStringLiteral("  \n "), std::nullopt, QStringLiteral("csv"), QStringLiteral("Untitled.csv")},
        {"title keeps its spaces", QStringLiteral("  Pilot "), std::nullopt, QStringLiteral("md"),
         QStringLiteral("  Pilot .md")},
        {"blank suffix dropped", QStringLiteral("Pilot"), QStringLiteral(" \t "), QStringLiteral("pdf"),
         QStringLiteral("Pilot.pdf")},
        {"empty suffix dropped", QStringLiteral("Pilot"), QString(), QStringLiteral("pdf"),
         QStringLiteral("Pilot.pdf")},
        {"suffix kept as written", QStringLiteral("Pilot"), QStringLiteral(" Sides "), QStringLiteral("pdf"),
         QStringLiteral("Pilot -  Sides .pdf")},
        {"markup kept when words remain", QStringLiteral("*Pilot*"), std::nullopt, QStringLiteral("pdf"),
         QStringLiteral("*Pilot*.pdf")},
        {"dots inside kept", QStringLiteral("Mr. Smith Goes..."), std::nullopt, QStringLiteral("pdf"),
         QStringLiteral("Mr. Smith Goes....pdf")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ExportNaming::fileName(c.title, c.suffix, c.extension), c.expected) << c.what;
}

// A title or suffix taken from the script can hold anything; the name offered must still be one
// file in the chosen folder, visible, on one line.
TEST(ExportNaming, NeverYieldsAHiddenOrUnsafeName)
{
    struct Case
    {
        const char *what;
        QString title;
        std::optional<QString> suffix;
        QString expected;
    };
    // Slashes become dashes before leading dots are removed: "../../etc/passwd" turns into
    // "..-..-etc-passwd" and then "-..-etc-passwd", where the inner dots may stay. Line breaks and
    // tabs become a space, with CRLF counting as one break, while other control characters vanish
    // without leaving a gap. A title with nothing left after this falls back to "Untitled".
    const Case cases[] = {
        {"slash in title", QStringLiteral("AC/DC"), std::nullopt, QStringLiteral("AC-DC.pdf")},
        {"path in title", QStringLiteral("../../etc/passwd"), std::nullopt, QStringLiteral("-..-etc-passwd.pdf")},
        {"slash in suffix", QStringLiteral("Pilot"), QStringLiteral("ANNA/BOB Sides"),
         QStringLiteral("Pilot - ANNA-BOB Sides.pdf")},
        {"line feed", QStringLiteral("Two\nLines"), std::nullopt, QStringLiteral("Two Lines.pdf")},
        {"carriage return and CRLF", QStringLiteral("A\rB\r\nC"), std::nullopt, QStringLiteral("A B C.pdf")},
        {"unicode line separators", QStringLiteral("A\u2028B\u2029C\u0085D"), std::nullopt,
         QStringLiteral("A B C D.pdf")},
        {"tab", QStringLiteral("A\tB"), std::nullopt, QStringLiteral("A B.pdf")},
        {"other control characters dropped", QStringLiteral("Be\u0007ll\u001b"), std::nullopt,
         QStringLiteral("Bell.pdf")},
        {"nul dropped", QString(QStringLiteral("Nul")) + QChar(0) + QStringLiteral("l"), std::nullopt,
         QStringLiteral("Null.pdf")},
        {"line break only suffix dropped", QStringLiteral("Pilot"), QStringLiteral("\n"),
         QStringLiteral("Pilot.pdf")},
        {"leading dot", QStringLiteral(".hidden"), std::nullopt, QStringLiteral("hidden.pdf")},
        {"leading dots", QStringLiteral("...And Then"), QStringLiteral("Notes"),
         QStringLiteral("And Then - Notes.pdf")},
        {"dots only", QStringLiteral(".."), std::nullopt, QStringLiteral("Untitled.pdf")},
        // A marker that pairs with nothing prints, so it names the file as the title page shows it.
        {"a lone marker pair prints", QStringLiteral("**"), std::nullopt, QStringLiteral("**.pdf")},
        {"bold around a note only", QStringLiteral("**[[tbd]]**"), std::nullopt, QStringLiteral("Untitled.pdf")},
        {"note only", QStringLiteral("[[working title]]"), QStringLiteral("Sides"),
         QStringLiteral("Untitled - Sides.pdf")},
    };
    for (const Case &c : cases) {
        const QString name = ExportNaming::fileName(c.title, c.suffix, QStringLiteral("pdf"));
        EXPECT_EQ(name, c.expected) << c.what;
        // The rules are also checked apart from the exact names, so a wrongly edited expected
        // value cannot let a hidden name or a path through. A leading dot hides a file on Unix
        // systems.
        EXPECT_FALSE(name.startsWith(u'.')) << c.what;
        EXPECT_FALSE(name.contains(u'/')) << c.what;
    }
    // The extension goes through the same replacements as the title: the slash becomes a dash and
    // the line feed a space. That space stays at the end of the name, since nothing is trimmed.
    EXPECT_EQ(ExportNaming::fileName(QStringLiteral("Pilot"), std::nullopt, QStringLiteral("p/df\n")),
              QStringLiteral("Pilot.p-df "));
}
