// How dual dialogue is kept and cut: two speeches in a row whose cues are both marked dual stand
// side by side as one block, as tall as its taller 209-point column. The block moves whole to the
// next page unless it is taller than a page; then each page takes of every column the lines that
// fit, and a column that goes on keeps its cue with two lines of its speech, ends with "(MORE)"
// and picks up under its cue marked "(CONT'D)".
#pragma once

#include "core/boxed_optional.h"
#include "core/fountain_element.h"
#include "core/pagination/open_page.h"

#include <QUuid>

#include <deque>
#include <optional>
#include <vector>

namespace tolvex::pagination {

/// Replaces each pair of speeches in a row whose cues are both marked dual by one dual-dialogue
/// block holding both, made in `made`. A speech marked dual but not followed by its partner stays
/// as it is, so a pair is never made of a speech and the first half of the next pair.
[[nodiscard]] std::vector<const FountainElement *> groupedDualDialogue(const std::vector<FountainElement> &elements,
                                                                       std::deque<FountainElement> &made);

/// The height of a column's parts, each in the 209-point column.
[[nodiscard]] int columnHeight(const BoxedOptional<std::vector<FountainElement>> &column);
/// The height of a dual-dialogue block: the taller of its two columns.
[[nodiscard]] int dualDialogueHeight(const FountainElement &block);

/// A part of a dual-dialogue column cut across a page: its id, which its rest keeps, and where
/// its rest starts in what it prints.
struct ColumnCut
{
    QUuid id;
    qsizetype printedOffset = 0;
};

/// A column cut over two pages: what stays, ending in "(MORE)", and what goes on.
struct ColumnParts
{
    std::vector<FountainElement> head;
    std::vector<FountainElement> tail;
};

/// A dual-dialogue column cut so that its first part, with "(MORE)" below it, fits in `room`:
/// the cue, the parts that fit whole and the lines of the next part that fit. The rest starts
/// with the cue marked "(CONT'D)". Nothing when fewer than two lines of the speech would stay
/// with the cue. The parts cut are added to `cuts`.
[[nodiscard]] std::optional<ColumnParts> cutColumn(const std::vector<FountainElement> &column, int room,
                                                   std::vector<ColumnCut> *cuts = nullptr);

/// The part of a dual-dialogue block that fits in `room`; `block` keeps the rest. Nothing, and
/// `block` unchanged, when a column that goes on cannot keep its cue with at least two lines of
/// its speech above "(MORE)".
[[nodiscard]] std::optional<FountainElement> cutDualDialogue(FountainElement &block, int room,
                                                             std::vector<ColumnCut> *cuts = nullptr);

/// Places a dual-dialogue block `height` tall below what `page` holds: whole, on the next page
/// where it does not fit, or over pages where it is taller than a page. A block placed whole is
/// referred to until the page's items are made (OpenPage::place).
void placeDualDialogue(OpenPage &page, const FountainElement &block, int height);

} // namespace tolvex::pagination
