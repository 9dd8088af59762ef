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
                     std::function<std::optional<QByteArray>()> make, const QString &unmade)
{
    // What failed, if anything: the reason to give.
    using Failure = std::optional<QString>;
    auto made = [path, unmade, make = std::move(make)]() -> Failure {
        const std::optional<QByteArray> bytes = make();
        if (!bytes && !unmade.isEmpty())
            return unmade;
        QString reason;
        if (writeFileAtomically(path, bytes.value_or(QByteArray()), &reason))
            return std::nullopt;
        return reason;
    };
    if (!elsewhere) {
        if (const Failure failure = made())
            showExportFailure(prompts, path, *failure);
        return;
    }
    runInBackground<Failure>(guard, std::move(made), [&prompts, path](const Outcome<Failure> &outcome) {
        if (!outcome.ok())
            showExportFailure(prompts, path);
        else if (*outcome.value)
            showExportFailure(prompts, path, **outcome.value);
    });
}

} // namespace tolvex
