// The shortest edit script must be valid and minimal for any pair of sequences.
#include "scriptci/sequence_diff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace tolvex;

namespace {

// Fills the table row by row, so that table[i][j] is the longest common length of the first i
// symbols of a and the first j of b. The extra row and column of zeros stand for an empty prefix
// and spare the loops a border case. For {0, 1, 2} and {0, 3, 2} it gives 2. Time and memory grow
// with the product of the sizes.
int longestCommonSubsequence(const std::vector<int> &a, const std::vector<int> &b)
{
    std::vector<std::vector<int>> table(a.size() + 1, std::vector<int>(b.size() + 1, 0));
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            table[i][j] = a[i - 1] == b[j - 1] ? table[i - 1][j - 1] + 1
                                               : std::max(table[i - 1][j], table[i][j - 1]);
        }
    }
    return table[a.size()][b.size()];
}

// Walks the sequence with a single cursor into dropped, which must therefore be ascending and free
// of duplicates. A repeated or out-of-order index would stop the cursor for good, and later drops
// would be kept.
std::vector<int> keptSymbols(const std::vector<int> &sequence, const std::vector<qsizetype> &dropped)
{
    std::vector<int> kept;
    size_t next = 0;
    for (size_t i = 0; i < sequence.size(); ++i) {
        if (next < dropped.size() && dropped[next] == qsizetype(i)) {
            ++next;
            continue;
        }
        kept.push_back(sequence[i]);
    }
    return kept;
}

void expectShortestScript(const std::vector<int> &a, const std::vector<int> &b)
{
    // Removals index into a and insertions into b. Equal remainders prove the script valid; a
    // remainder as long as the longest common subsequence proves that neither list has an entry
    // too many.
    const detail::EditScript script = detail::shortestEditScript(a, b);
    ASSERT_TRUE(std::is_sorted(script.removals.begin(), script.removals.end()));
    ASSERT_TRUE(std::is_sorted(script.insertions.begin(), script.insertions.end()));
    // Comparing neighbours finds any duplicate only because the list was found sorted just above.
    ASSERT_TRUE(std::adjacent_find(script.removals.begin(), script.removals.end()) == script.removals.end());
    ASSERT_TRUE(std::adjacent_find(script.insertions.begin(), script.insertions.end())
                == script.insertions.end());
    // What is left on both sides must be the same sequence, and a longest one.
    const std::vector<int> keptA = keptSymbols(a, script.removals);
    const std::vector<int> keptB = keptSymbols(b, script.insertions);
    ASSERT_EQ(keptA, keptB);
    ASSERT_EQ(int(keptA.size()), longestCommonSubsequence(a, b));
}

} // namespace

TEST(SequenceDiff, HandlesEmptyAndEqualSequences)
{
    expectShortestScript({}, {});
    expectShortestScript({}, {1, 2});
    expectShortestScript({1, 2}, {});
    expectShortestScript({1, 2, 3}, {1, 2, 3});
    EXPECT_EQ(detail::shortestEditScript({0, 1}, {0, 1}), detail::EditScript{});
    const detail::EditScript replaced = detail::shortestEditScript({0, 1, 2}, {0, 3, 2});
    EXPECT_EQ(replaced.removals, std::vector<qsizetype>{1});
    EXPECT_EQ(replaced.insertions, std::vector<qsizetype>{1});
}

TEST(SequenceDiff, IsMinimalOnRandomSequences)
{
    // A constant seed gives the same pairs on every run, so a failing round can be repeated.
    std::mt19937 random(20261212);
    for (int round = 0; round < 3000; ++round) {
        // Between 1 and 6 symbols: few symbols make many equally long alignments, and a single one
        // makes all positions match.
        const int alphabet = 1 + int(random() % 6);
        const auto make = [&] {
            std::vector<int> s(random() % 40);
            for (int &symbol : s)
                symbol = int(random() % unsigned(alphabet));
            return s;
        };
        const std::vector<int> a = make();
        std::vector<int> b = make();
        if (round % 3 == 0) {   // near-copies exercise long snakes and small distances
            b = a;
            // Up to three symbols are overwritten, two of the possible values lying outside the
            // alphabet of a. The check for empty also keeps the modulo from dividing by zero.
            for (int edits = int(random() % 4); edits > 0 && !b.empty(); --edits)
                b[random() % b.size()] = int(random() % unsigned(alphabet + 2));
        }
        SCOPED_TRACE(round);
        expectShortestScript(a, b);
    }
}
