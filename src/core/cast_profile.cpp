/*
 * Turns casting records into JSON and back, and compares them. One table per enumeration ties its
 * values to their stored texts, and the raw-text lookups, display names, pick lists and JSON code
 * all draw on those tables. A map is read profile by profile, and a profile reads its voice in
 * turn, so a decoding error deep down travels up to the caller of the whole map. Text fields are
 * compared under canonical equivalence, and the voice hash follows the same rule.
 */
#include "core/cast_profile.h"

#include "core/json_coding.h"
#include "core/stored_value_support.h"

#include <QHashFunctions>

namespace tolvex {

namespace {

using detail::RawEntry;

// Each row holds the value, the text stored in documents and the label shown to people. A label
// can be reworded freely, but changing a stored text makes documents that hold the old one fail to
// load. Rows stay in the order of the enumeration, which the pick list promises.
constexpr RawEntry<CastingTier> kTiers[] = {
    {CastingTier::lead, u"lead", u"Lead"},
    {CastingTier::supporting, u"supporting", u"Supporting"},
    {CastingTier::recurring, u"recurring", u"Recurring"},
    {CastingTier::guest, u"guest", u"Guest Star"},
    {CastingTier::dayPlayer, u"dayPlayer", u"Day Player"},
    {CastingTier::featured, u"featured", u"Featured"},
    {CastingTier::background, u"background", u"Background"},
    {CastingTier::voice, u"voice", u"Voice Only"},
    {CastingTier::unassigned, u"unassigned", u"Unassigned"},
};

// These rows have no separate label: `displayName` shows the stored text itself, so rewording one
// for display would also change what is written to documents.
constexpr RawEntry<GenderOption> kGenders[] = {
    {GenderOption::unspecified, u""},
    {GenderOption::female, u"Female"},
    {GenderOption::male, u"Male"},
    {GenderOption::nonBinary, u"Non-binary"},
    {GenderOption::open, u"Open"},
    {GenderOption::asWritten, u"As written"},
    {GenderOption::other, u"Other"},
};

constexpr RawEntry<PayingRole> kPayingRoles[] = {
    {PayingRole::paid, u"paid", u"Paid"},
    {PayingRole::unpaid, u"unpaid", u"Unpaid"},
};

const QString kContext = QStringLiteral("Cast profile");

} // namespace

// Voice

QJsonObject Voice::toJson() const
{
    // Both keys are written even when their texts are empty, because `fromJson` rejects a voice
    // that lacks either.
    return QJsonObject{{QStringLiteral("provider"), provider}, {QStringLiteral("identifier"), identifier}};
}

Voice Voice::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("Voice"));
    Voice voice;
    voice.provider = reader.requiredString(QStringLiteral("provider"));
    voice.identifier = reader.requiredString(QStringLiteral("identifier"));
    return voice;
}

// Must agree with `qHash`: a field compared here by its composed form has to be hashed by that
// form too, or equal voices could land in different hash buckets.
bool operator==(const Voice &a, const Voice &b)
{
    return detail::sameText(a.provider, b.provider) && detail::sameText(a.identifier, b.identifier);
}

size_t qHash(const Voice &voice, size_t seed)
{
    // Hash the composed forms so that voices equal under canonical equivalence hash alike.
    return qHashMulti(seed, text::canonical(voice.provider), text::canonical(voice.identifier));
}

// Enumerations

QString rawValue(CastingTier tier) { return detail::rawOf(kTiers, tier); }
std::optional<CastingTier> castingTierFromRaw(const QString &raw) { return detail::fromRaw(kTiers, raw); }
QString displayName(CastingTier tier) { return detail::labelOf(kTiers, tier); }

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<CastingTier> &allCastingTiers()
{
    static const std::vector<CastingTier> all = detail::allOf(kTiers);
    return all;
}

QString rawValue(GenderOption gender) { return detail::rawOf(kGenders, gender); }
std::optional<GenderOption> genderOptionFromRaw(const QString &raw) { return detail::fromRaw(kGenders, raw); }

QString displayName(GenderOption gender)
{
    const QString raw = rawValue(gender);
    return raw.isEmpty() ? QStringLiteral("-- Select --") : raw;
}

const std::vector<GenderOption> &allGenderOptions()
{
    static const std::vector<GenderOption> all = detail::allOf(kGenders);
    return all;
}

QString rawValue(PayingRole role) { return detail::rawOf(kPayingRoles, role); }
std::optional<PayingRole> payingRoleFromRaw(const QString &raw) { return detail::fromRaw(kPayingRoles, raw); }
QString displayName(PayingRole role) { return detail::labelOf(kPayingRoles, role); }

const std::vector<PayingRole> &allPayingRoles()
{
    static const std::vector<PayingRole> all = detail::allOf(kPayingRoles);
    return all;
}

