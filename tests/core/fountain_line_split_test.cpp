// A text's lines as the parser finds them, in one piece and, for a long text, in several.
#include "core/fountain_parser.h"

#include "core/line_break.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace tolvex;

namespace {

/// The lines found one unit at a time: every break ends a line, "\r\n" is one break, and a
/// byte order mark opens no line.
std::vector<std::pair<qsizetype, qsizetype>> linesOneByOne(const QString &text)
{
    std::vector<std::pair<qsizetype, qsizetype>> lines;
    qsizetype start = !text.isEmpty() && text[0] == QChar(0xFEFF) ? 1 : 0;
    for (qsizetype at = start; at < text.size(); ++at) {
        if (!isLineBreak(text[at]))
            continue;
        lines.emplace_back(start, at);
        if (text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n')
            ++at;
        start = at + 1;
    }
    lines.emplace_back(std::min(start, text.size()), text.size());
    return lines;
}

void expectLinesOf(const QString &text)
{
    const FountainLineSplit split = FountainParser::splitLines(text);
    const auto expected = linesOneByOne(text);
    ASSERT_EQ(split.lines.size(), qsizetype(expected.size()));
    ASSERT_EQ(size_t(split.offsets.size()), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto [from, to] = expected[i];
        ASSERT_EQ(split.offsets[qsizetype(i)], from) << i;
        ASSERT_EQ(split.lines[qsizetype(i)].data(), text.constData() + from) << i;
        ASSERT_EQ(split.lines[qsizetype(i)].size(), to - from) << i;
    }
    qsizetype empty = 0;
    for (const auto &[from, to] : expected)
        empty += from == to ? 1 : 0;
    EXPECT_EQ(split.emptyLines, empty);
    // Every unit of a script without letter case stands in one of the noted blocks.
    ASSERT_TRUE(std::is_sorted(split.caselessBlocks.begin(), split.caselessBlocks.end()));
    size_t block = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at].unicode() < 0x0590 || (at == 0 && text[0] == QChar(0xFEFF)))
            continue;
        while (block < split.caselessBlocks.size()
               && split.caselessBlocks[block] + FountainLineSplit::kCaselessBlockUnits <= at)
            ++block;
        ASSERT_LT(block, split.caselessBlocks.size()) << at;
        ASSERT_LE(split.caselessBlocks[block], at) << at;
    }
}

} // namespace

TEST(FountainLineSplit, FindsEveryKindOfBreakInShortTexts)
{
    for (const char16_t *text : {u"", u"a", u"\n", u"\r\n", u"a\rb\r\nc\n", u"\uFEFF", u"\uFEFFa\nb", u"a\u2028b\u2029c\x85d\ve\ff",
                                 u"\n\n\r\r\n", u"a\r"}) {
        expectLinesOf(QString::fromUtf16(text));
    }
}

// A long text is cut into pieces wherever its length falls: breaks of every kind, "\r\n" pairs
// and caseless letters land on the cuts of some of these texts. The last texts' lines are a few
// units long, more of them than the lists are first made for.
TEST(FountainLineSplit, FindsTheSameLinesInALongTextCutInPieces)
{
    std::mt19937 random(7);
    const char16_t *breaks[] = {u"\n", u"\r\n", u"\r", u"\u2028", u"\n\n", u"\r\n\r\n"};
    for (int round = 0; round < 14; ++round) {
        QString text = round % 3 == 0 ? u"\uFEFF"_qs : QString();
        const unsigned longest = round < 12 ? 70 : 6;
        while (text.size() < 70'000 + round * 997) {
            const int length = int(random() % longest);
            for (int k = 0; k < length; ++k)
                text += QChar(random() % 50 == 0 && round % 2 ? u'闪' : char16_t(u'a' + random() % 26));
            text += QString::fromUtf16(breaks[random() % std::size(breaks)]);
        }
        if (round % 4 == 1)
            text.chop(1);
        expectLinesOf(text);
    }
}
