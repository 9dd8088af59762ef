// Why a script written without capitals can leave a speaker out of its cast. In Chinese, Japanese,
// Korean, Thai, Arabic or Hebrew no capitals set a name apart from a short line of action, so a
// name speaks only once its writer marks it ("@李明"); until it is marked, it reads as action
// wherever it stands over speech, and every paper of the production goes without it, whether or
// not other names are marked.
#pragma once

#include "core/fountain_element.h"

#include <QStringList>

namespace tolvex::UnmarkedSpeakers {

/// The names without letter case that open a paragraph of action over a line of speech, unmarked,
/// and that speak nowhere in the script: the most often so first, the first written among
/// equals. Empty when there is none.
[[nodiscard]] QStringList namesOf(const ParsedFountain &script);

/// Whether anyone in the script speaks: a cue, marked or in capitals, stands anywhere.
[[nodiscard]] bool anyoneSpeaks(const ParsedFountain &script);

} // namespace tolvex::UnmarkedSpeakers
