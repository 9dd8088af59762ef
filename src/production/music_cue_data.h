// The music cue register: confirmed cues, detected candidates, cue kinds and detection sources.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace tolvex {

enum class MusicCueKind { named, lyric, genreCue };

[[nodiscard]] QString rawValue(MusicCueKind kind);
[[nodiscard]] std::optional<MusicCueKind> musicCueKindFromRaw(const QString &raw);
/// "Named song", "Lyric", "Genre cue".
[[nodiscard]] QString label(MusicCueKind kind);
[[nodiscard]] const QList<MusicCueKind> &allMusicCueKinds();

/// Which detector proposed a candidate; never stored.
enum class DetectionSource { deterministic, aiAssist };

struct MusicCueCandidate;

struct MusicCue
{
    QUuid id = QUuid::createUuid();
    QString title;
    QString artist;
    MusicCueKind kind = MusicCueKind::named;
    std::optional<bool> diegetic;         ///< none while undecided
    QString clearanceStatus;
    QString notes;
    QStringList sceneRefs;
    QString sourcePhrase;                 ///< empty for a cue added by hand

    /// A new cue from the candidate's title, artist, kind, scene and phrase.
    [[nodiscard]] static MusicCue fromCandidate(const MusicCueCandidate &candidate);

    /// "diegetic" only when set; every other key always.
    [[nodiscard]] QJsonObject toJson() const;
    /// All keys but "diegetic" required. Throws DecodingError.
    [[nodiscard]] static MusicCue fromJson(const QJsonValue &value);

    friend bool operator==(const MusicCue &, const MusicCue &) = default;
};

struct MusicCueData
{
    QList<MusicCue> cues;                 ///< register order

    [[nodiscard]] static MusicCueData empty() { return {}; }

    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] static MusicCueData fromJson(const QJsonValue &value);

    friend bool operator==(const MusicCueData &, const MusicCueData &) = default;
};

/// A detected cue, not yet confirmed; never stored.
struct MusicCueCandidate
{
    QString sceneRef;
    QString heading;
    MusicCueKind kind = MusicCueKind::named;
    QString title;                        ///< empty for a genre cue
    QString artist;
    QString sourcePhrase;
    DetectionSource source = DetectionSource::deterministic;

    /// sceneRef + U+0001 + kind + U+0001 + the title lower-cased (the phrase when untitled).
    [[nodiscard]] QString id() const;
    /// The phrase when untitled, else the title, with " — " and the artist when there is one.
    [[nodiscard]] QString displayTitle() const;

    /// The candidates the register does not hold yet, in the given order. A cue holds a
    /// candidate when it has the same kind, a title equal ignoring case, and lists the scene.
    [[nodiscard]] static QList<MusicCueCandidate> pending(const QList<MusicCueCandidate> &candidates,
                                                          const QList<MusicCue> &cues);

    friend bool operator==(const MusicCueCandidate &, const MusicCueCandidate &) = default;
};

} // namespace tolvex
