// Before pages go to paper: the characters no installed font can draw are named to the writer,
// who chooses whether to go on.
#pragma once

#include "core/pagination_engine.h"
#include "core/undrawable_characters.h"

#include <QString>

#include <vector>

namespace tolvex {

class UserPrompts;

namespace UndrawableTextPrompt {

/// The distinct characters of the pages (title page fields and every placed element, dual
/// columns included) that neither the body font nor any installed font can draw.
[[nodiscard]] std::vector<UndrawableCharacter> undrawable(const std::vector<PaginatedPage> &pages);

/// As above, before the pages are laid out: the characters of `elements` (notes only when
/// `notes`) and of `titlePage`, when it is printed.
[[nodiscard]] std::vector<UndrawableCharacter> undrawable(const std::vector<FountainElement> &elements,
                                                          const std::optional<TitlePageInfo> &titlePage, bool notes);

/// The distinct characters of the script's elements and its title that no installed font can
/// draw: what a review copy, which sets the script in the system's font, would show as boxes.
[[nodiscard]] std::vector<UndrawableCharacter> undrawable(const std::vector<FountainElement> &elements,
                                                          const QString &title);

/// As above, from the script as written and its title: what the caches would give, and the
/// characters of its notes and boneyard with them, read without them.
[[nodiscard]] std::vector<UndrawableCharacter> undrawable(const QString &script, const QString &title);

/// True when every character of the pages prints, or when, told by name which ones would print
/// as empty boxes, the person chose to go on with `verb` ("Export", "Print").
[[nodiscard]] bool confirm(UserPrompts &prompts, const std::vector<PaginatedPage> &pages, const QString &verb);

/// As above, for characters already found.
[[nodiscard]] bool confirm(UserPrompts &prompts, const std::vector<UndrawableCharacter> &missing,
                           const QString &verb);

} // namespace UndrawableTextPrompt

} // namespace tolvex
