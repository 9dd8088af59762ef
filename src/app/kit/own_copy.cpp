#include "app/kit/own_copy.h"

#include "app/kit/background_call.h"

#include <QPointer>
#include <QThreadPool>

#include <utility>

namespace tolvex {

namespace {

/// Two threads: a restyle and a reading of the names may both be due at a pause, and neither
/// copy waits for the other.
QThreadPool &copyPool()
{
    static QThreadPool *pool = applicationPool(2);
    return *pool;
}

} // namespace

bool CopyClaim::withdraw()
{
    // Held while the copy is made: a copy under way is finished before this returns.
    QMutexLocker lock(&m_mutex);
    if (m_state == State::waiting) {
        m_state = State::withdrawn;
        m_shared = QString();
    }
    return m_state == State::copied;
}

std::optional<QString> CopyClaim::take()
{
    QMutexLocker lock(&m_mutex);
    if (m_state == State::withdrawn)
        return std::nullopt;
    m_state = State::copied;
    QString own = ownCopy(m_shared);
    m_shared = QString();
    return own;
}

std::shared_ptr<CopyClaim> runOnOwnCopy(const QString &text, std::function<void(QString)> work, QThreadPool *pool)
{
    // A pool of the application's may be gone when the copy is made, at the very end.
    QPointer<QThreadPool> target(pool ? pool : QThreadPool::globalInstance());
    auto claim = std::make_shared<CopyClaim>(text);
    copyPool().start([claim, work = std::move(work), target]() mutable {
        std::optional<QString> own = claim->take();
        if (!own)
            return;
        if (target)
            target->start([own = std::move(*own), work = std::move(work)]() mutable { work(std::move(own)); });
    });
    return claim;
}

} // namespace tolvex
