// What the window's thread spends on the largest document the limits let in (a script of
// 100,000 lines, 100,000 review notes and a 150 MB material waiting on disk): `autosave-largest`
// is one recovery copy written after a change, `save-largest` one save of the package over itself,
// each in milliseconds of the window thread's own CPU time; the `-stall` stages give the longest
// that thread went without turning to its events meanwhile (what a keystroke or a repaint waits
// for at worst).
#include "bench_stage.h"
#include "noted_document.h"
#include "stall_timing.h"

#include "app/document/autosaver.h"
#include "app/document/document.h"
#include "app/document/recovery_store.h"
#include "document/disk_file.h"
#include "document/document_limits.h"
#include "document/file_limits.h"
#include "document/tolvex_document.h"

#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <ctime>
#include <memory>

namespace {

using namespace tolvex;

constexpr qsizetype largestLines = FileLimits::maximumDocumentLines;
constexpr int largestNotes = int(FileLimits::maximumReviewNotes);
constexpr qint64 materialSize = qint64(150) * 1024 * 1024;

double threadMilliseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
}

/// The lines of `script` taken again and again up to the most lines a document holds.
QString largestScript(const QString &script)
{
    const QStringList lines = script.split(u'\n');
    QStringList taken;
    taken.reserve(largestLines);
    while (taken.size() < largestLines)
        taken << lines[taken.size() % lines.size()];
    QString text = taken.join(u'\n');
    if (const auto problem = DocumentLimits::scriptProblem(text, QStringLiteral("Largest.qndl"), true))
        qFatal("largest document: the script is refused: %s", qPrintable(*problem));
    return text;
}

/// The script taken to its most lines with the most review notes, every third on no scene.
TolvexDocument largestDocument(const QString &script)
{
    return bench::withNotes(largestScript(script), largestNotes);
}

/// The largest document saved as "Largest.qndl" with "clip.mov" of 150 MB among its materials
/// (sparse: it takes no room), opened again so that the material waits on disk.
struct LargestFixture
{
    std::shared_ptr<QTemporaryDir> folder = std::make_shared<QTemporaryDir>();
    std::unique_ptr<Document> document;

    [[nodiscard]] QString packagePath() const { return folder->filePath(QStringLiteral("Largest.qndl")); }

    explicit LargestFixture(const QString &script)
    {
        TolvexDocument value = largestDocument(script);
        const QString clip = QStringLiteral("clip.mov");
        value.assetFiles[clip] = FileNode::file(QByteArray(FileLimits::maximumHeldCarriedFileSize + 1, 'm'), clip);
        Attachment material;
        material.id = QUuid::createUuid();
        material.filename = clip;
        material.kind = Attachment::Kind::video;
        material.title = QStringLiteral("Clip");
        material.addedAt = QDateTime::currentDateTimeUtc();
        value.attachments.items.push_back(material);
        value.save(packagePath());
        QFile file(packagePath() + QStringLiteral("/Document.textbundle/assets/") + clip);
        if (!file.open(QIODevice::ReadWrite) || !file.resize(materialSize))
            qFatal("largest document: cannot grow %s", qPrintable(file.fileName()));
        file.close();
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

const bench::Registration copyTime = copying(QStringLiteral("autosave-largest"), 212, false);
const bench::Registration copyStall = copying(QStringLiteral("autosave-largest-stall"), 213, true);
const bench::Registration saveTime = saving(QStringLiteral("save-largest"), 214, false);
const bench::Registration saveStall = saving(QStringLiteral("save-largest-stall"), 215, true);

} // namespace
