// When a line reads as a character cue: a name in capitals of any script ("BOB", "MRS. O'HARA
// (V.O.)", "JOSÉ", "МАША") or a short name in a script without letter case ("ジョン", "李明"),
// with its extensions. Shots written in capitals ("INSERT - THE LETTER", "RUMACK'S POV",
// "BACK TO STRIKER") and lines of action hard-wrapped in capitals ("WE WATCH THE") are no names.
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace tolvex::line_shapes {

/// A cue cut into its name and its extensions ("(V.O.) (CONT'D)", "（声）"); a note to self
/// beside the name belongs to neither.
struct CueName
{
    QString name;
    QString extension;
};
[[nodiscard]] CueName cueName(QStringView line);

/// The line alone reads as a cue. A caseless one still needs the script to back its name
/// (`CaselessCueEvidence`) before the walk reads it as one.
[[nodiscard]] bool readsAsCue(QStringView line);

/// A name in capitals that is a shot or a broken line of action, not a character: a shot word
/// (INSERT, ANGLE, CLOSE ON, CLOSEUP, WIDE, BACK TO) then " - " or more words, a point of view
/// ("RUMACK'S POV"), or a last word that is an article or a preposition, or a comma or colon at
/// its end ("NIGHT, AT THE", "HUNCHBACK GO ABOUT HIS DAY:"). A single word is always a name.
[[nodiscard]] bool readsAsShot(QStringView name);

/// A cue written without letter case: its name (without extensions) and whether it carries the
/// marks of a cue on its own line, an extension or a dual caret.
struct CaselessCue
{
    QString name;
    bool marked = false;
};
/// nullopt for every other line, cues in capitals included.
[[nodiscard]] std::optional<CaselessCue> caselessCue(QStringView line);

/// The name of a caseless cue forced with "@" ("@京野"), or nullopt.
[[nodiscard]] std::optional<QString> forcedCaselessName(QStringView trimmed);

/// The text without the white space at its ends, the no-break space a word processor leaves
/// after a name included.
[[nodiscard]] inline QStringView withoutOuterSpaces(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].isSpace())
        ++begin;
    while (end > begin && text[end - 1].isSpace())
        --end;
    return text.sliced(begin, end - begin);
}

} // namespace tolvex::line_shapes
