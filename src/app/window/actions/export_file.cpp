#include "app/window/actions/export_file.h"

#include "app/document/document.h"
#include "app/document/user_prompts.h"
#include "app/kit/export_jobs.h"
#include "core/atomic_file.h"

#include <QFileInfo>
#include <QPointer>


namespace tolvex {

namespace {

Notice exportFailure(const QString &path, const QString &reason, const Document *exported = nullptr)
{
    return {QStringLiteral("Could not save “%1”.").arg(QFileInfo(path).fileName()),
            reason.isEmpty() ? QStringLiteral("The file could not be written to %1.").arg(path) : reason, exported};
}

} // namespace

void showExportFailure(UserPrompts &prompts, const QString &path, const QString &reason)
{
    const Notice failure = exportFailure(path, reason);
    prompts.showError(failure.message, failure.details);
}

bool writeExportFile(UserPrompts &prompts, const QString &path, const QByteArray &bytes)
{
    QString reason;
    if (writeFileAtomically(path, bytes, &reason))
        return true;
    showExportFailure(prompts, path, reason);
    return false;
}

void writeExportFile(QObject *guard, UserPrompts &prompts, const Document *exported, const QString &path,
                     bool elsewhere, std::function<std::optional<QByteArray>()> make, const QString &unmade,
                     std::function<void()> ended)
{
    // What failed, if anything: the reason to give.
    using Failure = std::optional<QString>;
    auto made = [path, unmade, make = std::move(make)](const ExportTicket *ticket) -> Failure {
        const std::optional<QByteArray> bytes = make();
        if (!bytes && !unmade.isEmpty())
            return unmade;
        QString reason;
        bool written = false;
        const auto write = [&] { written = writeFileAtomically(path, bytes.value_or(QByteArray()), &reason); };
        if (!ticket)
            write();
        else if (!ticket->writeUnlessQuitting(write))
            return std::nullopt;   // given up as the application quits: the file is as it was
        return written ? Failure() : Failure(reason);
    };
    if (!elsewhere) {
        if (const Failure failure = made(nullptr))
            showExportFailure(prompts, path, *failure);
        if (ended)
            ended();
        return;
    }
    // The outcome comes while the writer may be typing: an alert taking the keyboard then would
    // take their keys, and a space or Return would close it unread. They may be typing in another
    // script's window by then: the notice is about this one, and stands over its window.
    runExport<Failure>(
        guard, [made = std::move(made)](const ExportTicket &ticket) { return made(&ticket); },
        [&prompts, path, ended, exported = QPointer<const Document>(exported)](const Outcome<Failure> &outcome) {
            if (!outcome.ok())
                prompts.showNotice(exportFailure(path, {}, exported));
            else if (*outcome.value)
                prompts.showNotice(exportFailure(path, **outcome.value, exported));
            if (ended)
                ended();
        });
}

} // namespace tolvex
