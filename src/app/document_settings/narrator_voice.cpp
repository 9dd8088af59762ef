/*
 * Prepares voices for the narrator picker and settles which voice a stored tag means. System
 * voices are gathered into language groups, ordered by closeness to the script's language, and
 * each group is turned into labelled options with tags. A tag that cannot be parsed falls back to
 * George if installed, then to the default system voice, and the note for the sheet explains that
 * fallback by finding its tag among the same groups the picker lists.
 */
#include "app/document_settings/narrator_voice.h"

#include "speech/kokoro_voice_catalog.h"
#include "speech/tts_voice_router.h"
#include "speech/voice_language_name.h"

#include <QHash>

#include <algorithm>

namespace tolvex {

// Takes the voices by value because it sorts them, by language code and then by name. A voice
// "Anna" in "de" becomes the label "Anna — de".
std::vector<SystemVoiceOption> systemVoiceOptions(std::vector<SystemVoice> voices)
{
    std::stable_sort(voices.begin(), voices.end(), [](const SystemVoice &a, const SystemVoice &b) {
        if (a.language != b.language)
            return a.language < b.language;
        return a.name < b.name;
    });
    std::vector<SystemVoiceOption> options;
    options.reserve(voices.size());
    // The provider word in the tag has to be the one currentNarratorVoice gives system voices;
    // otherwise the default voice would match no row.
    for (const SystemVoice &voice : voices)
        options.push_back(
            {voice.name + QStringLiteral(" — ") + voice.language, QStringLiteral("apple|") + voice.identifier, voice.name});
    return options;
}

// Voices are grouped by the language's title, not its code, so two codes that are named alike
// share one group. Each group keeps the code of its first voice for the ordering below.
std::vector<SystemVoiceGroup> systemVoiceGroups(const std::vector<SystemVoice> &voices, const QString &scriptLanguage,
                                                const QString &readerLocale)
{
    struct Pending
    {
        QString title;
        QString code;   ///< lower-cased, of the group's first voice
        std::vector<SystemVoice> members;
    };
    // About a hundred codes carry several hundred voices: each code is named once.
    QHash<QString, QString> titleOfCode;
    std::vector<Pending> byTitle;
    for (const SystemVoice &voice : voices) {
        const QString code = voice.language.toLower();
        auto named = titleOfCode.constFind(code);
        if (named == titleOfCode.constEnd()) {
            // The language voice comes before its variants, whose names add the variant's.
            QString voiceName = voice.name;
            // The shortest name among the voices of this code is taken: of "German+Anna" and
            // "German" it is "German". On equal length the earlier one stays.
            for (const SystemVoice &other : voices) {
                if (other.language.compare(code, Qt::CaseInsensitive) == 0 && other.name.size() < voiceName.size())
                    voiceName = other.name;
            }
            named = titleOfCode.insert(code, VoiceLanguageName::of(voice.language, voiceName, readerLocale));
        }
        auto group = std::find_if(byTitle.begin(), byTitle.end(), [&](const Pending &g) { return g.title == *named; });
        // insert returns the new group's position, so the voice is added correctly whether the
        // group was found or just made.
        if (group == byTitle.end())
            group = byTitle.insert(byTitle.end(), {*named, code, {}});
        group->members.push_back(voice);
    }
    // Brought to the form of the lower-cased voice codes: "en_GB" becomes "en-gb". A group "en-gb"
    // then ranks 0, "en-us" 1 and "de" 2.
    const QString script = scriptLanguage.toLower().replace(u'_', u'-');
    const QString scriptBase = TTSVoiceRouter::languagePrefix(script);
    // 0: the script's own code, 1: its language, 2: the rest.
    const auto closeness = [&](const Pending &g) {
        if (g.code == script)
            return 0;
        return TTSVoiceRouter::languagePrefix(g.code) == scriptBase ? 1 : 2;
    };
    std::stable_sort(byTitle.begin(), byTitle.end(), [&](const Pending &a, const Pending &b) {
        // Closeness decides first; titles are compared, in the reader's sorting order, only
        // between groups of equal rank.
        if (closeness(a) != closeness(b))
            return closeness(a) < closeness(b);
        return QString::localeAwareCompare(a.title, b.title) < 0;
    });
    std::vector<SystemVoiceGroup> groups;
    groups.reserve(byTitle.size());
    for (Pending &group : byTitle)
        groups.push_back({group.title, systemVoiceOptions(std::move(group.members))});
    return groups;
}

// A tag that parses is returned without checking that its voice is installed. The default applies
// to an empty or unreadable tag, and its identifier is empty if there is no system voice either.
NarratorVoice currentNarratorVoice(const QString &tag, bool georgeInstalled, const SystemVoicePlatform &platform)
{
    if (const auto parsed = KokoroVoiceCatalog::parseVoiceKey(tag))
        return {parsed->provider, parsed->identifier};
    if (georgeInstalled)
        return {QStringLiteral("kokoro"), QStringLiteral("bm_george")};
    // The voice a reading gives the narrator when it has no voice of its own.
    const auto voice = TTSVoiceRouter::defaultSystemVoice(platform);
    return {QStringLiteral("apple"), voice ? voice->identifier : QString()};
}

// Unlike currentNarratorVoice, this returns a non-empty tag unchanged even when it cannot be
// parsed.
QString narratorSelection(const QString &tag, bool georgeInstalled, const SystemVoicePlatform &platform)
{
    if (!tag.isEmpty())
        return tag;
    return currentNarratorVoice(tag, georgeInstalled, platform).tag();
}

namespace {

/// Voice names are shown inside Markdown.
QString markdownEscaped(const QString &text)
{
    QString escaped;
    for (const QChar c : text) {
        // The backslash is in the set too, so one already in the name is doubled and shown as
        // itself: "a_b" becomes "a\_b".
        if (QStringLiteral("\\`*_[]<>#").contains(c))
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

} // namespace

// Expects the default voice, not a chosen one: the sentence for a system voice gives George's
// absence as the reason, which holds because currentNarratorVoice prefers George whenever he is
// installed.
QString narratorVoiceNote(const NarratorVoice &fallback, const std::vector<KokoroVoiceCatalog::Group> &neural,
                          const std::vector<SystemVoiceGroup> &system, const std::optional<QString> &systemVoicesUnavailable)
{
    const QString lead = QStringLiteral("Voice for scene headings and action (non-dialogue).");
    const QString tail = QStringLiteral("Character lines use their own assigned voices.");
    const QString tag = fallback.tag();
    for (const KokoroVoiceCatalog::Group &group : neural) {
        for (const KokoroVoiceCatalog::Entry &entry : group.entries) {
            if (entry.voice.provider + u'|' + entry.voice.identifier == tag)
                return lead + u' ' + QStringLiteral("Defaults to **%1** (a Tolvex voice).").arg(markdownEscaped(entry.displayName))
                       + u' ' + tail;
        }
    }
    for (const SystemVoiceGroup &group : system) {
        for (const SystemVoiceOption &option : group.options) {
            if (option.tag == tag)
                return lead + u' '
                       + QStringLiteral("Defaults to **%1** (a system voice), since the Tolvex voice George is not installed.")
                             .arg(markdownEscaped(option.name))
                       + u' ' + tail;
        }
    }
    // No voice because the speech engine is missing is not "none installed": the cause is told.
    if (systemVoicesUnavailable)
        return lead + u' ' + markdownEscaped(*systemVoicesUnavailable) + u' ' + tail;
    // Reached when the fallback is in neither list and the engine gave no reason.
    return lead + u' ' + QStringLiteral("No voice is installed, so nothing can be read aloud yet.") + u' ' + tail;
}

} // namespace tolvex
