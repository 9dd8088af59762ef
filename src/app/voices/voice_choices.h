// The texts and choices of a character's voice row: the system voices offered, the Auto label,
// the help sentence, the voice's spoken name and the audition line.
#pragma once

#include "core/cast_profile.h"
#include "speech/kokoro_voice_catalog.h"
#include "speech/system_voice.h"

#include <QString>

#include <vector>

namespace tolvex::VoiceChoices {

/// One system voice in the picker; its value is the voice key "apple|" + identifier.
struct VoicePickerOption
{
    QString provider;
    QString identifier;
    QString label;   ///< "Samantha (Enhanced) — en-US"

    [[nodiscard]] QString id() const { return provider + u'|' + identifier; }
    friend bool operator==(const VoicePickerOption &, const VoicePickerOption &) = default;
};

/// The installed voices of the language's base language, best first, as picker options.
[[nodiscard]] std::vector<VoicePickerOption> systemVoiceOptions(const std::vector<SystemVoice> &installed,
                                                                const QString &languageCode);
/// "Default", "Enhanced", "Premium", else "Quality N".
[[nodiscard]] QString qualityWord(int quality);

/// The voice's name as spoken and shown: a system voice's installed name, a neural voice's
/// display name (its id when the catalog lacks it), "this voice" when it cannot be named.
[[nodiscard]] QString voiceName(const Voice &voice, const std::vector<SystemVoice> &installed);

/// "Auto (system picks a distinct voice)" once a voice is chosen, else the gendered prefix with
/// the name of the voice Auto resolves to.
[[nodiscard]] QString autoVoiceLabel(const CastProfile &profile, const QString &resolvedVoiceName);
[[nodiscard]] QString voiceHelpText(GenderOption gender);
/// "Hello, my name is Heart and I'll be reading for Mary."
[[nodiscard]] QString auditionLine(const QString &voiceName, const QString &speakableName);
/// The neural group title shown in the picker ("Tolvex · Female · American").
[[nodiscard]] QString neuralGroupTitle(const KokoroVoiceCatalog::Group &group);

} // namespace tolvex::VoiceChoices
