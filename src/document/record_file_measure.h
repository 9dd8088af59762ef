// The bytes of a side file that lays its records out one after another (the drafts, the
// materials, the shots, the profiles), moved on from what it measured before by the records a
// step changed: a draft renamed is measured by that draft, not by every copy of the script the
// history keeps.
#pragma once

#include <QtGlobal>

#include <algorithm>

namespace tolvex::RecordFile {

/// What a file of two records takes beyond two files of one record each: the separator between
/// two records less the frame around them. Each record's bytes do not depend on its neighbours,
/// so a file of records measures its frame, its records and a separator between each two.
template <class Records, class FileBytes>
[[nodiscard]] qint64 joint(const Records &two, const Records &first, const Records &second, const FileBytes &fileBytes)
{
    return fileBytes(two) - fileBytes(first) - fileBytes(second);
}

/// The bytes of the file of `now`, given it took `wasBytes` for `was`: the records the two lists
/// share at their start and their end, and between them those left as they were at their place,
/// are taken as they were measured; the others are measured alone. `fileBytes` encodes a file of a list, `same` tells a record left as it was. A list
/// that was or is empty is measured whole: there is nothing to go on from, or nothing to measure.
template <class List, class Same, class FileBytes>
[[nodiscard]] qint64 movedList(const List &was, qint64 wasBytes, const List &now, qint64 jointBytes, const Same &same,
                               const FileBytes &fileBytes)
{
    if (was.empty() || now.empty())
        return fileBytes(now);
    const qsizetype before = qsizetype(was.size());
    const qsizetype after = qsizetype(now.size());
    qsizetype start = 0;
    while (start < before && start < after && same(was[start], now[start]))
        ++start;
    qsizetype end = 0;
    while (end < before - start && end < after - start && same(was[before - 1 - end], now[after - 1 - end]))
        ++end;
    // Between them, a record left as it was at its place takes what it took: records revised
    // here and there among many are measured by those revised.
    const qsizetype paired = std::min(before, after) - end;
    qint64 bytes = wasBytes + (after - before) * jointBytes;
    for (qsizetype i = start; i < paired; ++i) {
        if (!same(was[i], now[i]))
            bytes += fileBytes(List{now[i]}) - fileBytes(List{was[i]});
    }
    for (qsizetype i = paired; i < before - end; ++i)
        bytes -= fileBytes(List{was[i]});
    for (qsizetype i = paired; i < after - end; ++i)
        bytes += fileBytes(List{now[i]});
    return bytes;
}

/// movedList for records kept by key (a map or a hash): the records added, removed or changed
/// under a key are measured alone.
template <class Map, class Same, class FileBytes>
[[nodiscard]] qint64 movedMap(const Map &was, qint64 wasBytes, const Map &now, qint64 jointBytes, const Same &same,
                              const FileBytes &fileBytes)
{
    if (now.isSharedWith(was))
        return wasBytes;
    if (was.isEmpty() || now.isEmpty())
        return fileBytes(now);
    const auto alone = [&fileBytes](const auto &key, const auto &record) {
        Map one;
        one.insert(key, record);
        return fileBytes(one);
    };
    qint64 bytes = wasBytes + (now.size() - was.size()) * jointBytes;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        const auto old = was.constFind(it.key());
        if (old == was.cend()) {
            bytes += alone(it.key(), it.value());
        } else if (!same(old.value(), it.value())) {
            bytes += alone(it.key(), it.value()) - alone(old.key(), old.value());
        }
    }
    for (auto it = was.cbegin(); it != was.cend(); ++it) {
        if (!now.contains(it.key()))
            bytes -= alone(it.key(), it.value());
    }
    return bytes;
}

} // namespace tolvex::RecordFile
