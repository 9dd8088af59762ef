// The marked spans of a Fountain text: notes and boneyard (zones), and the paired emphasis markers,
// with the marker ranges that hide while the caret is away from them.
#pragma once

#include "app/kit/text_range.h"

#include <QString>
#include <QtGlobal>

#include <vector>

namespace tolvex {

/// A note ("[[" … "]]") or a boneyard ("/*" … "*/"); both markers are two characters long.
struct InlineZoneRun
{
    enum class Kind { note, boneyard };

    Kind kind = Kind::note;
    TextRange runRange;
    TextRange openMarkerRange;
    TextRange contentRange;   ///< possibly empty
    TextRange closeMarkerRange;

    /// Every note in text order, then every boneyard in text order; they may span lines and be
    /// empty, a note never a blank line (FountainNotes). Overlaps are left as found.
    [[nodiscard]] static std::vector<InlineZoneRun> find(const QString &text);
    friend bool operator==(const InlineZoneRun &, const InlineZoneRun &) = default;
};

/// The part of a note or a boneyard that lies on one line, in offsets into that line.
struct InlineZonePiece
{
    InlineZoneRun::Kind kind = InlineZoneRun::Kind::note;
    TextRange span;      ///< its markers on the line and its content
    TextRange content;   ///< its content on the line
};

/// A paired emphasis span on one line, never empty.
struct InlineMarkupRun
{
    /// Bold italic ("***" … "***") is a run of its own: read as bold, its outer asterisks would
    /// be left over as text. An escape is a backslash (its opening marker, with no closing one)
    /// and the character it makes print as itself.
    enum class Kind { bold, italic, underline, highlight, strikethrough, boldItalic, escape };

    Kind kind = Kind::bold;
    TextRange runRange;
    TextRange openMarkerRange;
    TextRange contentRange;
    TextRange closeMarkerRange;

    /// All bold italic runs, then bold, italic, underline, strikethrough and highlight runs, then
    /// escapes. The markers pair as they do on the page (EmphasisPairs), on each line with its
    /// notes and boneyard taken out, as the page never sees them; runs nest. The content of a
    /// note is paired on its own, so emphasis inside a note shows, and no run crosses a note's
    /// or a boneyard's markers.
    [[nodiscard]] static std::vector<InlineMarkupRun> find(const QString &text);
    /// The runs of one line (no line break inside), in the order `find` takes them. `offset` is
    /// added to every range; `zones` are the parts of notes and boneyards on the line.
    [[nodiscard]] static std::vector<InlineMarkupRun> findInLine(QStringView line, qsizetype offset,
                                                                 const std::vector<InlineZonePiece> &zones);
    friend bool operator==(const InlineMarkupRun &, const InlineMarkupRun &) = default;
};

[[nodiscard]] qsizetype markerLength(InlineMarkupRun::Kind kind);

namespace InlineMarkup {

/// Whether a selection touches a run: both ends count, so a caret right before the opening marker
/// or right after the closing one touches it.
[[nodiscard]] bool touches(const TextRange &selection, const TextRange &runRange);

/// The opening and closing marker ranges of every run the selection does not touch, in run order.
[[nodiscard]] std::vector<TextRange> hiddenMarkerRanges(const std::vector<InlineMarkupRun> &runs,
                                                         const TextRange &selection);

} // namespace InlineMarkup
} // namespace tolvex
