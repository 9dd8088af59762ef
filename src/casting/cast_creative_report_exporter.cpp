/*
 * Writes the creative casting report as Markdown. The rows are grouped by alias, the canonical row
 * of each group is kept and sorted by tier, and the roles are then gathered into sections whose
 * order is fixed by the first role that falls in each. Each section's roles go through
 * appendRoleLines, which prints the fields that are set.
 */
#include "casting/cast_creative_report_exporter.h"

#include "casting/cast_exporter.h"
#include "casting/cast_report_column.h"
#include "core/cast_grouping.h"
#include "core/markdown_list_item.h"

#include <QHash>

namespace tolvex::CastCreativeReportExporter {

void appendRoleLines(const CastBreakdownRow &row, QStringList &lines)
{
    const auto bullet = [&](const char *label, const QString &value) {
        if (!value.isEmpty())
            lines.append(MarkdownListItem::typedRow(QString::fromLatin1(label), value));
    };
    lines.append(QStringLiteral("### ") + row.name);
    bullet("Performer", row.performer);
    // One bound is enough: a minimum of 30 alone prints "30-", a maximum of 40 alone prints "-40".
    if (!row.ageMin.isEmpty() || !row.ageMax.isEmpty())
        bullet("Age", row.ageMin + u'-' + row.ageMax);
    bullet("Gender", genderLabel(row.gender));
    bullet("Ethnicity", row.ethnicity);
    bullet("Physical", row.physical);
    bullet("Description", row.characterDescription);
    bullet("Speaks", row.speaks);
    bullet("Notes", row.castingNotes);
    lines.append(QString());
}

QString markdown(const std::vector<CastBreakdownRow> &rows, const TitlePageInfo &titlePage)
{
    QStringList lines{QStringLiteral("# Casting — Creative")};
    lines.append(CastExporter::titleLines(titlePage));
    lines.append(QStringLiteral("*Roles by narrative cohort.*"));
    lines.append(QString());

    std::vector<CastBreakdownRow> roles;
    for (const CastGrouping::Group &group : CastGrouping(rows).groups)
        roles.push_back(group.canonical);
    CastBreakdownRow::sortByTier(roles);

    // QHash keeps no order, so the list remembers the order in which sections first appear.
    QStringList sectionOrder;
    QHash<QString, std::vector<const CastBreakdownRow *>> sections;
    for (const CastBreakdownRow &role : roles) {
        const QString cohort = role.cohort.trimmed();
        // A cohort typed exactly like a tier's display name shares the section of the roles that
        // fall back to that tier.
        const QString key = cohort.isEmpty() ? displayName(role.tier) : cohort;
        if (!sections.contains(key))
            sectionOrder.append(key);
        // The sections hold pointers into roles, so roles must not be sorted, grown or destroyed
        // between here and the last appendRoleLines call.
        sections[key].push_back(&role);
    }
    for (const QString &key : sectionOrder) {
        lines << QStringLiteral("## ") + key << QString();
        for (const CastBreakdownRow *role : sections.value(key))
            appendRoleLines(*role, lines);
    }
    return lines.join(u'\n');
}

} // namespace tolvex::CastCreativeReportExporter
