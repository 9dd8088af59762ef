#include "app/document/autosaver.h"

#include "app/document/document.h"
#include "app/document/events_running.h"
#include "app/document/recovery_store.h"
#include "app/kit/own_copy.h"
#include "app/kit/freed_memory.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <utility>
#include <vector>

namespace tolvex {

Autosaver::Autosaver(Document *document, RecoveryStore &store)
    : QObject(document), m_document(document), m_store(store)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &Autosaver::saveInBackground);
    connect(document, &Document::changed, this, &Autosaver::documentChanged);
    connect(document, &Document::modifiedChanged, this, &Autosaver::modifiedChanged);
}

Autosaver::~Autosaver()
{
    // A window closing on the largest documents waited seconds here for the copy being written.
    // The store takes it over: a discarded one (every close discards first) has been told to
    // stop and goes; any other still takes the place of the copy before in the index.
    if (m_running)
        m_store.finishLater(std::move(m_running), m_copyPath);
    else if (!m_copyPath.isEmpty())
        m_store.unmarkLive(m_copyPath);
}

void Autosaver::setDelays(int quietMilliseconds, int longestWaitMilliseconds)
{
    m_quiet = quietMilliseconds;
    m_longestWait = std::max(quietMilliseconds, longestWaitMilliseconds);
}

void Autosaver::documentChanged()
{
    // The undo stack reports the change as made only after this signal, so whether the document
    // is still edited is asked when the copy is due (and undoing back to the saved state
    // discards the copy through modifiedChanged).
    if (!m_pending) {
        m_pending = true;
        m_firstUnsaved.start();
    }
    // A pause in the changes writes the copy; steady typing still gets one after the longest wait.
    const qint64 left = std::max<qint64>(0, m_longestWait - m_firstUnsaved.elapsed());
    m_timer.start(int(std::min<qint64>(m_quiet, left)));
}

void Autosaver::modifiedChanged(bool modified)
{
    if (!modified)
        discard();
}

QString Autosaver::destinationFor() const
{
    if (m_document->isUntitled())
        return m_store.untitledCopyPath();
    const QString beside = RecoveryStore::copyPathBeside(m_document->filePath());
    // A package in a folder this user cannot write keeps its copy in the data folder, and so
    // does one whose place beside is held by a copy an earlier session left (still to be
    // offered, never to be overwritten).
    if (!QFileInfo(QFileInfo(beside).path()).isWritable() || QFileInfo::exists(beside))
        return m_store.untitledCopyPath();
    return beside;
}

Autosaver::Taken Autosaver::takeCopy() const
{
    Taken taken;
    taken.copy.originalPath = m_document->isUntitled() ? QString() : m_document->filePath();
    if (!m_document->isUntitled())
        taken.copy.originalFolder = m_document->packageIdentity();
    taken.copy.displayName = m_document->displayName();
    taken.copy.savedAt = QDateTime::currentDateTimeUtc();
    m_document->followAwaitedScenes();
    taken.value = m_document->value();
    // A document that moved (Save As of an untitled one) gets a copy at its new place; a place
    // that cannot take it (a full or gone disk) gives way to the data folder.
    taken.destination = m_copyPath.isEmpty() ? destinationFor() : m_copyPath;
    taken.fallback = m_store.untitledCopyPath();
    return taken;
}

Autosaver::Written Autosaver::writeCopies(Taken taken, const std::atomic<bool> &stop)
{
    Written written;
    if (stop)
        return written;
    taken.value.text = ownCopy(taken.value.text);
    try {
        taken.copy.package = taken.value.fileNode(std::nullopt);
    } catch (const std::exception &) {
        written.reason = tr("the document could not be copied");
        return written;
    }
    // The package holds all it needs: the value goes now rather than after the write, so that
    // a key typed meanwhile finds less of the document shared, to copy first.
    taken.value = {};
    if (writeCopy(taken.copy, taken.destination, stop, &written.reason))
        written.path = taken.destination;
    else if (!stop && writeCopy(taken.copy, taken.fallback, stop, &written.reason))
        written.path = taken.fallback;
    return written;
}

bool Autosaver::copyIsDue()
{
    if (!m_document->isModified()) {
        discard();   // back to its saved state: nothing to recover
        return false;
    }
    return m_pending;
}

bool Autosaver::saveNow()
{
    return saveNow(QList<Autosaver *>{this});
}

