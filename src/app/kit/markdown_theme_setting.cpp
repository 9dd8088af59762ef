/*
 * Keeps no copy of the theme id: it is read from QSettings on each call and stored before the
 * signal, so listeners read the new one.
 */
#include "app/kit/markdown_theme_setting.h"

#include <QSettings>

namespace tolvex {

MarkdownThemeSetting &MarkdownThemeSetting::instance()
{
    static MarkdownThemeSetting setting;
    return setting;
}

QString MarkdownThemeSetting::current()
{
    return QSettings().value(QLatin1String(key), QStringLiteral("report")).toString();
}

void MarkdownThemeSetting::choose(const QString &id)
{
    QSettings().setValue(QLatin1String(key), id);
    emit changed();
}

} // namespace tolvex
