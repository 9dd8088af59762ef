// Calls handed back from a thread of one's own to an object on the interface thread.
#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <mutex>

namespace tolvex {

/// The way back from a worker thread to `receiver`: each call posted runs on the receiver's
/// thread while it lives, and is dropped once it has begun to go. Asking a QPointer on the
/// worker whether the receiver still lives races with its going: it could go between the answer
/// and the call. Copies share one way back; made on the receiver's thread, posted to from any.
class ReturnPath
{
public:
    explicit ReturnPath(QObject *receiver);

    /// Queues `call` for the receiver's thread, or drops it when the receiver has gone. The
    /// receiver does not go while a call is being queued; one queued but not yet run when it
    /// goes is dropped with it.
    void post(std::function<void()> call) const;
    /// Drops every call from now on: for the receiver's destructor, whose own parts go before
    /// the object does.
    void close() const;

private:
    struct Way
    {
        std::mutex lock;
        QObject *receiver = nullptr;
    };
    std::shared_ptr<Way> m_way;
};

} // namespace tolvex
