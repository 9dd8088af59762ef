// The espeak-ng program, which the neural voices' phonemizer runs to spell each text as phonemes:
// without it they have nothing to say, however complete their models and voice packs are.
#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <optional>

namespace tolvex::EspeakProgram {

/// Names the program in place of the search below; the phonemizer script reads it too.
inline constexpr char overrideVariable[] = "KOKORO_ESPEAK_NG";

/// The program the phonemizer runs, as the script finds it: the override when set, else
/// "espeak-ng" on the PATH, else /usr/bin/espeak-ng; nullopt when that is no executable file.
[[nodiscard]] std::optional<QString> find(const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

/// What the writer is told wherever the neural voices would speak and the program is missing:
/// the cause and the package that brings it.
[[nodiscard]] QString missingMessage();

} // namespace tolvex::EspeakProgram
