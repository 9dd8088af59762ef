// The characters a review copy would show as boxes, read from the title and the script where
// they lie rather than from a joined copy: the same characters, counts and first places.
#include "app/window/actions/undrawable_text_prompt.h"

#include <QFontDatabase>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

TEST(UndrawableTextPromptTest, TheTitleAndScriptReadApartGiveWhatTheJoinedTextGives)
{
    const QString unassigned = QString::fromUcs4(U"\U00050000");
    const QString privateUse = QString::fromUcs4(U"\U000F0001");
    const struct
    {
        const char *label;
        QString title;
        QString script;
        size_t characters;   ///< how many distinct characters are named
    } cases[] = {
        {"nothing undrawable", QStringLiteral("Rain"), QStringLiteral("INT. ROOM - DAY\n\nCaf\u00e9.\n"), 0},
        {"in the title only", QStringLiteral("Rain ") + unassigned, QStringLiteral("INT. ROOM - DAY\n"), 1},
        {"in the script only", QStringLiteral("Rain"), QStringLiteral("INT. ROOM - DAY\n\nA ") + unassigned + u'.', 1},
        {"in both, and another in the script", unassigned,
         QStringLiteral("A ") + privateUse + u' ' + unassigned + u' ' + unassigned, 2},
    };
    const QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const auto apart = UndrawableTextPrompt::undrawable(c.script, c.title);
        const auto joined = UndrawableCharacters::find(c.title + u'\n' + c.script, font);
        ASSERT_EQ(joined.size(), c.characters);
        ASSERT_EQ(apart.size(), joined.size());
        for (size_t i = 0; i < apart.size(); ++i) {
            EXPECT_EQ(apart[i].codePoint, joined[i].codePoint);
            EXPECT_EQ(apart[i].count, joined[i].count);
            EXPECT_EQ(apart[i].firstOffset, joined[i].firstOffset);
        }
    }
}

} // namespace
} // namespace tolvex
