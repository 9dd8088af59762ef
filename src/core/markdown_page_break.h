// The line by which a report's Markdown asks the report renderer to start a new page.
#pragma once

#include <QString>
#include <QStringView>

namespace tolvex::MarkdownPageBreak {

/// A line holding only the form feed: the page break of plain text, which no report line
/// written from a script's own fields (always single lines of printable text) can be.
[[nodiscard]] inline QString line()
{
    return QStringLiteral("\f");
}

/// Whether `line` is a page-break line.
[[nodiscard]] inline bool isBreak(QStringView line)
{
    return line == u"\f";
}

} // namespace tolvex::MarkdownPageBreak
