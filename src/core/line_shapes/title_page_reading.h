// The walk over a script's opening block that reads its title page: the entries in order, where
// the page opens under the writer's notes, and where the script starts after it.
#pragma once

#include "core/line_shapes/title_page_shape.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <utility>
#include <vector>

namespace tolvex {

enum class LineType;

/// The entries of a title block and how many lines the block took.
struct TitlePageExtraction
{
    std::vector<std::pair<QString, QString>> entries;
    qsizetype consumedLines = 0;
    /// The line the page opens on: the lines above it are blank or the writer's notes.
    qsizetype opening = 0;
};

namespace line_shapes {

/// Reads the title block at the start of the lines (`opensWithTitlePage` tells whether there is
/// one): each key with its value, the lines that run a value on joined to it by line feeds.
[[nodiscard]] TitlePageExtraction readTitlePage(const TitleLines &lines);

/// The notes the writer left above a title page that opens on line `opening` of `text` (whose
/// lines start at `offsets`), from the first to the last, kept for the body; empty when none.
[[nodiscard]] QString notesAboveTitlePage(QStringView text, const TitleLines &lines, const QList<qsizetype> &offsets,
                                          qsizetype opening);

/// The editor's classes of the lines the block takes (`classes` holds one per line): the
/// writer's notes and boneyards above the page as what they are, the page's lines as title lines.
void classifyTitleBlock(const TitleLines &lines, const TitlePageExtraction &page, std::vector<LineType> &classes);

} // namespace line_shapes
} // namespace tolvex
