/*
 * Edits the shots of one scene within a plan and proposes the next shot number. The edits share
 * one path: copy the scene's shots, find the shot by id, change the copy and store it through
 * setShots, which yields a new plan. When the id rules the edit out, the given plan comes back
 * unchanged.
 */
#include "production/shot_list_editor.h"

#include <unicode/uchar.h>

#include <limits>
#include <optional>

namespace tolvex {

namespace {

// The first match wins. A scene without an entry arrives as an empty list and so gives -1.
qsizetype indexOfShot(const QList<Shot> &shots, const QUuid &id)
{
    for (qsizetype i = 0; i < shots.size(); ++i) {
        if (shots[i].id == id)
            return i;
    }
    return -1;
}

/// Swaps the first shot with `id` with its neighbour `offset` places away, when there is one.
ShotList swapWithNeighbour(const ShotList &list, const SceneKey &scene, const QUuid &id, qsizetype offset)
{
    QList<Shot> shots = list.shotsForScene(scene);
    const qsizetype index = indexOfShot(shots, id);
    // An unknown id has index -1, which with offset 1 would give the valid-looking neighbour 0;
    // hence the separate test of index below.
    const qsizetype neighbour = index + offset;
    if (index < 0 || neighbour < 0 || neighbour >= shots.size())
        return list;
    shots.swapItemsAt(index, neighbour);
    return list.setShots(scene, shots);
}

/// Anything with a Unicode numeric type counts, as the shot editor's users type numbers in many
/// scripts; only ASCII digits are then accepted when the prefix is read.
bool isNumericCodePoint(char32_t c)
{
    return u_getIntPropertyValue(UChar32(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

// "12A" gives "12" and "A1" gives an empty text.
QString numericPrefix(const QString &number)
{
    qsizetype end = 0;
    for (const char32_t c : QStringView(number).toUcs4()) {
        if (!isNumericCodePoint(c))
            break;
        // left() counts UTF-16 units, and a code point above U+FFFF takes two.
        end += QChar::requiresSurrogates(c) ? 2 : 1;
    }
    return number.left(end);
}

// One character other than an ASCII digit voids the whole prefix: "1½" gives nullopt, not 1.
std::optional<qint64> decimalValue(const QString &digits)
{
    if (digits.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        // Tests before multiplying, as signed overflow is undefined. With 922337203685477580 read
        // so far, a 7 still fits and reaches the maximum, while an 8 is refused.
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

} // namespace

ShotList ShotListEditor::addShot(const ShotList &list, const SceneKey &scene, const Shot &shot)
{
    QList<Shot> shots = list.shotsForScene(scene);
    // Ids must stay unique within a scene, since the other edits find a shot by its id alone.
    if (indexOfShot(shots, shot.id) >= 0)
        return list;
    shots.append(shot);
    return list.setShots(scene, shots);
}

ShotList ShotListEditor::deleteShot(const ShotList &list, const SceneKey &scene, const QUuid &shotId)
{
    QList<Shot> shots = list.shotsForScene(scene);
    // Takes out every shot with the id, not just the first. Removing the last shot makes setShots
    // drop the scene's entry.
    const qsizetype removed = shots.removeIf([&](const Shot &shot) { return shot.id == shotId; });
    if (removed == 0)
        return list;
    return list.setShots(scene, shots);
}

ShotList ShotListEditor::updateShot(const ShotList &list, const SceneKey &scene, const Shot &shot)
{
    QList<Shot> shots = list.shotsForScene(scene);
    const qsizetype index = indexOfShot(shots, shot.id);
    if (index < 0)
        return list;
    shots[index] = shot;
    return list.setShots(scene, shots);
}

ShotList ShotListEditor::moveShotUp(const ShotList &list, const SceneKey &scene, const QUuid &shotId)
{
    return swapWithNeighbour(list, scene, shotId, -1);
}

ShotList ShotListEditor::moveShotDown(const ShotList &list, const SceneKey &scene, const QUuid &shotId)
{
    return swapWithNeighbour(list, scene, shotId, 1);
}

// Builds on the largest leading number, not on the count or position: "1", "5B" and "C9" give "6",
// leaving gaps unfilled. Without a readable number the result is "1".
QString ShotListEditor::nextShotNumber(const ShotList &list, const SceneKey &scene)
{
    qint64 largest = 0;
    for (const Shot &shot : list.shotsForScene(scene)) {
        if (const std::optional<qint64> value = decimalValue(numericPrefix(shot.number)))
            largest = std::max(largest, *value);
    }
    // Adding one would overflow; repeating the largest number is the safe answer.
    if (largest == std::numeric_limits<qint64>::max())
        return QString::number(largest);
    return QString::number(largest + 1);
}

} // namespace tolvex
