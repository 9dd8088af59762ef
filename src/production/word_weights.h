// How much each word of a script tells its scenes apart, counted in the script itself: a word or
// word pair few of its scenes hold weighs much, one most of them hold weighs nothing. No list of
// common words can say that for every script and every language ("the", "le", "的"), nor that a
// word common elsewhere is rare in this one.
#pragma once

#include "production/ordinary_words.h"
#include "production/scene_likeness.h"

#include <QHash>

#include <vector>

namespace tolvex::SceneLikeness {

/// The share of a scene's own weight another text must hold before it can be that scene under
/// its heading: one word of a dozen is a coincidence, a fifth of what the scene says is not.
inline constexpr double tellingShare = 0.2;

/// How a later text compares with a sketch of an earlier one, by weight.
struct Comparison
{
    /// The weight both hold over the weight either holds, with its margin.
    Measure measure;
    /// The weight both hold over the sketch's own.
    double share = 0;
};

class WordWeights
{
public:
    /// Every hash weighs the same.
    WordWeights() = default;
    /// Weighs each hash by how many of `texts`, the hashes of every scene of one script, hold it:
    /// the fewer, the more; a hash more than half of them hold (two at least) weighs nothing.
    explicit WordWeights(const std::vector<const WordPairs *> &texts);

    /// What `hash` weighs.
    [[nodiscard]] double of(quint32 hash) const;

    /// `text` against the sketch of an earlier text (sketchOf), the hashes `setAside` or
    /// `alsoAside` (sorted) holds weighing nothing. A partial sketch is compared over the stretch of hashes it covers; its
    /// measure is then an estimate (margin equallyAlike). A count over both whole texts is off
    /// by no more than half of what its lightest hash weighs in it; one that shares nothing of
    /// weight is not off at all.
    [[nodiscard]] Comparison compare(const WordPairs &sketch, const WordPairs &text,
                                     const OrdinaryWords &setAside = OrdinaryWords(),
                                     const WordPairs &alsoAside = {}) const;

    /// How alike two whole texts read by weight (every hash of both counted), with its margin.
    [[nodiscard]] Measure measure(const WordPairs &a, const WordPairs &b) const;

private:
    [[nodiscard]] Comparison compared(const WordPairs &earlier, const WordPairs &later, const OrdinaryWords &setAside,
                                      const WordPairs &alsoAside, bool partial) const;

    QHash<quint32, int> m_holders;
    int m_texts = 0;
    /// What a hash held by k texts weighs, at k (a hash no text holds weighs as one held by one).
    std::vector<double> m_byHolders;
};

} // namespace tolvex::SceneLikeness
