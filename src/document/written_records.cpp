#include "document/written_records.h"

#include <QHash>
#include <QList>
#include <QUuid>

#include <algorithm>
#include <optional>

namespace tolvex::WrittenRecords {

namespace {

/// What the writer took out at a key goes, what it set there is `mergeChanged(stood, written,
/// followed)` at that key; every other key is `followed`'s.
template <typename Key, typename Value, typename MergeChanged>
QHash<Key, Value> mergedByKey(const QHash<Key, Value> &stood, const QHash<Key, Value> &written,
                              const QHash<Key, Value> &followed, MergeChanged mergeChanged)
{
    if (written == stood)
        return followed;
    QHash<Key, Value> result = followed;
    const auto set = [&](const Key &key, const Value &was, const Value &now) {
        const auto moved = followed.constFind(key);
        std::optional<Value> merged = mergeChanged(was, now, moved == followed.cend() ? Value() : *moved);
        if (merged)
            result.insert(key, std::move(*merged));
        else
            result.remove(key);
    };
    for (auto it = stood.cbegin(); it != stood.cend(); ++it) {
        const auto now = written.constFind(it.key());
        if (now == written.cend())
            result.remove(it.key());
        else if (*now != it.value())
            set(it.key(), it.value(), *now);
    }
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        if (!stood.contains(it.key()))
            set(it.key(), Value(), it.value());
    }
    return result;
}

/// `written`'s references in its order: each one it kept of `stood`'s is the one in the same
/// place of `followed` (which moved `stood`'s one by one), each one it added is as written.
template <typename Ref>
QList<Ref> mergedRefs(const QList<Ref> &stood, const QList<Ref> &written, const QList<Ref> &followed)
{
    if (written == stood)
        return followed;
    if (stood.size() != followed.size())
        return written;
    QList<bool> taken(stood.size(), false);
    QList<Ref> result;
    result.reserve(written.size());
    for (const Ref &ref : written) {
        qsizetype kept = -1;
        for (qsizetype i = 0; i < stood.size() && kept < 0; ++i) {
            if (!taken[i] && stood[i] == ref)
                kept = i;
        }
        if (kept < 0) {
            result << ref;
            continue;
        }
        taken[kept] = true;
        result << followed[kept];
    }
    return result;
}

/// The places of the records of `records` by id, in order: ids read from a file may repeat.
template <typename Record>
QHash<QUuid, QList<qsizetype>> placesById(const QList<Record> &records)
{
    QHash<QUuid, QList<qsizetype>> places;
    for (qsizetype i = 0; i < records.size(); ++i)
        places[records[i].id] << i;
    return places;
}

template <typename Record>
bool sameIds(const QList<Record> &a, const QList<Record> &b)
{
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(),
                      [](const Record &x, const Record &y) { return x.id == y.id; });
}

/// `written`'s records, each told by its id: one left as it stood is `followed`'s, one changed
/// is `mergeChanged(stood, written, followed)`, one added is as written. Where `followed` holds
/// the records `stood` held, moved one by one, they come in `written`'s order; otherwise (the
/// records under one key, where others moved in and out) in `followed`'s, those added after.
template <typename Record, typename MergeChanged>
QList<Record> mergedById(const QList<Record> &stood, const QList<Record> &written, const QList<Record> &followed,
                         MergeChanged mergeChanged)
{
    if (written == stood)
        return followed;
    QHash<QUuid, QList<qsizetype>> stoodAt = placesById(stood);
    QList<Record> result;
    result.reserve(written.size());
    if (!sameIds(stood, followed)) {
        QHash<QUuid, QList<qsizetype>> writtenAt = placesById(written);
        for (const Record &moved : followed) {
            QList<qsizetype> &inStood = stoodAt[moved.id];
            if (inStood.isEmpty()) {
                result << moved;
                continue;
            }
            QList<qsizetype> &inWritten = writtenAt[moved.id];
            const Record &was = stood[inStood.takeFirst()];
            if (inWritten.isEmpty())
                continue;
            const Record &now = written[inWritten.takeFirst()];
            result << (now == was ? moved : mergeChanged(was, now, moved));
        }
        for (const Record &now : written) {
            if (!stoodAt.contains(now.id))
                result << now;
        }
        return result;
    }
    QHash<QUuid, QList<qsizetype>> followedAt = placesById(followed);
    for (const Record &record : written) {
        QList<qsizetype> &inStood = stoodAt[record.id];
        QList<qsizetype> &inFollowed = followedAt[record.id];
        if (inStood.isEmpty() || inFollowed.isEmpty()) {
            result << record;
            continue;
        }
        const Record &was = stood[inStood.takeFirst()];
        const Record &moved = followed[inFollowed.takeFirst()];
        result << (record == was ? moved : mergeChanged(was, record, moved));
    }
    return result;
}

