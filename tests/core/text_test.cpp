// The shared text rules: trimming, casing, canonical equality, graphemes and ICU patterns.
#include "core/regex.h"
#include "core/text.h"

#include <gtest/gtest.h>

using namespace tolvex;

// Checks the shared text functions and the Regex class on short literals. The Text tests compare
// results directly, with inputs where a plain ASCII or unit by unit method would give another
// answer. The Regex tests keep each pattern in a static, so it is compiled once, and query it for
// matches, replacements and counts. A match holds offsets and not text, so the subject is passed
// again to read a group.
TEST(Text, TrimsOnlySpacesAndTabs)
{
    EXPECT_EQ(text::trimmed(u" \tINT. HOUSE\t "), QStringLiteral("INT. HOUSE"));
    EXPECT_EQ(text::trimmed(u"\nA\n"), QStringLiteral("\nA\n"));
    // QString::trimmed would remove the no-break space, and the newlines above as well, so it
    // cannot stand in for this function.
    EXPECT_EQ(text::trimmed(u"\u00A0A"), QStringLiteral("\u00A0A"));
    EXPECT_EQ(text::trimmed(u"   "), QString());
}

TEST(Text, UppercasesWithFullMappings)
{
    // One letter becomes two, so offsets into the original do not carry over to the uppercased
    // text.
    EXPECT_EQ(text::uppercased(QStringLiteral("straße")), QStringLiteral("STRASSE"));
    EXPECT_EQ(text::uppercased(QStringLiteral("josé")), QStringLiteral("JOSÉ"));
}

TEST(Text, CasesAsciiAndUnicodeAlike)
{
    struct Case
    {
        QString text;
        QString upper;
        QString lower;
    };
    // The letters' neighbours in ASCII ("@[`{") must come through unchanged.
    const Case cases[] = {
        {QString(), QString(), QString()},
        {QStringLiteral("@AZ[`az{ 09_"), QStringLiteral("@AZ[`AZ{ 09_"), QStringLiteral("@az[`az{ 09_")},
        {QStringLiteral("INT. HOUSE - NIGHT"), QStringLiteral("INT. HOUSE - NIGHT"), QStringLiteral("int. house - night")},
        {QStringLiteral("cut to:"), QStringLiteral("CUT TO:"), QStringLiteral("cut to:")},
        {QStringLiteral("Straße Émile"), QStringLiteral("STRASSE ÉMILE"), QStringLiteral("straße émile")},
        {QStringLiteral("K and K"), QStringLiteral("K AND K"), QStringLiteral("k and k")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(text::uppercased(c.text), c.upper) << qPrintable(c.text);
        // Lowercasing starts from the original as well, since "STRASSE" could not give back
        // "straße".
        EXPECT_EQ(text::lowercased(c.text), c.lower) << qPrintable(c.text);
    }
}

TEST(Text, ComparesUnderCanonicalEquivalence)
{
    const QString composed = QStringLiteral("caf\u00E9");
    const QString decomposed = QStringLiteral("cafe\u0301");
    EXPECT_TRUE(text::canonicallyEqual(composed, decomposed));
    EXPECT_FALSE(text::canonicallyEqual(composed, QStringLiteral("cafe")));
    EXPECT_EQ(text::compareCanonical(composed, decomposed), 0);
    // By code point U+FFFF comes before U+1F600. Comparing UTF-16 units would reverse them,
    // because the emoji starts with the surrogate 0xD83D.
    EXPECT_LT(text::compareCanonical(QStringLiteral("\uFFFF"), QStringLiteral("\U0001F600")), 0);
}

TEST(Text, CountsGraphemeClusters)
{
    EXPECT_EQ(text::graphemeCount(QStringLiteral("cafe\u0301")), 4);
    // Three emoji and two joiners make five code points and eight UTF-16 units, but one visible
    // character.
    EXPECT_EQ(text::graphemeCount(QStringLiteral("\U0001F469\u200D\U0001F469\u200D\U0001F467")), 1);
    EXPECT_EQ(text::graphemeCount(QString()), 0);
}

TEST(Regex, UsesIcuSemanticsOverUtf16Offsets)
{
    static const Regex heading(u"^(INT|EXT)\\.?\\s+(.*)$");
    const QString line = QStringLiteral("INT. CAFÉ \U0001F600 - DAY");
    const auto match = heading.firstMatch(line);
    // Stops before the match is dereferenced below.
    ASSERT_TRUE(match);
    EXPECT_EQ(match->captured(line, 1), QStringLiteral("INT"));
    EXPECT_EQ(match->end, line.size());   // UTF-16 length, the emoji counts twice

    // "^" and "$" anchor at the ends of the whole subject unless asked otherwise.
    static const Regex anchored(u"^B$");
    EXPECT_FALSE(anchored.contains(u"A\nB\nC"));
    static const Regex multiLine(u"^B$", Regex::MultiLine);
    EXPECT_TRUE(multiLine.contains(u"A\nB\nC"));

    // ICU's \p classes and case-insensitive matching.
    static const Regex letters(u"^\\p{Lu}+$");
    EXPECT_TRUE(letters.matchesWhole(u"ÉLAN"));
    static const Regex caseless(u"cont'd", Regex::CaseInsensitive);
    EXPECT_TRUE(caseless.contains(u"BOB (CONT'D)"));
}

TEST(Regex, ReplacesWithTemplatesAndFindsAll)
{
    static const Regex spaces(u"\\s+");
    EXPECT_EQ(spaces.replaceAll(u"Draft   Date\tX", u" "), QStringLiteral("Draft Date X"));
    static const Regex group(u"(\\d+)");
    // $1 stands for the first group of each match. The digits are taken greedily, so 22 is one
    // match and not two.
    EXPECT_EQ(group.replaceAll(u"a1b22", u"<$1>"), QStringLiteral("a<1>b<22>"));
    EXPECT_EQ(group.allMatches(u"a1b22c333").size(), 3u);
    EXPECT_EQ(group.countMatches(u"none"), 0);
    // In a pattern \E ends a quotation begun by \Q, so simply wrapping this text in those marks
    // would end the quotation early and leave the bracket active.
    static const Regex literal(Regex::escaped(u"a.b\\E("));
    EXPECT_TRUE(literal.contains(u"xa.b\\E(y"));
    EXPECT_FALSE(literal.contains(u"xaxb"));
}
