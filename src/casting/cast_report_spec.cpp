/*
 * Defines the two built-in report presets, the JSON form of a report configuration and the names
 * of the PDF layouts. Writing and reading use the same six keys, with columns stored by raw name
 * rather than by enum number, so reordering the enum does not change what saved data means.
 * Reading stops at the first bad value by throwing, and the half-filled spec is never returned.
 */
#include "casting/cast_report_spec.h"

#include "core/json_coding.h"

#include <QJsonArray>

namespace tolvex {

namespace {

const QString kContext = QStringLiteral("Cast report spec");

} // namespace

CastReportSpec CastReportSpec::standard()
{
    static const CastReportSpec spec{QStringLiteral("Standard"), allCastReportColumns(), false, false, {}, {}};
    return spec;
}

QString CastReportSpec::roleSheetPresetName() { return QStringLiteral("Role Sheet"); }

CastReportSpec CastReportSpec::roleSheetPreset()
{
    // The overrides are keyed by raw column names, so the name column is headed "Role". Performer
    // has no override and falls back to its own title.
    static const CastReportSpec spec{
        roleSheetPresetName(),
        {CastReportColumn::name, CastReportColumn::description, CastReportColumn::performer},
        true,
        true,
        {},
        {{QStringLiteral("name"), QStringLiteral("Role")}, {QStringLiteral("description"), QStringLiteral("Description")}},
    };
    return spec;
}

// Uses the memberwise comparison, so a spec with the standard columns but another preset name is
// not standard.
bool CastReportSpec::isStandard() const { return *this == standard(); }

QString CastReportSpec::header(CastReportColumn column) const
{
    // Looks for the key rather than testing the text, so an override stored as an empty string
    // still wins over the title.
    const auto override = headerOverrides.constFind(rawValue(column));
    return override != headerOverrides.cend() ? *override : title(column);
}

QJsonObject CastReportSpec::toJson() const
{
    QJsonArray columnNames;
    for (CastReportColumn column : columns)
        columnNames.append(rawValue(column));
    QJsonObject overrides;
    for (auto it = headerOverrides.cbegin(); it != headerOverrides.cend(); ++it)
        overrides.insert(it.key(), it.value());
    return QJsonObject{
        {QStringLiteral("presetName"), presetName},
        {QStringLiteral("columns"), columnNames},
        {QStringLiteral("collapseAliases"), collapseAliases},
        {QStringLiteral("sortByScenesDescending"), sortByScenesDescending},
        {QStringLiteral("trailingBlankColumns"), json::fromStringList(trailingBlankColumns)},
        {QStringLiteral("headerOverrides"), overrides},
    };
}

CastReportSpec CastReportSpec::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, kContext);
    CastReportSpec spec;
    spec.presetName = reader.requiredString(QStringLiteral("presetName"));
    // Columns keep the order of the array. An empty array or a repeated column is accepted as it
    // stands.
    for (const QJsonValue &item : reader.requiredArray(QStringLiteral("columns"))) {
        const QString raw = json::ObjectReader::toString(item, QStringLiteral("columns"));
        const auto column = castReportColumnFromRaw(raw);
        // The dereference below relies on fail() throwing and not returning. One unknown column
        // rejects the whole spec instead of being dropped from it.
        if (!column)
            reader.fail(QStringLiteral("columns"), QStringLiteral("unknown column \"%1\"").arg(raw));
        spec.columns.push_back(*column);
    }
    spec.collapseAliases = reader.requiredBool(QStringLiteral("collapseAliases"));
    spec.sortByScenesDescending = reader.requiredBool(QStringLiteral("sortByScenesDescending"));
    spec.trailingBlankColumns = json::toStringList(reader.requiredArray(QStringLiteral("trailingBlankColumns")),
                                                   QStringLiteral("trailingBlankColumns"));
    // Only the values are checked here. A key that names no column is kept and written out again
    // by toJson(), but header() never looks it up.
    const QJsonObject overrides = reader.requiredObject(QStringLiteral("headerOverrides"));
    for (auto it = overrides.constBegin(); it != overrides.constEnd(); ++it)
        spec.headerOverrides.insert(it.key(), json::ObjectReader::toString(it.value(), QStringLiteral("headerOverrides")));
    return spec;
}

QString rawValue(CastReportLayout layout)
{
    return layout == CastReportLayout::grid ? QStringLiteral("grid") : QStringLiteral("sectioned");
}

std::optional<CastReportLayout> castReportLayoutFromRaw(const QString &raw)
{
    if (raw == u"sectioned")
        return CastReportLayout::sectioned;
    if (raw == u"grid")
        return CastReportLayout::grid;
    return std::nullopt;
}

// The sectioned layout is shown as "Default" but stored as "sectioned", so this text must not be
// passed to castReportLayoutFromRaw(), which would give nullopt.
QString displayName(CastReportLayout layout)
{
    return layout == CastReportLayout::grid ? QStringLiteral("Grid") : QStringLiteral("Default");
}

const std::vector<CastReportLayout> &allCastReportLayouts()
{
    static const std::vector<CastReportLayout> all = {CastReportLayout::sectioned, CastReportLayout::grid};
    return all;
}

} // namespace tolvex
