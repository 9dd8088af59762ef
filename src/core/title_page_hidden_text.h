// What a title page prints of its fields: the writer's notes ("[[…]]") and boneyards ("/* … */")
// left out, as they are everywhere else in the script. The fields themselves keep them, so what
// is saved is what the writer wrote.
#pragma once

#include "core/title_page_info.h"

#include <QString>

namespace tolvex::TitlePageHiddenText {

/// The value without its notes and its boneyards, each of which may run over the value's lines
/// ("NIGHT SHIFT /* or\nDAY SHIFT? */"). A line that held hidden text and nothing else goes,
/// other lines lose the spaces the hidden text leaves at their ends; a mark without its partner
/// stays as written. Empty lines the writer left in the value stay.
[[nodiscard]] QString withoutHiddenText(const QString &value);

/// The value as the page shows it on one line, without hidden text and markup: the title in a
/// window's heading or an export's name (FountainInlineFormatter::plainLine).
[[nodiscard]] QString plainLine(const QString &value);

/// The value's words, line by line, without hidden text and markup: the title or author a report
/// prints (FountainInlineFormatter::plainText).
[[nodiscard]] QString plainText(const QString &value);

/// Every field of the page, its custom fields' values included, without its hidden text.
[[nodiscard]] TitlePageInfo withoutHiddenText(const TitlePageInfo &page);

} // namespace tolvex::TitlePageHiddenText
