// A title page too tall for its paper, flowed onto as many sheets as its text needs.
#pragma once

#include "core/page_geometry.h"
#include "core/title_page_info.h"

#include <QStringList>

#include <vector>

namespace tolvex {

/// What one sheet of a title page prints, and where each of its blocks starts. Every drawing of
/// the title page (PDF, print, preview, Title Page tab) places the blocks at these tops, so they
/// agree on which line goes on which sheet and never run one block into another.
struct TitlePageSheet
{
    TitlePageInfo fields;
    /// A sheet after the first: it prints only the lines left over, flowed down from the top
    /// margin, and no "UNTITLED" when it holds no line of the title.
    bool continuation = false;
    /// The sheet's first custom field goes on with the last one of the sheet before, and is
    /// printed without its key.
    bool continuesField = false;
    /// Tops, in points from the top of the paper, of the title, of the credit block (credit,
    /// author, then source and episode each after the source padding), of the custom fields (a
    /// line box each), of the bottom row (contact on the left, draft date, revision and
    /// copyright stacked on the right) and of the notes.
    double titleTop = 0;
    double creditTop = 0;
    double customFieldsTop = 0;
    double bottomRowTop = 0;
    double notesTop = 0;

    friend bool operator==(const TitlePageSheet &, const TitlePageSheet &) = default;
};

namespace TitlePageSheets {

/// One sheet holding the whole title page when it fits its paper, its blocks in the layout's
/// places (the bottom row and the notes moved up together, as far as the blocks above leave
/// room, when they would run past the bottom margin). Otherwise the first sheet keeps the title,
/// credit block and custom fields, a line at a time, down to a line above the bottom row, the
/// bottom row (moved up as far as there is room, then a line at a time) and the notes when they
/// fit below it; everything left over flows on, in order, over continuation sheets between the
/// top and bottom margins. Every line of every field is on exactly one sheet; the writer's notes
/// and boneyards in a field are no part of it (TitlePageHiddenText).
[[nodiscard]] std::vector<TitlePageSheet> split(const TitlePageInfo &titlePage, const TitlePageLayout &layout);

/// The title as the page prints it: in capitals, and "UNTITLED" when there is none.
[[nodiscard]] QString titleText(const TitlePageInfo &titlePage);

/// The title a sheet prints: `titleText` on the first sheet, the lines of the title it holds in
/// capitals on a continuation (empty when it holds none).
[[nodiscard]] QString titleText(const TitlePageSheet &sheet);

/// The top of the credit block: the layout's `creditTop` below a title of one line, moved down
/// by each further line the title takes (lines of its own or wrapped at the content width in the
/// bold face), so that credit and author keep their distance below the title's last line.
[[nodiscard]] double creditTop(const TitlePageInfo &titlePage, const TitlePageLayout &layout);

/// The text a custom field prints: "key: value", or the value alone when it continues a field.
[[nodiscard]] QString customFieldText(const TitlePageField &field, bool continued);

/// The lines of `customFieldText`, each set in line boxes of its own so that a long list keeps
/// its spacing to the last line.
[[nodiscard]] QStringList customFieldLines(const TitlePageField &field, bool continued);

} // namespace TitlePageSheets

} // namespace tolvex
