// The inputs and results of the narrower on-device model features: a scene's prose, proofreading
// notes, sung lines, a drafted premise and a character's dialogue-voice read.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace tolvex {

/// One scene as the on-device model reads it; `id` is the scene splitter's index (0 first).
struct SceneProse
{
    int id = 0;
    QString heading;
    QString body;

    friend bool operator==(const SceneProse &, const SceneProse &) = default;
};

/// JSON forms below write every key and, when read back, require every key with its type
/// (throwing DecodingError otherwise).
struct CraftNote
{
    enum class Kind { proofreading };

    Kind kind = Kind::proofreading;
    QString excerpt;
    QString note;

    [[nodiscard]] QJsonObject toJson() const;
    /// "kind" must be "proofreading".
    [[nodiscard]] static CraftNote fromJson(const QJsonValue &value);
    friend bool operator==(const CraftNote &, const CraftNote &) = default;
};

struct LyricFinding
{
    QString line;
    QString character;   ///< empty when the singer is not identifiable
    QString title;       ///< empty when the song is not recognised

    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] static LyricFinding fromJson(const QJsonValue &value);
    friend bool operator==(const LyricFinding &, const LyricFinding &) = default;
};

struct PremiseDraft
{
    QString logline;
    QString synopsis;

    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] static PremiseDraft fromJson(const QJsonValue &value);
    friend bool operator==(const PremiseDraft &, const PremiseDraft &) = default;
};

struct VoiceRead
{
    QString summary;
    QString register_;   ///< JSON "register"
    QString distinctiveness;
    QStringList observations;

    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] static VoiceRead fromJson(const QJsonValue &value);
    friend bool operator==(const VoiceRead &, const VoiceRead &) = default;
};

} // namespace tolvex