// CastProfile

QJsonObject CastProfile::toJson() const
{
    // The keys must match those in `fromJson` letter for letter. A text key that is missing there
    // reads as empty, so a misspelling on one side would lose the field without an error.
    QJsonObject object{
        {QStringLiteral("aliasOf"), aliasOf},
        {QStringLiteral("tier"), rawValue(tier)},
        {QStringLiteral("ageMin"), ageMin},
        {QStringLiteral("ageMax"), ageMax},
        {QStringLiteral("gender"), rawValue(gender)},
        {QStringLiteral("ethnicity"), ethnicity},
        {QStringLiteral("physical"), physical},
        {QStringLiteral("characterDescription"), characterDescription},
        {QStringLiteral("speaks"), speaks},
        {QStringLiteral("castingNotes"), castingNotes},
        {QStringLiteral("unionStatus"), unionStatus},
        {QStringLiteral("performer"), performer},
        {QStringLiteral("isNonSpeaking"), isNonSpeaking},
        {QStringLiteral("cohort"), cohort},
    };
    // Absent values omit their key rather than writing null.
    if (preferredVoice)
        object.insert(QStringLiteral("preferredVoice"), preferredVoice->toJson());
    if (payingRole)
        object.insert(QStringLiteral("payingRole"), rawValue(*payingRole));
    return object;
}

CastProfile CastProfile::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, kContext);
    const auto textAt = [&reader](const char *key) { return reader.string(QString::fromLatin1(key)); };

    CastProfile profile;
    profile.aliasOf = textAt("aliasOf");
    // A missing tier keeps the default `unassigned`, while an unknown text throws instead of
    // falling back to it.
    if (const auto tier = reader.optionalEnum(kTiers, QStringLiteral("tier")))
        profile.tier = *tier;
    profile.ageMin = textAt("ageMin");
    profile.ageMax = textAt("ageMax");
    if (const auto gender = reader.optionalEnum(kGenders, QStringLiteral("gender")))
        profile.gender = *gender;
    profile.ethnicity = textAt("ethnicity");
    profile.physical = textAt("physical");
    profile.characterDescription = textAt("characterDescription");
    profile.speaks = textAt("speaks");
    profile.castingNotes = textAt("castingNotes");
    profile.unionStatus = textAt("unionStatus");
    profile.performer = textAt("performer");
    if (const auto voice = reader.optionalObject(QStringLiteral("preferredVoice")))
        profile.preferredVoice = Voice::fromJson(*voice);
    // Assigned without a default, unlike tier and gender, so that a role nobody chose stays
    // distinct from `unpaid`.
    profile.payingRole = reader.optionalEnum(kPayingRoles, QStringLiteral("payingRole"));
    profile.isNonSpeaking = reader.optionalBool(QStringLiteral("isNonSpeaking")).value_or(false);
    profile.cohort = textAt("cohort");
    return profile;
}

// Written out by hand because a defaulted comparison would compare the strings by code unit and
// find a composed "É" different from "E" plus a combining accent. A new field has to be added here
// as well as to both JSON functions.
bool operator==(const CastProfile &a, const CastProfile &b)
{
    using detail::sameText;
    return sameText(a.aliasOf, b.aliasOf) && a.tier == b.tier && sameText(a.ageMin, b.ageMin)
        && sameText(a.ageMax, b.ageMax) && a.gender == b.gender && sameText(a.ethnicity, b.ethnicity)
        && sameText(a.physical, b.physical) && sameText(a.characterDescription, b.characterDescription)
        && sameText(a.speaks, b.speaks) && sameText(a.castingNotes, b.castingNotes)
        && sameText(a.unionStatus, b.unionStatus) && sameText(a.performer, b.performer)
        && a.preferredVoice == b.preferredVoice && a.payingRole == b.payingRole
        && a.isNonSpeaking == b.isNonSpeaking && sameText(a.cohort, b.cohort);
}

// The map

QJsonObject castProfilesToJson(const CastProfiles &profiles)
{
    QJsonObject object;
    for (auto it = profiles.cbegin(); it != profiles.cend(); ++it)
        object.insert(it.key(), it.value().toJson());
    return object;
}

CastProfiles castProfilesFromJson(const QJsonValue &value)
{
    // `toObject` gives an empty object for any other kind of value, so without this check a
    // damaged document would read as one with no profiles.
    if (!value.isObject())
        throw DecodingError(QStringLiteral("Cast profiles: expected an object."));
    const QJsonObject object = value.toObject();
    CastProfiles profiles;
    // The map is filled locally and returned only after the last entry, so a throw midway leaves
    // the caller with no partial result.
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        profiles.insert(it.key(), CastProfile::fromJson(it.value()));
    return profiles;
}

} // namespace tolvex
