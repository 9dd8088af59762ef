// Words that tell no scene from another: the common words of the language and the words a caller
// knows to be everywhere (a script's character names, a scene's heading). A scene is known again by
// the words it alone holds, not by "the" or by the name of whoever speaks in it.
#pragma once

#include "production/scene_likeness.h"

#include <QStringList>
#include <QStringView>

#include <memory>
#include <vector>

namespace tolvex::SceneLikeness {

class OrdinaryWords
{
public:
    /// The common words and the words of `texts`.
    explicit OrdinaryWords(const QStringList &texts = {});

    /// These and the words of `text` too.
    [[nodiscard]] OrdinaryWords with(QStringView text) const;

    /// Whether `hash` (of bodyWordsOf or wordPairsOf) is of an ordinary word, of a pair of two of
    /// them, or of one of them opening a scene.
    [[nodiscard]] bool holds(quint32 hash) const;

    /// `hashes` without those held here: what of a text tells it apart.
    [[nodiscard]] WordPairs telling(const WordPairs &hashes) const;

    /// SceneLikeness::likenessToSketch over what weighs in both texts, with its margin: ordinary
    /// words on their own, and pairs with a name or heading word in them, weigh nothing; a pair
    /// of two common words ("is there") is a phrase of the scene's and weighs, though it alone
    /// makes no two scenes alike.
    [[nodiscard]] Measure likenessToSketch(const WordPairs &sketch, const WordPairs &pairs) const;

    /// The common words, case folded.
    [[nodiscard]] static const QStringList &common();

private:
    /// The running hashes of the words held.
    std::vector<quint64> m_words;
    /// Whether `hash` counts in a likeness.
    [[nodiscard]] bool weighs(quint32 hash) const;

    /// Their hashes, sorted: those made with the words, and those `with` added.
    std::shared_ptr<const std::vector<quint32>> m_hashes;
    std::vector<quint32> m_added;
    /// The hashes of pairs of two common words, sorted.
    std::shared_ptr<const std::vector<quint32>> m_phrases;
};

} // namespace tolvex::SceneLikeness
