/*
 * Maps each report column to its stored name, its header title and the text it shows for a
 * breakdown row. One constant table holds the names and titles: lookups by column index straight
 * into it, while lookups by stored name scan it. The canonical column list is built from the same
 * table, so its order also sets the default report order.
 */
#include "casting/cast_report_column.h"

#include "casting/cast_breakdown_row_builder.h"

#include <array>

namespace tolvex {

namespace {

struct ColumnEntry
{
    CastReportColumn column;
    QStringView raw;
    QStringView title;
};

// The entries must stand in the enum's declaration order, because entry() uses the enum value as
// the index. For example, ageMin is value 4 and must be the fifth entry. A new column needs a
// larger array size here and a case in value().
constexpr std::array<ColumnEntry, 14> kColumns = {{
    {CastReportColumn::name, u"name", u"Name"},
    {CastReportColumn::tier, u"tier", u"Tier"},
    {CastReportColumn::scenes, u"scenes", u"Scenes"},
    {CastReportColumn::pages, u"pages", u"Pages"},
    {CastReportColumn::ageMin, u"ageMin", u"Age Min"},
    {CastReportColumn::ageMax, u"ageMax", u"Age Max"},
    {CastReportColumn::gender, u"gender", u"Gender"},
    {CastReportColumn::ethnicity, u"ethnicity", u"Ethnicity"},
    {CastReportColumn::physical, u"physical", u"Physical"},
    {CastReportColumn::description, u"description", u"Description"},
    {CastReportColumn::speaks, u"speaks", u"Speaks"},
    {CastReportColumn::notes, u"notes", u"Notes"},
    {CastReportColumn::union_, u"union", u"Union"},
    {CastReportColumn::performer, u"performer", u"Performer"},
}};

const ColumnEntry &entry(CastReportColumn column)
{
    return kColumns[size_t(column)];
}

} // namespace

QString rawValue(CastReportColumn column) { return entry(column).raw.toString(); }

std::optional<CastReportColumn> castReportColumnFromRaw(const QString &raw)
{
    for (const ColumnEntry &candidate : kColumns) {
        // The comparison is exact and case-sensitive, so "ageMin" is found but "agemin" or the
        // title "Age Min" is not.
        if (candidate.raw == raw)
            return candidate.column;
    }
    return std::nullopt;
}

QString title(CastReportColumn column) { return entry(column).title.toString(); }

const std::vector<CastReportColumn> &allCastReportColumns()
{
    // Built once on the first call, so the returned reference stays valid for later callers.
    static const std::vector<CastReportColumn> all = [] {
        std::vector<CastReportColumn> columns;
        for (const ColumnEntry &candidate : kColumns)
            columns.push_back(candidate.column);
        return columns;
    }();
    return all;
}

QString value(CastReportColumn column, const CastBreakdownRow &row)
{
    switch (column) {
    case CastReportColumn::name: return row.name;
    case CastReportColumn::tier: return displayName(row.tier);
    case CastReportColumn::scenes: return QString::number(row.sceneCount);
    case CastReportColumn::pages: return CastBreakdownRowBuilder::pagesText(row);
    case CastReportColumn::ageMin: return row.ageMin;
    case CastReportColumn::ageMax: return row.ageMax;
    case CastReportColumn::gender: return genderLabel(row.gender);
    case CastReportColumn::ethnicity: return row.ethnicity;
    case CastReportColumn::physical: return row.physical;
    case CastReportColumn::description: return row.characterDescription;
    case CastReportColumn::speaks: return row.speaks;
    case CastReportColumn::notes: return row.castingNotes;
    case CastReportColumn::union_: return row.unionStatus;
    case CastReportColumn::performer: return row.performer;
    }
    // Reached only by a number outside the enumerators, which gives a null string.
    return {};
}

QString genderLabel(GenderOption gender) { return rawValue(gender); }

} // namespace tolvex
