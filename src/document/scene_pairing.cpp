// Pairing a copy's scenes with the scenes of the script now, by their texts and headings.
#include "document/scene_pairing.h"

#include "core/cue_name.h"
#include "core/fountain_parser.h"
#include "core/line_break.h"
#include "production/ordinary_words.h"
#include "production/scene_gaps.h"
#include "production/word_hashes.h"
#include "production/word_weights.h"

#include <QMultiHash>

#include <algorithm>

namespace tolvex::ScenePairing {

using SceneRekey::Pairs;

namespace {

/// The lines of `scene` below its heading line.
QStringView bodyOf(const SceneIdentity &scene, QStringView text)
{
    qsizetype lineEnd = std::min(scene.start, text.size());
    const qsizetype end = std::clamp(scene.end, lineEnd, text.size());
    while (lineEnd < end && !isLineBreak(text[lineEnd]))
        ++lineEnd;
    return text.mid(lineEnd, end - lineEnd);
}

} // namespace

SceneLikeness::WordPairs wordPairsOf(const SceneIdentity &scene, QStringView text)
{
    return SceneLikeness::wordPairsOf(scene.key.heading, bodyOf(scene, text));
}

SceneLikeness::WordPairs bodyWordsOf(const SceneIdentity &scene, QStringView text)
{
    return SceneLikeness::bodyWordsOf(bodyOf(scene, text));
}

namespace {

/// The names of the characters who speak in `text`: any scene may hold them.
QStringList speakersOf(QStringView text)
{
    QStringList names;
    for (const FountainElement &element : FountainParser::parseBody(text.toString()).elements) {
        if (element.type == FountainElementType::character)
            names << CueName::of(element.text);
    }
    names.removeDuplicates();
    return names;
}

/// The hashes of a scene's text `text` (its heading line and body), as either measure counts
/// them, in which a word of `names` stands: the word alone and with each word beside it.
SceneLikeness::WordPairs hashesNaming(QStringView text, const QStringList &names)
{
    std::vector<quint64> nameWords;
    for (const QString &name : names)
        SceneLikeness::WordHashes::forEachWord(name, [&nameWords](quint64 word) { nameWords.push_back(word); });
    if (nameWords.empty())
        return {};
    const auto isName = [&nameWords](quint64 word) {
        return std::find(nameWords.begin(), nameWords.end(), word) != nameWords.end();
    };
    SceneLikeness::WordPairs hashes;
    quint64 previous = SceneLikeness::WordHashes::sceneStart;
    bool previousIsName = false;
    SceneLikeness::WordHashes::forEachWord(text, [&](quint64 word) {
        const bool name = isName(word);
        if (name)
            hashes.push_back(SceneLikeness::WordHashes::ofWord(word));
        if (name || previousIsName)
            hashes.push_back(SceneLikeness::WordHashes::ofPair(previous, word));
        previous = word;
        previousIsName = name;
    });
    std::sort(hashes.begin(), hashes.end());
    hashes.erase(std::unique(hashes.begin(), hashes.end()), hashes.end());
    return hashes;
}

/// The scenes of the script now, measured as one kind of copy measured its scenes, and what each
/// hash weighs among them.
struct MeasuredScript
{
    std::vector<SceneLikeness::WordPairs> texts;   ///< of every scene, in order
    SceneLikeness::WordWeights weights;

    MeasuredScript(const std::vector<SceneIdentity> &scenes, QStringView text,
                   SceneLikeness::WordPairs (*measure)(const SceneIdentity &, QStringView))
    {
        texts.reserve(scenes.size());
        std::vector<const SceneLikeness::WordPairs *> all;
        for (const SceneIdentity &scene : scenes)
            texts.push_back(measure(scene, text));
        for (const SceneLikeness::WordPairs &pairs : texts)
            all.push_back(&pairs);
        weights = SceneLikeness::WordWeights(all);
    }

