// The writer's notes and boneyards in a title page's fields print nothing, while the fields keep
// them as written.
#include "core/title_page_hidden_text.h"

#include "core/page_geometry.h"
#include "core/title_page_sheets.h"

#include <gtest/gtest.h>

using namespace tolvex;

TEST(TitlePageHiddenText, LeavesTheWritersHiddenTextOutOfAValue)
{
    struct Case
    {
        const char *name;
        QString value;
        QString printed;
    };
    const Case cases[] = {
        {"a boneyard after the words", u"NIGHT SHIFT /* or DAY SHIFT? */"_qs, u"NIGHT SHIFT"_qs},
        {"a note after the words", u"Sam Lee [[check the spelling]]"_qs, u"Sam Lee"_qs},
        {"a note before the words", u"[[working title]] NIGHT SHIFT"_qs, u"NIGHT SHIFT"_qs},
        {"a line of its own", u"Written by\n[[or: Story by]]\nSam Lee"_qs, u"Written by\nSam Lee"_qs},
        {"a boneyard over lines", u"NIGHT SHIFT\n/* or\nDAY SHIFT? */"_qs, u"NIGHT SHIFT"_qs},
        {"a boneyard inside one", u"A /* b /* c */ d */ E"_qs, u"A E"_qs},
        {"a note between two words", u"The [[working]] Heist"_qs, u"The Heist"_qs},
        {"a note against a word", u"The[[working]] Heist"_qs, u"The Heist"_qs},
        {"a note of two lines", u"Jo [[ask\nAnna]]\nMay 1"_qs, u"Jo\nMay 1"_qs},
        // Marks without their partners print as written, and so do the empty lines of a value.
        {"a boneyard left open", u"NIGHT /* SHIFT"_qs, u"NIGHT /* SHIFT"_qs},
        {"brackets left open", u"[[NIGHT SHIFT"_qs, u"[[NIGHT SHIFT"_qs},
        {"an escaped note", u"\\[[NIGHT]]"_qs, u"\\[[NIGHT]]"_qs},
        {"an empty line of the value", u"Line one\n\nLine two [[x]]"_qs, u"Line one\n\nLine two"_qs},
        {"nothing hidden", u"Night Shift"_qs, u"Night Shift"_qs},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TitlePageHiddenText::withoutHiddenText(c.value), c.printed) << c.name;
}

// Where the title names the script (a window's heading, an export's name, a report's header), it
// names it by what the page prints.
TEST(TitlePageHiddenText, TheTitleNamesTheScriptByWhatThePagePrints)
{
    EXPECT_EQ(TitlePageHiddenText::plainLine(u"**NIGHT** SHIFT /* or\nDAY SHIFT? */"_qs), QStringLiteral("NIGHT SHIFT"));
    EXPECT_EQ(TitlePageHiddenText::plainText(u"_Sam_ Lee [[check]]\nJo Roe"_qs), QStringLiteral("Sam Lee\nJo Roe"));
    EXPECT_EQ(TitlePageHiddenText::plainLine(u"/* none yet */"_qs), QString());
    // Markup around nothing but hidden text goes with it.
    EXPECT_EQ(TitlePageHiddenText::plainLine(u"**[[tbd]]** "_qs), QString());
    EXPECT_EQ(TitlePageHiddenText::plainLine(u"**Bold** Title [[note]]"_qs), QStringLiteral("Bold Title"));
    // A note between two words leaves one blank: the window's title and an audio file's title tag
    // read "The Heist", not "The  Heist".
    EXPECT_EQ(TitlePageHiddenText::plainLine(u"The [[working]] Heist"_qs), QStringLiteral("The Heist"));
    EXPECT_EQ(TitlePageHiddenText::plainText(u"The [[working]] *Heist*"_qs), QStringLiteral("The Heist"));
}

// Every drawing of the page (PDF, print, preview, the Title tab) prints the sheets' fields.
TEST(TitlePageHiddenText, TheSheetsPrintNoneOfItWhileThePageKeepsIt)
{
    TitlePageInfo page;
    page.title = QStringLiteral("NIGHT SHIFT /* or DAY SHIFT? */");
    page.author = QStringLiteral("Sam Lee [[check]]");
    page.customFields = {{QStringLiteral("Format"), QStringLiteral("Feature [[or series?]]")}};
    const TitlePageInfo kept = page;
    const std::vector<TitlePageSheet> sheets = TitlePageSheets::split(page, TitlePageLayout::standard());
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(TitlePageSheets::titleText(sheets.front()), QStringLiteral("NIGHT SHIFT"));
    EXPECT_EQ(sheets.front().fields.author, QStringLiteral("Sam Lee"));
    ASSERT_EQ(sheets.front().fields.customFields.size(), 1u);
    EXPECT_EQ(TitlePageSheets::customFieldText(sheets.front().fields.customFields.front(), false),
              QStringLiteral("Format: Feature"));
    EXPECT_EQ(page, kept);
}
