// Turns a parsed screenplay into the speech units of a reading, and names the speakers of a
// script: character cues reduced to the name that is spoken and counted.
#pragma once

#include "core/fountain_element.h"
#include "core/speech_unit.h"
#include "core/sung_lines.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace tolvex {

class TTSMapper
{
public:
    /// Upper-case abbreviations that scene headings keep in capitals ("FBI", "NYPD" ...).
    [[nodiscard]] static const QSet<QString> &acronyms();
    /// Title abbreviations and the words said for them ("Sgt." -> "Sergeant" ...).
    [[nodiscard]] static const QHash<QString, QString> &titleAbbreviations();
    /// Parenthetical contents (lower case, without the parentheses) that hold a beat.
    [[nodiscard]] static const QSet<QString> &beatParentheticals();

    /// The units of the whole script. `characters` names whose all-capital mentions in narration
    /// are said in title case; with `speakCharacterCues` every cue becomes a spoken unit.
    [[nodiscard]] static std::vector<SpeechUnit> utterances(const ParsedFountain &script,
                                                            const QSet<QString> &characters, bool speakCharacterCues);
    /// The units from the scene heading with the 0-based `sceneOrdinal` to the end; empty when
    /// the ordinal is negative or past the last scene.
    [[nodiscard]] static std::vector<SpeechUnit> utterancesInScenes(const ParsedFountain &script, int sceneOrdinal,
                                                                    const QSet<QString> &characters,
                                                                    bool speakCharacterCues);

    /// The cleaned names of every character cue, both columns of dual dialogue included; empty
    /// names are left out.
    [[nodiscard]] static QSet<QString> speakingCharacters(const ParsedFountain &script);
    /// The same as speakingCharacters.
    [[nodiscard]] static QSet<QString> characterNamesFromCues(const ParsedFountain &parsed);
    /// Adds the cleaned cue names of `elements` to `names`; empty names are left out.
    static void collectCharacters(const std::vector<FountainElement> &elements, QSet<QString> &names);

    /// The cue as it is said: "JOHN (V.O.)" -> "John"; mixed-case and one-letter names unchanged.
    [[nodiscard]] static QString speakableCharacterName(const QString &cue);

    /// The speaker a cue names: "’" made "'", a " - AGE NOTE" of capitalised words and the
    /// trailing parentheticals ("(V.O.)", "(CONT'D)") removed, notes and emphasis markers
    /// stripped, white space and line breaks trimmed. May be empty.
    [[nodiscard]] static QString cleanCueName(const QString &cue);
    /// First character upper case, every other character lower case.
    [[nodiscard]] static QString titleCased(const QString &text);
    /// "INT. KITCHEN - NIGHT" -> "Interior. Kitchen, Night."
    [[nodiscard]] static QString spokenSceneHeading(const QString &text);
    /// Action, centered text and lyrics, with whole-word mentions of `characters` re-cased;
    /// `marks` as the page reads the element's lines.
    [[nodiscard]] static QString spokenNarration(const QString &text, const QSet<QString> &characters,
                                                 LineMarks marks = LineMarks::none);
    /// The pause owed before an element of `current` role after one of `previous` role.
    [[nodiscard]] static std::optional<PauseLength> pauseBetween(SpeechRole current,
                                                                 std::optional<SpeechRole> previous);
};

} // namespace tolvex
