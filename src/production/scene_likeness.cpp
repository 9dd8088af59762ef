#include "production/scene_likeness.h"

#include <QChar>

#include <algorithm>
#include <set>

namespace tolvex::SceneLikeness {

namespace {

constexpr quint64 fnvOffset = 14695981039346656037ull;
constexpr quint64 fnvPrime = 1099511628211ull;
/// Stands for the start of the scene, before its first word.
constexpr quint64 sceneStart = 0x5ce9e57a27ull;

/// A full-avalanche mix, so that the smallest hashes are an even sample of the pairs.
quint64 mixed(quint64 x)
{
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebull;
    x ^= x >> 31;
    return x;
}

/// Sets the hashes of single words apart from those of pairs.
constexpr quint64 singleWord = 0x51d6e3a7f0c4b2d9ull;

class PairCollector
{
public:
    /// With `words`, each word is kept on its own as well, and the first word pairs with nothing.
    explicit PairCollector(bool words = false) : m_words(words), m_hasPrevious(!words) {}

    void add(QStringView text)
    {
        for (const QChar c : text) {
            if (c.isLetterOrNumber()) {
                m_word = (m_inWord ? m_word : fnvOffset) ^ c.toCaseFolded().unicode();
                m_word *= fnvPrime;
                m_inWord = true;
            } else {
                endWord();
            }
        }
        endWord();
    }

    [[nodiscard]] WordPairs pairs()
    {
        std::sort(m_pairs.begin(), m_pairs.end());
        m_pairs.erase(std::unique(m_pairs.begin(), m_pairs.end()), m_pairs.end());
        return std::move(m_pairs);
    }

private:
    void endWord()
    {
        if (!m_inWord)
            return;
        m_inWord = false;
        if (m_words)
            m_pairs.push_back(quint32(mixed(m_word ^ singleWord) >> 32));
        if (m_hasPrevious)
            m_pairs.push_back(quint32(mixed(m_previous * 0x9e3779b97f4a7c15ull ^ m_word) >> 32));
        m_previous = m_word;
        m_hasPrevious = true;
    }

    WordPairs m_pairs;
    bool m_words = false;
    bool m_hasPrevious = true;
    quint64 m_previous = sceneStart;
    quint64 m_word = fnvOffset;
    bool m_inWord = false;
};

size_t sharedCount(const WordPairs &a, const WordPairs &b, quint32 ceiling)
{
    size_t shared = 0;
    auto i = a.begin();
    auto j = b.begin();
    while (i != a.end() && j != b.end() && *i <= ceiling && *j <= ceiling) {
        if (*i < *j) {
            ++i;
        } else if (*j < *i) {
            ++j;
        } else {
            ++shared;
            ++i;
            ++j;
        }
    }
    return shared;
}

double ratio(size_t shared, size_t inA, size_t inB)
{
    const size_t either = inA + inB - shared;
    return either == 0 ? 1.0 : double(shared) / double(either);
}

} // namespace

WordPairs wordPairsOf(QStringView heading, QStringView body)
{
    PairCollector collector;
    collector.add(heading);
    collector.add(body);
    return collector.pairs();
}

WordPairs bodyWordsOf(QStringView body)
{
    PairCollector collector(true);
    collector.add(body);
    return collector.pairs();
}

WordPairs sketchOf(const WordPairs &pairs)
{
    return WordPairs(pairs.begin(), pairs.begin() + std::ptrdiff_t(std::min(pairs.size(), sketchSize)));
}

double likeness(const WordPairs &a, const WordPairs &b)
{
    return ratio(sharedCount(a, b, quint32(-1)), a.size(), b.size());
}

double likenessToSketch(const WordPairs &sketch, const WordPairs &pairs)
{
    // A full sketch holds exactly the pairs of its text up to its largest hash: both texts are
    // compared over that stretch of hashes, an even sample of all the pairs.
    if (sketch.size() < sketchSize)
        return likeness(sketch, pairs);
    const quint32 ceiling = sketch.back();
    const size_t below = size_t(std::upper_bound(pairs.begin(), pairs.end(), ceiling) - pairs.begin());
    return ratio(sharedCount(sketch, pairs, ceiling), sketch.size(), below);
}

bool sharesBeyond(const WordPairs &sketch, const WordPairs &pairs, const WordPairs &aside)
{
    auto i = sketch.begin();
    auto j = pairs.begin();
    while (i != sketch.end() && j != pairs.end()) {
        if (*i < *j) {
            ++i;
        } else if (*j < *i) {
            ++j;
        } else {
            if (!std::binary_search(aside.begin(), aside.end(), *i))
                return true;
            ++i;
            ++j;
        }
    }
    return false;
}

Pairs pairMostAlike(std::vector<Candidate> candidates, const Pairs &preferred)
{
    std::set<std::pair<size_t, size_t>> preferredSet(preferred.begin(), preferred.end());
    const auto isPreferred = [&](const Candidate &c) { return preferredSet.count({c.then, c.now}) > 0; };
    std::stable_sort(candidates.begin(), candidates.end(), [&](const Candidate &a, const Candidate &b) {
        if (a.likeness != b.likeness)
            return a.likeness > b.likeness;
        if (isPreferred(a) != isPreferred(b))
            return isPreferred(a);
        return a.then != b.then ? a.then < b.then : a.now < b.now;
    });
    // The preferred candidates in the same order, by their place in the sorted list.
    std::set<size_t> preferredLeft;
    for (size_t k = 0; k < candidates.size(); ++k) {
        if (isPreferred(candidates[k]))
            preferredLeft.insert(k);
    }

    std::set<size_t> thenTaken;
    std::set<size_t> nowTaken;
    const auto free = [&](const Candidate &c) { return !thenTaken.count(c.then) && !nowTaken.count(c.now); };
    Pairs pairs;
    const auto take = [&](const Candidate &c) {
        thenTaken.insert(c.then);
        nowTaken.insert(c.now);
        pairs.emplace_back(c.then, c.now);
    };
    size_t next = 0;
    while (next < candidates.size()) {
        const Candidate &best = candidates[next];
        if (!free(best)) {
            preferredLeft.erase(next);
            ++next;
            continue;
        }
        while (!preferredLeft.empty() && !free(candidates[*preferredLeft.begin()]))
            preferredLeft.erase(preferredLeft.begin());
        if (!preferredLeft.empty()) {
            const Candidate &inOrder = candidates[*preferredLeft.begin()];
            if (inOrder.likeness >= best.likeness - equallyAlike) {
                take(inOrder);
                preferredLeft.erase(preferredLeft.begin());
                continue;
            }
        }
        take(best);
        preferredLeft.erase(next);
        ++next;
    }
    return pairs;
}

} // namespace tolvex::SceneLikeness
