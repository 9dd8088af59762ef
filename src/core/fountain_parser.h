// Fountain text in, title page and typed screenplay elements out; plus the line tests that the
// editor and the line classifier share with the parser.
#pragma once

#include "core/boneyard_interior.h"
#include "core/fountain_element.h"
#include "core/line_shapes/title_page_reading.h"
#include "core/parallel_pieces.h"
#include "core/title_page_info.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <utility>
#include <vector>

namespace tolvex {

class CaselessCueEvidence;
class SpeakerEvidence;
class HeadingCaseEvidence;
enum class LineType;

/// Lines of a text as views into it; the text must outlive them.
using FountainLines = QList<QStringView>;
/// Where each of a text's lines starts, in UTF-16 units.
using LineOffsets = QList<qsizetype>;

/// The lines of a text as the parser sees them, with each line's UTF-16 start offset.
struct FountainLineSplit
{
    FountainLines lines;
    LineOffsets offsets;
    qsizetype totalLength = 0;
    /// Where the text's units of scripts without letter case (U+0590 on) stand: each start
    /// begins a block of `kCaselessBlockUnits` units that holds one, in order. Every unit outside
    /// these blocks is of a script with letter case, which the search for caseless names skips.
    std::vector<qsizetype> caselessBlocks;
    /// The lines that hold nothing, not even a space.
    qsizetype emptyLines = 0;

    static constexpr qsizetype kCaselessBlockUnits = 64;
};

/// A title page and the script text that follows its block.
struct TitlePageSplit
{
    TitlePageInfo titlePage;
    QString body;

    friend bool operator==(const TitlePageSplit &, const TitlePageSplit &) = default;
};

/// A character cue cut into its name and its parenthesised extension ("(V.O.)", "（声）", or empty).
struct CueParts
{
    QString name;
    QString extension;

    friend bool operator==(const CueParts &, const CueParts &) = default;
};

class FountainParser
{
public:
    /// The one parse of a screenplay text. Never fails; any text, however malformed, gives a
    /// result in time linear in its length.
    [[nodiscard]] static ParsedFountain parse(const QString &text);
    /// The same parse, a long body walked on several cores as `split` says.
    [[nodiscard]] static ParsedFountain parse(const QString &text, const ParallelSplit &split);
    /// Parses a script body: the text after a title page that is stored apart. No line of it is
    /// read as a title-page entry, so a body opening "SUPER: LOS ANGELES" keeps that line; the
    /// result's title page is empty.
    [[nodiscard]] static ParsedFountain parseBody(const QString &body);

    /// Splits a text into its title page and the body after the block. Every line the title
    /// block did not take as an entry stays in the body; blank lines at the start of the body
    /// are removed, while its first line keeps its indentation.
    [[nodiscard]] static TitlePageSplit normalizedTitlePage(const QString &text);

    /// Cuts a text into lines. "\r\n" is one line break, and so is each of "\n", "\r", U+000B,
    /// U+000C, U+0085, U+2028 and U+2029 alone; a leading byte-order mark belongs to no line.
    /// Offsets are UTF-16 positions in the text as given.
    [[nodiscard]] static FountainLineSplit splitLines(const QString &text);

