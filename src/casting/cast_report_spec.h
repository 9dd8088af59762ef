// A cast-report configuration (columns, headers, blank columns, alias collapsing, sorting), the
// two built-in presets, and the layouts a cast list PDF can take.
#pragma once

#include "casting/cast_report_column.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tolvex {

struct CastReportSpec
{
    QString presetName;                        ///< "Custom" when the columns were picked by hand
    std::vector<CastReportColumn> columns;     ///< output order
    bool collapseAliases = false;              ///< one entry per alias group instead of per cue label
    bool sortByScenesDescending = false;
    QStringList trailingBlankColumns;          ///< headers of empty columns after `columns`
    QMap<QString, QString> headerOverrides;    ///< column raw value -> header text

    /// All fourteen columns in canonical order, nothing collapsed or sorted, named "Standard".
    [[nodiscard]] static CastReportSpec standard();
    /// One row per actor, most scenes first: Role, Description, Performer.
    [[nodiscard]] static CastReportSpec roleSheetPreset();
    /// The role sheet's name, reserved like "Standard" and "Custom".
    [[nodiscard]] static QString roleSheetPresetName();

    /// Equal to `standard()` in every field, the name included.
    [[nodiscard]] bool isStandard() const;
    /// The override for the column when there is one (even an empty one), else its title.
    [[nodiscard]] QString header(CastReportColumn column) const;

    /// All six keys, always written.
    [[nodiscard]] QJsonObject toJson() const;
    /// Strict: every key required with its JSON type, every column a known raw value, every
    /// override a text; extra keys are ignored. Throws DecodingError.
    [[nodiscard]] static CastReportSpec fromJson(const QJsonValue &value);

    friend bool operator==(const CastReportSpec &, const CastReportSpec &) = default;
};

/// How a cast list PDF is drawn: the Markdown report, or the table as a grid.
enum class CastReportLayout { sectioned, grid };

[[nodiscard]] QString rawValue(CastReportLayout layout);
[[nodiscard]] std::optional<CastReportLayout> castReportLayoutFromRaw(const QString &raw);
/// "Default" or "Grid".
[[nodiscard]] QString displayName(CastReportLayout layout);
[[nodiscard]] const std::vector<CastReportLayout> &allCastReportLayouts();

} // namespace tolvex
