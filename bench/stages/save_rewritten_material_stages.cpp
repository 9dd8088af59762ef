// Times a save of a document whose 900 MB material (real bytes, left on disk while it is open)
// another program rewrote at its size: only the bytes tell that from a touch, and they are read
// on a pool thread while the save waits with the interface thread's events running.
// `save-rewritten-material` is the whole save, `save-rewritten-material-stall` the longest the
// interface thread went without turning to its events meanwhile (what a repaint waits for).
#include "bench_stage.h"
#include "stall_timing.h"

#include "app/document/document.h"
#include "app/materials/material_edits.h"
#include "document/disk_file.h"
#include "document/file_limits.h"
#include "document/tolvex_document.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

using namespace tolvex;

constexpr qint64 materialSize = qint64(900) * 1024 * 1024;

/// The script saved as "Cut.qndl" with "clip.mov" among its materials; the folder goes with the
/// last run.
struct MaterialFixture
{
    std::shared_ptr<QTemporaryDir> folder = std::make_shared<QTemporaryDir>();

    [[nodiscard]] QString packagePath() const { return folder->filePath(QStringLiteral("Cut.qndl")); }
    [[nodiscard]] QString clipPath() const
    {
        return packagePath() + QStringLiteral("/Document.textbundle/assets/clip.mov");
    }

    explicit MaterialFixture(const QString &script)
    {
        TolvexDocument value = TolvexDocument::fromText(script);
        MaterialEdits::addMaterial(value, QStringLiteral("clip.mov"),
                                   QByteArray(FileLimits::maximumHeldCarriedFileSize + 1, 'm'), Attachment::Kind::video,
                                   Attachment::Category::reference, QStringLiteral("Clip"), std::nullopt);
        value.save(packagePath());
        QFile file(clipPath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("save-rewritten-material: cannot write %s", qPrintable(file.fileName()));
        const QByteArray piece(4 * 1024 * 1024, 'x');
        for (qint64 written = 0; written < materialSize; written += piece.size())
            file.write(piece);
    }

    /// A few bytes in the middle rewritten, the size kept, the time moved on: a re-render.
    void rewrite(int run) const
    {
        QFile file(clipPath());
        if (!file.open(QIODevice::ReadWrite) || !file.seek(materialSize / 2)
            || file.write(QByteArray::number(run).rightJustified(8, '0')) != 8
            || !file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(60 + run), QFileDevice::FileModificationTime))
            qFatal("save-rewritten-material: cannot rewrite %s", qPrintable(file.fileName()));
    }
};

bench::Registration saving(const QString &name, int order, bool stall)
{
    return bench::Registration{{name, order, nullptr, [stall](const QString &script) {
        const auto fixture = std::make_shared<MaterialFixture>(script);
        auto runs = std::make_shared<int>(0);
        return std::function<double()>([fixture, runs, stall] {
            Document document(TolvexDocument::open(fixture->packagePath()));
            DiskFile::waitForFingerprints();   // read since the open, as a document left open a while
            fixture->rewrite(++*runs);
            QStringList notes;
            const bench::StallTiming timing =
                bench::timeStalls([&] { notes = document.saveTo(fixture->packagePath()); });
            if (notes.size() != 1)
                qFatal("save-rewritten-material: the rewritten clip was not told");
            return stall ? timing.longestStall : timing.whole;
        });
    }}};
}

const bench::Registration save = saving(QStringLiteral("save-rewritten-material"), 206, false);
const bench::Registration saveStall = saving(QStringLiteral("save-rewritten-material-stall"), 207, true);

} // namespace
