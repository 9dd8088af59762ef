// Legacy transition and centring markup, and the line breaks of imported text.
#include "document/legacy_transition_cleaner.h"

#include <gtest/gtest.h>

#include <initializer_list>

using namespace tolvex;

TEST(LegacyTransitionCleaner, CleansLines)
{
    const struct { const char16_t *line; const char16_t *cleaned; } cases[] = {
        {u"CUT TO: >", u"> CUT TO:"},
        {u"  SMASH CUT TO. >  ", u"> SMASH CUT TO."},
        {u"FADE OUT >", u"> FADE OUT."},
        {u"CUT TO :>", u"> CUT TO :"},
        {u"\u00A0DISSOLVE TO:>\t", u"> DISSOLVE TO:"},
        // Too short a name, or not upper case: unchanged, blanks included.
        {u"END >", u"END >"},
        {u" cut to: > ", u" cut to: > "},
        {u"_>THE END<_", u"> THE END <"},
        {u"_>  The End  <_", u"> The End <"},
        {u"_><_", u">  <"},
        {u"  plain action  ", u"  plain action  "},
        {u"> ALREADY FORCED", u"> ALREADY FORCED"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LegacyTransitionCleaner::cleanLine(QString::fromUtf16(c.line)), QString::fromUtf16(c.cleaned))
            << QString::fromUtf16(c.line).toStdString();
}

namespace {

/// A whole text and what cleaning makes of it.
struct CleanedText
{
    const char16_t *text;
    const char16_t *cleaned;
};

void expectCleaned(std::initializer_list<CleanedText> cases)
{
    for (const CleanedText &c : cases)
        EXPECT_EQ(LegacyTransitionCleaner::clean(QString::fromUtf16(c.text)), QString::fromUtf16(c.cleaned))
            << QString::fromUtf16(c.text).toStdString();
}

} // namespace

TEST(LegacyTransitionCleaner, EveryLineBreakBecomesOneLineFeed)
{
    expectCleaned({
        {u"", u""},
        {u"A\nB\n", u"A\nB\n"},
        {u"A\rB", u"A\nB"},
        // A Windows line end is one break, so a cue stays directly above its dialogue.
        {u"A\r\nB", u"A\nB"},
        {u"JOHN\r\nHello.\r\n\r\nCUT TO: >\r\n", u"JOHN\nHello.\n\n> CUT TO:\n"},
        {u"A\n\rB", u"A\n\nB"},
        {u"A\u2028B\u0085C\u2029D\u000BE\u000CF", u"A\nB\nC\nD\nE\nF"},
        {u"\r\n", u"\n"},
    });
}

TEST(LegacyTransitionCleaner, LeavesTextWithNothingToCleanAsItIs)
{
    // Nearly every imported script: the text comes back sharing its storage, not copied.
    const char16_t *untouched[] = {
        u"", u"A\nB\n", u"INT. HOUSE - DAY\n\nJOHN\nHello.\n",
        // Ends as the old forms do, but is neither.
        u"END >\nsnake_\n_>no end\n  cut to: >  \n> ALREADY FORCED\n",
    };
    for (const char16_t *text : untouched) {
        const QString original = QString::fromUtf16(text);
        const QString cleaned = LegacyTransitionCleaner::clean(original);
        EXPECT_EQ(cleaned, original) << original.toStdString();
        EXPECT_TRUE(cleaned.isSharedWith(original)) << original.toStdString();
    }
    // Only the lines and breaks that change are rewritten; the text between them is kept.
    expectCleaned({
        {u"A\nCUT TO: >\nB", u"A\n> CUT TO:\nB"},
        {u"CUT TO: >", u"> CUT TO:"},
        {u"A\nB\r\nC\n_>END<_", u"A\nB\nC\n> END <"},
        {u"A\r\n\r\nB\nC\n", u"A\n\nB\nC\n"},
        {u"x\u2029FADE OUT >\ny", u"x\n> FADE OUT.\ny"},
    });
}
