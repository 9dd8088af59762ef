// The readable name of a voice's language code, for headings over lists of system voices.
#pragma once

#include <QString>

namespace tolvex::VoiceLanguageName {

/// The name of `code` ("en-GB", "en-GB-X-RP", "qdb"), case-insensitively, in the language of
/// `readerLocale` ("de_DE"; "C" or empty reads as English):
/// - a standard code (language, optional script and region, nothing more) whose language the
///   locale data knows: its localized name, "English (United Kingdom)";
/// - espeak-ng's private and variant codes that a name table of ours knows: that name,
///   "Klingon", or an accent after the localized language name, "English (Received
///   Pronunciation)";
/// - otherwise `voiceName`, the voice's own name for its language, when it is not empty;
/// - otherwise the localized name of the code's language when it has one, else the code.
[[nodiscard]] QString of(const QString &code, const QString &voiceName, const QString &readerLocale);

} // namespace tolvex::VoiceLanguageName
