// What the window's thread spends on the largest document the limits let in (a script of
// 100,000 lines, 100,000 review notes and a 150 MB material waiting on disk): `autosave-largest`
// is one recovery copy written after a change, `save-largest` one save of the package over itself,
// each in milliseconds of the window thread's own CPU time; the `-stall` stages give the longest
// that thread went without turning to its events meanwhile (what a keystroke or a repaint waits
// for at worst). `close-largest-writing` is the close of that document while its recovery copy
// is being written, in milliseconds of the window thread's wall time (the close, then the
// document's deletion at the next turn of the events). `quit-largest-stall` is a quit right after
// typing in that document: the longest the window's thread goes without turning to its events
// while the quit puts the typing in the recovery copy and closes the document;
// `quit-three-largest` is the same quit among three such documents, whole, in milliseconds of
// wall time, and `quit-three-largest-stall` the longest stall meanwhile.
#include "bench_stage.h"
#include "import_fixture.h"
#include "largest_documents.h"
#include "stall_timing.h"

#include "app/document/autosaver.h"
#include "app/document/document.h"
#include "app/document/document_controller.h"
#include "app/document/recovery_store.h"
#include "document/disk_file.h"
#include "document/tolvex_document.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTemporaryDir>

#include <chrono>
#include <ctime>
#include <memory>

namespace {

using namespace tolvex;

double threadMilliseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
}

/// The largest document saved as "Largest.qndl", opened again so that its material waits on disk.
struct LargestFixture
{
    std::shared_ptr<QTemporaryDir> folder = std::make_shared<QTemporaryDir>();
    std::unique_ptr<Document> document;

    [[nodiscard]] QString packagePath() const { return folder->filePath(QStringLiteral("Largest.qndl")); }

    explicit LargestFixture(const QString &script)
    {
        bench::saveLargestDocument(script, packagePath());
        document = std::make_unique<Document>(TolvexDocument::open(packagePath()));
        DiskFile::waitForFingerprints();
    }
};

/// What `act` costs the window's thread: its own CPU time, or the longest it went without
/// turning to its events (told by a timer that fires at every turn, which would spend the CPU
/// time the other measure counts).
double windowThreadTime(const std::function<void()> &act, bool stall)
{
    if (!stall) {
        const double start = threadMilliseconds();
        act();
        return threadMilliseconds() - start;
    }
    return bench::timeStalls(act).longestStall;
}

bench::Registration saving(const QString &name, int order, bool stall)
{
    return bench::Registration{{name, order, nullptr, [stall](const QString &script) {
        const auto fixture = std::make_shared<LargestFixture>(script);
        return std::function<double()>([fixture, stall] {
            return windowThreadTime([&] { (void)fixture->document->saveTo(fixture->packagePath()); }, stall);
        });
    }}};
}

/// The largest document with its autosaver, which writes a copy as soon as one is due; the copy
/// goes with the last run.
struct CopyFixture
{
    LargestFixture largest;
    RecoveryStore store;
    Autosaver *autosaver;   ///< owned by the document
    int runs = 0;

    explicit CopyFixture(const QString &script)
        : largest(script), autosaver(new Autosaver(largest.document.get(), store))
    {
        store.setFolder(largest.folder->filePath(QStringLiteral("Recovery")));
        autosaver->setDelays(0, 0);
    }
    ~CopyFixture() { autosaver->discard(); }
};

/// One change, then the recovery copy it is due.
bench::Registration copying(const QString &name, int order, bool stall)
{
    return bench::Registration{{name, order, nullptr, [stall](const QString &script) {
        const auto fixture = std::make_shared<CopyFixture>(script);
        return std::function<double()>([fixture, stall] {
            Document &document = *fixture->largest.document;
            TolvexDocument value = document.value();
            value.projectBrief = QStringLiteral("Brief %1").arg(++fixture->runs);
            document.setValue(value);
            return windowThreadTime([&] {
                QEventLoop loop;
                QObject::connect(fixture->autosaver, &Autosaver::copyWritten, &loop, &QEventLoop::quit);
                QObject::connect(fixture->autosaver, &Autosaver::copyFailed, &loop, [](const QString &reason) {
                    qFatal("autosave-largest: the copy failed: %s", qPrintable(reason));
                });
                loop.exec();
            }, stall);
        });
    }}};
}

/// Waits on the events until `done` holds.
void runEventsUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents, 50);
}

