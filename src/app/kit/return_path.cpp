#include "app/kit/return_path.h"

namespace tolvex {

ReturnPath::ReturnPath(QObject *receiver) : m_way(std::make_shared<Way>())
{
    m_way->receiver = receiver;
    // Closed as the receiver's destruction emits this, on its own thread, before its queued
    // calls are taken away with it: a call queued until then is dropped, none comes after.
    QObject::connect(receiver, &QObject::destroyed, [path = *this] { path.close(); });
}

void ReturnPath::close() const
{
    const std::lock_guard held(m_way->lock);
    m_way->receiver = nullptr;
}

void ReturnPath::post(std::function<void()> call) const
{
    const std::lock_guard held(m_way->lock);
    if (m_way->receiver)
        QMetaObject::invokeMethod(m_way->receiver, std::move(call), Qt::QueuedConnection);
}

} // namespace tolvex
