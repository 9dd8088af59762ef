#include "casting/cast_report_preset_store.h"

#include "core/decoding_error.h"
#include "core/json_coding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>

namespace tolvex::CastReportPresetStore {

namespace {

// These values are compact JSON, not the pretty, sorted form of the document's files.
QByteArray compact(const QJsonValue &value)
{
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

std::optional<QByteArray> storedBytes(QSettings &settings, const char *key)
{
    const QVariant stored = settings.value(QLatin1String(key));
    if (stored.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return stored.toByteArray();
}

} // namespace

CastReportSpec loadLastSpec(QSettings &settings)
{
    const auto bytes = storedBytes(settings, lastSpecKey);
    if (!bytes)
        return CastReportSpec::standard();
    try {
        return CastReportSpec::fromJson(json::parseObject(*bytes));
    } catch (const DecodingError &) {
        return CastReportSpec::standard();
    }
}

void saveLastSpec(QSettings &settings, const CastReportSpec &spec)
{
    settings.setValue(QLatin1String(lastSpecKey), compact(spec.toJson()));
}

CastReportLayout loadLayout(QSettings &settings)
{
    const QVariant stored = settings.value(QLatin1String(layoutKey));
    if (stored.typeId() == QMetaType::QString && stored.toString() == u"grid")
        return CastReportLayout::grid;
    return CastReportLayout::sectioned;
}

void saveLayout(QSettings &settings, CastReportLayout layout)
{
    settings.setValue(QLatin1String(layoutKey), rawValue(layout));
}

namespace {

/// The stored list entry by entry, or none when the value is no JSON array at all.
std::optional<QJsonArray> storedPresetEntries(QSettings &settings)
{
    const auto bytes = storedBytes(settings, userPresetsKey);
    if (!bytes)
        return QJsonArray();
    try {
        return json::parseArray(*bytes);
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

std::optional<CastReportSpec> readablePreset(const QJsonValue &entry)
{
    try {
        return CastReportSpec::fromJson(entry);
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

} // namespace

QList<CastReportSpec> userPresets(QSettings &settings)
{
    QList<CastReportSpec> presets;
    // An entry this version cannot read (damaged, or written by a newer one) is passed over, not
    // allowed to hide the presets around it.
    for (const QJsonValue &entry : storedPresetEntries(settings).value_or(QJsonArray())) {
        if (const auto preset = readablePreset(entry))
            presets.append(*preset);
    }
    return presets;
}

void saveUserPreset(QSettings &settings, const CastReportSpec &spec)
{
    const QString &name = spec.presetName;
    if (name == u"Standard" || name == CastReportSpec::roleSheetPresetName() || name == u"Custom")
        return;
    // Unreadable entries are written back as they were; only a readable preset of the same name
    // is replaced.
    QJsonArray array;
    for (const QJsonValue &entry : storedPresetEntries(settings).value_or(QJsonArray())) {
        const auto preset = readablePreset(entry);
        if (!preset || preset->presetName != name)
            array.append(entry);
    }
    array.append(spec.toJson());
    settings.setValue(QLatin1String(userPresetsKey), compact(array));
}

CastReportSpec loadLastSpec()
{
    QSettings settings;
    return loadLastSpec(settings);
}

void saveLastSpec(const CastReportSpec &spec)
{
    QSettings settings;
    saveLastSpec(settings, spec);
}

CastReportLayout loadLayout()
{
    QSettings settings;
    return loadLayout(settings);
}

void saveLayout(CastReportLayout layout)
{
    QSettings settings;
    saveLayout(settings, layout);
}

QList<CastReportSpec> userPresets()
{
    QSettings settings;
    return userPresets(settings);
}

void saveUserPreset(const CastReportSpec &spec)
{
    QSettings settings;
    saveUserPreset(settings, spec);
}

} // namespace tolvex::CastReportPresetStore
