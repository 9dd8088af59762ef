/*
 * Looks a voice up by identifier with a linear search over whatever installedVoices() lists for
 * that call.
 */
#include "speech/system_voice.h"

namespace tolvex {

std::optional<SystemVoice> SystemVoicePlatform::voiceWithIdentifier(const QString &identifier) const
{
    // Each lookup asks for the list again; the comparison is case-sensitive, and the first match
    // wins.
    for (const SystemVoice &voice : installedVoices()) {
        if (voice.identifier == identifier)
            return voice;
    }
    return std::nullopt;
}

} // namespace tolvex
