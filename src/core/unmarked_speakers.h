// Why a script written without capitals can have nobody in its cast. In Chinese, Japanese,
// Korean, Thai, Arabic or Hebrew no capitals set a name apart from a short line of action, so a
// name speaks only once its writer marks it ("@李明"); until one is marked, every name over
// speech reads as action and every paper of the production goes without a cast.
#pragma once

#include "core/fountain_element.h"

#include <QString>

#include <optional>

namespace tolvex::UnmarkedSpeakers {

/// When the script has no speaker at all but holds names without letter case standing over
/// speech, unmarked: the name it holds so most often (the first of equals), to show the writer
/// how to mark it. nullopt when some cue is marked, or when no paragraph opens with such a name
/// over a line of speech.
[[nodiscard]] std::optional<QString> exampleName(const ParsedFountain &script);

} // namespace tolvex::UnmarkedSpeakers