    /// Whether `hash` may tell a scene apart: it weighs, and `ordinary` does not set it aside.
    [[nodiscard]] bool tells(quint32 hash, const SceneLikeness::OrdinaryWords &ordinary) const
    {
        return !ordinary.holds(hash) && weights.of(hash) > 0;
    }
};

/// The words of a scene now that tell nothing of it: the names of those who speak in it and its
/// heading's words, and every hash of its text in which one of them stands ("anna the", "the
/// kitchen").
struct SceneNaming
{
    SceneLikeness::WordPairs speaking;   ///< the hashes naming who speaks in it
    SceneLikeness::WordPairs aside;      ///< those and the hashes naming its heading's words
};

/// The script now measured both ways review copies measured their scenes, each only when some
/// copy's scene asks for it.
struct MeasuredNow
{
    const std::vector<SceneIdentity> &scenes;
    QStringView text;
    std::optional<MeasuredScript> bodies;
    std::optional<MeasuredScript> withHeadings;
    mutable std::vector<std::optional<SceneNaming>> namings;

    MeasuredNow(const std::vector<const Sketch *> &sketches, const std::vector<SceneIdentity> &now, QStringView nowText)
        : scenes(now), text(nowText), namings(now.size())
    {
        if (std::any_of(sketches.begin(), sketches.end(), [](const Sketch *s) { return s && s->body; }))
            bodies.emplace(now, nowText, &bodyWordsOf);
        if (std::any_of(sketches.begin(), sketches.end(), [](const Sketch *s) { return s && !s->body; }))
            withHeadings.emplace(now, nowText, &wordPairsOf);
    }

    /// The sketch of `sketch` to compare, and the script measured its way.
    [[nodiscard]] std::pair<const SceneLikeness::WordPairs *, const MeasuredScript *> of(const Sketch &sketch) const
    {
        return sketch.body ? std::pair{&*sketch.body, &*bodies} : std::pair{&sketch.withHeading, &*withHeadings};
    }

