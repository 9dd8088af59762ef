#include "document/fountain_export_text.h"

#include "core/fountain_inline_formatter.h"
#include "core/fountain_parser.h"
#include "core/fountain_patterns.h"
#include "core/line_shapes/caseless_cue_evidence.h"
#include "core/line_shapes/title_page_shape.h"
#include "core/text.h"
#include "core/title_page_writer.h"

namespace tolvex {

namespace {

/// The body as it must be written after the title block (or at the very top of the file) so
/// that reading the file back gives the same elements. A reader takes a first line such as
/// "SUPER: LOS ANGELES, 1992", or a "FADE IN:" with such a line below it, for the title page,
/// and drops the indentation of the first line; such a line gets the marker that forces the
/// element it already is. Every other line is written as it is. `keepIndentation` is off for a
/// copy without notes, where an opening space is what a removed note left behind.
QString protectedOpening(const QString &body, bool keepIndentation)
{
    const FountainLineSplit split = FountainParser::splitLines(body);
    const FountainLines &lines = split.lines;
    qsizetype first = 0;
    while (first < lines.size() && detail::isBlankLine(lines[first]))
        ++first;
    if (first == lines.size())
        return body;
    const bool readAsTitle = FountainParser::hasTitlePage(lines);
    // A page may open under the writer's notes: its first key line is the one to force.
    if (readAsTitle)
        first = line_shapes::firstTitleLine(lines);
    const QStringView line = lines[first];
    const bool indented = keepIndentation && text::isSpaceOrTab(line.front());
    if (!readAsTitle && !indented)
        return body;

    // What the opening line is: the element walk over it and the lines up to the next blank one.
    qsizetype end = first + 1;
    while (end < lines.size() && !detail::isBlankLine(lines[end]))
        ++end;
    const auto opening = FountainParser::parseBodyRange(lines, split.offsets, split.totalLength, first,
                                                        end < lines.size() ? end + 1 : end,
                                                        CaselessCueEvidence::of(lines, 0, lines.size()));
    if (opening.elements.empty())
        return body;
    const FountainElementType type = opening.elements.front().type;
    const bool heading = FountainParser::isSceneHeadingLine(line);

    QString forced;
    if (heading) {
        // A heading reads the same forced; indentation does not matter to it.
        if (!readAsTitle)
            return body;
        forced = u'.' + text::trimmed(line);
    } else if (type == FountainElementType::transition) {
        if (!readAsTitle)
            return body;
        forced = u'>' + text::trimmed(line);
    } else if (type == FountainElementType::action) {
        // The reader removes the first "!" of a forced action and keeps the rest as written.
        QString kept = line.toString();
        if (text::trimmedView(line).startsWith(u'!'))
            kept.remove(kept.indexOf(u'!'), 1);
        forced = u'!' + kept;
    } else {
        return body;
    }
    const qsizetype start = split.offsets[size_t(first)];
    return body.left(start) + forced + body.mid(start + line.size());
}

} // namespace

std::optional<QByteArray> fountainExportData(const TolvexDocument &document, bool includeNotes)
{
    const QString body = includeNotes ? protectedOpening(document.text, true)
                                      : protectedOpening(FountainInlineFormatter::removeNotes(document.text), false);
    // A page whose fields are all blank writes no block; it must not leave an empty file or two
    // stray blank lines at the top of the script.
    const QString block = document.titlePage.isEmpty() ? QString() : TitlePageSerializer::serialize(document.titlePage);
    if (block.isEmpty()) {
        if (body.isEmpty())
            return std::nullopt;
        return body.toUtf8();
    }
    if (body.isEmpty())
        return block.toUtf8();
    return (block + QStringLiteral("\n\n") + body).toUtf8();
}

} // namespace tolvex
