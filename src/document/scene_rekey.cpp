// Pairing the scenes of two versions of a script and renaming the records that point at them.
#include "document/scene_rekey.h"

#include "core/fountain_parser.h"
#include "core/line_break.h"
#include "core/text.h"

#include <QSet>

#include <algorithm>
#include <cstring>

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
    return scenesOf(FountainParser::parseBody(text), text.size());
}

std::vector<SceneIdentity> scenesOf(const ParsedFountain &parsed, qsizetype textLength)
{
    // The keys exactly as `SceneKey::keysForScenes` gives them for the breakdowns of this text,
    // counted here without building the breakdowns: this runs on every keystroke.
    QHash<SceneKey, qint64> seen;
    std::vector<SceneIdentity> scenes;
    for (const FountainElement &element : parsed.elements) {
        if (element.type != FountainElementType::sceneHeading)
            continue;
        SceneKey key{element.text, element.sceneNumber, 0};
        qint64 &count = seen[key];
        key.occurrence = count++;
        const QString number = element.sceneNumber ? text::trimmed(*element.sceneNumber) : QString();
        SceneIdentity scene{std::move(key), number.isEmpty() ? QString::number(scenes.size() + 1) : number};
        scene.start = element.sourceRange ? element.sourceRange->start : (scenes.empty() ? 0 : scenes.back().end);
        if (!scenes.empty())
            scenes.back().end = scene.start;
        scene.end = textLength;
        scenes.push_back(std::move(scene));
    }
    return scenes;
}

namespace {

/// Lists the name changes of paired scenes. A register name that two pairs would move in
/// different directions stays where it is.
Moves movesOfPairs(const std::vector<SceneIdentity> &before, const std::vector<SceneIdentity> &after,
                   const Pairs &pairs)
{
    Moves moves;
    QHash<QString, QString> refTargets;
    QSet<QString> ambiguousRefs;
    for (const auto &[i, j] : pairs) {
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

/// FNV-1a over the UTF-16 code units, kept to 48 bits: the same in every run, and a negative
/// occurrence built from it stays a whole number that JSON holds exactly.
quint64 digestOf(QStringView text)
{
    quint64 hash = 14695981039346656037ull;
    for (const QChar c : text) {
        hash ^= c.unicode();
        hash *= 1099511628211ull;
    }
    return hash & ((quint64(1) << 48) - 1);
}

quint64 digestOf(const SceneIdentity &scene, QStringView text)
{
    return digestOf(text.mid(scene.start, scene.end - scene.start).trimmed());
}

/// The key the records of a deleted scene with this digest are set aside under, the `probe`-th
/// when earlier ones are taken.
SceneKey deletedKey(const SceneKey &key, quint64 digest, qint64 probe)
{
    return SceneKey{key.heading, key.sceneNumber, -1 - qint64(digest) - probe};
}

} // namespace

Moves between(const std::vector<SceneIdentity> &before, const std::vector<SceneIdentity> &after)
{
    return movesOfPairs(before, after, pairedScenes(before, after));
}

Span spanBetween(QStringView before, QStringView after)
{
    // Called on every keystroke over the whole script: whole blocks are compared with memcmp
    // first, and only the block that differs character by character.
    constexpr qsizetype block = 256;
    const qsizetype shorter = std::min(before.size(), after.size());
    const char16_t *a = before.utf16();
    const char16_t *b = after.utf16();
    qsizetype prefix = 0;
    while (prefix + block <= shorter && std::memcmp(a + prefix, b + prefix, block * sizeof(char16_t)) == 0)
        prefix += block;
    while (prefix < shorter && a[prefix] == b[prefix])
        ++prefix;
    const char16_t *aEnd = a + before.size();
    const char16_t *bEnd = b + after.size();
    const qsizetype room = shorter - prefix;
    qsizetype suffix = 0;
    while (suffix + block <= room
           && std::memcmp(aEnd - suffix - block, bEnd - suffix - block, block * sizeof(char16_t)) == 0)
        suffix += block;
    while (suffix < room && aEnd[-1 - suffix] == bEnd[-1 - suffix])
        ++suffix;
    return Span{prefix, before.size() - prefix - suffix, after.size() - prefix - suffix};
}

namespace {

/// Marks that can change how lines far from the edit read: boneyards and notes.
bool reachesOtherLines(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return isLineBreak(c) || c == u'/' || c == u'*' || c == u'[' || c == u']';
    });
}

/// The line of `text` around [from, to): from the break before `from` to the break at or after `to`.
std::pair<qsizetype, qsizetype> lineAround(QStringView text, qsizetype from, qsizetype to)
{
    qsizetype start = from;
    while (start > 0 && !isLineBreak(text[start - 1]))
        --start;
    qsizetype end = to;
    while (end < text.size() && !isLineBreak(text[end]))
        ++end;
    return {start, end};
}

bool isHeadingOrBlank(QStringView line)
{
    return line.trimmed().isEmpty() || FountainParser::isSceneHeadingLine(line);
}

/// Whether the line next to [start, end) of `text` (the one above when `above`) is a heading.
bool neighbourIsHeading(QStringView text, qsizetype start, qsizetype end, bool above)
{
    if (above) {
        if (start == 0)
            return false;
        qsizetype lineEnd = start - 1;
        if (text[lineEnd] == u'\n' && lineEnd > 0 && text[lineEnd - 1] == u'\r')
            --lineEnd;
        const auto [from, to] = lineAround(text, lineEnd, lineEnd);
        return FountainParser::isSceneHeadingLine(text.mid(from, to - from));
    }
    if (end >= text.size())
        return false;
    qsizetype lineStart = end + 1;
    if (text[end] == u'\r' && lineStart < text.size() && text[lineStart] == u'\n')
        ++lineStart;
    const auto [from, to] = lineAround(text, lineStart, lineStart);
    return FountainParser::isSceneHeadingLine(text.mid(from, to - from));
}

} // namespace

