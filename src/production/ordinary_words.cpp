/*
 * Keeps the hashes of a set of words and of the pairs they form, so that a text's hashes can be
 * looked up by binary search. The constructor builds a base list that copies share; `with` copies
 * the object and puts the hashes of further words in that copy's own list. Both lists must be
 * sorted before `holds` searches them.
 */
#include "production/ordinary_words.h"

#include "production/word_hashes.h"

#include <algorithm>

namespace tolvex::SceneLikeness {

namespace {

/// The running hashes of the words of `text`, each once, left out when `known` holds them.
std::vector<quint64> wordsOf(QStringView text, const std::vector<quint64> &known)
{
    std::vector<quint64> words;
    WordHashes::forEachWord(text, [&](quint64 word) {
        if (std::find(known.begin(), known.end(), word) == known.end()
            && std::find(words.begin(), words.end(), word) == words.end())
            words.push_back(word);
    });
    return words;
}

/// The hashes of `fresh` on their own and paired, in either order, with each other and with
/// `held`; the start of a scene is among `held`.
void addHashes(std::vector<quint32> &hashes, const std::vector<quint64> &fresh, const std::vector<quint64> &held)
{
    for (const quint64 word : fresh) {
        hashes.push_back(WordHashes::ofWord(word));
        for (const quint64 other : held) {
            hashes.push_back(WordHashes::ofPair(other, word));
            hashes.push_back(WordHashes::ofPair(word, other));
        }
        // Both orders come from the outer loop's turns: fresh words a and b give aa, ba, ab and
        // bb.
        for (const quint64 other : fresh)
            hashes.push_back(WordHashes::ofPair(other, word));
    }
}

void sortUnique(std::vector<quint32> &hashes)
{
    std::sort(hashes.begin(), hashes.end());
    hashes.erase(std::unique(hashes.begin(), hashes.end()), hashes.end());
}

} // namespace

OrdinaryWords::OrdinaryWords(const QStringList &texts)
{
    // The start goes in before any pairs are made, so that each word is also hashed as the opening
    // of a scene.
    m_words.push_back(WordHashes::sceneStart);
    std::vector<quint64> fresh;
    for (const QString &text : texts) {
        for (const quint64 word : wordsOf(text, m_words)) {
            // `wordsOf` drops repeats within one text; this drops those between texts.
            if (std::find(fresh.begin(), fresh.end(), word) == fresh.end())
                fresh.push_back(word);
        }
    }
    std::vector<quint32> hashes;
    addHashes(hashes, fresh, m_words);
    sortUnique(hashes);
    // The fresh words join only now: as held words during `addHashes` they would be paired with
    // each other again.
    m_words.insert(m_words.end(), fresh.begin(), fresh.end());
    m_hashes = std::make_shared<const std::vector<quint32>>(std::move(hashes));
}

OrdinaryWords OrdinaryWords::with(QStringView text) const
{
    OrdinaryWords more = *this;
    const std::vector<quint64> fresh = wordsOf(text, m_words);
    // Only hashes with a new word in them are made: one new word beside three held gives 1 + 6 + 1
    // = 8.
    addHashes(more.m_added, fresh, m_words);
    sortUnique(more.m_added);
    more.m_words.insert(more.m_words.end(), fresh.begin(), fresh.end());
    return more;
}

bool OrdinaryWords::holds(quint32 hash) const
{
    return std::binary_search(m_hashes->begin(), m_hashes->end(), hash)
        || std::binary_search(m_added.begin(), m_added.end(), hash);
}

WordPairs OrdinaryWords::telling(const WordPairs &hashes) const
{
    WordPairs kept;
    kept.reserve(hashes.size());
    std::copy_if(hashes.begin(), hashes.end(), std::back_inserter(kept), [this](quint32 hash) { return !holds(hash); });
    return kept;
}

} // namespace tolvex::SceneLikeness
