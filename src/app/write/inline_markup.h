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
    /// escapes. Escaped marker characters and underscores inside words pair with nothing, as on
    /// the page (InlineLiterals). A match that shares a character with a run already taken, or
    /// with a note or boneyard marker, is dropped; so emphasis inside a note's content is found
    /// but never emphasis across its markers.
    [[nodiscard]] static std::vector<InlineMarkupRun> find(const QString &text);
    /// The runs of one line (no line break inside), in the order `find` takes them. `offset` is
    /// added to every range; `excluded` are zone marker ranges (with the offset) no run may touch.
    [[nodiscard]] static std::vector<InlineMarkupRun> findInLine(QStringView line, qsizetype offset,
                                                                 const std::vector<TextRange> &excluded);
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
