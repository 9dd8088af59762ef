#include "app/kit/script_room.h"

#include "app/kit/background_call.h"
#include "core/text.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThreadPool>

#include <algorithm>
#include <utility>

namespace tolvex {

namespace {

/// One thread of its own: the global pool may be busy for seconds with the caches of a long
/// script, and the room must be ready before the next key that needs it.
QThreadPool &roomPool()
{
    static QThreadPool *pool = applicationPool(1);
    return *pool;
}

/// What a room must hold to take a script of `length` characters: itself and the growth a burst
/// of keys asks, made in place.
qsizetype takesFrom(qsizetype length)
{
    return length + 4096;
}

/// What a room is made with for a script of `length` characters: more than it takes, so that
/// one made for the script still takes it thousands of keys on. Made for the exact need, a room
/// was made anew at every key of a long script, and the room a key needed waited behind them.
qsizetype roomFor(qsizetype length)
{
    return length + std::max<qsizetype>(4096, length / 32);
}

} // namespace

struct ScriptRoom::State
{
    mutable QMutex mutex;
    QString room;
    qsizetype making = 0;   ///< the size of the room being made, 0 when none is
};

ScriptRoom::ScriptRoom()
    : m_state(std::make_shared<State>())
{
}

ScriptRoom::~ScriptRoom()
{
    release();
}

void ScriptRoom::release()
{
    // A room held is freed on the pool: tens of megabytes at the longest scripts.
    QMutexLocker lock(&m_state->mutex);
    if (!m_state->room.isNull() && QCoreApplication::instance())
        roomPool().start([gone = std::exchange(m_state->room, QString())] {});
}

QString ScriptRoom::take(qsizetype length)
{
    QMutexLocker lock(&m_state->mutex);
    if (m_state->room.capacity() < takesFrom(length))
        return {};
    return std::exchange(m_state->room, QString());
}

QString ScriptRoom::copyOf(const QString &script)
{
    QString room;
    {
        QMutexLocker lock(&m_state->mutex);
        if (m_state->room.capacity() < takesFrom(script.size()))
            return {};
        room = std::exchange(m_state->room, QString());
    }
    QString copy = text::copiedInto(std::move(room), script);
    prepare(script.size());
    return copy;
}

void ScriptRoom::prepare(qsizetype length)
{
    const qsizetype size = roomFor(length);
    {
        QMutexLocker lock(&m_state->mutex);
        if (m_state->room.capacity() >= takesFrom(length) || m_state->making >= takesFrom(length))
            return;
        m_state->making = size;
    }
    roomPool().start([state = m_state, size] {
        // Every page written here is the process's before a key copies into it.
        QString room(size, u' ');
        room.resize(0);
        QMutexLocker lock(&state->mutex);
        state->making = 0;
        if (state->room.capacity() < room.capacity())
            std::swap(state->room, room);
    });
}

bool ScriptRoom::isReadyFor(qsizetype length) const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->room.capacity() >= takesFrom(length);
}

} // namespace tolvex
