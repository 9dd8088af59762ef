/*
 * Renders confirmed flags as two documents, each as Markdown or CSV. Every public export first
 * filters the flags with a category test and then hands them to one of two shared builders. Both
 * builders take their category sequence from `categoryOrder()`, so a change there moves the
 * Markdown sections and the CSV rows together. Within a category the flags keep the order in which
 * they were passed in.
 */
#include "production/production_flag_exporter.h"

#include "core/markdown_list_item.h"
#include "core/report_title_lines.h"
#include "production/csv_text.h"

#include <QStringList>

#include <algorithm>

namespace tolvex {

namespace {

using Membership = bool (*)(FlagCategory);

// The two documents filter independently, so a flag whose category passes both tests appears in
// both.
QList<ProductionFlag> listed(const QList<ProductionFlag> &flags, Membership belongs)
{
    QList<ProductionFlag> result;
    for (const ProductionFlag &flag : flags) {
        if (belongs(flag.category))
            result.append(flag);
    }
    return result;
}

// A smaller result sorts earlier. The order is rebuilt on each call.
qsizetype rank(FlagCategory category)
{
    return ProductionFlagExporter::categoryOrder().indexOf(category);
}

// Appends one to three lines: the summary, then the notes and the detected phrase where present.
void flagLines(const ProductionFlag &flag, QStringList &lines)
{
    // A summary of nothing but white space counts as empty and prints the "(describe)"
    // placeholder.
    const QString summary = flag.summary.trimmed();
    QString first = QStringLiteral("- **") + (summary.isEmpty() ? QStringLiteral("\u2014 (describe)") : MarkdownListItem::continued(summary))
                    + QStringLiteral("**");
    // Scenes 4 and 7 give " (sc. 4, 7)".
    if (!flag.sceneRefs.isEmpty())
        first += QStringLiteral(" (sc. ") + flag.sceneRefs.join(QStringLiteral(", ")) + u')';
    lines.append(first);
    // Trimming serves only the test; notes with content are passed on with their own white space.
    if (!flag.notes.trimmed().isEmpty())
        // The notes are an item nested under the flag's, so their further lines sit one level deeper.
        lines.append(QStringLiteral("  - Notes: ")
                     + MarkdownListItem::continued(flag.notes, 2 * MarkdownListItem::kContinuationIndent));
    if (!flag.sourcePhrase.isEmpty())
        lines.append(QStringLiteral("  - *Detected: \u201c") + flag.sourcePhrase + QStringLiteral("\u201d*"));
}

QString markdownDocument(const QList<ProductionFlag> &flags, const TitlePageInfo &titlePage, const QString &title,
                         const QString &emptyText)
{
    QStringList lines{QStringLiteral("# ") + title};
    lines.append(ReportTitleLines::of(titlePage));
    lines.append(QString());
    // An empty document keeps its heading and title lines but has neither a count nor sections.
    if (flags.isEmpty()) {
        lines.append(u'*' + emptyText + u'*');
        return lines.join(u'\n');
    }

    // Holds only categories that have a flag, which avoids empty sections and gives the category
    // count for the summary line.
    QList<FlagCategory> present;
    for (const FlagCategory category : ProductionFlagExporter::categoryOrder()) {
        if (std::any_of(flags.cbegin(), flags.cend(), [&](const ProductionFlag &f) { return f.category == category; }))
            present.append(category);
    }
    // Both nouns follow their own count: "1 flag across 1 category", "3 flags across 1 category",
    // "3 flags across 2 categories".
    lines.append(u'*' + QString::number(flags.size()) + QStringLiteral(" flag")
                 + (flags.size() == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" across ")
                 + QString::number(present.size()) + QStringLiteral(" categor")
                 + (present.size() == 1 ? QStringLiteral("y") : QStringLiteral("ies"))
                 + QStringLiteral(". Suggested departments are hints; counts/costs are yours to determine.*"));
    lines.append(QString());
    for (const FlagCategory category : present) {
        // The qualifier is needed because the parameter `title` hides the function of that name.
        lines.append(QStringLiteral("## ") + tolvex::title(category) + QStringLiteral(" \u2014 ")
                     + label(burden(category)));
        lines.append(u'*' + handlingNote(category) + u'*');
        lines.append(QStringLiteral("*Suggested: ") + suggestedDepartments(category) + u'*');
        for (const ProductionFlag &flag : flags) {
            if (flag.category == category)
                flagLines(flag, lines);
        }
        // Separates the sections, and after the last one makes the document end in a line break.
        lines.append(QString());
    }
    return lines.join(u'\n');
}

// Takes the list by value because it sorts its own copy; the caller's order stays untouched.
QString csvDocument(QList<ProductionFlag> flags)
{
    // The sort must be stable, or flags of one category would lose their register order.
    std::stable_sort(flags.begin(), flags.end(),
                     [](const ProductionFlag &a, const ProductionFlag &b) { return rank(a.category) < rank(b.category); });
    // The header row is written even without flags. Its seven columns must match the order of the
    // values appended below.
    QList<QStringList> rows{{QStringLiteral("Category"), QStringLiteral("Complexity"), QStringLiteral("Element"),
                             QStringLiteral("Suggested Department"), QStringLiteral("Scenes"), QStringLiteral("Notes"),
                             QStringLiteral("Detected Phrase")}};
    for (const ProductionFlag &flag : flags) {
        // Unlike in Markdown, an empty summary stays an empty value, and scenes are joined with ";
        // " instead of a comma.
        rows.append({title(flag.category), label(burden(flag.category)), flag.summary,
                     suggestedDepartments(flag.category), flag.sceneRefs.join(QStringLiteral("; ")), flag.notes,
                     flag.sourcePhrase});
    }
    return CsvText::table(rows);
}

} // namespace

QList<FlagCategory> ProductionFlagExporter::categoryOrder()
{
    QList<FlagCategory> order = allFlagCategories();
    std::stable_sort(order.begin(), order.end(), [](FlagCategory a, FlagCategory b) {
        // The comparison is reversed to put `high` (2) before `low` (0). Equal burdens fall
        // through to the title, compared by code value and not by locale, so the order does not
        // depend on the user's language.
        if (burden(a) != burden(b))
            return burden(a) > burden(b);
        return title(a) < title(b);
    });
    return order;
}

QString ProductionFlagExporter::stuntVFXMarkdown(const QList<ProductionFlag> &flags, const TitlePageInfo &titlePage)
{
    return markdownDocument(listed(flags, inStuntVFXBreakdown), titlePage, QStringLiteral("Stunt / VFX Breakdown"),
                            QStringLiteral("No stunt/VFX elements yet. Confirm detected elements from the scan, "
                                           "then add handling."));
}

QString ProductionFlagExporter::riskRegisterMarkdown(const QList<ProductionFlag> &flags, const TitlePageInfo &titlePage)
{
    return markdownDocument(listed(flags, inRiskRegister), titlePage, QStringLiteral("Risk Register"),
                            QStringLiteral("No risk flags yet. Confirm detected elements from the scan, then note "
                                           "mitigation."));
}

QString ProductionFlagExporter::stuntVFXCSV(const QList<ProductionFlag> &flags)
{
    return csvDocument(listed(flags, inStuntVFXBreakdown));
}

QString ProductionFlagExporter::riskRegisterCSV(const QList<ProductionFlag> &flags)
{
    return csvDocument(listed(flags, inRiskRegister));
}

} // namespace tolvex
