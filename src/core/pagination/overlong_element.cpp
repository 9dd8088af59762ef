#include "core/pagination/overlong_element.h"

#include "core/column_line_breaks.h"
#include "core/page_geometry.h"
#include "core/pagination/element_lines.h"
#include "core/pagination/line_cut.h"
#include "core/pagination/remainder_window.h"
#include "core/printed_text.h"

#include <vector>

namespace tolvex::pagination {

namespace {

using Type = FountainElementType;

/// placeOverPages for an element without inline markup, whose pages are cut straight from
/// its text: its lines are found once, and each page costs only the lines it takes. Cutting
/// what is left of a paragraph of many pages again and again would cost the square of its
/// length. A line break found for the whole text is one the rest would find too, since a line
/// is filled from its start alone. False, and nothing placed, for an element this does not
/// serve (a note prints bracketed; the rest of a heading goes on as action).
bool placeOverPagesPlain(OpenPage &page, const FountainElement &element, std::optional<int> sceneIndex)
{
    if (element.type == Type::note || element.type == Type::sceneHeading)
        return false;
    const PrintedText printed = PrintedText::of(element.type, element.text);
    if (printed.text != PrintedText::shown(element.type, element.text))
        return false;   // inline markup or notes change what prints
    const QString &shown = printed.text;
    const std::vector<LineSpan> spans = ColumnLineBreaks::lines(printed, columnWidth(element.type));
    const auto piece = [&](qsizetype from, qsizetype to) {
        FountainElement part = element;
        part.text = shown.mid(from, to - from);
        if (from > 0)
            part.sceneNumber.reset();   // the number goes with the first page's part
        return part;
    };
    size_t line = 0;        // the first line of what is left
    qsizetype start = 0;    // and where it starts in the text
    for (;;) {
        const int space = page.spacing(element.type);
        const int room = page.room() - space;
        const size_t left = spans.size() - line;
        if (left <= size_t(qMax(room / lineHeight, 0))) {
            FountainElement rest = piece(start, shown.size());
            const int height = measuredHeight(rest);
            if (height <= room) {
                page.append(std::move(rest), sceneIndex);
                page.advance(checkedSum(space, height));
                return true;
            }
        }
        // As many lines as fit, fewer if the head measures taller than its lines.
        size_t lines = qMin(size_t(qMax(room / lineHeight, 0)), left - 1);
        std::optional<FountainElement> head;
        for (; lines > 0; --lines) {
            FountainElement candidate = piece(start, spans[line + lines].start);
            if (measuredHeight(candidate) <= room) {
                head = std::move(candidate);
                break;
            }
        }
        if (!head) {
            if (page.isEmpty()) {
                // Not even one line fits on an empty page; what is left is placed as it is.
                FountainElement rest = piece(start, shown.size());
                page.reachTo(measuredHeight(rest));
                page.append(std::move(rest), sceneIndex);
                return true;
            }
            page.close();
            continue;
        }
        page.append(std::move(*head), sceneIndex);
        page.close();
        start = spans[line + lines].start;
        line += lines;
        sceneIndex.reset();
    }
}

} // namespace

void placeOverPages(OpenPage &page, const FountainElement &element, std::optional<int> sceneIndex)
{
    if (placeOverPagesPlain(page, element, sceneIndex))
        return;
    FountainElement rest = element;
    std::optional<Remainder> remainder = openWindow(rest);
    for (;;) {
        const int space = page.spacing(rest.type);
        const int room = page.room() - space;
        const int height = measuredHeight(rest);
        if (height <= room) {
            page.append(std::move(rest), sceneIndex);
            page.advance(checkedSum(space, height));
            return;
        }
        std::optional<LineCut> cut = cutAtLine(rest, room);
        if (!cut) {
            if (page.isEmpty()) {
                // Not even one line can be cut off (a single line cannot be taller than a
                // page); placed as it is.
                if (remainder)
                    rest.text = wholeRest(rest.text, *remainder);
                page.reachTo(measuredHeight(rest));
                page.append(std::move(rest), sceneIndex);
                return;
            }
            page.close();
            continue;
        }
        page.append(std::move(cut->head), sceneIndex);
        page.close();
        rest = std::move(cut->tail);
        remainder = followOn(std::move(remainder), rest, cut->printedOffset);
        sceneIndex.reset();
    }
}

} // namespace tolvex::pagination