template <typename Record>
Record asWritten(const Record &, const Record &written, const Record &)
{
    return written;
}

/// The shots of one scene: those the writer added or changed go with the ones that are there now.
std::optional<QList<Shot>> shotsFollowed(const QList<Shot> &stood, const QList<Shot> &written,
                                         const QList<Shot> &followed)
{
    QList<Shot> shots = mergedById(stood, written, followed, asWritten<Shot>);
    if (shots.isEmpty() && !written.isEmpty())
        return std::nullopt;
    return shots;
}

/// A correction is the writer's whole at the key it wrote it to.
std::optional<BreakdownOverrideData> correctionWritten(const BreakdownOverrideData &, const BreakdownOverrideData &written,
                                                       const BreakdownOverrideData &)
{
    return written;
}

/// A register entry the writer changed: its scene references follow their scenes all the same.
template <typename Entry>
Entry withRefsFollowed(const Entry &stood, Entry written, const Entry &followed)
{
    written.sceneRefs = mergedRefs(stood.sceneRefs, written.sceneRefs, followed.sceneRefs);
    return written;
}

ShootDay dayFollowed(const ShootDay &stood, ShootDay written, const ShootDay &followed)
{
    written.sceneRefs = mergedRefs(stood.sceneRefs, written.sceneRefs, followed.sceneRefs);
    // A day called by a scene's heading is renamed with the scene unless the writer named it.
    if (written.label == stood.label)
        written.label = followed.label;
    return written;
}

ReviewComment noteFollowed(const ReviewComment &stood, ReviewComment written, const ReviewComment &followed)
{
    if (written.sceneKey == stood.sceneKey)
        written.sceneKey = followed.sceneKey;
    return written;
}

} // namespace

TolvexDocument ontoFollowed(const TolvexDocument &stood, TolvexDocument written, const TolvexDocument &followed)
{
    // A value with a script of its own (a whole document put in place, a draft restored) names
    // the scenes of that script: the records it holds otherwise than they stood are its own
    // whole, and those it left follow as the rest do.
    const bool ownScript = written.text != stood.text;
    const auto merge = [ownScript](auto &target, const auto &was, const auto &moved, auto &&byRecord) {
        if (target == was)
            target = moved;
        else if (!ownScript)
            target = byRecord();
    };
    merge(written.breakdownOverrides, stood.breakdownOverrides, followed.breakdownOverrides, [&] {
        return mergedByKey(stood.breakdownOverrides, written.breakdownOverrides, followed.breakdownOverrides,
                           correctionWritten);
    });
    merge(written.shotList, stood.shotList, followed.shotList, [&] {
        ShotList shots = written.shotList;
        shots.entriesByScene = mergedByKey(stood.shotList.entriesByScene, written.shotList.entriesByScene,
                                           followed.shotList.entriesByScene, shotsFollowed);
        return shots;
    });
    merge(written.schedule, stood.schedule, followed.schedule, [&] {
        Schedule schedule = written.schedule;
        schedule.days = mergedById(stood.schedule.days, written.schedule.days, followed.schedule.days, dayFollowed);
        return schedule;
    });
    merge(written.comments, stood.comments, followed.comments, [&] {
        ReviewComments notes = written.comments;
        notes.items = mergedById(stood.comments.items, written.comments.items, followed.comments.items, noteFollowed);
        return notes;
    });
    merge(written.musicCues, stood.musicCues, followed.musicCues, [&] {
        MusicCueData cues = written.musicCues;
        cues.cues = mergedById(stood.musicCues.cues, written.musicCues.cues, followed.musicCues.cues,
                               withRefsFollowed<MusicCue>);
        return cues;
    });
    merge(written.background, stood.background, followed.background, [&] {
        BackgroundData background = written.background;
        background.buckets = mergedById(stood.background.buckets, written.background.buckets,
                                        followed.background.buckets, withRefsFollowed<BackgroundBucket>);
        return background;
    });
    merge(written.productionFlags, stood.productionFlags, followed.productionFlags, [&] {
        ProductionFlagData flags = written.productionFlags;
        flags.flags = mergedById(stood.productionFlags.flags, written.productionFlags.flags,
                                 followed.productionFlags.flags, withRefsFollowed<ProductionFlag>);
        return flags;
    });
    // Which links a deleted scene marked is the records' own bookkeeping, which no window writes.
    merge(written.markedLinks, stood.markedLinks, followed.markedLinks, [&] { return written.markedLinks; });
    return written;
}

} // namespace tolvex::WrittenRecords