    /// True when the first non-blank line opens a title-page entry and a group of entries from
    /// there holds a key the page names (Title, Credit, Author, Source, Draft date, Contact ...)
    /// or two keys in any words ("Titel:" / "Autor:"): a single opening line such as "Mr. Brown's
    /// office: late at night." or "場所：東京の駅" is script.
    [[nodiscard]] static bool hasTitlePage(const FountainLines &lines);
    /// True when line `index` opens a title-page entry: a key line (which may stand indented)
    /// with a value, or a key line without one whose next non-blank line is indented or is itself
    /// a key line, or whose very next line holds only spaces or tabs (unless the line reads as a
    /// transition).
    [[nodiscard]] static bool isTitlePageStart(const FountainLines &lines, qsizetype index);
    /// True when line `index` is an empty line inside a multi-line title-page value: it holds
    /// spaces or tabs and nothing else (an empty line still ends the block), and the first line
    /// after it that is not such a line is an indented line of text that goes on with the value.
    [[nodiscard]] static bool isEmptyValueLine(const FountainLines &lines, qsizetype index);
    /// True when line `index` is an unindented line inside a multi-line title-page value: it
    /// follows a key line or such a line directly, and a key line or an indented value line
    /// follows it before any blank line ("Credit: Written by" / "in plain text" / "Author: Jo").
    [[nodiscard]] static bool continuesTitleValue(const FountainLines &lines, qsizetype index);
    /// Reads the title block at the start of the lines.
    [[nodiscard]] static TitlePageExtraction extractTitlePage(const FountainLines &lines);
    /// The notes the writer left above a title page that opens on line `opening` of `text`
    /// (split as `split`), from the first to the last, kept for the body; empty when none.
    [[nodiscard]] static QString notesAboveTitlePage(QStringView text, const FountainLineSplit &split, qsizetype opening);
    /// Turns body lines (with their offsets in the whole text) into elements.
    [[nodiscard]] static std::vector<FountainElement> parseBody(const FountainLines &lines,
                                                                const LineOffsets &lineOffsets,
                                                                qsizetype totalLength);
    /// The elements of body lines [from, to) walked on their own, and whether a boneyard is
    /// still open after them, or may be opened by a mark that only later lines would close.
    /// `to` is the end of the lines or a line that follows an empty one.
    struct BodyRange
    {
        std::vector<FountainElement> elements;
        bool endsInBoneyard = false;
        /// Where the lines below stop belonging to this walk, when it was given the whole text:
        /// the offset just past the mark that closes the boneyard open after the lines, or the
        /// text's end when nothing closes it or a mark the lines leave open holds them (a line
        /// typed below may yet close it). -1 otherwise.
        qsizetype boneyardClosesAt = -1;
        /// The interiors of the boneyards the lines close, an element of `elements` each.
        std::vector<BoneyardInterior> interiors;
    };
    /// `evidence` is what the whole script tells of its caseless names; the body starts at line
    /// `bodyStart` (no later than `from`), and nothing stands before it.
    [[nodiscard]] static BodyRange parseBodyRange(const FountainLines &lines, const LineOffsets &lineOffsets,
                                                  qsizetype totalLength, qsizetype from, qsizetype to,
                                                  const CaselessCueEvidence &evidence, qsizetype bodyStart = 0);
    /// The same with what the whole script tells of its speakers in capitals and of the case it
    /// writes its headings in (the other takes them from the lines from `bodyStart` on).
    /// `script`, where given, is the whole text the lines stand in (the lines' offsets are
    /// theirs in it): a mark the lines leave open is then read as the whole parse reads it, so
    /// the range ends in a boneyard only where one is open, and tells where it closes.
    [[nodiscard]] static BodyRange parseBodyRange(const FountainLines &lines, const LineOffsets &lineOffsets,
                                                  qsizetype totalLength, qsizetype from, qsizetype to,
                                                  const CaselessCueEvidence &evidence, const SpeakerEvidence &speakers,
                                                  const HeadingCaseEvidence &headings, qsizetype bodyStart = 0,
                                                  std::optional<QStringView> script = std::nullopt);
    /// The class of each line as the page reads it, for the editor to draw: the title block's
    /// lines (when `readsTitlePage`), then the element each body line belongs to.
    [[nodiscard]] static std::vector<LineType> lineClasses(const FountainLineSplit &split, bool readsTitlePage);

    // Line tests shared with the classifier and the editor.

    /// The scene-heading pattern finds a match in the text as passed (not trimmed).
    [[nodiscard]] static bool isSceneHeading(QStringView text);
    [[nodiscard]] static bool isTransition(QStringView line);
    /// The name and its extensions ("(V.O.) (CONT'D)" is one extension of two parts); a note to
    /// self beside the name belongs to neither.
    [[nodiscard]] static CueParts cueParts(QStringView line);
    /// A name of capitals in any script (and no lower-case letter), with any extensions and
    /// notes to self after it; or, in a script without letter case, a short name that opens with
    /// a letter and holds no sentence punctuation ("ジョン", "山田太郎"). The line alone decides;
    /// the walk reads a caseless one as a cue only where the script backs it (`caselessCue`).
    [[nodiscard]] static bool isCharacterCue(QStringView line);
    /// A cue written without letter case: its name (without extensions) and whether it carries
    /// the marks of a cue, an extension or a dual caret. Such a line is a cue only where the script backs the name
    /// (`CaselessCueEvidence`); nullopt for every other line, cues in capitals included.
    struct CaselessCue
    {
        QString name;
        bool marked = false;
    };
    [[nodiscard]] static std::optional<CaselessCue> caselessCue(QStringView line);
    /// A cue may stand right under the line: a blank one, or a page break ("===").
    [[nodiscard]] static bool allowsCueBelow(QStringView line);
    /// A forced "@" cue needs neither a blank line before it nor a line after it.
    [[nodiscard]] static bool isCharacterLine(QStringView line, std::optional<QStringView> next,
                                              bool previousIsBlank);
    /// The first character that is not a space or tab is "(".
    [[nodiscard]] static bool isParentheticalLine(QStringView line);
    /// Whether `line` reads as a scene heading in a script whose heading case `headings` holds:
    /// the reading the parse gives it, which whatever else reads the script's headings shares
    /// (the scenes' keys, the export's forced lines, the editor's Return).
    [[nodiscard]] static bool isSceneHeadingLine(QStringView line, const HeadingCaseEvidence &headings);
    /// The same in a script whose headings tell no case: every line that reads as a heading in
    /// some script, a heading word before prose ("Int. affairs called twice.") among them.
    [[nodiscard]] static bool isSceneHeadingLine(QStringView line);
    [[nodiscard]] static bool isCentered(QStringView line);
    [[nodiscard]] static bool isSection(QStringView line);
    [[nodiscard]] static bool isSynopsis(QStringView line);
    [[nodiscard]] static bool isTitleKeyLine(QStringView line);

    [[nodiscard]] static const QStringList &knownTransitions();
    [[nodiscard]] static const QStringList &sceneHeadingPrefixes();
};

} // namespace tolvex
