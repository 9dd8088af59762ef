// The parse of a script kept up to date edit by edit: the scenes an edit leaves alone are taken
// over from the last parse, only the ones it touches are parsed again.
#pragma once

#include "core/boneyard_interior.h"
#include "core/fountain_element.h"
#include "core/fountain_parser.h"
#include "core/line_shapes/caseless_cue_evidence.h"
#include "core/line_shapes/heading_case_evidence.h"
#include "core/line_shapes/speaker_evidence.h"

#include <QString>

#include <memory>
#include <vector>

namespace tolvex {

/// Gives what `FountainParser::parse` (or `parseBody`) gives for each new text, element for element, except that
/// elements taken over keep their ids. The body is cut into runs that start at a scene heading
/// after an empty line, where the parser carries nothing over from the lines above (no open
/// boneyard, no cue waiting for its dual partner); an edit re-parses the runs around it, and
/// anything it cannot prove local (the title block, a boneyard left open, a dual cue at a run's
/// start, a caseless name the edit makes a cue or takes that standing from, a name whose speaking
/// elsewhere decides a borderline line and that the edit makes speak or silences) is parsed
/// whole. A heading that changes whether the script writes its headings in capitals re-reads the
/// runs holding a line that case decides, and those alone.
class FountainReparser
{
public:
    /// `script` reads a title block at the start as `FountainParser::parse` does; `body` reads
    /// every line as script, as `FountainParser::parseBody` does.
    enum class Reading { script, body };

    explicit FountainReparser(Reading reading = Reading::script)
        : m_reading(reading)
    {
    }

    /// An edit found by comparing `text` with the text parsed last is made in the copy held, as
    /// one told is.
    [[nodiscard]] const ParsedFountain &parse(const QString &text);

    /// One change of the text parsed last: `removed` characters at `from` gave way to `inserted`.
    struct Edit
    {
        qsizetype from = 0;
        qsizetype removed = 0;
        qsizetype inserted = 0;
    };
    /// parse(text) for `text` known to be the text parsed last with `edit` made: the two texts
    /// are not compared to find where they differ, and the text kept for the next call is made
    /// by the same edit of the copy held, so that a keystroke costs what the runs around it do
    /// however long the script.
    [[nodiscard]] const ParsedFountain &parse(const QString &text, const Edit &edit);
    [[nodiscard]] const ParsedFountain &parsed() const;
    /// The text parsed last, as `parsed()` read it.
    [[nodiscard]] const QString &text() const { return m_text; }
    /// How the last call went: false when it parsed the whole text.
    [[nodiscard]] bool lastWasIncremental() const { return m_lastWasIncremental; }
    /// How many characters of the text the last call walked again: none when it only changed
    /// the text of a boneyard the edit stayed inside.
    [[nodiscard]] qsizetype lastWalked() const { return m_lastWalked; }

private:
    struct Run
    {
        qsizetype start = 0;   ///< offset of the run's first line
        qsizetype end = 0;     ///< offset just after its last line (the next run's start)
        size_t firstElement = 0;
        size_t elementCount = 0;
        bool opensWithDualCue = false;   ///< its first cue asks for a partner above it
        /// It holds a heading word before prose, which reads by the case of the script's headings.
        bool holdsProseEdge = false;
        /// The interiors of its boneyards, their elements counted from its first.
        std::vector<BoneyardInterior> interiors;
    };

    void parseWhole(const QString &text);
    /// Parses again the runs around [prefix, size - suffix) of the text parsed last, the rest
    /// of which `text` shares.
    void reparse(const QString &text, qsizetype prefix, qsizetype suffix);
    /// Makes an edit of [prefix, size - suffix) of the text parsed last, which gave `text`, in
    /// the one text it changes where it stays inside a boneyard's interior; false, with
    /// nothing changed, where it does not.
    bool patchBoneyard(const QString &text, qsizetype prefix, qsizetype suffix);
    /// Whether a copy of this reparser shares the last parse.
    [[nodiscard]] bool sharesParse() const;
    /// The last parse, to change: copied first when a copy of this reparser shares it.
    ParsedFountain &ownParse();
    /// Keeps `text` as the script parsed last.
    void keepText(const QString &text);
    /// Keeps `text`, which is the text parsed last with [prefix, size - suffix) replaced.
    void keepEdited(const QString &text, qsizetype prefix, qsizetype suffix);
    /// Parses [from, to) of `text` into runs appended to `runs` and elements to `elements`;
    /// false when the range does not end clean (a boneyard left open at `to`).
    bool parseRange(const QString &text, qsizetype from, qsizetype to, std::vector<Run> &runs,
                    std::vector<FountainElement> &elements) const;
    /// The same for the range split as `lines` at `offsets`.
    bool parseRange(const QString &text, qsizetype from, qsizetype to, const FountainLines &lines,
                    const LineOffsets &offsets, std::vector<Run> &runs, std::vector<FountainElement> &elements) const;

    Reading m_reading = Reading::script;
    QString m_text;
    /// What the body tells of its caseless names, kept up to date run by run.
    CaselessCueEvidence m_evidence;
    /// What the body tells of its speakers in capitals, kept up to date the same way.
    SpeakerEvidence m_speakers;
    /// The case the body writes its headings in, kept up to date the same way.
    HeadingCaseEvidence m_headings;
    /// The last parse, shared with the copies of this reparser until one of them changes it: a
    /// copy made to carry the reading on to another thread costs the thread it is made on nothing
    /// however long the script, and the one that parses next copies what it keeps.
    std::shared_ptr<ParsedFountain> m_parsed = std::make_shared<ParsedFountain>();
    std::vector<Run> m_runs;
    qsizetype m_bodyStart = 0;
    /// The offset past the last line the title block's reading looked at; past the text's end
    /// when that reading ran to it. An edit before it is read again from the start.
    qsizetype m_titleReach = 0;
    bool m_valid = false;
    bool m_lastWasIncremental = false;
    qsizetype m_lastWalked = 0;
};

} // namespace tolvex
