#include "core/pagination/remainder_window.h"

#include "core/fountain_inline_formatter.h"
#include "core/page_geometry.h"
#include "core/pagination/element_lines.h"
#include "core/pagination/page_lines.h"
#include "core/pagination/takes_no_place.h"
#include "core/printed_text.h"

namespace tolvex::pagination {

namespace {

using Type = FountainElementType;

/// Whether what is left of an element cut over pages can be read a window at a time: a kind
/// that prints its text as written, capitals and brackets aside, whose rest stays that kind.
bool isReadInWindows(Type type)
{
    return type != Type::note && type != Type::sceneHeading && !isSetUppercased(type);
}

/// Taller than this, a window holds the next page and the lines that decide its end.
constexpr int kWindowHeight = bodyHeight + 3 * lineHeight;

} // namespace

std::optional<Remainder> openWindow(FountainElement &rest)
{
    if (rest.text.size() <= windowedLength || !isReadInWindows(rest.type))
        return std::nullopt;
    const qsizetype pageCharacters =
        qsizetype(kWindowHeight / lineHeight + 1) * (charactersPerLine(columnWidth(rest.type)) + 8);
    qsizetype length = 4 * pageCharacters;
    while (length * length < rest.text.size() * pageCharacters)
        length *= 2;
    for (;; length *= 2) {
        if (length >= rest.text.size())
            return std::nullopt;
        std::optional<InlineSplit> split = FountainInlineFormatter::split(rest.text, length);
        if (!split)
            return std::nullopt;   // no faithful cut there: read as it is, slowly
        FountainElement window = rest;
        window.text = split->head;
        if (measuredHeight(window) > kWindowHeight) {
            Remainder remainder{std::move(rest.text), std::move(split->tail), 0};
            rest.text = std::move(window.text);
            return remainder;
        }
    }
}

/// The whole of what is left, `window` being the rest of a window of `remainder` after its cuts.
QString wholeRest(const QString &window, const Remainder &remainder)
{
    if (remainder.placed <= 0)
        return remainder.text;
    if (std::optional<InlineSplit> left = FountainInlineFormatter::split(remainder.text, remainder.placed))
        return std::move(left->tail);
    // No faithful cut of the whole where the window was cut: its parts are joined as they are,
    // so that every character still prints.
    return window + remainder.beyond;
}

/// Goes on after a window was cut `consumed` printed characters in, leaving `rest`: the same
/// window while it still holds a page and something to print, else a new one made from what is
/// left of the whole.
std::optional<Remainder> followOn(std::optional<Remainder> current, FountainElement &rest, qsizetype consumed)
{
    if (!current)
        return openWindow(rest);
    current->placed += consumed;
    if (measuredHeight(rest) > kWindowHeight
        && !printsOnlyBlanks(PrintedText::of(rest.type, rest.text).text))
        return current;
    rest.text = wholeRest(rest.text, *current);
    return openWindow(rest);
}

} // namespace tolvex::pagination
