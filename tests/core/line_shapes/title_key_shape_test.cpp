// Which lines read as a title page's "Key: value" entry, and where the key and its value stand.
#include "core/line_shapes/title_key_shape.h"

#include "core/regex.h"

#include <QString>

#include <gtest/gtest.h>

#include <optional>

using namespace tolvex;

TEST(TitleKeyShape, ReadsKeysInAnyWordsAndLeavesOtherColonsAlone)
{
    struct Case
    {
        QString line;
        std::optional<std::pair<QString, QString>> entry;   ///< key and value
    };
    const auto entry = [](const char16_t *key, const char16_t *value) {
        return std::optional(std::pair(QString::fromUtf16(key), QString::fromUtf16(value)));
    };
    const Case cases[] = {
        {u"Draft date: 1/1"_qs, entry(u"Draft date", u"1/1")},
        {u"Title:"_qs, entry(u"Title", u"")},
        {u"Key-1_x y:\tA: B"_qs, entry(u"Key-1_x y", u"A: B")},
        // The value keeps what trails it; the page trims it.
        {u"Title: A  "_qs, entry(u"Title", u"A  ")},
        {u"a-b_c 9:x"_qs, entry(u"a-b_c 9", u"x")},
        {u"Réalisateur: Zoé"_qs, entry(u"Réalisateur", u"Zoé")},
        {u"Режиссёр: Иван"_qs, entry(u"Режиссёр", u"Иван")},
        {u"Dir. of Photography: x"_qs, entry(u"Dir. of Photography", u"x")},
        {u"O'Brien: x"_qs, entry(u"O'Brien", u"x")},
        {u"O\u2019Neil: x"_qs, entry(u"O\u2019Neil", u"x")},
        {u"Title：映画"_qs, entry(u"Title", u"映画")},
        {u"タイトル：映画"_qs, entry(u"タイトル", u"映画")},
        // A plural left open in brackets at the key's end.
        {u"Author(s): Jo Smith"_qs, entry(u"Author(s)", u"Jo Smith")},
        {u"WRITER(S): Jo Smith"_qs, entry(u"WRITER(S)", u"Jo Smith")},
        // A key line by shape; whether it opens a title page is the page's to say.
        {u"Mr. Brown's office: late at night."_qs, entry(u"Mr. Brown's office", u"late at night.")},
        {u"SUPER: PARIS, 1942"_qs, entry(u"SUPER", u"PARIS, 1942")},
        // No key: a figure first, marks a key never holds, no colon, a heading with a colon.
        {u"1st: x"_qs, std::nullopt},
        {u" Title: x"_qs, std::nullopt},
        {u"Key!: x"_qs, std::nullopt},
        {u"Note (draft): x"_qs, std::nullopt},
        {u"Note (s): x"_qs, std::nullopt},
        {u"Author(s) x: y"_qs, std::nullopt},
        {u"Title"_qs, std::nullopt},
        {u": x"_qs, std::nullopt},
        {u"INT. HOUSE: KITCHEN - DAY"_qs, std::nullopt},
        {u"INT。 病院：台所"_qs, std::nullopt},
        {u""_qs, std::nullopt},
    };
    for (const Case &c : cases) {
        const auto match = line_shapes::keyValueMatch(c.line);
        ASSERT_EQ(match.has_value(), c.entry.has_value()) << c.line.toStdString();
        if (!match)
            continue;
        EXPECT_EQ(match->key.toString(), c.entry->first) << c.line.toStdString();
        EXPECT_EQ(match->value.toString(), c.entry->second) << c.line.toStdString();
    }
}

// The value has always been what the pattern "^\s*(.*)$" takes after the colon: Unicode's
// white space (vertical tab and U+0085 too) and ICU's line ends, a last break that ends the value
// and a break in its middle that leaves the line no key line.
TEST(TitleKeyShape, ReadsTheValueAsThePatternAfterTheColonDoes)
{
    static const Regex pattern(u"^\\s*(.*)$");
    const char16_t *values[] = {
        u"", u"x", u"  x", u"\tx\t", u" \u3000x", u"\u00A0x", u"\u2028x", u"\u2029 x", u"\fx", u"\vx", u" \vx",
        u" \v", u"x\v", u"x\u0085", u"\u0085x", u"x\u2028", u"x\u2028y", u"x\r\n", u"x\r\ny", u"x\n\n", u"\r\n",
        u"  \u2028", u"x\f", u"x \u2029", u"\u200Bx", u"\U0001F600x", u"\xA0", u"\x85",
    };
    for (const char16_t *value : values) {
        const QString rest = QString::fromUtf16(value);
        const QString line = u"Title:"_qs + rest;   // the match's views point into it
        const auto match = line_shapes::keyValueMatch(line);
        const auto expected = pattern.firstMatch(rest);
        ASSERT_EQ(match.has_value(), expected.has_value()) << QString::fromLatin1(rest.toUtf8().toHex(' ')).toStdString();
        if (!match)
            continue;
        const auto [start, end] = expected->groups[0];
        EXPECT_EQ(match->value.toString(), rest.mid(start, end - start)) << rest.toStdString();
    }
}

TEST(TitleKeyShape, MeasuresTheIndentOfAKeyLine)
{
    struct Case
    {
        QString line;
        qsizetype indent;   ///< -1: no key line
        QString key;
    };
    const Case cases[] = {
        {u"Title: A"_qs, 0, u"Title"_qs},
        {u" Title: x"_qs, 1, u"Title"_qs},
        {u"    Agent: Jo Smith"_qs, 4, u"Agent"_qs},
        {u"\t\tAuthor: Jo"_qs, 2, u"Author"_qs},
        {u"    Night Ferry"_qs, -1, {}},
        {u"   "_qs, -1, {}},
        {u"  INT. HOUSE: KITCHEN - DAY"_qs, -1, {}},
    };
    for (const Case &c : cases) {
        const auto match = line_shapes::indentedKeyValueMatch(c.line);
        ASSERT_EQ(match.has_value(), c.indent >= 0) << c.line.toStdString();
        if (!match)
            continue;
        EXPECT_EQ(match->indent, c.indent) << c.line.toStdString();
        EXPECT_EQ(match->entry.key.toString(), c.key) << c.line.toStdString();
    }
}
