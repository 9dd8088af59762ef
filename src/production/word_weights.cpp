#include "production/word_weights.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tolvex::SceneLikeness {

WordWeights::WordWeights(const std::vector<const WordPairs *> &texts)
    : m_texts(int(texts.size()))
{
    for (const WordPairs *text : texts) {
        // The hashes of a text are distinct: each counts its text once.
        for (const quint32 hash : *text)
            ++m_holders[hash];
    }
    // What most texts hold tells none of them apart. A word of one scene in a script of one or
    // two is still that scene's own.
    m_byHolders.resize(size_t(m_texts) + 1);
    for (int holders = 0; holders <= m_texts; ++holders) {
        m_byHolders[size_t(holders)] = holders >= 2 && 2 * holders > m_texts
            ? 0.0
            : std::log(double(m_texts + 1) / double(std::max(holders, 1)));
    }
}

double WordWeights::of(quint32 hash) const
{
    if (m_texts == 0)
        return 1.0;
    return m_byHolders[size_t(m_holders.value(hash))];
}

Comparison WordWeights::compare(const WordPairs &sketch, const WordPairs &text, const OrdinaryWords &setAside,
                                const WordPairs &alsoAside) const
{
    return compared(sketch, text, setAside, alsoAside, isPartial(sketch));
}

Measure WordWeights::measure(const WordPairs &a, const WordPairs &b) const
{
    return compared(a, b, OrdinaryWords(), {}, false).measure;
}

Comparison WordWeights::compared(const WordPairs &sketch, const WordPairs &text, const OrdinaryWords &setAside,
                                 const WordPairs &alsoAside, bool partial) const
{
    const quint32 ceiling = partial ? sketch.back() : std::numeric_limits<quint32>::max();
    const auto weight = [&](quint32 hash) {
        return setAside.holds(hash) || std::binary_search(alsoAside.begin(), alsoAside.end(), hash) ? 0.0 : of(hash);
    };
    double sketchWeight = 0;
    double textWeight = 0;
    double shared = 0;
    double lightest = std::numeric_limits<double>::infinity();
    auto i = sketch.begin();
    auto j = text.begin();
    while ((i != sketch.end() && *i <= ceiling) || (j != text.end() && *j <= ceiling)) {
        const bool inSketch = i != sketch.end() && *i <= ceiling && (j == text.end() || *j > ceiling || *i <= *j);
        const bool inText = j != text.end() && *j <= ceiling && (i == sketch.end() || *i > ceiling || *j <= *i);
        const double w = weight(inSketch ? *i : *j);
        if (w > 0)
            lightest = std::min(lightest, w);
        if (inSketch) {
            sketchWeight += w;
            ++i;
        }
        if (inText) {
            textWeight += w;
            ++j;
        }
        if (inSketch && inText)
            shared += w;
    }
    const double either = sketchWeight + textWeight - shared;
    Comparison comparison;
    if (either <= 0) {
        comparison.measure = {sketch.empty() && text.empty() ? 1.0 : 0.0, 0.0};
        return comparison;
    }
    comparison.measure.likeness = shared / either;
    // A text that holds nothing of weight in common is surely less alike than one that holds a
    // word, however long that one has grown.
    comparison.measure.margin = shared == 0 ? 0.0
        : partial                           ? equallyAlike
                                            : std::min(equallyAlike, 0.5 * lightest / either);
    comparison.share = sketchWeight > 0 ? shared / sketchWeight : 0.0;
    return comparison;
}

} // namespace tolvex::SceneLikeness
