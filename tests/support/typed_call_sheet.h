// A call sheet whose every field the writer types holds Markdown's marks or opens like a block of
// its own, with the lines a crew must read on it, in order, exactly as typed.
#pragma once

#include "markdown_typed_lines.h"
#include "production/call_sheet.h"

#include <QStringList>

namespace tolvex::testing {

/// The notes hold every line of typedMarkdownLines, each its own paragraph.
inline CallSheet typedCallSheet()
{
    CallSheet sheet;
    sheet.title = QStringLiteral("Low Tide");
    sheet.productionCompany = QStringLiteral("# Blue Door");
    sheet.director = QStringLiteral("*Ines* Roy");
    CallSheetDay day;
    day.dayNumber = 1;
    day.label = QStringLiteral("Night _exteriors_");
    day.date = QStringLiteral("Mon **3** June");
    day.callTime = QStringLiteral("~~18:00~~ 19:00");
    day.address = QStringLiteral("12 Elm St\n## Gate 4");
    day.pageCountDisplay = QStringLiteral("0/8");
    QStringList notes;
    for (const TypedCase &line : typedMarkdownLines())
        notes << line.typed;
    day.notes = notes.join(QStringLiteral("\n\n"));
    sheet.days.push_back(day);
    return sheet;
}

/// What the sheet shows, top to bottom, blanks inside a line run together.
inline QStringList typedCallSheetLines()
{
    QStringList lines{QStringLiteral("# Blue Door \u00B7 Dir. *Ines* Roy"),
                      QStringLiteral("Day 1 \u2014 Night _exteriors_ \u2014 Mon **3** June"),
                      QStringLiteral("Call: ~~18:00~~ 19:00 \u00B7 Location: 12 Elm St"), QStringLiteral("## Gate 4"),
                      QStringLiteral("Notes")};
    for (const TypedCase &line : typedMarkdownLines())
        lines << line.typed.simplified();
    return lines;
}

} // namespace tolvex::testing