/// The largest document opened in a controller, changed, and closed (its changes discarded)
/// as soon as its recovery copy is being written.
const bench::Registration closeWriting{{QStringLiteral("close-largest-writing"), 219, nullptr, [](const QString &script) {
    const auto files = std::make_shared<bench::ImportFixture>(QStringLiteral("Largest.qndl"));
    bench::saveLargestDocument(script, files->path);
    files->controller.setAutosaveDelays(0, 0);
    return std::function<double()>([files] {
        DocumentController &controller = files->controller;
        const QPointer<Document> document = controller.openDocument(files->path);
        if (!document)
            qFatal("close-largest-writing: the package does not open");
        DiskFile::waitForFingerprints();
        TolvexDocument value = document->value();
        value.projectBrief = QStringLiteral("Closing");
        document->setValue(value);
        const Autosaver *autosaver = DocumentController::autosaverOf(document);
        runEventsUntil([autosaver] { return autosaver->isWriting(); });

        const auto start = std::chrono::steady_clock::now();
        if (!controller.closeDocument(document))
            qFatal("close-largest-writing: the document did not close");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const double milliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (document)
            qFatal("close-largest-writing: the document is still there");
        // The next run starts with no copy being written.
        runEventsUntil([&controller] { return !controller.recoveryStore().isWriting(); });
        return milliseconds;
    });
}}};

/// The largest document opened in a controller and typed in, then the quit's work on it: its
/// recovery copy written in full, then its close (the writer's edits discarded, as the question
/// quitting asks answers here).
const bench::Registration quitStall{{QStringLiteral("quit-largest-stall"), 211, nullptr, [](const QString &script) {
    const auto files = std::make_shared<bench::ImportFixture>(QStringLiteral("Largest.qndl"));
    bench::saveLargestDocument(script, files->path);
    // Typed just before the quit: no copy is due before it.
    files->controller.setAutosaveDelays(60'000, 60'000);
    return std::function<double()>([files] {
        DocumentController &controller = files->controller;
        const QPointer<Document> document = controller.openDocument(files->path);
        if (!document)
            qFatal("quit-largest-stall: the package does not open");
        DiskFile::waitForFingerprints();
        document->setTyping(document->value().text + QStringLiteral("\n\nTyped before quitting."));
        const Autosaver *autosaver = DocumentController::autosaverOf(document);
        QString copy;
        const double stall = bench::timeStalls([&] {
            controller.flushAutosaves();
            copy = autosaver->copyPath();
            if (!controller.closeDocument(document))
                qFatal("quit-largest-stall: the document did not close");
        }).longestStall;
        if (copy.isEmpty())
            qFatal("quit-largest-stall: the quit wrote no recovery copy");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        runEventsUntil([&controller] { return !controller.recoveryStore().isWriting(); });
        return stall;
    });
}}};

/// Three of the largest documents opened in a controller and typed in, then the quit's work on
/// them: their recovery copies written, then their close (the edits discarded, as the question
/// quitting asks answers here). The whole of it, or the longest stall meanwhile.
bench::Registration quittingThree(const QString &name, int order, bool stall)
{
    return bench::Registration{{name, order, nullptr, [name, stall](const QString &script) {
        const auto files = std::make_shared<bench::ImportFixture>(QStringLiteral("Largest1.qndl"));
        const QStringList paths{files->path, files->folder.filePath(QStringLiteral("Largest2.qndl")),
                                files->folder.filePath(QStringLiteral("Largest3.qndl"))};
        for (const QString &path : paths)
            bench::saveLargestDocument(script, path);
        // Typed just before the quit: no copy is due before it.
        files->controller.setAutosaveDelays(60'000, 60'000);
        return std::function<double()>([files, paths, name, stall] {
            DocumentController &controller = files->controller;
            QList<QPointer<Document>> documents;
            for (const QString &path : paths) {
                documents << controller.openDocument(path);
                if (!documents.back())
                    qFatal("%s: a package does not open", qPrintable(name));
            }
            DiskFile::waitForFingerprints();
            for (Document *document : std::as_const(documents))
                document->setTyping(document->value().text + QStringLiteral("\n\nTyped before quitting."));
            const bench::StallTiming timing = bench::timeStalls([&] {
                controller.flushAutosaves();
                for (Document *document : std::as_const(documents)) {
                    if (DocumentController::autosaverOf(document)->copyPath().isEmpty())
                        qFatal("%s: the quit wrote no recovery copy", qPrintable(name));
                    if (!controller.closeDocument(document))
                        qFatal("%s: a document did not close", qPrintable(name));
                }
            });
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            runEventsUntil([&controller] { return !controller.recoveryStore().isWriting(); });
            return stall ? timing.longestStall : timing.whole;
        });
    }}};
}

const bench::Registration quitThreeTime = quittingThree(QStringLiteral("quit-three-largest"), 211, false);
const bench::Registration quitThreeStall = quittingThree(QStringLiteral("quit-three-largest-stall"), 211, true);
const bench::Registration copyTime = copying(QStringLiteral("autosave-largest"), 212, false);
const bench::Registration copyStall = copying(QStringLiteral("autosave-largest-stall"), 213, true);
const bench::Registration saveTime = saving(QStringLiteral("save-largest"), 214, false);
const bench::Registration saveStall = saving(QStringLiteral("save-largest-stall"), 215, true);

} // namespace
