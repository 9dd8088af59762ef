/*
 * Carries music cues to and from JSON and works out which detected candidates the register does
 * not hold yet. A candidate becomes a register entry through fromCandidate; toJson and fromJson
 * then use the same keys, and MusicCueData wraps the entries in one object, in register order. The
 * stored kind names come from rawValue alone, and reading them back searches allMusicCueKinds, so
 * a new kind has to be added to both.
 */
#include "production/music_cue_data.h"

#include "core/json_coding.h"
#include "core/text.h"
#include "production/register_text.h"

#include <algorithm>

namespace tolvex {

QString rawValue(MusicCueKind kind)
{
    switch (kind) {
    case MusicCueKind::named: return QStringLiteral("named");
    case MusicCueKind::lyric: return QStringLiteral("lyric");
    case MusicCueKind::genreCue: return QStringLiteral("genreCue");
    }
    return {};
}

std::optional<MusicCueKind> musicCueKindFromRaw(const QString &raw)
{
    // The comparison is exact: "lyric" is found, "Lyric" is not. A kind missing from the list
    // could be written but not read back.
    for (MusicCueKind kind : allMusicCueKinds()) {
        if (rawValue(kind) == raw)
            return kind;
    }
    return std::nullopt;
}

QString label(MusicCueKind kind)
{
    switch (kind) {
    case MusicCueKind::named: return QStringLiteral("Named song");
    case MusicCueKind::lyric: return QStringLiteral("Lyric");
    case MusicCueKind::genreCue: return QStringLiteral("Genre cue");
    }
    return {};
}

const QList<MusicCueKind> &allMusicCueKinds()
{
    static const QList<MusicCueKind> kinds{MusicCueKind::named, MusicCueKind::lyric, MusicCueKind::genreCue};
    return kinds;
}

MusicCue MusicCue::fromCandidate(const MusicCueCandidate &candidate)
{
    // The default members supply a fresh id, an undecided diegetic flag and empty status and
    // notes. The candidate's heading and detection source are not carried over.
    MusicCue cue;
    cue.title = candidate.title;
    cue.artist = candidate.artist;
    cue.kind = candidate.kind;
    cue.sceneRefs = QStringList{candidate.sceneRef};
    cue.sourcePhrase = candidate.sourcePhrase;
    return cue;
}

QJsonObject MusicCue::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("id"), json::uuidText(id));
    object.insert(QStringLiteral("title"), title);
    object.insert(QStringLiteral("artist"), artist);
    object.insert(QStringLiteral("kind"), rawValue(kind));
    // A missing key means undecided, which differs from a stored false; writing false here would
    // lose that third state on the next load.
    if (diegetic)
        object.insert(QStringLiteral("diegetic"), *diegetic);
    object.insert(QStringLiteral("clearanceStatus"), clearanceStatus);
    object.insert(QStringLiteral("notes"), notes);
    object.insert(QStringLiteral("sceneRefs"), json::fromStringList(sceneRefs));
    object.insert(QStringLiteral("sourcePhrase"), sourcePhrase);
    return object;
}

MusicCue MusicCue::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("Music cue"));
    MusicCue cue;
    cue.id = reader.requiredUuid(QStringLiteral("id"));
    cue.title = reader.requiredString(QStringLiteral("title"));
    cue.artist = reader.requiredString(QStringLiteral("artist"));
    cue.kind = reader.requiredEnum(QStringLiteral("kind"), musicCueKindFromRaw,
                                   QStringLiteral("isn't a music cue kind"));
    cue.diegetic = reader.optionalBool(QStringLiteral("diegetic"));
    cue.clearanceStatus = reader.requiredString(QStringLiteral("clearanceStatus"));
    cue.notes = reader.requiredString(QStringLiteral("notes"));
    cue.sceneRefs = reader.requiredStringList(QStringLiteral("sceneRefs"));
    cue.sourcePhrase = reader.requiredString(QStringLiteral("sourcePhrase"));
    return cue;
}

QJsonObject MusicCueData::toJson() const
{
    QJsonArray array;
    for (const MusicCue &cue : cues)
        array.append(cue.toJson());
    return QJsonObject{{QStringLiteral("cues"), array}};
}

MusicCueData MusicCueData::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("Music cue register"));
    MusicCueData data;
    data.cues = reader.requiredList<QList<MusicCue>>(QStringLiteral("cues"));
    return data;
}

QString MusicCueCandidate::id() const
{
    // The separator keeps the parts from running into each other. A genre cue has no title, so its
    // phrase takes that place and keeps two genre cues of one scene apart when their phrases
    // differ. The artist is not part of the id.
    const QChar separator(0x0001);
    return sceneRef + separator + rawValue(kind) + separator
        + text::lowercased(title.isEmpty() ? sourcePhrase : title);
}

QString MusicCueCandidate::displayTitle() const
{
    if (title.isEmpty())
        return sourcePhrase;
    if (artist.isEmpty())
        return title;
    return title + QStringLiteral(" \u2014 ") + artist;
}

QList<MusicCueCandidate> MusicCueCandidate::pending(const QList<MusicCueCandidate> &candidates,
                                                    const QList<MusicCue> &cues)
{
    QList<MusicCueCandidate> result;
    for (const MusicCueCandidate &candidate : candidates) {
        // Artist and phrase take no part, so a cue whose artist was edited still holds its
        // candidate. A cue that lists several scenes holds the candidate in each of them.
        const bool held = std::any_of(cues.cbegin(), cues.cend(), [&](const MusicCue &cue) {
            return cue.kind == candidate.kind && detail::equalIgnoringCase(cue.title, candidate.title)
                && cue.sceneRefs.contains(candidate.sceneRef);
        });
        if (!held)
            result.append(candidate);
    }
    return result;
}

} // namespace tolvex
