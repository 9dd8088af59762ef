// When a line reads as a character cue: a name in capitals of any script ("BOB", "MRS. O'HARA
// (V.O.)", "JOSÉ", "МАША", "$HOST") or a short name in a script without letter case ("ジョン",
// "李明"), with its extensions. Shots written in capitals ("INSERT - THE LETTER", "RUMACK'S POV",
// "BACK TO STRIKER", "WE INTERCUT"), lines of action hard-wrapped in capitals ("WE WATCH THE")
// and signs in quotation marks ("\"OPEN 24 HOURS\"") are no names, unless the writer marks the
// line as a speaker's with an extension, a caret or a direction under it.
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

/// The shape a line at a cue's place stands in. Fountain reads any line in capitals over text as
/// a cue; the borderline shapes are those where that reading and this one part, and the script
/// decides them: by its own speakers (`SpeakerEvidence`), or, for a name it names nowhere else,
/// by the line under it.
enum class CueShape {
    none,              ///< no cue: a shot, a card, action, or no name at all
    plain,             ///< a name in capitals, or one the writer marked (an extension, a caret, a direction under it)
    caseless,          ///< a name without letter case, which the caseless evidence decides
    colon,             ///< "REPORTER:", "THAT NIGHT:": a name set off by a colon
    dash,              ///< "PRIYA -", "CLANG -": a single word set off by a dash
    brokenAtArticle,   ///< "PHAM VAN THE", "HE LIFTS HIS": ends in an article or a short word a few names end in
    brokenAtWord,      ///< "MRS. OR", "HE LOOKS AT": ends in a word no name but a rare one ends in
    shotBeforeDash,    ///< "PAN - AS A BOY", "PAN - THE HARBOUR": a word of the shot list before a dash
    quoted,            ///< "\"LITTLE BEAR\"", "\"NO ENTRY\"": more than one word wholly in quotes
};

/// A line's shape at a cue's place with the names the script's speakers are looked up by.
struct CueStanding
{
    CueShape shape = CueShape::none;
    /// The name without extension, caret, quotes, or the colon or dash that sets it off.
    QStringView name;
    /// For a shot's word before a dash, that word ("PAN"): a speaker's name where the script says so.
    QStringView firstName;
    /// What follows the shot's dash opens with an article or an owner ("PAN - THE HARBOUR").
    bool namesShotsObject = false;
    /// The line without its notes, where the names point into it.
    QString kept;
};
[[nodiscard]] CueStanding cueStanding(QStringView line, QStringView below);
[[nodiscard]] bool isBorderline(CueShape shape);

/// The line alone reads as a cue: a name in capitals, one set off by a colon or a dash, or one
/// ending in a short word other than "THE". A caseless one still needs the script to back its
/// name (`CaselessCueEvidence`) before the walk reads it as one.
[[nodiscard]] bool readsAsCue(QStringView line);

/// The line reads as a cue with the line `below` it, where the script says nothing of its name. A
/// borderline shape is a speaker's only where the line under it reads as speech (a question, an
/// exclamation, a word of the first or second person) or, for a name set off by a colon or a dash
/// or wholly in quotes, opens with a direction; a name ending in an article or a short word is
/// one over a line that opens a sentence of its own too ("PHAM VAN THE" over "Sit down, please."),
/// never over one that goes on with it ("HE LIFTS HIS" over "glass."). A shot outranks a
/// direction under it ("INSERT - THE LETTER" over "(handwritten)"), and a shot's word before a
/// dash with the thing it sees after it stays a shot ("PAN - THE HARBOUR").
[[nodiscard]] bool readsAsCueOver(QStringView line, QStringView below);
/// The same for a standing already found.
[[nodiscard]] bool standsAsCue(const CueStanding &standing, QStringView below);

/// The cue without the colon or the dashes the writer set the name off with ("HOST:", "王伟：",
/// "ELAINE -", "ELAINE --"), which print and count as the name alone.
[[nodiscard]] QStringView withoutSpeakerMarks(QStringView cue);
/// The cue as it prints, where the writer set the name off before its extensions or a note to
/// self beside it ("PRIYA - (V.O.)", "REPORTER: (V.O.)", "PRIYA - [[check]]"): the name alone,
/// then the extensions and the note, as "PRIYA -" prints as "PRIYA". nullopt for every other
/// cue, which prints as `withoutSpeakerMarks` leaves it.
[[nodiscard]] std::optional<QString> withoutSpeakerMarksInside(QStringView cue);
/// Whether a cue ending in `last` may hold such marks: one ending in an extension, a note or a
/// colon. Nearly every cue ends in its name, and is spared the look.
[[nodiscard]] inline bool mayHoldSpeakerMarksInside(QChar last)
{
    const char16_t u = last.unicode();
    return u == u')' || u == u']' || u == u':' || u == u'\uFF09' || u == u'\uFF1A';
}

/// A name in capitals that is a shot or a broken line of action, not a character: a shot word
/// (INSERT, ANGLE, CLOSE ON, CLOSEUP, WIDE, BACK TO) then " - " or more words, a shot's words
/// before a dash ("ECU - HIS HAND", "WIDE SHOT - THE VALLEY"), the camera's "WE" opening it ("WE
/// INTERCUT", "AND WE FOLLOW"), a point of view at its end or before a dash ("RUMACK'S POV",
/// "MARY'S POV - THE SCREENS"), a dash after two words or more ("DINING ROOM -"), a comma or a
/// colon at its end ("LATER,", "HUNCHBACK GO ABOUT HIS DAY:"), or a word no name ends in: a
/// preposition that needs its object or a joining word ("HE LOOKS AT", "THE TRUCK ROLLS INTO",
/// "SALT AND"), or the article "THE" when nothing under it says otherwise ("WE WATCH THE"). A
/// single word is always a name, and so is one ending in a letter, "AN" or a word that may close
/// a phrase ("GUARD A", "TRAN VAN AN", "VOICE FROM BEHIND"), or a name set off by a dash ("ELAINE -",
/// "ELAINE--").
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
