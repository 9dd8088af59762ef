#include "app/document/typing_preparation.h"

#include "app/kit/background_call.h"
#include "core/text.h"
#include "document/file_limits.h"
#include "document/scene_tracker.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QThreadPool>

#include <functional>
#include <utility>

namespace tolvex {

namespace {

/// A pool of its own, one thread: the work is for later keys, and the other work of a pause that
/// the window waits on (the caches, the restyle) never queues behind it on the global pool.
QThreadPool &preparationPool()
{
    static QThreadPool *pool = applicationPool(1);
    return *pool;
}

/// Runs `work` on the window's thread, unless the application is gone; false then.
bool landOnTheWindowThread(std::function<void()> work)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return false;
    QMetaObject::invokeMethod(application, std::move(work), Qt::QueuedConnection);
    return true;
}

} // namespace

struct TypingPreparation::Made
{
    quint64 writes = 0;
    std::optional<QString> spare;
    std::optional<ScriptCounts> ceiling;
    std::optional<bool> holdsLongLine;
    std::optional<ScriptMeasure> bodyMeasure;
    std::unique_ptr<SceneTracker> tracker;
};

TypingPreparation::TypingPreparation(Source source, QObject *parent)
    : QObject(parent), m_source(std::move(source))
{
    m_pause.setSingleShot(true);
    m_pause.setInterval(defaultPauseMs);
    connect(&m_pause, &QTimer::timeout, this, &TypingPreparation::start);
    scriptWritten();
}

TypingPreparation::~TypingPreparation()
{
    letGo();
}

void TypingPreparation::scriptWritten()
{
    if (m_made && m_made->writes != m_source.writes())
        letGo();
    if (m_source.script().size() >= longScriptChars)
        m_pause.start();
    else
        m_pause.stop();
}

void TypingPreparation::start()
{
    // One at a time: what lands for an older script starts the next.
    if (m_working || isPreparedFor(m_source.writes()))
        return;
    const QString &script = m_source.script();
    if (script.size() < longScriptChars)
        return;
    auto made = std::make_shared<Made>();
    made->writes = m_source.writes();
    const bool readScenes = !m_source.scenesKnown();
    const bool awaited = readScenes && m_source.scenesAwaited();
    // Carried through every edit once taken, the measure is read only after an open or an Undo.
    const bool readMeasure = !m_source.measureKnown();
    m_working = true;
    QPointer<TypingPreparation> guard(this);
    preparationPool().start([guard, made, readScenes, awaited, readMeasure, shared = script]() mutable {
        // The copy is made first, at the priority of the other work of the pause, and handed over
        // at once: while the script is shared, a key typed meanwhile copies it on the window's
        // thread, what this is here to spare. At the lowest priority, the caches' rebuild kept it
        // from its core for seconds, past the next key.
        QThread::currentThread()->setPriority(QThread::NormalPriority);
        made->spare = text::copyWithRoomToGrow(shared);
        made->ceiling = ScriptCounts::ceiling(*made->spare);
        made->holdsLongLine =
            FileLimits::measureLines(*made->spare, FileLimits::maximumDocumentLineLength).longLine != 0;
        if (readMeasure)
            made->bodyMeasure = ScriptMeasure::of(*made->spare);
        if (!readScenes)
            shared = QString();
        const quint64 writes = made->writes;
        if (!landOnTheWindowThread([guard, made = std::move(made), readScenes]() mutable {
                if (guard)
                    guard->keep(std::move(made), readScenes);
                else
                    preparationPool().start([made = std::move(made)] {});
            }))
            return;
        if (!readScenes)
            return;
        // A read of the whole script is work for later keys: it takes a core only when nothing
        // else wants it, the window's thread least of all, and may wait long on a busy machine;
        // the copy above is not kept waiting for it. It reads the script as it was written, which
        // no one changes: the writer's edits go to the copy. Records waiting for the scenes
        // cannot wait long: the next step's first key would read them on the window's thread.
        if (!awaited)
            QThread::currentThread()->setPriority(QThread::IdlePriority);
        auto read = std::make_shared<Made>();
        read->writes = writes;
        read->tracker = std::make_unique<SceneTracker>();
        (void)read->tracker->scenesOf(shared);
        shared = QString();
        (void)landOnTheWindowThread([guard, read = std::move(read)]() mutable {
            if (guard)
                guard->keepTracker(std::move(read));
            else
                preparationPool().start([read = std::move(read)] {});
        });
    });
}

void TypingPreparation::keep(std::shared_ptr<Made> made, bool trackerFollows)
{
    m_working = trackerFollows;
    letGo();
    if (made->writes != m_source.writes()) {
        // Made for a script written over since: freed where it was made, and made again after
        // the pause that follows the write (or once the scenes' read, if one follows, is in).
        preparationPool().start([made = std::move(made)] {});
        if (!m_working && !m_pause.isActive())
            scriptWritten();
        return;
    }
    m_made = std::move(made);
    if (!trackerFollows)
        emit prepared();
}

void TypingPreparation::keepTracker(std::shared_ptr<Made> read)
{
    m_working = false;
    if (m_made && m_made->writes == read->writes && read->writes == m_source.writes()) {
        m_made->tracker = std::move(read->tracker);
        emit prepared();
        return;
    }
    preparationPool().start([read = std::move(read)] {});
    if (!m_pause.isActive())
        scriptWritten();
}

std::optional<QString> TypingPreparation::takeSpare(quint64 writes)
{
    if (!m_made || m_made->writes != writes)
        return std::nullopt;
    return std::exchange(m_made->spare, std::nullopt);
}

std::unique_ptr<SceneTracker> TypingPreparation::takeTracker(quint64 writes)
{
    if (!m_made || m_made->writes != writes)
        return nullptr;
    return std::move(m_made->tracker);
}

std::optional<ScriptCounts> TypingPreparation::ceiling(quint64 writes) const
{
    if (!m_made || m_made->writes != writes)
        return std::nullopt;
    return m_made->ceiling;
}

std::optional<bool> TypingPreparation::holdsLongLine(quint64 writes) const
{
    if (!m_made || m_made->writes != writes)
        return std::nullopt;
    return m_made->holdsLongLine;
}

std::optional<ScriptMeasure> TypingPreparation::bodyMeasure(quint64 writes) const
{
    if (!m_made || m_made->writes != writes)
        return std::nullopt;
    return m_made->bodyMeasure;
}

bool TypingPreparation::isPreparedFor(quint64 writes) const
{
    return m_made && m_made->writes == writes && m_made->spare;
}

void TypingPreparation::letGo()
{
    if (!m_made)
        return;
    // Destroyed with the task, on the pool thread.
    preparationPool().start([made = std::move(m_made)] {});
    m_made.reset();
}

} // namespace tolvex
