#include "app/reader/deep_read_run.h"

#include "app/document/user_prompts.h"

#include <algorithm>

namespace tolvex {

namespace {
constexpr const char *runName = "tolvexDeepReadRun";
constexpr const char *failureName = "tolvexDeepReadFailure";
}

DeepReadRun::DeepReadRun(QObject *home, ClaudeModel model, QDateTime startedAt)
    : QObject(home), m_model(model), m_startedAt(std::move(startedAt))
{
    setObjectName(QLatin1String(runName));
}

DeepReadRun *DeepReadRun::runningOver(const QObject *home)
{
    if (!home)
        return nullptr;
    return home->findChild<DeepReadRun *>(QLatin1String(runName), Qt::FindDirectChildrenOnly);
}

DeepReadRun *DeepReadRun::unreportedFailureOver(const QObject *home)
{
    if (!home)
        return nullptr;
    return home->findChild<DeepReadRun *>(QLatin1String(failureName), Qt::FindDirectChildrenOnly);
}

bool DeepReadRun::mayBeLost(const QList<const QObject *> &homes, Closing closing, UserPrompts &prompts)
{
    if (std::none_of(homes.begin(), homes.end(), [](const QObject *home) { return runningOver(home) != nullptr; }))
        return true;
    if (closing == Closing::window) {
        return prompts.ask({QStringLiteral("A deep read is still running in this window. Close it anyway?"),
                            QStringLiteral("Its answer is already paid for and is lost if this window closes "
                                           "before it arrives."),
                            QStringLiteral("Close Window"), QStringLiteral("Keep Running")});
    }
    return prompts.ask({QStringLiteral("A deep read is still running. Quit anyway?"),
                        QStringLiteral("Its answer is already paid for and is lost if Tolvex quits before it arrives."),
                        QStringLiteral("Quit"), QStringLiteral("Keep Running")});
}

void DeepReadRun::succeed(const StoredDeepCoverage &record)
{
    end();
    emit succeeded(record);
    deleteLater();
}

void DeepReadRun::fail(const QString &message, const std::function<bool(const QString &)> &tellElsewhere)
{
    QObject *home = parent();
    m_failure = message;
    end();
    emit failed(message);
    if (!m_reported && tellElsewhere && tellElsewhere(message))
        m_reported = true;
    if (m_reported || !home) {
        deleteLater();
        return;
    }
    // Every panel that followed the run was closed: the writer has not seen the failure, so the
    // next panel opened over the window shows it instead of offering a fresh run as if nothing
    // had happened. A later failure replaces an earlier one still waiting.
    delete unreportedFailureOver(home);
    setObjectName(QLatin1String(failureName));
    setParent(home);
}

void DeepReadRun::end()
{
    // No longer found by a panel opened from now on, which then offers a new run.
    setParent(nullptr);
}

} // namespace tolvex
