/*
 * Reads and writes two values through QSettings on each call and keeps no copy. Each setter
 * returns early when nothing changes, so changed is emitted only for a real difference.
 */
#include "app/reader/analysis_settings.h"

#include <QSettings>

namespace tolvex {

AnalysisSettings &AnalysisSettings::instance()
{
    static AnalysisSettings *settings = new AnalysisSettings;   // lives as long as the application
    return *settings;
}

bool AnalysisSettings::cloudEnabled()
{
    return QSettings().value(QLatin1String(enabledKey), false).toBool();
}

void AnalysisSettings::setCloudEnabled(bool enabled)
{
    if (cloudEnabled() == enabled)
        return;
    QSettings().setValue(QLatin1String(enabledKey), enabled);
    emit instance().changed();
}

QString AnalysisSettings::modelRaw()
{
    return QSettings().value(QLatin1String(modelKey), rawValue(ClaudeModel::sonnet)).toString();
}

void AnalysisSettings::setModelRaw(const QString &raw)
{
    // With nothing stored, modelRaw() already answers Sonnet's text, so choosing Sonnet then
    // writes nothing and emits nothing.
    if (modelRaw() == raw)
        return;
    QSettings().setValue(QLatin1String(modelKey), raw);
    emit instance().changed();
}

ClaudeModel AnalysisSettings::model()
{
    return claudeModelFromRaw(modelRaw()).value_or(ClaudeModel::sonnet);
}

} // namespace tolvex