    /// What of scene `at` names its speakers and its place.
    [[nodiscard]] const SceneNaming &namingOf(size_t at) const
    {
        std::optional<SceneNaming> &naming = namings[at];
        if (!naming) {
            const SceneIdentity &scene = scenes[at];
            const qsizetype start = std::min(scene.start, text.size());
            const QStringView sceneText = text.mid(start, std::clamp(scene.end, start, text.size()) - start);
            naming = SceneNaming{hashesNaming(sceneText, speakersOf(bodyOf(scene, text))), {}};
            const SceneLikeness::WordPairs placing = hashesNaming(sceneText, {scene.key.heading});
            std::set_union(naming->speaking.begin(), naming->speaking.end(), placing.begin(), placing.end(),
                           std::back_inserter(naming->aside));
        }
        return *naming;
    }
};

/// The candidates for pairing the scenes of `before` that have a sketch with those of `after`
/// (scenes `afterAt` of the script now): every scene under the same heading that holds words
/// telling it apart and a share of the noted scene's own weight (tellingShare), and a scene
/// under another heading that keeps most of it. Words most scenes of the script hold, the names
/// of the characters who speak and the scene's own heading words tell nothing apart and weigh
/// nothing: one word in common is a coincidence. A note that finds no scene is seen, one put on
/// the wrong scene is not.
std::vector<SceneLikeness::Candidate> likenessCandidates(const std::vector<SceneIdentity> &before,
                                                         const std::vector<const Sketch *> &sketches,
                                                         const std::vector<SceneIdentity> &after,
                                                         const std::vector<size_t> &afterAt, const MeasuredNow &measured,
                                                         QStringView afterText)
{
    const SceneLikeness::OrdinaryWords everywhere(speakersOf(afterText));
    // The scenes after that hold each hash that tells, for each way of measuring.
    QHash<const MeasuredScript *, QHash<quint32, std::vector<size_t>>> holders;
    for (const MeasuredScript *script : {measured.bodies ? &*measured.bodies : nullptr,
                                         measured.withHeadings ? &*measured.withHeadings : nullptr}) {
        if (!script)
            continue;
        QHash<quint32, std::vector<size_t>> &held = holders[script];
        for (size_t j = 0; j < after.size(); ++j) {
            for (const quint32 hash : script->texts[afterAt[j]]) {
                if (script->tells(hash, everywhere))
                    held[hash].push_back(j);
            }
        }
    }

    QHash<QString, SceneLikeness::OrdinaryWords> ordinaryUnder;
    std::vector<SceneLikeness::Candidate> candidates;
    for (size_t i = 0; i < before.size(); ++i) {
        if (!sketches[i])
            continue;
        const auto [sketch, script] = measured.of(*sketches[i]);
        const QString &heading = before[i].key.heading;
        auto ordinary = ordinaryUnder.constFind(heading);
        if (ordinary == ordinaryUnder.cend())
            ordinary = ordinaryUnder.insert(heading, everywhere.with(heading));
        // The weight each scene after shares with the sketch, counted through the index: only a
        // scene that shares a good part of it is worth comparing whole. Half of what a candidate
        // needs, as the words set aside for a scene alone (its speakers, its place) may leave the
        // sketch lighter in the comparison.
        QHash<size_t, double> sharing;
        double sketchWeight = 0;
        const QHash<quint32, std::vector<size_t>> &held = holders[script];
        for (const quint32 hash : *sketch) {
            if (!script->tells(hash, *ordinary))
                continue;
            const double weight = script->weights.of(hash);
            sketchWeight += weight;
            if (const auto found = held.constFind(hash); found != held.cend()) {
                for (const size_t j : *found)
                    sharing[j] += weight;
            }
        }
        const double worthComparing = 0.5 * SceneLikeness::tellingShare * sketchWeight;
        for (size_t j = 0; j < after.size(); ++j) {
            const SceneLikeness::WordPairs &text = script->texts[afterAt[j]];
            const bool sameHeading = heading == after[j].key.heading;
            if (sketch->empty() && text.empty()) {
                candidates.push_back({i, j, 1.0, 0.0});
                continue;
            }
            if (sharing.value(j) <= 0 || sharing.value(j) < worthComparing)
                continue;
            const SceneLikeness::Comparison compared =
                script->weights.compare(*sketch, text, *ordinary, measured.namingOf(afterAt[j]).aside);
            if (sameHeading ? compared.measure.likeness > 0 && compared.share >= SceneLikeness::tellingShare
                            : compared.measure.likeness >= SceneLikeness::sameScene)
                candidates.push_back({i, j, compared.measure.likeness, compared.measure.margin});
        }
    }
    return candidates;
}

/// Pairs the scenes of `before` and `after` whose heading no other scene of either has.
Pairs pairedByLoneHeadings(const std::vector<SceneIdentity> &before, const std::vector<SceneIdentity> &after)
{
    QHash<QString, qsizetype> countBefore;
    QHash<QString, qsizetype> countAfter;
    QHash<QString, size_t> indexAfter;
    for (const SceneIdentity &scene : before)
        ++countBefore[scene.key.heading];
    for (size_t j = 0; j < after.size(); ++j) {
        ++countAfter[after[j].key.heading];
        indexAfter.insert(after[j].key.heading, j);
    }
    Pairs pairs;
    for (size_t i = 0; i < before.size(); ++i) {
        const QString &heading = before[i].key.heading;
        if (countBefore.value(heading) == 1 && countAfter.value(heading) == 1)
            pairs.emplace_back(i, indexAfter.value(heading));
    }
    return pairs;
}

/// The items of `items` at `indexes`, in that order.
template <typename T>
std::vector<T> pick(const std::vector<T> &items, const std::vector<size_t> &indexes)
{
    std::vector<T> picked;
    picked.reserve(indexes.size());
    for (const size_t index : indexes)
        picked.push_back(items[index]);
    return picked;
}

/// Pairs the scenes of `before` with a sketch and those of `after` (scenes `afterAt` of the
/// script now) that stand in one gap between scenes found on both sides: under the same heading,
/// a scene that still holds a share of the noted one's weight (tellingShare), or the name of
/// one who speaks in it, is that scene revised in place; the most alike first, heading order
/// between equals. One that holds neither is another scene written where a cut one stood.
/// `plainUnder` keeps the words set aside under each heading.
Pairs pairedInPlace(const std::vector<SceneIdentity> &before, const std::vector<const Sketch *> &sketches,
                    const std::vector<SceneIdentity> &after, const std::vector<size_t> &afterAt,
                    const MeasuredNow &measured, QHash<QString, SceneLikeness::OrdinaryWords> &plainUnder)
{
    std::vector<SceneLikeness::Candidate> candidates;
    for (size_t i = 0; i < before.size(); ++i) {
        const QString &heading = before[i].key.heading;
        const auto [sketch, script] = measured.of(*sketches[i]);
        auto plain = plainUnder.constFind(heading);
        if (plain == plainUnder.cend())
            plain = plainUnder.insert(heading, SceneLikeness::OrdinaryWords().with(heading));
        for (size_t j = 0; j < after.size(); ++j) {
            if (after[j].key.heading != heading)
                continue;
            const SceneLikeness::WordPairs &text = script->texts[afterAt[j]];
            const SceneNaming &naming = measured.namingOf(afterAt[j]);
            const SceneLikeness::Comparison compared = script->weights.compare(*sketch, text, *plain, naming.aside);
            const bool speaks = std::any_of(sketch->begin(), sketch->end(), [&](quint32 hash) {
                return std::binary_search(naming.speaking.begin(), naming.speaking.end(), hash)
                    && std::binary_search(text.begin(), text.end(), hash);
            });
            if (compared.share >= SceneLikeness::tellingShare || speaks)
                candidates.push_back({i, j, compared.measure.likeness, compared.measure.margin});
        }
    }
    return SceneLikeness::pairMostAlike(std::move(candidates), SceneRekey::pairedByHeadings(before, after));
}

} // namespace

QHash<SceneKey, SceneKey> keysSince(const QList<SceneKey> &then, const QHash<SceneKey, quint64> &thenDigests,
                                     const QHash<SceneKey, Sketch> &thenSketches,
                                     const std::vector<SceneIdentity> &now, QStringView nowText,
                                     const QSet<SceneKey> &setAside)
{
    QHash<SceneKey, SceneKey> keys;
    // The scenes of the copy found now, by their places on either side: they bound the stretches
    // in which a scene revised in place still stands.
    Pairs found;
    // A scene whose text is what it was is that scene, however many like it were written since.
    std::vector<bool> taken(now.size(), false);
    if (!thenDigests.isEmpty()) {
        QMultiHash<quint64, size_t> nowByDigest;
        for (size_t j = now.size(); j-- > 0;)
            nowByDigest.insert(SceneRekey::digestOf(now[j], nowText), j);
        for (qsizetype t = 0; t < then.size(); ++t) {
            const auto digest = thenDigests.constFind(then[t]);
            if (digest == thenDigests.cend())
                continue;
            const auto [first, last] = nowByDigest.equal_range(*digest);
            for (auto it = first; it != last; ++it) {
                if (!taken[it.value()]) {
                    taken[it.value()] = true;
                    keys.insert(then[t], now[it.value()].key);
                    found.emplace_back(size_t(t), it.value());
                    break;
                }
            }
        }
    }
    // A scene the document saw deleted, its records set aside under its text, is that deleted
    // scene: a scene written since under its heading, however it pairs by heading, is another.
    if (!setAside.isEmpty()) {
        constexpr qint64 probes = 8;
        for (const SceneKey &key : then) {
            const auto digest = thenDigests.constFind(key);
            if (keys.contains(key) || digest == thenDigests.cend())
                continue;
            for (qint64 probe = 0; probe < probes; ++probe) {
                if (const SceneKey deleted = SceneRekey::deletedKey(key, *digest, probe); setAside.contains(deleted)) {
                    keys.insert(key, deleted);
                    break;
                }
            }
        }
    }
    std::vector<SceneIdentity> before;
    std::vector<size_t> beforeAt;   ///< each one's place in `then`
    std::vector<const Sketch *> sketches;
    for (qsizetype t = 0; t < then.size(); ++t) {
        if (keys.contains(then[t]))
            continue;
        before.push_back({then[t], {}});
        beforeAt.push_back(size_t(t));
        const auto sketch = thenSketches.constFind(then[t]);
        sketches.push_back(sketch == thenSketches.cend() ? nullptr : &*sketch);
    }
    std::vector<SceneIdentity> rest;
    std::vector<size_t> restAt;   ///< each one's place in `now`
    for (size_t j = 0; j < now.size(); ++j) {
        if (!taken[j]) {
            rest.push_back(now[j]);
            restAt.push_back(j);
        }
    }

    // An edited scene is the one most like it; heading order only decides between equals.
    Pairs pairs;
    if (std::any_of(sketches.begin(), sketches.end(), [](const auto *sketch) { return sketch != nullptr; })) {
        const MeasuredNow measured(sketches, now, nowText);
        pairs = SceneLikeness::pairMostAlike(likenessCandidates(before, sketches, rest, restAt, measured, nowText),
                                             SceneRekey::pairedByHeadings(before, rest));
        for (const auto &[i, j] : pairs)
            found.emplace_back(beforeAt[i], restAt[j]);
        // A scene revised in place until no word that tells it apart is left (a one-line speech
        // rewritten) still stands where it stood, between the same neighbours.
        constexpr size_t none = size_t(-1);
        std::vector<size_t> beforeOf(size_t(then.size()), none);
        for (size_t i = 0; i < before.size(); ++i)
            beforeOf[beforeAt[i]] = i;
        std::vector<size_t> restOf(now.size(), none);
        for (size_t j = 0; j < rest.size(); ++j)
            restOf[restAt[j]] = j;
        QHash<QString, SceneLikeness::OrdinaryWords> plainUnder;
        for (const SceneGaps::Gap &gap : SceneGaps::between(found, size_t(then.size()), now.size())) {
            std::vector<size_t> gapBefore;
            for (const size_t t : gap.then) {
                if (beforeOf[t] != none && sketches[beforeOf[t]])
                    gapBefore.push_back(beforeOf[t]);
            }
            std::vector<size_t> gapRest;
            for (const size_t j : gap.now) {
                if (restOf[j] != none)
                    gapRest.push_back(restOf[j]);
            }
            if (gapBefore.empty() || gapRest.empty())
                continue;
            for (const auto &[i, j] : pairedInPlace(pick(before, gapBefore), pick(sketches, gapBefore), pick(rest, gapRest),
                                                    pick(restAt, gapRest), measured, plainUnder))
                pairs.emplace_back(gapBefore[i], gapRest[j]);
        }
    }
    std::vector<bool> paired(before.size(), false);
    std::vector<bool> restTaken(rest.size(), false);
    for (const auto &[i, j] : pairs) {
        paired[i] = true;
        restTaken[j] = true;
    }
    // Scenes whose text the copy does not describe go by their headings: in order, and then a
    // heading no other scene has on either side, wherever the scene moved.
    for (const auto pairBy : {&SceneRekey::pairedByHeadings, &pairedByLoneHeadings}) {
        std::vector<SceneIdentity> leftBefore;
        std::vector<size_t> leftBeforeIndex;
        for (size_t i = 0; i < before.size(); ++i) {
            if (!paired[i] && !sketches[i]) {
                leftBefore.push_back(before[i]);
                leftBeforeIndex.push_back(i);
            }
        }
        std::vector<SceneIdentity> leftRest;
        std::vector<size_t> leftRestIndex;
        for (size_t j = 0; j < rest.size(); ++j) {
            if (!restTaken[j]) {
                leftRest.push_back(rest[j]);
                leftRestIndex.push_back(j);
            }
        }
        for (const auto &[i, j] : pairBy(leftBefore, leftRest)) {
            pairs.emplace_back(leftBeforeIndex[i], leftRestIndex[j]);
            paired[leftBeforeIndex[i]] = true;
            restTaken[leftRestIndex[j]] = true;
        }
    }

    for (const auto &[i, j] : pairs) {
        paired[i] = true;
        keys.insert(before[i].key, rest[j].key);
    }
    for (size_t i = 0; i < before.size(); ++i) {
        if (!paired[i])
            keys.insert(before[i].key, SceneRekey::deletedKey(before[i].key, 0, 0));
    }
    return keys;
}

} // namespace tolvex::ScenePairing
