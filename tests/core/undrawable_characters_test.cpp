// Characters no installed font draws are found and named before they reach paper; every script
// the application accepts has a font.
#include "core/undrawable_characters.h"

#include "core/page_geometry.h"
#include "core/platform_fonts.h"

#include <gtest/gtest.h>

namespace tolvex {
namespace {

// The font comes from the standard page geometry through the resolver, so the checks run against
// the body font of a page and the fonts installed on this machine.
QFont bodyFont()
{
    const PageGeometry geometry = PageGeometry::standard();
    return PlatformFontResolver::font(geometry.bodyFontName, geometry.bodyFontSize);
}

TEST(UndrawableCharacters, EveryScriptAWriterTypesHasAFont)
{
    const struct
    {
        const char *name;
        QString text;
    } scripts[] = {
        {"accented Latin", QStringLiteral("Café, naïve, Łódź, Ærø")},
        {"Greek", QStringLiteral("Ωμέγα καλημέρα")},
        {"Cyrillic", QStringLiteral("Привет, мир")},
        {"Japanese", QStringLiteral("こんにちは、カタカナ、日本語")},
        {"Simplified Chinese", QStringLiteral("你好，这是简体中文")},
        {"Korean", QStringLiteral("안녕하세요 한국어")},
        {"symbols", QStringLiteral("€ £ © ® ™ — … “”")},
    };
    // The failure message lists the characters that had no font, which shows what the machine
    // lacks.
    for (const auto &script : scripts)
        EXPECT_EQ(UndrawableCharacters::find(script.text, bodyFont()), std::vector<UndrawableCharacter>{})
            << script.name << ": " << UndrawableCharacters::listed(UndrawableCharacters::find(script.text, bodyFont())).toStdString();
}

TEST(UndrawableCharacters, CharactersNoFontDrawsAreFoundOnceEachInOrderAndNamed)
{
    // Plane 16 is private use that no font on the machine fills; U+50000 is not assigned at all.
    const QString privateUse = QString::fromUcs4(U"\U0010FFFD");
    const QString unassigned = QString::fromUcs4(U"\U00050000");
    // Positions count UTF-16 units, and each of the two rare characters takes two. "A " fills 0
    // and 1, U+50000 takes 2 and 3, " b" and the tab take 4 to 6, and U+10FFFD starts at 7. The
    // tab, the zero width space and the no-break space must not be reported.
    const QString text = QStringLiteral("A ") + unassigned + QStringLiteral(" b\t") + privateUse + unassigned
                         + QStringLiteral(" 日本 \u200B\u00A0");
    const std::vector<UndrawableCharacter> found = UndrawableCharacters::find(text, bodyFont());
    ASSERT_EQ(found.size(), 2u) << UndrawableCharacters::listed(found).toStdString();
    // The fields are the code point, how often it occurs and where it first stands: U+50000 occurs
    // twice, and its second place adds to the count without a new entry.
    EXPECT_EQ(found.at(0), (UndrawableCharacter{0x50000, 2, 2}));
    EXPECT_EQ(found.at(1), (UndrawableCharacter{0x10FFFD, 1, 7}));
    EXPECT_EQ(UndrawableCharacters::listed(found),
              QStringLiteral("U+50000 UNASSIGNED CHARACTER, U+10FFFD PRIVATE USE CHARACTER"));
    // The limit caps the names written out; the rest are only counted.
    EXPECT_EQ(UndrawableCharacters::listed(found, 1), QStringLiteral("U+50000 UNASSIGNED CHARACTER and 1 more"));
}

TEST(UndrawableCharacters, NamesComeFromUnicodeOrTheKindOfCharacter)
{
    const struct
    {
        char32_t codePoint;
        const char *name;
    } cases[] = {
        {0xAC00, "U+AC00 HANGUL SYLLABLE GA"},
        {0x00E9, "U+00E9 LATIN SMALL LETTER E WITH ACUTE"},
        {0xE000, "U+E000 PRIVATE USE CHARACTER"},
        {0x50000, "U+50000 UNASSIGNED CHARACTER"},
    };
    // The count and position are fillers here and do not show in the name.
    for (const auto &c : cases)
        EXPECT_EQ((UndrawableCharacter{c.codePoint, 1, 0}).name(), QString::fromLatin1(c.name));
}

} // namespace
} // namespace tolvex
