// Pairing the scenes of two versions of a script and renaming the records that point at them.
#include "document/scene_rekey.h"

#include "core/fountain_parser.h"
#include "core/line_break.h"
#include "core/text.h"

#include <QSet>

#include <algorithm>
#include <cstring>
#include <map>

namespace tolvex::SceneRekey {

namespace {

/// Above this many cells the changed middle of two scripts is not paired scene by scene; the
/// scenes around it still are.
constexpr qint64 maxPairingCells = 16'000'000;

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

// The longest chain is found after the common start and end are set aside.
Pairs pairedByHeadings(const std::vector<SceneIdentity> &before, const std::vector<SceneIdentity> &after)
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

} // namespace

SceneKey deletedKey(const SceneKey &key, quint64 digest, qint64 probe)
{
    return SceneKey{key.heading, key.sceneNumber, -1 - qint64(digest) - probe};
}

quint64 digestOf(const SceneIdentity &scene, QStringView text)
{
    return digestOf(text.mid(scene.start, scene.end - scene.start).trimmed());
}

Moves between(const std::vector<SceneIdentity> &before, const std::vector<SceneIdentity> &after)
{
    return movesOfPairs(before, after, pairedByHeadings(before, after));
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

Span spanBetween(QStringView before, QStringView after, const Span &within)
{
    // Outside `within` the texts are the same: the search for the first and the last difference
    // starts at its ends rather than at the ends of the texts.
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype prefix = std::clamp<qsizetype>(within.from, 0, shorter);
    while (prefix < shorter && before[prefix] == after[prefix])
        ++prefix;
    const qsizetype room = shorter - prefix;
    qsizetype suffix = std::clamp<qsizetype>(before.size() - within.from - within.removed, 0, room);
    while (suffix < room && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    return Span{prefix, before.size() - prefix - suffix, after.size() - prefix - suffix};
}

Span widened(const Span &span, const Span &edit)
{
    // `span` stands in the text as its `inserted` characters; whatever lies after it there lies
    // after it in the text it came from, shifted by what it added.
    const qsizetype from = std::min(span.from, edit.from);
    const qsizetype end = std::max(span.from + span.inserted, edit.from + edit.removed);
    const qsizetype endBefore = end - (span.inserted - span.removed);
    return Span{from, endBefore - from, end + edit.inserted - edit.removed - from};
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

/// A heading here is a line that reads as one in some script, whatever case the script writes
/// its headings in: that takes in every heading the parse reads before the edit and after it,
/// and an edit changes that case only through such a line. A heading word before prose ("Int.
/// affairs called twice.") in a script in capitals costs no more than a look at the scenes.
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

namespace {

/// Where a point of the text before some edits stands after them.
struct MappedPoint
{
    qsizetype at = 0;
    /// An edit took away the character at the point: it stands where that edit starts.
    bool collapsed = false;
    /// The line the point was on is still a line of its own: no edit took away its line break.
    bool lineKept = true;
};

/// Follows points of a text through edits in order: text put in right at a point goes in front
/// of it, so a point stays with the character it was at.
class EditMap
{
public:
    EditMap(const std::vector<Span> &edits, QStringView before, QStringView after)
        : m_edits(edits), m_before(before), m_after(after)
    {
        m_shiftBefore.reserve(edits.size() + 1);
        qsizetype shift = 0;
        for (const Span &edit : edits) {
            m_shiftBefore.push_back(shift);
            shift += edit.inserted - edit.removed;
        }
        m_shiftBefore.push_back(shift);
    }

    /// The first edit that ends after `position` (an insertion right at it ends at it).
    [[nodiscard]] size_t firstEndingAfter(qsizetype position) const
    {
        const auto it = std::partition_point(m_edits.begin(), m_edits.end(),
                                             [position](const Span &edit) { return edit.from + edit.removed <= position; });
        return size_t(it - m_edits.begin());
    }

    [[nodiscard]] MappedPoint map(qsizetype position) const
    {
        const size_t k = firstEndingAfter(position);
        if (k < m_edits.size() && m_edits[k].from > position && insertsRightAt(m_edits[k], k, position))
            return {position + m_shiftBefore[k + 1], false, true};
        if (k == m_edits.size() || m_edits[k].from > position)
            return {position + m_shiftBefore[k], false, true};
        const Span &edit = m_edits[k];
        const QStringView rest = m_before.sliced(position, edit.from + edit.removed - position);
        const bool lineKept = std::none_of(rest.begin(), rest.end(), [](QChar c) { return isLineBreak(c); });
        return {edit.from + m_shiftBefore[k], true, lineKept};
    }

    /// Whether the edits reach into [start, end]: text put in at `end` belongs to the scene,
    /// text put in at `start` to the one above.
    [[nodiscard]] bool touches(qsizetype start, qsizetype end) const
    {
        const size_t k = firstEndingAfter(start);
        return k < m_edits.size() && m_edits[k].from <= end;
    }

    /// Whether `position` of the text before lies within the stretch the edits span.
    [[nodiscard]] bool spansBefore(qsizetype position) const
    {
        return !m_edits.empty() && position >= m_edits.front().from
            && position <= m_edits.back().from + m_edits.back().removed;
    }
    /// The same for a position of the text after.
    [[nodiscard]] bool spansAfter(qsizetype position) const
    {
        if (m_edits.empty())
            return false;
        const Span &last = m_edits.back();
        return position >= m_edits.front().from
            && position <= last.from + m_shiftBefore[m_edits.size() - 1] + last.inserted;
    }

private:
    /// Whether `edit` (the `k`-th), which puts text in a little after `position`, may as well
    /// have put it in right at `position`: a texts' comparison finds text typed in front of
    /// "INT. KITCHEN" that ends in "INT. " after the kitchen's "INT. ", where its first
    /// difference is.
    [[nodiscard]] bool insertsRightAt(const Span &edit, size_t k, qsizetype position) const
    {
        constexpr qsizetype mostSlid = 64;
        if (edit.removed != 0 || edit.inserted == 0 || edit.from - position > mostSlid || m_after.isEmpty())
            return false;
        // Slide the insertion back one character at a time while the text stays the same.
        QString inserted = m_after.mid(edit.from + m_shiftBefore[k], edit.inserted).toString();
        for (qsizetype at = edit.from; at > position; --at) {
            if (m_before[at - 1] != inserted.back() || isLineBreak(m_before[at - 1]))
                return false;
            inserted.prepend(inserted.back());
            inserted.chop(1);
        }
        return true;
    }

    const std::vector<Span> &m_edits;
    QStringView m_before;
    QStringView m_after;
    std::vector<qsizetype> m_shiftBefore;
};

/// The scene of `scenes` whose heading line holds `position` of `text`, if any.
std::optional<size_t> sceneOnLine(const std::vector<SceneIdentity> &scenes, QStringView text, qsizetype position)
{
    const auto it = std::partition_point(scenes.begin(), scenes.end(),
                                         [position](const SceneIdentity &scene) { return scene.start <= position; });
    if (it == scenes.begin())
        return std::nullopt;
    const size_t j = size_t(it - scenes.begin()) - 1;
    qsizetype lineEnd = scenes[j].start;
    while (lineEnd < text.size() && lineEnd < position && !isLineBreak(text[lineEnd]))
        ++lineEnd;
    if (lineEnd < position)
        return std::nullopt;
    return j;
}

/// Orphans kept at most: enough for the headings one person has in hand at a time.
constexpr qsizetype maxOrphans = 32;

} // namespace

Moves acrossEdit(const std::vector<SceneIdentity> &before, QStringView beforeText,
                 const std::vector<SceneIdentity> &after, QStringView afterText, const Span &edit, const Lines &lines)
{
    return acrossEdit(before, beforeText, after, afterText, std::vector<Span>{edit}, lines);
}

Moves acrossEdit(const std::vector<SceneIdentity> &before, QStringView beforeText,
                 const std::vector<SceneIdentity> &after, QStringView afterText, const std::vector<Span> &edits,
                 const Lines &lines)
{
    const EditMap map(edits, beforeText, afterText);
    constexpr size_t none = size_t(-1);
    std::vector<size_t> partner(before.size(), none);
    std::vector<bool> taken(after.size(), false);
    const bool anchored = lines.anchors.size() == before.size();
    std::vector<MappedPoint> points;
    points.reserve(before.size());
    for (size_t i = 0; i < before.size(); ++i)
        points.push_back(map.map(anchored ? lines.anchors[i] : before[i].start));

    const auto pair = [&](size_t i, size_t j) {
        partner[i] = j;
        taken[j] = true;
    };
    // The scene whose heading line holds the scene's point now.
    const auto pairByPoint = [&](size_t i) {
        if (const auto j = sceneOnLine(after, afterText, points[i].at); j && !taken[*j])
            pair(i, *j);
    };

    std::vector<size_t> touchedBefore;
    for (size_t i = 0; i < before.size(); ++i) {
        if (map.touches(before[i].start, before[i].end))
            touchedBefore.push_back(i);
        else
            pairByPoint(i);
    }

    if (!touchedBefore.empty()) {
        // A touched scene whose whole text is still there, wherever the edit put it. Only
        // texts as long as one on the other side can be it: a keystroke in the longest scene of
        // a script changes its length, and its text is not read through for a fingerprint twice.
        const auto trimmedLength = [](const SceneIdentity &scene, QStringView text) {
            return text.mid(scene.start, scene.end - scene.start).trimmed().size();
        };
        QSet<qsizetype> touchedLengths;
        for (const size_t i : touchedBefore)
            touchedLengths.insert(trimmedLength(before[i], beforeText));
        QSet<qsizetype> untakenLengths;
        QMultiHash<quint64, size_t> untakenByDigest;
        for (size_t j = after.size(); j-- > 0;) {
            if (taken[j])
                continue;
            const qsizetype length = trimmedLength(after[j], afterText);
            if (!touchedLengths.contains(length))
                continue;
            untakenLengths.insert(length);
            untakenByDigest.insert(digestOf(after[j], afterText), j);
        }
        for (const size_t i : touchedBefore) {
            if (!untakenLengths.contains(trimmedLength(before[i], beforeText)))
                continue;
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
        // The heading line itself edited, or text typed in front of it: the point is still on it.
        for (const size_t i : touchedBefore) {
            if (partner[i] == none && !points[i].collapsed)
                pairByPoint(i);
        }
        // A heading typed over on its own line stays its scene's heading, as long as the rest of
        // the scene is as it was: a scene written in place of another is another scene.
        const auto bodyUntouched = [&](const SceneIdentity &scene) {
            qsizetype lineEnd = scene.start;
            while (lineEnd < scene.end && !isLineBreak(beforeText[lineEnd]))
                ++lineEnd;
            return !map.touches(lineEnd, scene.end);
        };
        for (const size_t i : touchedBefore) {
            if (partner[i] == none && points[i].collapsed && points[i].lineKept && bodyUntouched(before[i]))
                pairByPoint(i);
        }
        // Whatever is left inside the edited stretch pairs by equal headings, in order.
        std::vector<SceneIdentity> leftBefore;
        std::vector<size_t> leftBeforeIndex;
        for (const size_t i : touchedBefore) {
            if (partner[i] == none && map.spansBefore(before[i].start)) {
                leftBefore.push_back(before[i]);
                leftBeforeIndex.push_back(i);
            }
        }
        std::vector<SceneIdentity> leftAfter;
        std::vector<size_t> leftAfterIndex;
        for (size_t j = 0; j < after.size() && !leftBefore.empty(); ++j) {
            if (!taken[j] && map.spansAfter(after[j].start)) {
                leftAfter.push_back(after[j]);
                leftAfterIndex.push_back(j);
            }
        }
        if (!leftBefore.empty() && !leftAfter.empty()) {
            for (const auto &[i, j] : pairedByHeadings(leftBefore, leftAfter))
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

    // The heading lines after the edit: a scene keeps its point while the point is on its line.
    moves.lines.anchors.reserve(after.size());
    for (const SceneIdentity &scene : after)
        moves.lines.anchors.push_back(scene.start);
    for (const auto &[i, j] : pairs) {
        if (!points[i].collapsed && sceneOnLine(after, afterText, points[i].at) == j)
            moves.lines.anchors[j] = points[i].at;
    }
    const auto sceneText = [](const SceneIdentity &scene, QStringView text) {
        return SceneText{scene.key, scene.registerRef, digestOf(scene, text)};
    };
    // A line that lost its heading earlier and reads as one again takes its scene back.
    for (const Orphan &orphan : lines.orphans) {
        const MappedPoint point = map.map(orphan.at);
        if (point.collapsed && !point.lineKept)
            continue;
        const std::optional<size_t> j = sceneOnLine(after, afterText, point.at);
        if (!j) {
            moves.lines.orphans.append({point.at, orphan.scene});
            continue;
        }
        if (taken[*j])
            continue;
        taken[*j] = true;
        moves.reclaimed.append({orphan.scene, sceneText(after[*j], afterText)});
        moves.lines.anchors[*j] = point.at;
    }

    for (size_t i = 0; i < before.size(); ++i) {
        if (partner[i] != none)
            continue;
        const SceneText deleted = sceneText(before[i], beforeText);
        moves.deleted.append(deleted);
        // A register name that a kept scene still answers to is that scene's.
        if (!pairedRefs.contains(before[i].registerRef))
            moves.registerRefs.insert(before[i].registerRef, deletedRegisterRef(before[i].registerRef));
        // Its heading line is still there, reading as no heading: it may read as one again.
        const MappedPoint &point = points[i];
        if ((!point.collapsed || point.lineKept) && !sceneOnLine(after, afterText, point.at))
            moves.lines.orphans.append({point.at, deleted});
    }
    if (moves.lines.orphans.size() > maxOrphans)
        moves.lines.orphans.remove(0, moves.lines.orphans.size() - maxOrphans);
    for (size_t j = 0; j < after.size(); ++j) {
        if (!taken[j])
            moves.added.append(sceneText(after[j], afterText));
    }
    // Only an edit that leaves more scenes than it kept reads a kept scene through: keystrokes
    // inside a scene never do.
    if (after.size() > pairs.size()) {
        for (const auto &[i, j] : pairs) {
            if (!map.touches(before[i].start, before[i].end))
                continue;
            SceneText now = sceneText(after[j], afterText);
            if (now.digest != digestOf(before[i], beforeText))
                moves.rewritten.append({before[i].key, std::move(now)});
        }
    }
    return moves;
}

Lines linesAfter(Lines lines, QStringView before, const Span &edit)
{
    const std::vector<Span> edits{edit};
    const EditMap map(edits, before, {});
    const auto moved = [&map](qsizetype at) {
        const MappedPoint point = map.map(at);
        return point.at;
    };
    for (qsizetype &anchor : lines.anchors)
        anchor = moved(anchor);
    for (Orphan &orphan : lines.orphans)
        orphan.at = moved(orphan.at);
    return lines;
}

QSet<SceneKey> setAsideKeys(const TolvexDocument &document)
{
    QSet<SceneKey> keys;
    const auto add = [&keys](const SceneKey &key) {
        if (key.isOfDeletedScene())
            keys.insert(key);
    };
    for (auto it = document.breakdownOverrides.cbegin(); it != document.breakdownOverrides.cend(); ++it)
        add(it.key());
    for (auto it = document.shotList.entriesByScene.cbegin(); it != document.shotList.entriesByScene.cend(); ++it)
        add(it.key());
    for (const ShootDay &day : document.schedule.days) {
        for (const SceneKey &ref : day.sceneRefs)
            add(ref);
    }
    for (const ReviewComment &comment : document.comments.items) {
        if (comment.sceneKey)
            add(*comment.sceneKey);
    }
    return keys;
}
QString deletedRegisterRef(const QString &ref)
{
    return ref + QStringLiteral(" (deleted)");
}

namespace {

/// Calls `visit(id, sceneRefs)` for every record of the three registers.
template <typename Visit>
void forEachRegisterRecord(TolvexDocument &document, Visit &&visit)
{
    for (MusicCue &cue : document.musicCues.cues)
        visit(cue.id, cue.sceneRefs);
    for (BackgroundBucket &bucket : document.background.buckets)
        visit(bucket.id, bucket.sceneRefs);
    for (ProductionFlag &flag : document.productionFlags.flags)
        visit(flag.id, flag.sceneRefs);
}

/// Remembers which records the deletion of `scene` marks, before the marks are made.
void rememberMarks(TolvexDocument &document, const Moves &moves, QList<MarkedLinks> &marked)
{
    for (const SceneText &scene : moves.deleted) {
        const auto target = moves.registerRefs.constFind(scene.registerRef);
        if (target == moves.registerRefs.cend() || *target != deletedRegisterRef(scene.registerRef))
            continue;
        MarkedLinks links{scene, *target, {}};
        forEachRegisterRecord(document, [&](const QUuid &id, const QStringList &refs) {
            if (refs.contains(scene.registerRef))
                links.records.insert(id);
        });
        if (!links.records.isEmpty())
            marked.append(std::move(links));
    }
}

/// Gives the links marked with the deletion of `deleted` back to `now`, the scene put back.
void unmark(TolvexDocument &document, const SceneText &deleted, const SceneText &now, QList<MarkedLinks> &marked)
{
    // The latest deletion of that text first: the one most likely taken back.
    for (qsizetype m = marked.size(); m-- > 0;) {
        const MarkedLinks &links = marked[m];
        if (links.scene.digest != deleted.digest || links.scene.key.heading != deleted.key.heading)
            continue;
        forEachRegisterRecord(document, [&](const QUuid &id, QStringList &refs) {
            if (!links.records.contains(id))
                return;
            const qsizetype at = refs.indexOf(links.ref);
            if (at >= 0 && !refs.contains(now.registerRef))
                refs[at] = now.registerRef;
            else if (at >= 0)
                refs.removeAt(at);
        });
        marked.removeAt(m);
        return;
    }
}

/// Leaves out the marks no record holds any more (a link taken out by hand, a record deleted),
/// so that the list kept with the document does not grow with every cut.
void forgetStaleMarks(TolvexDocument &document)
{
    if (document.markedLinks.isEmpty())
        return;
    QSet<std::pair<QUuid, QString>> held;
    forEachRegisterRecord(document, [&held](const QUuid &id, const QStringList &refs) {
        for (const QString &ref : refs)
            held.insert({id, ref});
    });
    for (MarkedLinks &links : document.markedLinks)
        links.records.removeIf([&](const QUuid &id) { return !held.contains({id, links.ref}); });
    document.markedLinks.removeIf([](const MarkedLinks &links) { return links.records.isEmpty(); });
}

} // namespace

bool holdsNothingByScene(const TolvexDocument &document)
{
    const auto named = [](const auto &records) {
        return std::any_of(records.begin(), records.end(), [](const auto &record) { return !record.sceneRefs.isEmpty(); });
    };
    return document.breakdownOverrides.isEmpty() && document.shotList.entriesByScene.isEmpty()
        && !named(document.schedule.days) && !named(document.musicCues.cues) && !named(document.background.buckets)
        && !named(document.productionFlags.flags) && document.markedLinks.isEmpty()
        && std::none_of(document.comments.items.begin(), document.comments.items.end(),
                        [](const ReviewComment &comment) { return comment.sceneKey.has_value(); });
}

TolvexDocument moved(TolvexDocument document, const Moves &moves)
{
    if (moves.isEmpty())
        return document;
    rememberMarks(document, moves, document.markedLinks);
    QHash<SceneKey, SceneKey> keys = moves.keys;
    QHash<QString, QString> refs = moves.registerRefs;
    // The keys that held records before the edit.
    QSet<SceneKey> heldBefore;
    // The rewritten scenes that took a deleted scene's records back, and its marked links too.
    QList<SceneText> takenBack;
    if (!moves.deleted.isEmpty() || !moves.added.isEmpty() || !moves.reclaimed.isEmpty()
        || !moves.rewritten.isEmpty()) {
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
        heldBefore = held;
        // An added scene with the text of a scene deleted earlier takes its records back, and so
        // does the heading of a line that was a deleted scene's. Scenes of one heading and one
        // text were set aside one probe after another, in the script's order: each that comes
        // back takes the first of them no scene took back before it, so that the second of
        // two like scenes gets the second's records rather than both ending on one.
        // Each heading's set-aside keys by occurrence: those of a text lie just below its
        // first probe's, in probe order going down.
        QHash<QString, std::multimap<qint64, SceneKey>> asideByHeading;
        for (const SceneKey &key : std::as_const(held)) {
            if (key.isOfDeletedScene())
                asideByHeading[key.heading].emplace(key.occurrence, key);
        }
        // No deletion ever probed past as many keys as the document holds.
        const qint64 probeLimit = held.size();
        const auto takeBack = [&](const SceneText &was, const SceneKey &now) {
            const auto aside = asideByHeading.find(was.key.heading);
            if (aside == asideByHeading.end())
                return false;
            std::multimap<qint64, SceneKey> &keysAside = *aside;
            const qint64 firstProbe = deletedKey(was.key, was.digest, 0).occurrence;
            auto it = keysAside.upper_bound(firstProbe);
            while (it != keysAside.begin()) {
                --it;
                if (firstProbe - it->first > probeLimit)
                    return false;
                if (it->second.sceneNumber == was.key.sceneNumber) {
                    keys.insert(it->second, now);
                    keysAside.erase(it);
                    return true;
                }
            }
            return false;
        };
        for (const SceneText &scene : moves.added)
            takeBack(scene, scene.key);
        for (const auto &[deleted, now] : moves.reclaimed)
            takeBack(deleted, now.key);
        // A kept scene rewritten into a deleted scene's text takes that scene's records back, unless
        // it held records of its own before the step. Those go on with the rest of its text when
        // the step set that apart: they were the records of the scene the deleted one ran into.
        const auto marked = [&document](const SceneText &scene) {
            return std::any_of(document.markedLinks.cbegin(), document.markedLinks.cend(), [&scene](const MarkedLinks &links) {
                return links.scene.digest == scene.digest && links.scene.key.heading == scene.key.heading;
            });
        };
        // The scene an edit wrote right below `scene` under its heading: the like heading a
        // scene pasted in above it ran into, set apart from it again.
        const auto splitBelow = [&moves](const SceneText &scene) -> const SceneText * {
            for (const SceneText &added : moves.added) {
                if (added.key.heading == scene.key.heading && added.key.sceneNumber == scene.key.sceneNumber
                    && added.key.occurrence == scene.key.occurrence + 1)
                    return &added;
            }
            return nullptr;
        };
        for (const auto &[was, scene] : moves.rewritten) {
            if (!heldBefore.contains(was)) {
                takeBack(scene, scene.key);
                takenBack.append(scene);
                continue;
            }
            const SceneText *rest = splitBelow(scene);
            if (!rest)
                continue;
            const bool hadLinks = marked(scene);
            if (!takeBack(scene, scene.key) && !hadLinks)
                continue;
            // The register name the rewritten scene answered to before the edit.
            QString wasRef = scene.registerRef;
            for (auto it = moves.registerRefs.cbegin(); it != moves.registerRefs.cend(); ++it) {
                if (it.value() == scene.registerRef)
                    wasRef = it.key();
            }
            keys.insert(was, rest->key);
            refs.insert(wasRef, rest->registerRef);
            takenBack.append(scene);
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
            // A day called by one of its scenes' headings, as a generated schedule calls it,
            // goes on reading as that heading does: a place renamed renames its day. While the
            // day still shoots a scene there, though, the name stays that scene's.
            std::optional<QString> renamed;
            bool stillThere = false;
            for (SceneKey &ref : day.sceneRefs) {
                const SceneKey now = keys.value(ref, ref);
                if (day.label && !now.isOfDeletedScene()) {
                    const QString heading = now.heading.trimmed();
                    if (heading == *day.label)
                        stillThere = true;
                    else if (!renamed && *day.label == ref.heading.trimmed())
                        renamed = heading;
                }
                ref = now;
            }
            if (renamed && !stillThere)
                day.label = *renamed;
        }
        for (ReviewComment &comment : document.comments.items) {
            if (comment.sceneKey)
                comment.sceneKey = keys.value(*comment.sceneKey, *comment.sceneKey);
        }
    }
    if (!refs.isEmpty())
        forEachRegisterRecord(document, [&refs](const QUuid &, QStringList &sceneRefs) { moveRefs(sceneRefs, refs); });
    for (const SceneText &scene : moves.added)
        unmark(document, scene, scene, document.markedLinks);
    for (const auto &[deleted, now] : moves.reclaimed)
        unmark(document, deleted, now, document.markedLinks);
    for (const SceneText &scene : takenBack)
        unmark(document, scene, scene, document.markedLinks);
    forgetStaleMarks(document);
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