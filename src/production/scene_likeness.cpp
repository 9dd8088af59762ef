/*
 * Turns scene text into sorted lists of distinct hashes, scores two lists by the hashes they
 * share, and pairs scenes from scored candidates. A collector leaves each list sorted and free of
 * repeats, and the counting and the sketches both depend on that order. Each candidate carries a
 * margin beside its likeness, which the pairing uses to decide when a preferred pair may go ahead
 * of a slightly better one.
 */
#include "production/scene_likeness.h"

#include "production/word_hashes.h"

#include <algorithm>
#include <set>

namespace tolvex::SceneLikeness {

namespace {

class PairCollector
{
public:
    /// With `words`, each word is kept on its own as well, and the first word pairs with nothing.
    explicit PairCollector(bool words = false) : m_words(words), m_hasPrevious(!words) {}

    void add(QStringView text)
    {
        WordHashes::forEachWord(text, [this](quint64 word) { addWord(word); });
    }

    // Moves the collected list out, so it is called once, after the last add.
    [[nodiscard]] WordPairs pairs()
    {
        std::sort(m_pairs.begin(), m_pairs.end());
        m_pairs.erase(std::unique(m_pairs.begin(), m_pairs.end()), m_pairs.end());
        return std::move(m_pairs);
    }

private:
    void addWord(quint64 word)
    {
        if (m_words)
            m_pairs.push_back(WordHashes::ofWord(word));
        if (m_hasPrevious)
            m_pairs.push_back(WordHashes::ofPair(m_previous, word));
        m_previous = word;
        m_hasPrevious = true;
    }

    WordPairs m_pairs;
    bool m_words = false;
    bool m_hasPrevious = true;
    // Kept from one add to the next, so a second text continues the first: the last word of a
    // heading pairs with the first word of the body.
    quint64 m_previous = WordHashes::sceneStart;
};

// Walks both lists in step, so each must be ascending and without repeats. The count ends at the
// first hash above the ceiling; quint32(-1) is the largest value and leaves nothing out.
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

/// Whether `candidate` is as good as `best`, within what their measures can tell apart.
bool asAlike(const Candidate &candidate, const Candidate &best)
{
    return candidate.likeness >= best.likeness - std::max(candidate.margin, best.margin);
}

// Shared hashes are counted in both sizes, so they are subtracted once: lists of 6 and 5 that
// share 3 give 3 / 8 = 0.375.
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

bool isPartial(const WordPairs &sketch)
{
    return sketch.size() >= sketchSize;
}

double likeness(const WordPairs &a, const WordPairs &b)
{
    return ratio(sharedCount(a, b, quint32(-1)), a.size(), b.size());
}

// Ten hashes give a margin of 0.05; from one to five hashes the cap of equallyAlike, 0.1, applies.
double countedMargin(size_t hashes)
{
    // Half of one hash's weight: two counts that differ by less kept the same words, and only
    // their lengths differ.
    return hashes == 0 ? 0.0 : std::min(equallyAlike, 0.5 / double(hashes));
}

Measure measure(const WordPairs &a, const WordPairs &b)
{
    const size_t shared = sharedCount(a, b, quint32(-1));
    return {ratio(shared, a.size(), b.size()), countedMargin(a.size() + b.size() - shared)};
}

double likenessToSketch(const WordPairs &sketch, const WordPairs &pairs)
{
    // A full sketch holds exactly the pairs of its text up to its largest hash: both texts are
    // compared over that stretch of hashes, an even sample of all the pairs.
    if (!isPartial(sketch))
        return likeness(sketch, pairs);
    const quint32 ceiling = sketch.back();
    // Hashes of the later text past the sketch's largest are left out of its size, since the
    // sketch can't tell whether its own text had them. With 64 in the sketch, 60 up to the ceiling
    // and 40 shared, the result is 40 / 84, about 0.48.
    const size_t below = size_t(std::upper_bound(pairs.begin(), pairs.end(), ceiling) - pairs.begin());
    return ratio(sharedCount(sketch, pairs, ceiling), sketch.size(), below);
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
    // Likeness falls as the position rises, so the first entry of the set is the most alike
    // preferred candidate left.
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
            // With both margins at 0.1, a preferred pair at 0.75 goes ahead of a best one at 0.8,
            // but a preferred pair at 0.65 does not.
            if (asAlike(inOrder, best)) {
                take(inOrder);
                preferredLeft.erase(preferredLeft.begin());
                // The position in the list stays put: the best candidate may still be free, and is
                // then weighed against the next preferred one.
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
