// The engine-verified material about one character that goes with the per-character model
// requests, and the gender guess those requests can return.
#pragma once

#include "core/fountain_element.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tolvex {

struct CharacterBrief
{
    QString name;
    std::optional<QString> tier;
    std::optional<QString> age;
    std::optional<QString> gender;
    int sceneCount = 0;
    QStringList sceneHeadings;   ///< script order; callers pass at most 12
    QString dialogueSample;      ///< verbatim

    /// The facts, scene headings and dialogue sample, without an instruction. No final line feed.
    [[nodiscard]] QString markdown() const;
    /// The body plus the casting-description instruction.
    [[nodiscard]] QString llmMarkdown() const;
    /// The body plus the gender instruction.
    [[nodiscard]] QString genderReadMarkdown() const;
    /// The body plus the dialogue-voice instruction.
    [[nodiscard]] QString voiceReadMarkdown() const;

    /// The character's own dialogue, walked in script order: a cue that names the character
    /// (upper case, a trailing parenthetical extension and spaces dropped) starts their speech, a
    /// parenthetical continues it, anything else ends it. Whole dialogue elements are taken until
    /// 1200 characters are reached (the element crossing the mark included), joined by " / ".
    [[nodiscard]] static QString dialogueSampleFor(const std::vector<FountainElement> &elements,
                                                   const QString &name);

    friend bool operator==(const CharacterBrief &, const CharacterBrief &) = default;
};

struct GenderGuess
{
    enum class Read { female, male, unclear };

    Read read = Read::unclear;
    QString reason;

    /// Reads a model's free answer: lower-cased, "female" anywhere wins (it contains "male"), then
    /// "male" anywhere, else unclear.
    [[nodiscard]] static Read readFromModelText(const QString &text);

    /// {"read", "reason"}; both required, "read" one of the three raw values (throws DecodingError).
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] static GenderGuess fromJson(const QJsonValue &value);

    friend bool operator==(const GenderGuess &, const GenderGuess &) = default;
};

/// "female", "male", "unclear".
[[nodiscard]] QString rawValue(GenderGuess::Read read);
/// Exact lower-case raw values only.
[[nodiscard]] std::optional<GenderGuess::Read> genderReadFromRaw(const QString &raw);

struct CastingDescription
{
    QString description;

    /// {"description"}, required.
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] static CastingDescription fromJson(const QJsonValue &value);

    friend bool operator==(const CastingDescription &, const CastingDescription &) = default;
};

} // namespace tolvex
