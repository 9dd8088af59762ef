#include "app/document/background_measure.h"

#include "app/kit/background_call.h"
#include "app/kit/own_copy.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <condition_variable>
#include <mutex>
#include <utility>

namespace tolvex {

namespace {

/// One thread of its own: the measure starts as soon as its copy of the script is made, never
/// behind the global pool's work on the caches of a long script, and lets go of the shared
/// script at once.
QThreadPool &measurePool()
{
    static QThreadPool *pool = applicationPool(1);
    return *pool;
}

} // namespace

/// Shared by the pool thread and the thread that started it: whichever takes the measure up
/// first makes it, the other waits for it or lets it be.
struct BackgroundMeasure::Job
{
    enum class State { waiting, measuring, made };

    explicit Job(TolvexDocument measured) : value(std::move(measured)) {}

    /// Takes the measure up unless the other side did: true when this side is to make it.
    bool takeUp()
    {
        const std::lock_guard lock(mutex);
        if (state != State::waiting)
            return false;
        state = State::measuring;
        return true;
    }

    void make()
    {
        PackageMeasure made(value);
        const std::lock_guard lock(mutex);
        measure.emplace(std::move(made));
        // The copy held parts of the document's value; a keystroke on a part still shared
        // would copy it.
        value = {};
        state = State::made;
        done.notify_all();
    }

    std::optional<PackageMeasure> wait()
    {
        std::unique_lock lock(mutex);
        done.wait(lock, [this] { return state == State::made; });
        return std::move(measure);
    }

    /// Puts the script the measure keeps in place of the document's own, unless the measure was
    /// taken up meanwhile (it read the shared one).
    void keepOwnScript(QString own)
    {
        const std::lock_guard lock(mutex);
        if (state == State::waiting)
            std::swap(value.text, own);
    }

    std::mutex mutex;
    std::condition_variable done;
    State state = State::waiting;
    TolvexDocument value;
    std::optional<PackageMeasure> measure;
};

BackgroundMeasure::BackgroundMeasure(QObject *parent) : QObject(parent) {}

BackgroundMeasure::~BackgroundMeasure() = default;

void BackgroundMeasure::start(const TolvexDocument &value)
{
    m_job = std::make_shared<Job>(value);
    // The measure keeps the script it measured: a copy of its own, so that the first keystroke
    // does not copy the document's script, nor the script as opened stay alive beside it until a
    // step lets the measure go. Copied here, on the window's thread, the largest scripts held it
    // for a tenth of a second as they opened: the thread for copies makes it, and the measure
    // shares the document's script only until then.
    QPointer<BackgroundMeasure> guard(this);
    const std::weak_ptr<Job> held = m_job;
    runOnOwnCopy(
        value.text,
        [guard, held](QString own) {
            const std::shared_ptr<Job> job = held.lock();
            if (!job)
                return;
            job->keepOwnScript(std::move(own));
            if (!job->takeUp())
                return;
            job->make();
            QCoreApplication *application = QCoreApplication::instance();
            if (!application)
                return;
            QMetaObject::invokeMethod(
                application,
                [guard, job] {
                    if (guard && guard->m_job == job)
                        emit guard->landed();
                },
                Qt::QueuedConnection);
        },
        &measurePool());
}

std::optional<PackageMeasure> BackgroundMeasure::take()
{
    const std::shared_ptr<Job> job = std::exchange(m_job, nullptr);
    if (!job)
        return std::nullopt;
    // Measured here, from the script the job shares, while the copy may still be made: waiting
    // for it would hold the window's thread as long as making it.
    if (job->takeUp())
        job->make();
    return job->wait();
}

} // namespace tolvex
