#include "core/line_shapes/paragraph_break_shape.h"

#include "core/line_shapes/page_break_shape.h"
#include "core/line_shapes/section_shape.h"
#include "core/text.h"

namespace tolvex::line_shapes {

namespace {

/// The marks `mark` that open the line are followed at once by white space.
bool spacedAfterMarks(QStringView line, QChar mark)
{
    qsizetype run = 0;
    while (run < line.size() && line[run] == mark)
        ++run;
    return run < line.size() && line[run].isSpace();
}

} // namespace

bool breaksActionParagraph(QStringView line)
{
    // Nearly every line of a paragraph opens with a letter: one look at its first character.
    const QStringView t = text::trimmedView(line);
    if (t.isEmpty())
        return false;
    switch (t.front().unicode()) {
    case u'>':
        // Centred text prints without its marks wherever it stands, as afterwriting has it.
        return t.size() >= 2 && t.endsWith(u'<');
    case u'=':
        // A summary is set off from the script; an "=" line inside a paragraph is its text
        // ("The whiteboard reads:" / "X PLUS Y" / "= Z"), whatever stands above it.
        return readsAsPageBreak(t);
    case u'#':
        // Two marks or more are never a hashtag: "##Coda" opens its section under a paragraph
        // as it does alone.
        return readsAsSection(line) && (spacedAfterMarks(line, u'#') || line.startsWith(u"##"));
    default:
        return false;
    }
}

} // namespace tolvex::line_shapes
