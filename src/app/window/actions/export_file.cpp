#include "app/window/actions/export_file.h"

#include "app/document/user_prompts.h"
#include "app/kit/background_call.h"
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

void writeExportFile(QObject *guard, UserPrompts &prompts, const QString &path, bool elsewhere,
                     std::function<std::optional<QByteArray>()> make)
{
    if (!elsewhere) {
        writeExportFile(prompts, path, make().value_or(QByteArray()));
        return;
    }
    // What failed, if anything: the system's reason.
    using Failure = std::optional<QString>;
    runInBackground<Failure>(
        guard,
        [path, make = std::move(make)]() -> Failure {
            QString reason;
            if (writeFileAtomically(path, make().value_or(QByteArray()), &reason))
                return std::nullopt;
            return reason;
        },
        [&prompts, path](const Outcome<Failure> &outcome) {
            if (!outcome.ok())
                showExportFailure(prompts, path);
            else if (*outcome.value)
                showExportFailure(prompts, path, **outcome.value);
        });
}

} // namespace tolvex
