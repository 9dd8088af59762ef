#include "app/document/background_measure.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <condition_variable>
#include <mutex>
#include <utility>

namespace tolvex {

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
    // step lets the measure go.
    m_job->value.text = QString(value.text.constData(), value.text.size());
    QPointer<BackgroundMeasure> guard(this);
    QThreadPool::globalInstance()->start([guard, job = m_job] {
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
    });
}

std::optional<PackageMeasure> BackgroundMeasure::take()
{
    const std::shared_ptr<Job> job = std::exchange(m_job, nullptr);
    if (!job)
        return std::nullopt;
    if (job->takeUp())
        job->make();
    return job->wait();
}

} // namespace tolvex
