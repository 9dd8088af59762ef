#include "app/window/actions/export_file.h"

#include "app/document/user_prompts.h"
#include "core/atomic_file.h"

#include <QFileInfo>


namespace tolvex {

void showExportFailure(UserPrompts &prompts, const QString &path, const QString &reason)
{
    prompts.showError(QStringLiteral("Could not save “%1”.").arg(QFileInfo(path).fileName()),
                      reason.isEmpty() ? QStringLiteral("The file could not be written to %1.").arg(path) : reason);
}

bool writeExportFile(UserPrompts &prompts, const QString &path, const QByteArray &bytes)
{
    QString reason;
    if (writeFileAtomically(path, bytes, &reason))
        return true;
    showExportFailure(prompts, path, reason);
    return false;
}

} // namespace tolvex