bool Autosaver::saveNow(const QList<Autosaver *> &autosavers)
{
    // Written here, the copy held the window for seconds at the largest documents, at every quit
    // among them: it is written on its own thread as any other, and waited for with the window's
    // events running. What the writer types meanwhile waits until after, so the copy holds all
    // that was typed before. Waited for one after another, the copies of three such documents
    // held the quit for the sum of their times: all are started first, then waited for together.
    struct Asked
    {
        QPointer<Autosaver> autosaver;
        bool started = false;   ///< its copy was started here, or none was due
    };
    std::vector<Asked> asked;
    for (Autosaver *autosaver : autosavers) {
        if (!autosaver)
            continue;
        autosaver->m_timer.stop();
        ++autosaver->m_waiting;   // each copy is finished here, not by its notice
        asked.push_back({autosaver});
    }
    bool allWritten = true;
    for (;;) {
        QList<QFuture<void>> running;
        for (Asked &each : asked) {
            Autosaver *autosaver = each.autosaver;
            if (!autosaver)
                continue;
            // A copy already under way (the timer's) holds less than the document: the changes
            // since get a copy of their own once it is done. Each is started once: a copy that
            // fails is not tried again here.
            if (!autosaver->m_running && !each.started) {
                each.started = true;
                if (autosaver->copyIsDue()) {
                    autosaver->m_timer.stop();   // started again for changes this copy does not hold
                    autosaver->saveInBackground();
                }
            }
            if (autosaver->m_running)
                running << autosaver->m_running->finished();
        }
        if (running.isEmpty())
            break;
        waitForAnyWithEventsRunning(running);
        // An exit asked for meanwhile ends the wait with none done: the copies are then waited
        // for here, the process ending next. The memory a copy freed is not handed back now:
        // that walk of the allocator's free memory alone held the window some 50 ms at the
        // largest documents, and the next pause in the typing, if any comes, hands it back.
        const bool exiting = std::none_of(running.cbegin(), running.cend(), [](const QFuture<void> &future) {
            return future.isFinished();
        });
        for (const Asked &each : asked) {
            Autosaver *autosaver = each.autosaver;
            if (autosaver && autosaver->m_running && (exiting || autosaver->m_running->isDone()))
                autosaver->finishWriting(false);
        }
    }
    for (const Asked &each : asked) {
        if (!each.autosaver) {
            allWritten = false;   // its document closed meanwhile, the copy handed to the store
            continue;
        }
        --each.autosaver->m_waiting;
        allWritten = allWritten && !each.autosaver->m_failing;
    }
    return allWritten;
}

void Autosaver::saveInBackground()
{
    // One copy at a time: the one being written sees to the changes since once it is done.
    if (isWriting() || !copyIsDue())
        return;

    // The value is copied here, on the interface thread: its script, notes and files are shared
    // with the document, which copies any it changes from now on, so the writing thread reads
    // them undisturbed. The package is made from it there: encoding a hundred thousand notes
    // held the window for seconds after every pause in the typing.
    m_pending = false;
    auto work = [taken = takeCopy(), before = m_beforeWriting](const std::atomic<bool> &stop) mutable {
        if (before)
            before();
        return writeCopies(std::move(taken), stop);
    };
    m_running = std::make_shared<CopyWriting>(std::move(work), this, [this] { finishWrittenCopy(); });
}

void Autosaver::finishWrittenCopy()
{
    // A later write may be running by the time an earlier one's notice arrives: it is not waited
    // for. One that saveNow waits for is finished there.
    if (m_waiting == 0 && m_running && m_running->isDone())
        finishWriting(true);
}

void Autosaver::finishWriting(bool giveMemoryBack)
{
    if (!m_running)
        return;
    const std::shared_ptr<CopyWriting> running = std::exchange(m_running, nullptr);
    const Written written = running->result();
    if (running->isStopped()) {
        // Taken before the document was saved or discarded: it holds nothing to recover.
        if (!written.path.isEmpty())
            m_store.remove(written.path);
    } else {
        noteWritten(written);
    }
    // The copy comes last in a pause in typing, after the restyle and the caches' rebuild: what
    // they and the copy itself freed (the old parse, the package written on the copy's thread)
    // goes back to the system instead of staying with the allocator, which kept megabytes more
    // after every pause.
    if (giveMemoryBack)
        FreedMemory::giveBackElsewhere();
    // Changes made while it was written get a copy of their own after the usual pause.
    if (m_pending && !m_timer.isActive())
        m_timer.start(m_quiet);
}

bool Autosaver::noteWritten(const Written &written)
{
    if (written.path.isEmpty()) {
        // The edits stay in memory; a later change, or the timer, tries again.
        m_pending = true;
        m_failing = true;
        m_timer.start(m_longestWait);
        emit copyFailed(written.reason);
        return false;
    }
    if (written.path != m_copyPath) {
        if (!m_copyPath.isEmpty()) {
            // The older copy elsewhere holds less than this one: only the newest is offered.
            m_store.unmarkLive(m_copyPath);
            m_store.remove(m_copyPath);
        }
        m_copyPath = written.path;
        m_store.markLive(m_copyPath);
        m_store.remember(m_copyPath);
    }
    emit copyWritten(m_copyPath);
    if (m_failing) {
        m_failing = false;
        emit copyRestored();
    }
    return true;
}

bool Autosaver::writeCopy(const RecoveryCopy &copy, const QString &path, const std::atomic<bool> &stop,
                          QString *reason)
{
    try {
        if (!QDir().mkpath(QFileInfo(path).path())) {
            *reason = tr("its folder could not be made");
            return false;
        }
        return copy.writeTo(path, &stop);
    } catch (const FileError &error) {
        *reason = error.message();
    } catch (const std::exception &) {
        *reason = tr("it could not be written");
    }
    return false;
}

void Autosaver::discard()
{
    m_timer.stop();
    m_pending = false;
    // The copy under way is told to stop rather than waited for: waiting here held the window
    // for seconds at a save. Should it be written all the same, it goes once done (finishWriting).
    if (m_running)
        m_running->stop();
    if (m_copyPath.isEmpty())
        return;
    m_store.unmarkLive(m_copyPath);
    m_store.remove(m_copyPath);
    m_copyPath.clear();
}

void Autosaver::takeOver(const QString &oldCopyPath)
{
    m_pending = true;
    if (saveNow() && m_copyPath != oldCopyPath)
        m_store.remove(oldCopyPath);
}

void Autosaver::adopt(const QString &copyPath)
{
    m_copyPath = copyPath;
    m_store.markLive(copyPath);
    m_store.remember(copyPath);
    m_pending = false;
}

} // namespace tolvex
