// Patterns when ICU runs out of memory: what a call gives is the answer or the failure, never
// "no match" in place of a match, and the pattern matches again once memory is there.
#include "core/regex.h"

#include <unicode/uclean.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>

namespace tolvex {
namespace {

/// ICU allocations this thread may still make; -1 for no limit.
thread_local int icuAllocationsLeft = -1;

bool mayAllocate()
{
    if (icuAllocationsLeft == 0)
        return false;
    if (icuAllocationsLeft > 0)
        --icuAllocationsLeft;
    return true;
}

void *icuAllocate(const void *, size_t size)
{
    return mayAllocate() ? std::malloc(size) : nullptr;
}

void *icuReallocate(const void *, void *memory, size_t size)
{
    return mayAllocate() ? std::realloc(memory, size) : nullptr;
}

void icuFree(const void *, void *memory)
{
    std::free(memory);
}

/// ICU allocates through these from the first test that asks on: they are malloc's own until a
/// test limits a thread.
bool icuAllocatesThroughTheTests()
{
    static const bool installed = [] {
        UErrorCode status = U_ZERO_ERROR;
        u_setMemoryFunctions(nullptr, icuAllocate, icuReallocate, icuFree, &status);
        return U_SUCCESS(status);
    }();
    return installed;
}

class IcuAllocationsLimited
{
public:
    explicit IcuAllocationsLimited(int allowed) { icuAllocationsLeft = allowed; }
    ~IcuAllocationsLimited() { icuAllocationsLeft = -1; }
    IcuAllocationsLimited(const IcuAllocationsLimited &) = delete;
    IcuAllocationsLimited &operator=(const IcuAllocationsLimited &) = delete;
};

struct MatchCase
{
    const char *name;
    /// True when the call gives the answer the subject asks for.
    std::function<bool(const Regex &)> answers;
};

TEST(RegexTest, MemoryRunningOutIsThrownNeverTakenForNoMatch)
{
    ASSERT_TRUE(icuAllocatesThroughTheTests());
    const QString script = QStringLiteral("INT. HOUSE - DAY\nRain.\nINT. YARD - NIGHT\n");
    const MatchCase cases[] = {
        {"contains", [&](const Regex &r) { return r.contains(script); }},
        {"matchesWhole", [&](const Regex &r) { return r.matchesWhole(u"INT. "); }},
        {"firstMatch", [&](const Regex &r) { return r.firstMatch(script, 1).has_value(); }},
        {"allMatches", [&](const Regex &r) { return r.allMatches(script).size() == 2; }},
        {"countMatches", [&](const Regex &r) { return r.countMatches(script) == 2; }},
        {"replaceAll", [&](const Regex &r) { return r.replaceAll(script, u"EXT. ").count(u"EXT. ") == 2; }},
    };
    for (const MatchCase &c : cases) {
        // ICU makes a matcher in a few allocations: each of them fails in turn.
        for (int allowed = 0; allowed < 12; ++allowed) {
            // Made before the limit, and new for each, so that the call makes its first matcher.
            // A pattern that never backtracks: memory that runs out as a backtracking match grows
            // its stack is told as the stack's limit reached, which is no match.
            const Regex heading(u"INT\\. ");
            {
                const IcuAllocationsLimited limited(allowed);
                try {
                    EXPECT_TRUE(c.answers(heading)) << c.name << ", " << allowed << " allocations allowed";
                } catch (const std::bad_alloc &) {
                }
            }
            EXPECT_TRUE(c.answers(heading)) << c.name << ", " << allowed
                                            << " allocations allowed: a matcher left unable to match was kept";
        }
    }
}

} // namespace
} // namespace tolvex
