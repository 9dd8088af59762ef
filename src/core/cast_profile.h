// The casting record of one character, the small vocabularies it is built from, and the
// character-name -> profile map a document keeps.
#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>

#include <optional>
#include <vector>

namespace tolvex {

/// A chosen voice: "kokoro" (neural) or "apple" (system) and the voice's id within that engine.
struct Voice
{
    QString provider;
    QString identifier;

    [[nodiscard]] QJsonObject toJson() const;
    /// Strict: both keys required as texts; throws DecodingError.
    [[nodiscard]] static Voice fromJson(const QJsonValue &value);

    friend bool operator==(const Voice &, const Voice &);
};

[[nodiscard]] size_t qHash(const Voice &voice, size_t seed = 0);

enum class CastingTier { lead, supporting, recurring, guest, dayPlayer, featured, background, voice, unassigned };

[[nodiscard]] QString rawValue(CastingTier tier);
/// Exact raw value only: "Lead" (the label) is not a tier.
[[nodiscard]] std::optional<CastingTier> castingTierFromRaw(const QString &raw);
[[nodiscard]] QString displayName(CastingTier tier);
/// Declaration order, lead first and unassigned last; the order pickers and reports use.
[[nodiscard]] const std::vector<CastingTier> &allCastingTiers();

/// The unspecified case is stored as the empty text; the others as capitalised words.
enum class GenderOption { unspecified, female, male, nonBinary, open, asWritten, other };

[[nodiscard]] QString rawValue(GenderOption gender);
[[nodiscard]] std::optional<GenderOption> genderOptionFromRaw(const QString &raw);
/// The raw value, or "-- Select --" for the unspecified case.
[[nodiscard]] QString displayName(GenderOption gender);
[[nodiscard]] const std::vector<GenderOption> &allGenderOptions();

enum class PayingRole { paid, unpaid };

[[nodiscard]] QString rawValue(PayingRole role);
[[nodiscard]] std::optional<PayingRole> payingRoleFromRaw(const QString &raw);
[[nodiscard]] QString displayName(PayingRole role);
[[nodiscard]] const std::vector<PayingRole> &allPayingRoles();

/// One character's casting record. A default-constructed value is the empty profile, which
/// readers assume for a character without an entry. Empty texts mean "not set"; only the voice
/// and the paying role have an absent state.
struct CastProfile
{
    QString aliasOf;   ///< the character this name folds into; empty for none
    CastingTier tier = CastingTier::unassigned;
    QString ageMin;    ///< free text, not a number
    QString ageMax;
    GenderOption gender = GenderOption::unspecified;
    QString ethnicity;
    QString physical;
    QString characterDescription;
    QString speaks;
    QString castingNotes;
    QString unionStatus;
    QString performer;
    std::optional<Voice> preferredVoice;
    std::optional<PayingRole> payingRole;
    bool isNonSpeaking = false;
    QString cohort;

    /// Every key but an absent voice or paying role is written (fourteen keys when empty).
    [[nodiscard]] QJsonObject toJson() const;
    /// Tolerant per key (missing or null gives the empty value), strict per type: a wrong JSON
    /// type, an unknown tier/gender/paying-role text or a bad voice fails the whole profile.
    [[nodiscard]] static CastProfile fromJson(const QJsonValue &value);

    friend bool operator==(const CastProfile &, const CastProfile &);
};

/// A document's profiles by character name (cue text without parenthesised parts, trimmed).
/// Keys are compared case-sensitively.
using CastProfiles = QMap<QString, CastProfile>;

/// "cast.json": one object whose members are the character names.
[[nodiscard]] QJsonObject castProfilesToJson(const CastProfiles &profiles);
/// One bad profile fails the whole map; throws DecodingError.
[[nodiscard]] CastProfiles castProfilesFromJson(const QJsonValue &value);

} // namespace tolvex
