// The lines a Markdown report opens with under its own heading: the script's title and its
// author as the title page prints them.
#pragma once

#include "core/title_page_info.h"

#include <QStringList>

namespace tolvex::ReportTitleLines {

/// "### " + the title when the page holds one, then "*by " + the author + "*" when it holds one;
/// each without the notes and boneyards the writer left in it, and without its markup, so a
/// report prints no more of the title page than the page itself does.
[[nodiscard]] QStringList of(const TitlePageInfo &titlePage);

} // namespace tolvex::ReportTitleLines
