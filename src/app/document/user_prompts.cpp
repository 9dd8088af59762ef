#include "app/document/user_prompts.h"

namespace tolvex {

QString withExtension(const QString &path, const QString &extension)
{
    if (extension.isEmpty() || path.endsWith(QLatin1Char('.') + extension, Qt::CaseInsensitive))
        return path;
    return path + QLatin1Char('.') + extension;
}

} // namespace tolvex
