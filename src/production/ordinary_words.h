// Words that tell no scene from another whatever the script: the words a caller knows to be
// everywhere (a script's character names, a scene's heading). A scene is known again by the words
// it alone holds, not by the name of whoever speaks in it or the place its heading names.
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
    /// The words of `texts`.
    explicit OrdinaryWords(const QStringList &texts = {});

    /// These and the words of `text` too.
    [[nodiscard]] OrdinaryWords with(QStringView text) const;

    /// Whether `hash` (of bodyWordsOf or wordPairsOf) is of an ordinary word, of a pair of two of
    /// them, or of one of them opening a scene.
    [[nodiscard]] bool holds(quint32 hash) const;

    /// `hashes` without those held here: what of a text may tell it apart.
    [[nodiscard]] WordPairs telling(const WordPairs &hashes) const;

private:
    /// The running hashes of the words held, the start of a scene first.
    std::vector<quint64> m_words;
    /// Their hashes, sorted: those made with the words, and those `with` added.
    std::shared_ptr<const std::vector<quint32>> m_hashes;
    std::vector<quint32> m_added;
};

} // namespace tolvex::SceneLikeness
