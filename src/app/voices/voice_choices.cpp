/*
 * Builds the texts and option rows of a voice row from the values passed in, and keeps no state
 * between calls. The router filters and orders the system voices, which are then labelled with
 * their quality word. A voice's name is looked up in the installed list or the neural catalog,
 * depending on its provider. The Auto label and the audition line do no lookup of their own: their
 * callers pass in the name.
 */
#include "app/voices/voice_choices.h"

#include "speech/tts_voice_router.h"

namespace tolvex::VoiceChoices {

QString qualityWord(int quality)
{
    switch (quality) {
    case 1:
        return QStringLiteral("Default");
    case 2:
        return QStringLiteral("Enhanced");
    case 3:
        return QStringLiteral("Premium");
    default:
        return QStringLiteral("Quality %1").arg(quality);
    }
}

std::vector<VoicePickerOption> systemVoiceOptions(const std::vector<SystemVoice> &installed,
                                                  const QString &languageCode)
{
    std::vector<VoicePickerOption> options;
    for (const SystemVoice &voice : TTSVoiceRouter::systemVoices(installed, languageCode)) {
        options.push_back({QString::fromUtf16(TTSVoiceRouter::systemProvider), voice.identifier,
                           voice.name + QStringLiteral(" (") + qualityWord(voice.quality) + QStringLiteral(") \u2014 ")
                               + voice.language});
    }
    return options;
}

QString voiceName(const Voice &voice, const std::vector<SystemVoice> &installed)
{
    const QString thisVoice = QStringLiteral("this voice");
    // An empty identifier names no voice, so neither list is searched for it.
    if (voice.identifier.isEmpty())
        return thisVoice;
    if (voice.provider == QString::fromUtf16(TTSVoiceRouter::systemProvider)) {
        for (const SystemVoice &system : installed) {
            if (system.identifier == voice.identifier)
                return system.name;
        }
        // A system voice missing from the installed list gets the neutral wording, while a neural
        // voice missing from the catalog falls back to its identifier below.
        return thisVoice;
    }
    for (const KokoroVoiceCatalog::Entry &entry : KokoroVoiceCatalog::entries()) {
        if (entry.voice.identifier == voice.identifier)
            return entry.displayName;
    }
    return voice.identifier;
}

QString autoVoiceLabel(const CastProfile &profile, const QString &resolvedVoiceName)
{
    // With a preferred voice set, Auto is not what is in effect, so the resolved name is ignored.
    if (profile.preferredVoice)
        return QStringLiteral("Auto (system picks a distinct voice)");
    QString prefix;
    switch (profile.gender) {
    case GenderOption::male:
        prefix = QStringLiteral("Auto \u2014 Male voice (");
        break;
    case GenderOption::female:
        prefix = QStringLiteral("Auto \u2014 Female voice (");
        break;
    default:
        prefix = QStringLiteral("Auto \u2014 distinct voice (");
        break;
    }
    // Closes the bracket each prefix opens: a male profile with "Brian" gives "Auto — Male voice
    // (Brian)".
    return prefix + resolvedVoiceName + u')';
}

QString voiceHelpText(GenderOption gender)
{
    QString first;
    switch (gender) {
    case GenderOption::female:
        first = QStringLiteral("Gender is Female, so Auto prefers a distinct female voice for this role (when one's available).");
        break;
    case GenderOption::male:
        first = QStringLiteral("Gender is Male, so Auto prefers a distinct male voice for this role (when one's available).");
        break;
    default:
        first = QStringLiteral("Auto assigns a distinct voice per character. Set a Gender above to steer Auto toward a matching voice.");
        break;
    }
    return first + QStringLiteral(" Pick a specific voice to override. Install more voices through your "
                                  "distribution's espeak-ng voice packages.");
}

QString auditionLine(const QString &voiceName, const QString &speakableName)
{
    return QStringLiteral("Hello, my name is ") + voiceName + QStringLiteral(" and I'll be reading for ")
           + speakableName + u'.';
}

QString neuralGroupTitle(const KokoroVoiceCatalog::Group &group)
{
    // front() needs at least one entry, so a group without entries keeps its own title.
    if (group.entries.empty())
        return group.title;
    // The first entry speaks for the whole group, so the title holds only while a group's entries
    // share one gender and locale.
    const KokoroVoiceCatalog::Entry &first = group.entries.front();
    return QStringLiteral("Tolvex \u00b7 ") + first.gender + QStringLiteral(" \u00b7 ") + first.locale;
}

} // namespace tolvex::VoiceChoices
