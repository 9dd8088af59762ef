#include "app/reader/deep_read_run.h"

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
