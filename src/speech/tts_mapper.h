// Turns a parsed screenplay into the speech units of a reading: what is said, by whom, and where
// the reading pauses.
#pragma once

#include "core/fountain_element.h"
#include "core/speech_unit.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <vector>

namespace tolvex::TTSMapper {

/// Upper-case abbreviations that scene headings keep in capitals ("FBI", "NYPD" ...).
[[nodiscard]] const QSet<QString> &acronyms();
/// Title abbreviations and the words said for them ("Sgt." -> "Sergeant" ...).
[[nodiscard]] const QHash<QString, QString> &titleAbbreviations();
/// Parenthetical contents (lower case, without the parentheses) that hold a beat.
[[nodiscard]] const QSet<QString> &beatParentheticals();

/// The units of the whole script. `characters` names whose all-capital mentions in narration
/// are said in title case; with `speakCharacterCues` every cue becomes a spoken unit.
[[nodiscard]] std::vector<SpeechUnit> utterances(const ParsedFountain &script, const QSet<QString> &characters,
                                                 bool speakCharacterCues);
/// The units from the scene heading with the 0-based `sceneOrdinal` to the end; empty when the
/// ordinal is negative or past the last scene.
[[nodiscard]] std::vector<SpeechUnit> utterancesInScenes(const ParsedFountain &script, int sceneOrdinal,
                                                         const QSet<QString> &characters, bool speakCharacterCues);

/// The cleaned cue names of every character element, dual-dialogue columns included.
[[nodiscard]] QSet<QString> speakingCharacters(const ParsedFountain &script);
/// Adds the cleaned cue names of `elements` to `names`; empty names are left out.
void collectCharacters(const std::vector<FountainElement> &elements, QSet<QString> &names);

/// The cue as it is said: "JOHN (V.O.)" -> "John"; mixed-case and one-letter names unchanged.
[[nodiscard]] QString speakableCharacterName(const QString &cue);

/// The cue without age notes, extensions and markup: "SARAH - OLDER" -> "SARAH".
[[nodiscard]] QString cleanCueName(const QString &cue);
/// First character upper case, every other character lower case.
[[nodiscard]] QString titleCased(const QString &text);
/// "INT. KITCHEN - NIGHT" -> "Interior. Kitchen, Night."
[[nodiscard]] QString spokenSceneHeading(const QString &text);
/// Action, centered text and lyrics, with whole-word mentions of `characters` re-cased.
[[nodiscard]] QString spokenNarration(const QString &text, const QSet<QString> &characters);
/// The pause owed before an element of `current` role after one of `previous` role.
[[nodiscard]] std::optional<PauseLength> pauseBetween(SpeechRole current, std::optional<SpeechRole> previous);

} // namespace tolvex::TTSMapper
