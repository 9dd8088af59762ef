// A Hunspell dictionary opened from the small fixture: what it accepts, what it suggests, the
// words added while it is open, and the refusal of a missing file.
#include "spelling/spell_dictionary.h"

#include "spelling/spelling_error.h"

#include <gtest/gtest.h>

namespace tolvex {
namespace {

const QString fixtureFolder = QStringLiteral(TOLVEX_TEST_DATA_DIR "/spelling/");

std::unique_ptr<SpellDictionary> openFixture()
{
    return SpellDictionary::open(fixtureFolder + u"tiny.aff"_qs, fixtureFolder + u"tiny.dic"_qs);
}

TEST(SpellDictionaryTest, AcceptsTheDictionarysWordsInTheirFormsAndRefusesOthers)
{
    const auto dictionary = openFixture();
    EXPECT_EQ(dictionary->name(), u"tiny"_qs);
    struct Case
    {
        const char16_t *word;
        bool correct;
    };
    const std::vector<Case> cases{
        {u"door", true},     {u"doors", true},     // a suffix rule of the affix file
        {u"Door", true},     {u"DOOR", true},      // capitalised and shouted
        {u"don't", true},    {u"don\u2019t", true},   // a typographic apostrophe reads as a plain one
        {u"dorr", false},    {u"kitchn", false},   {u"houses", false},   // no suffix rule on "house"
        {u"d\u00F6\u00F6r", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dictionary->isCorrect(QStringView(c.word)), c.correct) << QString::fromUtf16(c.word).toStdString();
}

TEST(SpellDictionaryTest, SuggestsTheNearWordsFirst)
{
    const auto dictionary = openFixture();
    EXPECT_EQ(dictionary->suggestions(u"dorr").value(0), u"door"_qs);
    EXPECT_TRUE(dictionary->suggestions(u"kitchn").contains(u"kitchen"_qs));
    EXPECT_LE(dictionary->suggestions(u"wndow", 1).size(), 1);
}

TEST(SpellDictionaryTest, AWordAddedIsAcceptedUntilTheDictionaryCloses)
{
    auto dictionary = openFixture();
    ASSERT_FALSE(dictionary->isCorrect(u"Zarek"));
    dictionary->addWord(u"Zarek"_qs);
    EXPECT_TRUE(dictionary->isCorrect(u"Zarek"));
    EXPECT_TRUE(dictionary->isCorrect(u"ZAREK"));
    dictionary = openFixture();
    EXPECT_FALSE(dictionary->isCorrect(u"Zarek"));
}

TEST(SpellDictionaryTest, AMissingFileIsRefusedByName)
{
    try {
        (void)SpellDictionary::open(fixtureFolder + u"tiny.aff"_qs, fixtureFolder + u"absent.dic"_qs);
        FAIL() << "a missing word file opened";
    } catch (const SpellingError &error) {
        EXPECT_TRUE(error.message().contains(u"absent.dic"_qs)) << error.message().toStdString();
    }
}

} // namespace
} // namespace tolvex
