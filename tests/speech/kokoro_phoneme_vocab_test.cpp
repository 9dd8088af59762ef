// Phoneme encoding: padding, the mask, unknown and composed symbols, and the length limit.
#include "speech/kokoro_phoneme_vocab.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

// Only the first tokenCount ids are kept, so a comparison sees both framing pads but none of the
// filler after them.
std::vector<std::int32_t> realIds(const KokoroPhonemeVocab::Encoding &encoding)
{
    return {encoding.inputIds.begin(), encoding.inputIds.begin() + encoding.tokenCount};
}

TEST(KokoroPhonemeVocab, EncodingIsFramedByPadsAndFilledToTheLength)
{
    // Empty text still yields the opening and closing pad. Filler has the same id 0, so the ids
    // alone cannot show where the content ends; only the mask does, with ones at positions 0 and
    // 1.
    const auto empty = KokoroPhonemeVocab::encode("", 128);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->tokenCount, 2);
    EXPECT_EQ(empty->inputIds, std::vector<std::int32_t>(128, 0));
    std::vector<std::int32_t> mask(128, 0);
    mask[0] = mask[1] = 1;
    EXPECT_EQ(empty->attentionMask, mask);

    const auto hello = KokoroPhonemeVocab::encode(QString::fromUtf16(u"h\u0259l\u02C8O"), 128);
    ASSERT_TRUE(hello);
    // Five symbols and two pads make seven. Index 6 is the closing pad and counts as real, so its
    // mask is 1, while index 7 is filler with the same id 0 and mask 0.
    EXPECT_EQ(hello->tokenCount, 7);
    EXPECT_EQ(realIds(*hello), (std::vector<std::int32_t>{0, 50, 83, 54, 156, 31, 0}));
    EXPECT_EQ(hello->inputIds.size(), 128u);
    EXPECT_EQ(hello->inputIds[7], 0);
    EXPECT_EQ(hello->attentionMask[6], 1);
    EXPECT_EQ(hello->attentionMask[7], 0);
}

TEST(KokoroPhonemeVocab, RealTokensMustFitTheLength)
{
    // 126 letters plus two pads fill 128 exactly, so the last id is the closing pad. One letter
    // more would need 129, and the encoder then returns nothing instead of cutting the text.
    const auto full = KokoroPhonemeVocab::encode(QString(126, u'a'), 128);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->tokenCount, 128);
    EXPECT_EQ(full->attentionMask, std::vector<std::int32_t>(128, 1));
    EXPECT_EQ(full->inputIds.back(), 0);
    EXPECT_FALSE(KokoroPhonemeVocab::encode(QString(127, u'a'), 128));
    // The two pads alone need a length of 2, so even empty text is refused at 1, at zero and at a
    // negative length.
    EXPECT_FALSE(KokoroPhonemeVocab::encode("", 1));
    EXPECT_FALSE(KokoroPhonemeVocab::encode("", 0));
    EXPECT_FALSE(KokoroPhonemeVocab::encode("", -5));
    // Unknown symbols take no room.
    EXPECT_TRUE(KokoroPhonemeVocab::encode(QString(126, u'a') + QString(40, u'g'), 128));
}

TEST(KokoroPhonemeVocab, SymbolsAreGraphemeClustersComparedCanonically)
{
    // The ids include the leading and trailing 0, so {0, 0} means that every symbol of the text
    // was dropped.
    struct Case { const char16_t *text; std::vector<std::int32_t> ids; };
    const Case cases[] = {
        {u"ga", {0, 43, 0}},                     // the ASCII g is not a symbol
        {u"a1\t\U0001F600b", {0, 43, 44, 0}},     // digits, tabs and emoji vanish
        {u"\u0250\u0303", {0, 0}},               // a letter with a tilde is one unknown symbol
        {u" \u0303", {0, 0}},
        {u"\u0303a", {0, 17, 43, 0}},             // a tilde alone at the start is a symbol
        {u"a\n\u0303", {0, 43, 17, 0}},           // ... and after a line break
        {u"\u00E7", {0, 78, 0}},
        {u"c\u0327", {0, 78, 0}},                 // decomposed cedilla
        {u"\u2014\u2026\u201C\u201D\u1D7B\uAB67", {0, 9, 10, 14, 15, 177, 23, 0}},
        {u"AIOQSTWY", {0, 24, 25, 31, 33, 35, 36, 39, 41, 0}},
        {u"BCDEZ", {0, 0}},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const auto encoding = KokoroPhonemeVocab::encode(text, 16);
        ASSERT_TRUE(encoding) << text.toStdString();
        EXPECT_EQ(realIds(*encoding), c.ids) << text.toStdString();
    }
}

TEST(KokoroPhonemeVocab, TableHoldsEveryListedSymbolOnce)
{
    const auto &table = KokoroPhonemeVocab::vocab();
    EXPECT_EQ(table.size(), 114);
    // A set drops repeats, so 114 distinct ids for 114 entries show that no two symbols share one.
    // Id 0 must stay out because encode uses it for padding.
    QSet<std::int32_t> ids;
    for (const auto id : table)
        ids.insert(id);
    EXPECT_EQ(ids.size(), 114);
    EXPECT_FALSE(ids.contains(0));
    EXPECT_EQ(table.value(" "), KokoroVocabulary::spaceTokenId);
    for (const QString symbol : {";", ":", ",", ".", "!", "?", "\"", "(", ")"})
        EXPECT_TRUE(KokoroVocabulary::isPunctuationTokenId(table.value(symbol))) << symbol.toStdString();
    for (const char16_t symbol : {u'\u2014', u'\u2026', u'\u201C', u'\u201D'})
        EXPECT_TRUE(KokoroVocabulary::isPunctuationTokenId(table.value(QString(QChar(symbol)))));
    // Nine ASCII marks and the four others checked above make up the thirteen.
    EXPECT_EQ(KokoroVocabulary::punctuationTokenIds().size(), 13u);
}

} // namespace
