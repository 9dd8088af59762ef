#include "app/reader/deep_read_run.h"

#include "app/document/user_prompts.h"

#include <algorithm>

namespace tolvex {

namespace {
constexpr const char *runName = "tolvexDeepReadRun";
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

bool DeepReadRun::mayBeLost(const QList<const QObject *> &homes, UserPrompts &prompts)
{
    if (std::none_of(homes.begin(), homes.end(), [](const QObject *home) { return runningOver(home) != nullptr; }))
        return true;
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

void DeepReadRun::fail(const QString &message)
{
    end();
    emit failed(message);
    deleteLater();
}

void DeepReadRun::end()
{
    // No longer found by a panel opened from now on, which then offers a new run.
    setParent(nullptr);
}

} // namespace tolvex
