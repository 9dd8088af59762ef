// Myers' difference, divide and conquer on the middle snake, over interned symbols.
#include "scriptci/sequence_diff.h"

#include <algorithm>
#include <cstddef>

namespace tolvex::detail {

namespace {

using Index = std::ptrdiff_t;

/// Scratch space reused across the sub-problems of one run, so the recursion allocates once.
struct Furthest
{
    std::vector<Index> forward;
    std::vector<Index> backward;
};

/// Finds a point on a shortest path through the edit graph of a[0, n) and b[0, m) where the
/// forward and backward searches meet. Both ranges are non-empty and share neither first nor last
/// symbol. Returns false only if no meeting point exists, which a correct search never reports.
bool findSplit(const int *a, Index n, const int *b, Index m, Furthest &v, Index &splitX, Index &splitY)
{
    const Index maxD = (n + m + 1) / 2;
    const Index offset = maxD;
    const Index length = 2 * maxD + 2;
    if (Index(v.forward.size()) < length) {
        v.forward.resize(size_t(length));
        v.backward.resize(size_t(length));
    }
    std::fill_n(v.forward.begin(), length, Index(-1));
    std::fill_n(v.backward.begin(), length, Index(-1));
    Index *v1 = v.forward.data();
    Index *v2 = v.backward.data();
    v1[offset + 1] = 0;
    v2[offset + 1] = 0;

    const Index delta = n - m;
    // With an odd delta the forward search is the one that detects the overlap, else the backward.
    const bool forwardDetects = (delta % 2) != 0;
    // Diagonals that ran off the grid are not searched again.
    Index k1Start = 0, k1End = 0, k2Start = 0, k2End = 0;
    for (Index d = 0; d < maxD; ++d) {
        for (Index k1 = -d + k1Start; k1 <= d - k1End; k1 += 2) {
            const Index k1Offset = offset + k1;
            Index x1 = (k1 == -d || (k1 != d && v1[k1Offset - 1] < v1[k1Offset + 1]))
                    ? v1[k1Offset + 1]
                    : v1[k1Offset - 1] + 1;
            Index y1 = x1 - k1;
            while (x1 < n && y1 < m && a[x1] == b[y1]) {
                ++x1;
                ++y1;
            }
            v1[k1Offset] = x1;
            if (x1 > n) {
                k1End += 2;
            } else if (y1 > m) {
                k1Start += 2;
            } else if (forwardDetects) {
                const Index k2Offset = offset + delta - k1;
                if (k2Offset >= 0 && k2Offset < length && v2[k2Offset] != -1) {
                    if (x1 >= n - v2[k2Offset]) {
                        splitX = x1;
                        splitY = y1;
                        return true;
                    }
                }
            }
        }
        for (Index k2 = -d + k2Start; k2 <= d - k2End; k2 += 2) {
            const Index k2Offset = offset + k2;
            Index x2 = (k2 == -d || (k2 != d && v2[k2Offset - 1] < v2[k2Offset + 1]))
                    ? v2[k2Offset + 1]
                    : v2[k2Offset - 1] + 1;
            Index y2 = x2 - k2;
            while (x2 < n && y2 < m && a[n - x2 - 1] == b[m - y2 - 1]) {
                ++x2;
                ++y2;
            }
            v2[k2Offset] = x2;
            if (x2 > n) {
                k2End += 2;
            } else if (y2 > m) {
                k2Start += 2;
            } else if (!forwardDetects) {
                const Index k1Offset = offset + delta - k2;
                if (k1Offset >= 0 && k1Offset < length && v1[k1Offset] != -1) {
                    const Index x1 = v1[k1Offset];
                    const Index y1 = x1 - (k1Offset - offset);
                    if (x1 >= n - x2) {
                        splitX = x1;
                        splitY = y1;
                        return true;
                    }
                }
            }
        }
    }
    return false;
}

struct Range
{
    Index aBegin, aEnd, bBegin, bEnd;
};

/// Marks the symbols of a and b that belong to a longest common subsequence.
void markCommon(const std::vector<int> &a, const std::vector<int> &b, std::vector<char> &keptA,
                std::vector<char> &keptB)
{
    Furthest scratch;
    // An explicit stack: the split points nest about log(D) deep, but nothing here relies on it.
    std::vector<Range> pending{{0, Index(a.size()), 0, Index(b.size())}};
    while (!pending.empty()) {
        Range r = pending.back();
        pending.pop_back();
        while (r.aBegin < r.aEnd && r.bBegin < r.bEnd && a[size_t(r.aBegin)] == b[size_t(r.bBegin)]) {
            keptA[size_t(r.aBegin++)] = 1;
            keptB[size_t(r.bBegin++)] = 1;
        }
        while (r.aBegin < r.aEnd && r.bBegin < r.bEnd
               && a[size_t(r.aEnd - 1)] == b[size_t(r.bEnd - 1)]) {
            keptA[size_t(--r.aEnd)] = 1;
            keptB[size_t(--r.bEnd)] = 1;
        }
        const Index n = r.aEnd - r.aBegin;
        const Index m = r.bEnd - r.bBegin;
        if (n == 0 || m == 0)
            continue;   // what is left is all removed or all inserted
        Index x = 0, y = 0;
        if (!findSplit(a.data() + r.aBegin, n, b.data() + r.bBegin, m, scratch, x, y))
            continue;
        // A split at either corner would not shrink the problem; the search never yields one.
        if ((x == 0 && y == 0) || (x == n && y == m))
            continue;
        pending.push_back({r.aBegin + x, r.aEnd, r.bBegin + y, r.bEnd});
        pending.push_back({r.aBegin, r.aBegin + x, r.bBegin, r.bBegin + y});
    }
}

} // namespace

EditScript shortestEditScript(const std::vector<int> &older, const std::vector<int> &newer)
{
    // A symbol found in only one sequence can never be common, so dropping those before the search
    // keeps the script minimal and shrinks it a lot for unrelated texts, whose lines rarely repeat.
    int symbolCount = 0;
    for (int s : older)
        symbolCount = std::max(symbolCount, s + 1);
    for (int s : newer)
        symbolCount = std::max(symbolCount, s + 1);
    std::vector<char> inOlder(size_t(symbolCount), 0);
    std::vector<char> inNewer(size_t(symbolCount), 0);
    for (int s : older)
        inOlder[size_t(s)] = 1;
    for (int s : newer)
        inNewer[size_t(s)] = 1;

    std::vector<int> a, b;
    std::vector<qsizetype> aOrigin, bOrigin;
    for (size_t i = 0; i < older.size(); ++i) {
        if (inNewer[size_t(older[i])]) {
            a.push_back(older[i]);
            aOrigin.push_back(qsizetype(i));
        }
    }
    for (size_t j = 0; j < newer.size(); ++j) {
        if (inOlder[size_t(newer[j])]) {
            b.push_back(newer[j]);
            bOrigin.push_back(qsizetype(j));
        }
    }

    std::vector<char> keptA(a.size(), 0), keptB(b.size(), 0);
    markCommon(a, b, keptA, keptB);

    std::vector<char> commonOlder(older.size(), 0), commonNewer(newer.size(), 0);
    for (size_t i = 0; i < a.size(); ++i)
        commonOlder[size_t(aOrigin[i])] = keptA[i];
    for (size_t j = 0; j < b.size(); ++j)
        commonNewer[size_t(bOrigin[j])] = keptB[j];

    EditScript script;
    for (size_t i = 0; i < older.size(); ++i) {
        if (!commonOlder[i])
            script.removals.push_back(qsizetype(i));
    }
    for (size_t j = 0; j < newer.size(); ++j) {
        if (!commonNewer[j])
            script.insertions.push_back(qsizetype(j));
    }
    return script;
}

} // namespace tolvex::detail