bool leavesHeadingsAlone(QStringView before, QStringView after, const Span &edit)
{
    if (reachesOtherLines(before.mid(edit.from, edit.removed)) || reachesOtherLines(after.mid(edit.from, edit.inserted)))
        return false;
    const auto [oldStart, oldEnd] = lineAround(before, edit.from, edit.from + edit.removed);
    const auto [newStart, newEnd] = lineAround(after, edit.from, edit.from + edit.inserted);
    if (isHeadingOrBlank(before.mid(oldStart, oldEnd - oldStart)) || isHeadingOrBlank(after.mid(newStart, newEnd - newStart)))
        return false;
    return !neighbourIsHeading(before, oldStart, oldEnd, true) && !neighbourIsHeading(before, oldStart, oldEnd, false);
}

Moves acrossEdit(const std::vector<SceneIdentity> &before, QStringView beforeText,
                 const std::vector<SceneIdentity> &after, QStringView afterText, const Span &edit)
{
    const qsizetype editEnd = edit.from + edit.removed;
    const qsizetype shift = edit.inserted - edit.removed;
    constexpr size_t none = size_t(-1);
    std::vector<size_t> partner(before.size(), none);
    std::vector<bool> taken(after.size(), false);
    QHash<qsizetype, size_t> afterAt;
    afterAt.reserve(qsizetype(after.size()));
    for (size_t j = 0; j < after.size(); ++j)
        afterAt.insert(after[j].start, j);

    const auto pair = [&](size_t i, size_t j) {
        partner[i] = j;
        taken[j] = true;
    };
    // Where the heading's first character went, unless the edit replaced it.
    const auto shifted = [&](qsizetype start) -> std::optional<qsizetype> {
        if (start < edit.from)
            return start;
        if (start >= editEnd)
            return start + shift;
        return std::nullopt;
    };
    const auto pairShifted = [&](size_t i) {
        if (const auto place = shifted(before[i].start)) {
            const auto found = afterAt.constFind(*place);
            if (found != afterAt.cend() && !taken[*found])
                pair(i, *found);
        }
    };
    // Text put in at a scene's end (before the next heading) is the scene's; text put in before
    // its heading is the scene above's.
    const auto touched = [&](const SceneIdentity &scene) {
        if (edit.removed == 0)
            return scene.start < edit.from && edit.from <= scene.end;
        return scene.start < editEnd && edit.from <= scene.end;
    };

    std::vector<size_t> touchedBefore;
    for (size_t i = 0; i < before.size(); ++i) {
        if (touched(before[i]))
            touchedBefore.push_back(i);
        else
            pairShifted(i);
    }

    if (!touchedBefore.empty()) {
        // A touched scene whose whole text is still there, wherever the edit put it.
        QMultiHash<quint64, size_t> untakenByDigest;
        for (size_t j = after.size(); j-- > 0;) {
            if (!taken[j])
                untakenByDigest.insert(digestOf(after[j], afterText), j);
        }
        for (const size_t i : touchedBefore) {
            const quint64 digest = digestOf(before[i], beforeText);
            const auto [first, last] = untakenByDigest.equal_range(digest);
            for (auto it = first; it != last; ++it) {
                const size_t j = it.value();
                if (!taken[j] && after[j].key.heading == before[i].key.heading
                    && after[j].key.sceneNumber == before[i].key.sceneNumber) {
                    pair(i, j);
                    break;
                }
            }
        }
        for (const size_t i : touchedBefore) {
            if (partner[i] == none)
                pairShifted(i);
        }
        // A heading typed over from its first character stays its scene's heading.
        for (const size_t i : touchedBefore) {
            if (partner[i] != none || before[i].start != edit.from)
                continue;
            const auto found = afterAt.constFind(edit.from);
            if (found != afterAt.cend() && !taken[*found])
                pair(i, *found);
        }
        // Whatever is left inside the edited span pairs by equal headings, in order.
        std::vector<SceneIdentity> leftBefore;
        std::vector<size_t> leftBeforeIndex;
        for (const size_t i : touchedBefore) {
            if (partner[i] == none && before[i].start >= edit.from && before[i].start <= editEnd) {
                leftBefore.push_back(before[i]);
                leftBeforeIndex.push_back(i);
            }
        }
        std::vector<SceneIdentity> leftAfter;
        std::vector<size_t> leftAfterIndex;
        for (size_t j = 0; j < after.size() && !leftBefore.empty(); ++j) {
            if (!taken[j] && after[j].start >= edit.from && after[j].start <= edit.from + edit.inserted) {
                leftAfter.push_back(after[j]);
                leftAfterIndex.push_back(j);
            }
        }
        if (!leftBefore.empty() && !leftAfter.empty()) {
            for (const auto &[i, j] : pairedScenes(leftBefore, leftAfter))
                pair(leftBeforeIndex[i], leftAfterIndex[j]);
        }
    }

    Pairs pairs;
    for (size_t i = 0; i < before.size(); ++i) {
        if (partner[i] != none)
            pairs.emplace_back(i, partner[i]);
    }
    Moves moves = movesOfPairs(before, after, pairs);
    QSet<QString> pairedRefs;
    for (const auto &[i, j] : pairs)
        pairedRefs.insert(before[i].registerRef);
    for (size_t i = 0; i < before.size(); ++i) {
        if (partner[i] != none)
            continue;
        moves.deleted.append({before[i].key, before[i].registerRef, digestOf(before[i], beforeText)});
        // A register name that a kept scene still answers to is that scene's.
        if (!pairedRefs.contains(before[i].registerRef))
            moves.registerRefs.insert(before[i].registerRef, deletedRegisterRef(before[i].registerRef));
    }
    for (size_t j = 0; j < after.size(); ++j) {
        if (!taken[j])
            moves.added.append({after[j].key, after[j].registerRef, digestOf(after[j], afterText)});
    }
    return moves;
}

