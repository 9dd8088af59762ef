#include "production/ordinary_words.h"

#include "production/word_hashes.h"

#include <algorithm>
#include <limits>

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

const QStringList &OrdinaryWords::common()
{
    // Words any scene written in English may hold: articles, pronouns, prepositions,
    // conjunctions, the verbs that only carry others, and what contractions and cue extensions
    // leave once split into words ("don't", "CONT'D", "V.O.").
    static const QStringList words = QStringLiteral(
        "a an the and or but nor so yet if then than as at by for from in into of off on onto out over to up down "
        "with without about after before under through across around back again away "
        "i me my mine myself we us our ours you your yours he him his she her hers it its they them their theirs "
        "this that these those there here what who whom whose which where when why how "
        "is am are was were be been being do does did done have has had will would shall should can could may "
        "might must not no yes all just now only very too also some any each every one "
        "s t d ll m re ve cont v o")
                                         .split(u' ');
    return words;
}

OrdinaryWords::OrdinaryWords(const QStringList &texts)
{
    m_words.push_back(WordHashes::sceneStart);
    const std::vector<quint64> common = wordsOf(OrdinaryWords::common().join(u' '), m_words);
    std::vector<quint32> phrases;
    addHashes(phrases, common, {});
    std::erase_if(phrases, [&](quint32 hash) {
        return std::any_of(common.begin(), common.end(), [hash](quint64 word) { return WordHashes::ofWord(word) == hash; });
    });
    sortUnique(phrases);
    std::vector<quint64> fresh = common;
    for (const QString &text : texts) {
        const std::vector<quint64> more = wordsOf(text, m_words);
        for (const quint64 word : more) {
            if (std::find(fresh.begin(), fresh.end(), word) == fresh.end())
                fresh.push_back(word);
        }
    }
    std::vector<quint32> hashes;
    addHashes(hashes, fresh, m_words);
    sortUnique(hashes);
    m_words.insert(m_words.end(), fresh.begin(), fresh.end());
    m_hashes = std::make_shared<const std::vector<quint32>>(std::move(hashes));
    m_phrases = std::make_shared<const std::vector<quint32>>(std::move(phrases));
}

OrdinaryWords OrdinaryWords::with(QStringView text) const
{
    OrdinaryWords more = *this;
    const std::vector<quint64> fresh = wordsOf(text, m_words);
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

bool OrdinaryWords::weighs(quint32 hash) const
{
    return !holds(hash) || std::binary_search(m_phrases->begin(), m_phrases->end(), hash);
}

Measure OrdinaryWords::likenessToSketch(const WordPairs &sketch, const WordPairs &pairs) const
{
    // A partial sketch is compared with the later text over the stretch of hashes it covers.
    const bool partial = isPartial(sketch);
    const quint32 ceiling = partial ? sketch.back() : std::numeric_limits<quint32>::max();
    const auto weighing = [this, ceiling](const WordPairs &hashes) {
        WordPairs kept;
        for (const quint32 hash : hashes) {
            if (hash > ceiling)
                break;
            if (weighs(hash))
                kept.push_back(hash);
        }
        return kept;
    };
    const WordPairs weighed = weighing(sketch);
    const WordPairs laterWeighed = weighing(pairs);
    return partial ? Measure{likeness(weighed, laterWeighed), equallyAlike} : measure(weighed, laterWeighed);
}

} // namespace tolvex::SceneLikeness
