#include "core/speech_unit.h"

#include "core/stored_value_support.h"

namespace tolvex {

namespace {

constexpr detail::RawEntry<SpeechRole> kRoles[] = {
    {SpeechRole::sceneHeading, u"sceneHeading"},
    {SpeechRole::action, u"action"},
    {SpeechRole::characterCue, u"characterCue"},
    {SpeechRole::dialogue, u"dialogue"},
    {SpeechRole::transition, u"transition"},
    {SpeechRole::centered, u"centered"},
    {SpeechRole::lyrics, u"lyrics"},
};

constexpr detail::RawEntry<PauseLength> kPauses[] = {
    {PauseLength::short_, u"short"},
    {PauseLength::medium, u"medium"},
    {PauseLength::long_, u"long"},
    {PauseLength::sentence, u"sentence"},
};

} // namespace

QString rawValue(SpeechRole role) { return detail::rawOf(kRoles, role); }
std::optional<SpeechRole> speechRoleFromRaw(const QString &raw) { return detail::fromRaw(kRoles, raw); }

const std::vector<SpeechRole> &allSpeechRoles()
{
    static const std::vector<SpeechRole> all = detail::allOf(kRoles);
    return all;
}

QString rawValue(PauseLength length) { return detail::rawOf(kPauses, length); }
std::optional<PauseLength> pauseLengthFromRaw(const QString &raw) { return detail::fromRaw(kPauses, raw); }

const std::vector<PauseLength> &allPauseLengths()
{
    static const std::vector<PauseLength> all = detail::allOf(kPauses);
    return all;
}

double seconds(PauseLength length)
{
    switch (length) {
    case PauseLength::short_:
        return 0.3;
    case PauseLength::medium:
        return 0.75;
    case PauseLength::long_:
        return 1.4;
    case PauseLength::sentence:
        return 1.0;
    }
    return 1.0;
}

bool operator==(const SpeechUnit::SpokenText &a, const SpeechUnit::SpokenText &b)
{
    return detail::sameText(a.text, b.text) && a.role == b.role && detail::sameText(a.character, b.character);
}

SpeechUnit SpeechUnit::speak(QString text, SpeechRole role, std::optional<QString> character)
{
    return SpeechUnit{SpokenText{std::move(text), role, std::move(character)}};
}

SpeechUnit SpeechUnit::pause(PauseLength length) { return SpeechUnit{length}; }

SpeechUnit SpeechUnit::rehearsalGap(double seconds) { return SpeechUnit{RehearsalGap{seconds}}; }

bool SpeechUnit::isSpeech() const { return std::holds_alternative<SpokenText>(kind); }

std::optional<QString> SpeechUnit::text() const
{
    if (const auto *spoken = std::get_if<SpokenText>(&kind))
        return spoken->text;
    return std::nullopt;
}

std::optional<SpeechRole> SpeechUnit::role() const
{
    if (const auto *spoken = std::get_if<SpokenText>(&kind))
        return spoken->role;
    return std::nullopt;
}

std::optional<QString> SpeechUnit::character() const
{
    if (const auto *spoken = std::get_if<SpokenText>(&kind))
        return spoken->character;
    return std::nullopt;
}

std::optional<PauseLength> SpeechUnit::pauseLength() const
{
    if (const auto *length = std::get_if<PauseLength>(&kind))
        return *length;
    return std::nullopt;
}

std::optional<double> SpeechUnit::rehearsalGapSeconds() const
{
    if (const auto *gap = std::get_if<RehearsalGap>(&kind))
        return gap->seconds;
    return std::nullopt;
}

} // namespace tolvex
