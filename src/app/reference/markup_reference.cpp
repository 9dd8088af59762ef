/*
 * Holds the table of Fountain markup shown to the writer and narrows it to what a filter matches.
 * The table is built on the first request and lives until the program ends, so its row and group
 * ids stay the same between calls. Filtering works on copies and leaves the table as it was. The
 * text for an empty result is made separately, from the filter the caller passes in.
 */
#include "app/reference/markup_reference.h"

#include "core/fresh_uuid.h"
#include "core/text.h"

namespace tolvex {

namespace {

MarkupRow row(const QString &token, const QString &detail, std::optional<QString> example = std::nullopt,
              bool isNew = false)
{
    return {freshUuid(), token, detail, std::move(example), isNew};
}

// The sample serves as both token and example, so the row shows the typed marks beside their
// rendered effect; with an empty detail it gets no description line.
MarkupRow formatting(const QString &sample, bool isNew = false)
{
    return row(sample, QString(), sample, isNew);
}

std::vector<MarkupGroup> buildReference()
{
    return {
        {freshUuid(), QStringLiteral("Script"),
         {
             row(QStringLiteral("INT. / EXT."),
                 QStringLiteral("Scene heading. Force any line as one with a leading period (.)")),
             row(QStringLiteral("!"),
                 QStringLiteral("Force action \u2014 keeps an UPPERCASE line from reading as a character cue")),
             row(QStringLiteral("@NAME"),
                 QStringLiteral("Force a character cue (e.g. @McB \u2192 MCB). A name without capitals (Chinese, "
                                "Japanese, Korean, Hebrew\u2026) speaks only once marked: @\u674e\u660e, an extension "
                                "(V.O.), a caret or a parenthetical under it")),
             row(QStringLiteral("( )"), QStringLiteral("Parenthetical, under a character cue")),
             row(QStringLiteral("^"),
                 QStringLiteral("Dual dialogue \u2014 caret after the second character sets the two side by side")),
             row(QStringLiteral("TO: / >"),
                 QStringLiteral("Transition. Auto when it ends in TO:; force by ending the line with >")),
             row(QStringLiteral("~"), QStringLiteral("Lyric line")),
             row(QStringLiteral("#3#"), QStringLiteral("Manual scene number, after the heading")),
         }},
        {freshUuid(), QStringLiteral("Structure"),
         {
             row(QStringLiteral("# \u2026 ######"),
                 QStringLiteral("Section header for the outline \u00b7 1\u20136 levels \u00b7 not printed")),
             row(QStringLiteral("="), QStringLiteral("Synopsis line for the outline \u00b7 not printed")),
             row(QStringLiteral("==="), QStringLiteral("Page break")),
         }},
        {freshUuid(), QStringLiteral("Formatting"),
         {
             formatting(QStringLiteral("*italic*")),
             formatting(QStringLiteral("**bold**")),
             formatting(QStringLiteral("_underline_")),
             formatting(QStringLiteral("+highlight+"), true),
             formatting(QStringLiteral("~~strike~~"), true),
             row(QStringLiteral("\\*"),
                 QStringLiteral("Escape \u2014 a backslash prints the character after it as typed: \\* \\_ \\+ \\~ \\["),
                 QStringLiteral("\\*not italic\\*")),
         }},
        {freshUuid(), QStringLiteral("Notes"),
         {
             row(QStringLiteral("[[ note ]]"), QStringLiteral("Inline note \u2014 visible while writing, never printed")),
             row(QStringLiteral("/* \u2026 */"), QStringLiteral("Boneyard \u2014 omit a block from the script entirely")),
         }},
    };
}

} // namespace

const std::vector<MarkupGroup> &markupReference()
{
    // Initialised once even if several threads ask at the same time; later calls return the same
    // object by reference.
    static const std::vector<MarkupGroup> reference = buildReference();
    return reference;
}

std::vector<MarkupGroup> filteredMarkupGroups(const QString &filter)
{
    const QString query = text::trimmed(filter).toLower();
    // A filter of only spaces counts as empty and returns a copy of the full table, with the
    // original ids.
    if (query.isEmpty())
        return markupReference();
    std::vector<MarkupGroup> kept;
    for (const MarkupGroup &group : markupReference()) {
        // A group cut down to its matches gets a new id on each call, while the rows copied into
        // it keep theirs.
        MarkupGroup matching{freshUuid(), group.title, {}};
        // Group titles and examples are not searched: "BOLD" becomes "bold" and finds the bold
        // row, but "notes" finds nothing, because it stands in a title alone.
        for (const MarkupRow &row : group.rows)
            if (row.token.toLower().contains(query) || row.detail.toLower().contains(query))
                matching.rows.push_back(row);
        // Dropping empty groups lets a caller tell from an empty vector that nothing matched.
        if (!matching.rows.empty())
            kept.push_back(std::move(matching));
    }
    return kept;
}

QString noMarkupMatchText(const QString &filter)
{
    return QStringLiteral("No markup matches \u201c") + filter + QStringLiteral("\u201d.");
}

} // namespace tolvex
