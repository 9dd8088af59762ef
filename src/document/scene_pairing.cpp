// Pairing a copy's scenes with the scenes of the script now, by their texts and headings.
#include "document/scene_pairing.h"

#include "core/cue_name.h"
#include "core/fountain_parser.h"
#include "core/line_break.h"
#include "production/ordinary_words.h"
#include "production/scene_gaps.h"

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

/// The hashes of `scenes`' texts as `measure` counts them, scene by scene, and the scenes that
/// hold each hash that tells scenes apart.
struct MeasuredScenes
{
    std::vector<SceneLikeness::WordPairs> texts;
    QHash<quint32, std::vector<size_t>> holders;

    MeasuredScenes(const std::vector<SceneIdentity> &scenes, QStringView text,
                   SceneLikeness::WordPairs (*measure)(const SceneIdentity &, QStringView),
                   const SceneLikeness::OrdinaryWords &ordinary)
    {
        texts.reserve(scenes.size());
        for (size_t j = 0; j < scenes.size(); ++j) {
            texts.push_back(measure(scenes[j], text));
            for (const quint32 hash : ordinary.telling(texts.back()))
                holders[hash].push_back(j);
        }
    }

    /// The scenes that hold any hash of `hashes`.
    [[nodiscard]] QSet<size_t> sharing(const SceneLikeness::WordPairs &hashes) const
    {
        QSet<size_t> scenes;
        for (const quint32 hash : hashes) {
            if (const auto found = holders.constFind(hash); found != holders.cend()) {
                for (const size_t j : *found)
                    scenes.insert(j);
            }
        }
        return scenes;
    }
};

/// The candidates for pairing the scenes of `before` that have a sketch with those of `after`:
/// every scene under the same heading that shares words or word pairs that tell it apart, and a
/// scene under another heading that keeps most of them. Common words, the names of the
/// characters who speak and the scene's own heading words tell nothing apart and weigh nothing:
/// a scene that shares only those is no candidate. A note that finds no scene is seen, one put on
/// the wrong scene is not.
std::vector<SceneLikeness::Candidate> likenessCandidates(const std::vector<SceneIdentity> &before,
                                                         const std::vector<const Sketch *> &sketches,
                                                         const std::vector<SceneIdentity> &after, QStringView afterText)
{
    const SceneLikeness::OrdinaryWords everywhere(speakersOf(afterText));
    const bool anyBody = std::any_of(sketches.begin(), sketches.end(), [](const Sketch *s) { return s && s->body; });
    const bool anyOlder = std::any_of(sketches.begin(), sketches.end(), [](const Sketch *s) { return s && !s->body; });
    const std::optional<MeasuredScenes> bodies =
        anyBody ? std::optional<MeasuredScenes>(std::in_place, after, afterText, &bodyWordsOf, everywhere) : std::nullopt;
    const std::optional<MeasuredScenes> withHeadings =
        anyOlder ? std::optional<MeasuredScenes>(std::in_place, after, afterText, &wordPairsOf, everywhere)
                 : std::nullopt;

    QHash<QString, SceneLikeness::OrdinaryWords> ordinaryUnder;
    std::vector<SceneLikeness::Candidate> candidates;
    for (size_t i = 0; i < before.size(); ++i) {
        if (!sketches[i])
            continue;
        const bool body = sketches[i]->body.has_value();
        const SceneLikeness::WordPairs &sketch = body ? *sketches[i]->body : sketches[i]->withHeading;
        const MeasuredScenes &measured = body ? *bodies : *withHeadings;
        const QString &heading = before[i].key.heading;
        auto ordinary = ordinaryUnder.constFind(heading);
        if (ordinary == ordinaryUnder.cend())
            ordinary = ordinaryUnder.insert(heading, everywhere.with(heading));
        const QSet<size_t> sharing = measured.sharing(ordinary->telling(sketch));
        for (size_t j = 0; j < after.size(); ++j) {
            const SceneLikeness::Measure measure =
                sharing.contains(j)                              ? ordinary->likenessToSketch(sketch, measured.texts[j])
                : sketch.empty() && measured.texts[j].empty() ? SceneLikeness::Measure{1.0, 0.0}
                                                                : SceneLikeness::Measure{0.0, 0.0};
            const bool sameHeading = heading == after[j].key.heading;
            if (sameHeading ? measure.likeness > 0 : measure.likeness >= SceneLikeness::sameScene)
                candidates.push_back({i, j, measure.likeness, measure.margin});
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

/// Pairs the scenes of `before` with a sketch and those of `after` that stand in one gap between
/// scenes found on both sides: under the same heading, a scene that still shares with the noted
/// one more than common words and its heading's words (the name of who speaks in it, say) is
/// that scene revised in place; the most alike first, heading order between equals. One that
/// shares nothing more is another scene written where a cut one stood. `plainUnder` keeps the
/// words set aside under each heading.
Pairs pairedInPlace(const std::vector<SceneIdentity> &before, const std::vector<const Sketch *> &sketches,
                    const std::vector<SceneIdentity> &after, QStringView afterText,
                    QHash<QString, SceneLikeness::OrdinaryWords> &plainUnder)
{
    // Each scene's text measured once, the way the copies that ask for it measured theirs.
    std::vector<std::optional<SceneLikeness::WordPairs>> bodies(after.size());
    std::vector<std::optional<SceneLikeness::WordPairs>> withHeadings(after.size());
    const auto textOf = [&](size_t j, bool body) -> const SceneLikeness::WordPairs & {
        std::optional<SceneLikeness::WordPairs> &text = body ? bodies[j] : withHeadings[j];
        if (!text)
            text = body ? bodyWordsOf(after[j], afterText) : wordPairsOf(after[j], afterText);
        return *text;
    };
    std::vector<SceneLikeness::Candidate> candidates;
    for (size_t i = 0; i < before.size(); ++i) {
        const QString &heading = before[i].key.heading;
        const bool body = sketches[i]->body.has_value();
        const SceneLikeness::WordPairs &sketch = body ? *sketches[i]->body : sketches[i]->withHeading;
        auto plain = plainUnder.constFind(heading);
        if (plain == plainUnder.cend())
            plain = plainUnder.insert(heading, SceneLikeness::OrdinaryWords().with(heading));
        const SceneLikeness::WordPairs telling = plain->telling(sketch);
        for (size_t j = 0; j < after.size(); ++j) {
            if (after[j].key.heading != heading)
                continue;
            const SceneLikeness::WordPairs &text = textOf(j, body);
            const bool shares = std::any_of(telling.begin(), telling.end(),
                                            [&text](quint32 hash) { return std::binary_search(text.begin(), text.end(), hash); });
            if (!shares)
                continue;
            const SceneLikeness::Measure measure = plain->likenessToSketch(sketch, text);
            candidates.push_back({i, j, measure.likeness, measure.margin});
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
        pairs = SceneLikeness::pairMostAlike(likenessCandidates(before, sketches, rest, nowText),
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
            for (const auto &[i, j] : pairedInPlace(pick(before, gapBefore), pick(sketches, gapBefore),
                                                    pick(rest, gapRest), nowText, plainUnder))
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
