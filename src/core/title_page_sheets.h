// A title page too tall for its paper, flowed onto as many sheets as its text needs.
#pragma once

#include "core/page_geometry.h"
#include "core/title_page_info.h"

#include <QStringList>

#include <vector>

namespace tolvex {

/// What one sheet of a title page prints.
struct TitlePageSheet
{
    TitlePageInfo fields;
    /// A sheet after the first: no title, credit block or bottom row; its custom fields flow
    /// down from the top margin and its notes follow them.
    bool continuation = false;
    /// The sheet's first custom field goes on with the last one of the sheet before, and is
    /// printed without its key.
    bool continuesField = false;

    friend bool operator==(const TitlePageSheet &, const TitlePageSheet &) = default;
};

namespace TitlePageSheets {

/// One sheet holding the whole title page when it fits its paper. Otherwise the first sheet
/// keeps the title, credit block and bottom row in their places with the custom fields (a line
/// at a time) that fit above the bottom row, and the notes when they fit below it; the custom
/// fields and the notes left over flow on, in order, over continuation sheets between the top
/// and bottom margins. Every line of every field is on exactly one sheet.
[[nodiscard]] std::vector<TitlePageSheet> split(const TitlePageInfo &titlePage, const TitlePageLayout &layout);

/// The title as the page prints it: in capitals, and "UNTITLED" when there is none.
[[nodiscard]] QString titleText(const TitlePageInfo &titlePage);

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
