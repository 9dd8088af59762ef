// Times the recovery copy of an edited document that sets aside a 900 MB "info.json" (real
// bytes): writing it, as every autosave does on the interface thread (`autosave-set-aside`),
// restoring it into a document (`restore-set-aside`) and the memory that restored document holds
// (`restore-set-aside-held`, MB). `autosave-materials` writes the copy of a document holding
// 300 MB of supporting materials, which the document keeps in memory and the copy must hold (in
// the background), and `autosave-materials-interface` times the part of it left on the interface
// thread, and `restore-materials` restores that copy; run a stage alone under `/usr/bin/time -v`
// for its peak memory.
#include "bench_stage.h"

#include "document/recovery_copy.h"
#include "document/tolvex_document.h"

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <malloc.h>
#include <memory>

namespace {

using namespace tolvex;

constexpr qint64 setAsideSize = qint64(900) * 1024 * 1024;
constexpr qint64 materialsSize = qint64(300) * 1024 * 1024;

qint64 heapInUse()
{
    const struct mallinfo2 info = ::mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

/// A folder holding the script saved as "Large.qndl" with a 900 MB "info.json", and the recovery
/// copy of that document opened and edited. The folder goes with the last run.
struct SetAsideFixture
{
    std::shared_ptr<QTemporaryDir> folder = std::make_shared<QTemporaryDir>();
    std::shared_ptr<TolvexDocument> edited;

    [[nodiscard]] QString packagePath() const { return folder->filePath(QStringLiteral("Large.qndl")); }
    [[nodiscard]] QString copyPath() const { return folder->filePath(QStringLiteral(".Large.qndl.tolvex-recovery")); }

    explicit SetAsideFixture(const QString &script)
    {
        TolvexDocument::fromText(script).save(packagePath());
        QFile manifest(packagePath() + QStringLiteral("/Document.textbundle/info.json"));
        if (!manifest.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("recovery stages: cannot write %s", qPrintable(manifest.fileName()));
        const QByteArray piece(4 * 1024 * 1024, 'x');
        for (qint64 written = 0; written < setAsideSize; written += piece.size())
            manifest.write(piece);
        manifest.close();
        edited = std::make_shared<TolvexDocument>(TolvexDocument::open(packagePath()));
        edited->text += QStringLiteral("\n\nINT. ROAD - NIGHT\n\nA line typed since the open.\n");
    }

    /// What an autosave does: the package tree of the document as it is, written as its copy.
    void writeCopy(const TolvexDocument &document) const
    {
        RecoveryCopy copy;
        copy.originalPath = packagePath();
        copy.displayName = QStringLiteral("Large");
        copy.savedAt = QDateTime::currentDateTimeUtc();
        copy.package = document.fileNode(std::nullopt);
        copy.writeTo(copyPath());
    }
};

/// What restoring does before the window: the copy read and its files on disk looked up, then
/// the document read from it.
TolvexDocument restore(const SetAsideFixture &fixture)
{
    RecoveryCopy copy = RecoveryCopy::readFrom(fixture.copyPath());
    if (!copy.reattachFilesOnDisk(copy.originalPath).isEmpty())
        qFatal("restore-set-aside: the set-aside file did not come back");
    return TolvexDocument::read(ContentType::nativeDocument(), copy.package);
}

const bench::Registration autosaveSetAside{{QStringLiteral("autosave-set-aside"), 200, nullptr, [](const QString &script) {
    auto fixture = std::make_shared<SetAsideFixture>(script);
    return std::function<double()>([fixture] {
        const auto start = std::chrono::steady_clock::now();
        fixture->writeCopy(*fixture->edited);
        return millisecondsSince(start);
    });
}}};

bench::Registration restoring(const QString &name, int order, bool held)
{
    return bench::Registration{{name, order, nullptr, [held](const QString &script) {
        auto fixture = std::make_shared<SetAsideFixture>(script);
        fixture->writeCopy(*fixture->edited);
        return std::function<double()>([fixture, held] {
            const qint64 before = heapInUse();
            const auto start = std::chrono::steady_clock::now();
            const TolvexDocument restored = restore(*fixture);
            return held ? double(heapInUse() - before) / (1024 * 1024) : millisecondsSince(start);
        });
    }, held ? QStringLiteral("MB") : QString()}};
}

const bench::Registration restoreSetAside = restoring(QStringLiteral("restore-set-aside"), 201, false);
const bench::Registration restoreSetAsideHeld = restoring(QStringLiteral("restore-set-aside-held"), 202, true);

/// The copy of a document holding 300 MB of supporting materials (held in memory while it is
/// open, three films of 100 MB): `interface` times only the tree taken on the interface thread,
/// else the whole copy, which the background write takes.
bench::Registration materialsCopy(const QString &name, int order, bool interface)
{
    return bench::Registration{{name, order, nullptr, [interface](const QString &script) {
        auto folder = std::make_shared<QTemporaryDir>();
        auto document = std::make_shared<TolvexDocument>(TolvexDocument::fromText(script));
        for (int n = 1; n <= 3; ++n) {
            const QString file = QStringLiteral("take-%1.mov").arg(n);
            document->assetFiles[file] = FileNode::file(QByteArray(qsizetype(materialsSize / 3), char('a' + n)), file);
        }
        return std::function<double()>([folder, document, interface] {
            RecoveryCopy copy;
            copy.displayName = QStringLiteral("Materials");
            copy.savedAt = QDateTime::currentDateTimeUtc();
            const auto start = std::chrono::steady_clock::now();
            copy.package = document->fileNode(std::nullopt);
            if (!interface)
                copy.writeTo(folder->filePath(QStringLiteral("materials.tolvex-recovery")));
            return millisecondsSince(start);
        });
    }}};
}

/// The copy of that document restored: read, checked and decoded into a document.
const bench::Registration restoreMaterials{{QStringLiteral("restore-materials"), 205, nullptr, [](const QString &script) {
    auto folder = std::make_shared<QTemporaryDir>();
    TolvexDocument document = TolvexDocument::fromText(script);
    for (int n = 1; n <= 3; ++n) {
        const QString file = QStringLiteral("take-%1.mov").arg(n);
        document.assetFiles[file] = FileNode::file(QByteArray(qsizetype(materialsSize / 3), char('a' + n)), file);
    }
    RecoveryCopy copy;
    copy.displayName = QStringLiteral("Materials");
    copy.savedAt = QDateTime::currentDateTimeUtc();
    copy.package = document.fileNode(std::nullopt);
    const QString path = folder->filePath(QStringLiteral("materials.tolvex-recovery"));
    copy.writeTo(path);
    return std::function<double()>([folder, path] {
        const auto start = std::chrono::steady_clock::now();
        const TolvexDocument restored = TolvexDocument::read(ContentType::nativeDocument(), RecoveryCopy::readFrom(path).package);
        return millisecondsSince(start);
    });
}}};

const bench::Registration autosaveMaterials = materialsCopy(QStringLiteral("autosave-materials"), 203, false);
const bench::Registration autosaveMaterialsInterface = materialsCopy(QStringLiteral("autosave-materials-interface"), 204, true);

} // namespace
