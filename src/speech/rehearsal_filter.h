// Mutes one character of a reading: their lines become timed silent gaps for a self-tape.
#pragma once

#include "core/speech_unit.h"

#include <QString>

#include <vector>

namespace tolvex::RehearsalFilter {

/// Seconds left for a muted line: 140 words a minute, at least 0.6 s.
[[nodiscard]] double lineSeconds(const QString &text);

/// Replaces each run of the muted character's dialogue and lyrics (with the pauses inside the
/// run) by one rehearsal gap, drops that character's cues, and drops action unless
/// `keepActionLines`. An empty or blank `mutedCharacter` returns the units unchanged.
[[nodiscard]] std::vector<SpeechUnit> apply(const std::vector<SpeechUnit> &units, const QString &mutedCharacter,
                                            bool keepActionLines);

} // namespace tolvex::RehearsalFilter
