// Pairing the scenes of two versions of a script and renaming the records that point at them.
#include "document/scene_rekey.h"

#include "core/fountain_parser.h"
#include "core/text.h"
#include "production/scene_breakdown.h"

#include <QSet>

#include <algorithm>

namespace tolvex::SceneRekey {

namespace {

/// Above this many cells the changed middle of two scripts is not paired scene by scene; the
/// scenes around it still are.
constexpr qint64 maxPairingCells = 16'000'000;

using Pairs = std::vector<std::pair<size_t, size_t>>;

/// The longest chain of equal headings, found after the common start and end are set aside.
Pairs pairedScenes(const std::vector<SceneIdentity> &before, const std::vector<SceneIdentity> &after)
{
    Pairs pairs;
    const auto same = [&](size_t i, size_t j) { return before[i].key.heading == after[j].key.heading; };
    size_t start = 0;
    while (start < before.size() && start < after.size() && same(start, start)) {
        pairs.emplace_back(start, start);
        ++start;
    }
    size_t endBefore = before.size();
    size_t endAfter = after.size();
    Pairs tail;
    while (endBefore > start && endAfter > start && same(endBefore - 1, endAfter - 1)) {
        --endBefore;
        --endAfter;
        tail.emplace_back(endBefore, endAfter);
    }

    const size_t rows = endBefore - start;
    const size_t columns = endAfter - start;
    if (rows > 0 && columns > 0 && qint64(rows) * qint64(columns) <= maxPairingCells) {
        // lengths[i][j]: the longest chain within before[start + i ..] and after[start + j ..].
        std::vector<quint32> lengths((rows + 1) * (columns + 1), 0);
        const auto at = [&](size_t i, size_t j) -> quint32 & { return lengths[i * (columns + 1) + j]; };
        for (size_t i = rows; i-- > 0;) {
            for (size_t j = columns; j-- > 0;)
                at(i, j) = same(start + i, start + j) ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
        }
        size_t i = 0;
        size_t j = 0;
        while (i < rows && j < columns) {
            if (same(start + i, start + j)) {
                pairs.emplace_back(start + i, start + j);
                ++i;
                ++j;
            } else if (at(i + 1, j) >= at(i, j + 1)) {
                ++i;
            } else {
                ++j;
            }
        }
    }
    pairs.insert(pairs.end(), tail.rbegin(), tail.rend());
    return pairs;
}

template <typename Map>
Map withMovedKeys(const Map &map, const QHash<SceneKey, SceneKey> &moves)
{
    // Records that stay go in first, so a record moved onto their key replaces them.
    Map result;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (!moves.contains(it.key()))
            result.insert(it.key(), it.value());
    }
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (const auto target = moves.constFind(it.key()); target != moves.cend())
            result.insert(*target, it.value());
    }
    return result;
}

void moveRefs(QStringList &refs, const QHash<QString, QString> &moves)
{
    for (QString &ref : refs)
        ref = moves.value(ref, ref);
}

} // namespace

std::vector<SceneIdentity> scenesOf(const QString &text)
{
    const ParsedFountain parsed = FountainParser::parseBody(text);
    std::vector<SceneBreakdown> headings;
    std::vector<SceneIdentity> scenes;
    for (const FountainElement &element : parsed.elements) {
        if (element.type != FountainElementType::sceneHeading)
            continue;
        SceneBreakdown heading;
        heading.heading = element.text;
        heading.sceneNumber = element.sceneNumber;
        headings.push_back(std::move(heading));
        const QString number = element.sceneNumber ? text::trimmed(*element.sceneNumber) : QString();
        scenes.push_back({{}, number.isEmpty() ? QString::number(scenes.size() + 1) : number});
    }
    // The keys exactly as the breakdowns of this text get them.
    const QList<SceneKey> keys = SceneKey::keysForScenes(headings);
    for (size_t i = 0; i < scenes.size(); ++i)
        scenes[i].key = keys[qsizetype(i)];
    return scenes;
}

Moves between(const std::vector<SceneIdentity> &before, const std::vector<SceneIdentity> &after)
{
    Moves moves;
    QHash<QString, QString> refTargets;
    QSet<QString> ambiguousRefs;
    for (const auto &[i, j] : pairedScenes(before, after)) {
        const SceneIdentity &from = before[i];
        const SceneIdentity &to = after[j];
        if (!(from.key == to.key))
            moves.keys.insert(from.key, to.key);
        const auto known = refTargets.constFind(from.registerRef);
        if (known == refTargets.cend())
            refTargets.insert(from.registerRef, to.registerRef);
        else if (*known != to.registerRef)
            ambiguousRefs.insert(from.registerRef);
    }
    for (auto it = refTargets.cbegin(); it != refTargets.cend(); ++it) {
        if (it.key() != it.value() && !ambiguousRefs.contains(it.key()))
            moves.registerRefs.insert(it.key(), it.value());
    }
    return moves;
}

TolvexDocument moved(TolvexDocument document, const Moves &moves)
{
    if (moves.isEmpty())
        return document;
    const QHash<SceneKey, SceneKey> &keys = moves.keys;
    if (!keys.isEmpty()) {
        document.breakdownOverrides = withMovedKeys(document.breakdownOverrides, keys);
        document.shotList.entriesByScene = withMovedKeys(document.shotList.entriesByScene, keys);
        for (ShootDay &day : document.schedule.days) {
            for (SceneKey &ref : day.sceneRefs)
                ref = keys.value(ref, ref);
        }
        for (ReviewComment &comment : document.comments.items) {
            if (comment.sceneKey)
                comment.sceneKey = keys.value(*comment.sceneKey, *comment.sceneKey);
        }
    }
    const QHash<QString, QString> &refs = moves.registerRefs;
    if (!refs.isEmpty()) {
        for (MusicCue &cue : document.musicCues.cues)
            moveRefs(cue.sceneRefs, refs);
        for (BackgroundBucket &bucket : document.background.buckets)
            moveRefs(bucket.sceneRefs, refs);
        for (ProductionFlag &flag : document.productionFlags.flags)
            moveRefs(flag.sceneRefs, refs);
    }
    return document;
}

TolvexDocument following(const QString &beforeText, TolvexDocument after)
{
    if (beforeText == after.text)
        return after;
    return moved(std::move(after), between(scenesOf(beforeText), scenesOf(after.text)));
}

} // namespace tolvex::SceneRekey
