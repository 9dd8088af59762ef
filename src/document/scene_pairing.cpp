// Pairing a copy's scenes with the scenes of the script now, by their texts and headings.
#include "document/scene_pairing.h"

#include "core/line_break.h"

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

/// The hashes of `scenes`' texts as `measure` counts them, scene by scene, and the scenes that
/// hold each hash.
struct MeasuredScenes
{
    std::vector<SceneLikeness::WordPairs> texts;
    QHash<quint32, std::vector<size_t>> holders;

    MeasuredScenes(const std::vector<SceneIdentity> &scenes, QStringView text,
                   SceneLikeness::WordPairs (*measure)(const SceneIdentity &, QStringView))
    {
        texts.reserve(scenes.size());
        for (size_t j = 0; j < scenes.size(); ++j) {
            texts.push_back(measure(scenes[j], text));
            for (const quint32 hash : texts.back())
                holders[hash].push_back(j);
        }
    }

    /// The scenes that hold any hash of `sketch`.
    [[nodiscard]] QSet<size_t> sharing(const SceneLikeness::WordPairs &sketch) const
    {
        QSet<size_t> scenes;
        for (const quint32 hash : sketch) {
            if (const auto found = holders.constFind(hash); found != holders.cend()) {
                for (const size_t j : *found)
                    scenes.insert(j);
            }
        }
        return scenes;
    }
};

/// The candidates for pairing the scenes of `before` that have a sketch with those of `after`:
/// every scene under the same heading that shares some of the text beyond that heading, and a
/// scene under another heading that keeps most of the text. A scene that shares nothing but its
/// heading is no candidate: a note that finds no scene is seen, one put on the wrong scene is not.
std::vector<SceneLikeness::Candidate> likenessCandidates(const std::vector<SceneIdentity> &before,
                                                         const std::vector<const Sketch *> &sketches,
                                                         const std::vector<SceneIdentity> &after, QStringView afterText)
{
    const bool anyBody = std::any_of(sketches.begin(), sketches.end(), [](const Sketch *s) { return s && s->body; });
    const bool anyOlder = std::any_of(sketches.begin(), sketches.end(), [](const Sketch *s) { return s && !s->body; });
    const std::optional<MeasuredScenes> bodies =
        anyBody ? std::optional<MeasuredScenes>(std::in_place, after, afterText, &bodyWordsOf) : std::nullopt;
    const std::optional<MeasuredScenes> withHeadings =
        anyOlder ? std::optional<MeasuredScenes>(std::in_place, after, afterText, &wordPairsOf) : std::nullopt;

    std::vector<SceneLikeness::Candidate> candidates;
    for (size_t i = 0; i < before.size(); ++i) {
        if (!sketches[i])
            continue;
        const bool body = sketches[i]->body.has_value();
        const SceneLikeness::WordPairs &sketch = body ? *sketches[i]->body : sketches[i]->withHeading;
        const MeasuredScenes &measured = body ? *bodies : *withHeadings;
        // An older sketch holds its heading's words: those say nothing of the scene's own text.
        const SceneLikeness::WordPairs heading =
            body ? SceneLikeness::WordPairs() : SceneLikeness::wordPairsOf(before[i].key.heading, {});
        const QSet<size_t> sharing = measured.sharing(sketch);
        for (size_t j = 0; j < after.size(); ++j) {
            const bool sameHeading = before[i].key.heading == after[j].key.heading;
            const double likeness = sharing.contains(j) ? SceneLikeness::likenessToSketch(sketch, measured.texts[j])
                                    : sketch.empty() && measured.texts[j].empty() ? 1.0
                                                                                   : 0.0;
            if (sameHeading && likeness > 0
                && (body || SceneLikeness::sharesBeyond(sketch, measured.texts[j], heading)))
                candidates.push_back({i, j, likeness});
            else if (!sameHeading && likeness >= SceneLikeness::sameScene)
                candidates.push_back({i, j, likeness});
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

} // namespace

QHash<SceneKey, SceneKey> keysSince(const QList<SceneKey> &then, const QHash<SceneKey, quint64> &thenDigests,
                                     const QHash<SceneKey, Sketch> &thenSketches,
                                     const std::vector<SceneIdentity> &now, QStringView nowText,
                                     const QSet<SceneKey> &setAside)
{
    QHash<SceneKey, SceneKey> keys;
    // A scene whose text is what it was is that scene, however many like it were written since.
    std::vector<bool> taken(now.size(), false);
    if (!thenDigests.isEmpty()) {
        QMultiHash<quint64, size_t> nowByDigest;
        for (size_t j = now.size(); j-- > 0;)
            nowByDigest.insert(SceneRekey::digestOf(now[j], nowText), j);
        for (const SceneKey &key : then) {
            const auto digest = thenDigests.constFind(key);
            if (digest == thenDigests.cend())
                continue;
            const auto [first, last] = nowByDigest.equal_range(*digest);
            for (auto it = first; it != last; ++it) {
                if (!taken[it.value()]) {
                    taken[it.value()] = true;
                    keys.insert(key, now[it.value()].key);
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
    std::vector<const Sketch *> sketches;
    for (const SceneKey &key : then) {
        if (keys.contains(key))
            continue;
        before.push_back({key, {}});
        const auto sketch = thenSketches.constFind(key);
        sketches.push_back(sketch == thenSketches.cend() ? nullptr : &*sketch);
    }
    std::vector<SceneIdentity> rest;
    for (size_t j = 0; j < now.size(); ++j) {
        if (!taken[j])
            rest.push_back(now[j]);
    }

    // An edited scene is the one most like it; heading order only decides between equals.
    Pairs pairs;
    if (std::any_of(sketches.begin(), sketches.end(), [](const auto *sketch) { return sketch != nullptr; }))
        pairs = SceneLikeness::pairMostAlike(likenessCandidates(before, sketches, rest, nowText),
                                             SceneRekey::pairedByHeadings(before, rest));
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