QHash<SceneKey, SceneKey> keysSince(const QList<SceneKey> &then, const std::vector<SceneIdentity> &now)
{
    std::vector<SceneIdentity> before;
    before.reserve(size_t(then.size()));
    for (const SceneKey &key : then)
        before.push_back({key, {}});
    std::vector<bool> paired(before.size(), false);
    QHash<SceneKey, SceneKey> keys;
    for (const auto &[i, j] : pairedScenes(before, now)) {
        paired[i] = true;
        keys.insert(before[i].key, now[j].key);
    }
    for (size_t i = 0; i < before.size(); ++i) {
        if (!paired[i])
            keys.insert(before[i].key, deletedKey(before[i].key, 0, 0));
    }
    return keys;
}

QString deletedRegisterRef(const QString &ref)
{
    return ref + QStringLiteral(" (deleted)");
}

TolvexDocument moved(TolvexDocument document, const Moves &moves)
{
    if (moves.isEmpty())
        return document;
    QHash<SceneKey, SceneKey> keys = moves.keys;
    if (!moves.deleted.isEmpty() || !moves.added.isEmpty()) {
        QSet<SceneKey> held;
        for (auto it = document.breakdownOverrides.cbegin(); it != document.breakdownOverrides.cend(); ++it)
            held.insert(it.key());
        for (auto it = document.shotList.entriesByScene.cbegin(); it != document.shotList.entriesByScene.cend(); ++it)
            held.insert(it.key());
        for (const ShootDay &day : std::as_const(document.schedule.days)) {
            for (const SceneKey &ref : day.sceneRefs)
                held.insert(ref);
        }
        for (const ReviewComment &comment : std::as_const(document.comments.items)) {
            if (comment.sceneKey)
                held.insert(*comment.sceneKey);
        }
        // An added scene with the text of a scene deleted earlier takes its records back.
        for (const SceneText &scene : moves.added) {
            const SceneKey setAside = deletedKey(scene.key, scene.digest, 0);
            if (held.contains(setAside))
                keys.insert(setAside, scene.key);
        }
        for (const SceneText &scene : moves.deleted) {
            if (!held.contains(scene.key))
                continue;
            qint64 probe = 0;
            while (held.contains(deletedKey(scene.key, scene.digest, probe)))
                ++probe;
            const SceneKey setAside = deletedKey(scene.key, scene.digest, probe);
            held.insert(setAside);
            keys.insert(scene.key, setAside);
        }
    }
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
    const Moves moves = acrossEdit(scenesOf(beforeText), beforeText, scenesOf(after.text), after.text,
                                   spanBetween(beforeText, after.text));
    return moved(std::move(after), moves);
}

} // namespace tolvex::SceneRekey
