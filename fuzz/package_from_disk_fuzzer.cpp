// Any bytes as a document package on disk, opened as the window opens one: the sizes looked at,
// a save left under its scratch name put back, the tree read, the script and side files decoded.
// The input is cut at NUL bytes into the package's files in a fixed order (an empty piece leaves
// its file out); the first byte's bits make the first eight of them links or folders instead.
// Opening gives a document or a typed error, never a crash, and a document that opened saves and
// opens again with the same script.
// What only the disk shows (links, folders where files belong, sizes, a save left behind) is read
// from disk, in a memory-backed folder where the system has one so that no run waits on the
// drive. The resave is checked in memory: the tree a save would write, refused or passed as the
// save refuses it, read back as an open reads the written package. Writing trees to disk and
// reading them again is what the package tests cover.
#include "core/private_temporary_folder.h"
#include "document/file_limits.h"
#include "document/package_format.h"
#include "document/tolvex_document.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace tolvex;

struct Piece
{
    QString folder;   ///< below the package
    QString name;
};

const QList<Piece> &pieces()
{
    using namespace package;
    const QString bundle = bundleName;
    const QString resources = bundleName + u'/' + resourcesFolderName;
    static const QList<Piece> list{
        {bundle, textFileName},       {bundle, infoFileName},       {resources, commentsFile},
        {resources, scheduleFile},    {resources, breakdownFile},   {resources, historyFile},
        {resources, castFile},        {resources, attachmentsFile}, {resources, shotsFile},
        {resources, settingsFile},    {resources, titlePageFile},   {resources, musicCuesFile},
        {resources, commentsFile + corruptSuffix}, {bundle + u'/' + assetsFolderName, QStringLiteral("photo.png")},
    };
    return list;
}

bool writePackage(const QString &root, const QByteArray &bytes)
{
    const quint8 shapes = bytes.isEmpty() ? 0 : quint8(bytes[0]);
    const QList<QByteArray> contents = bytes.mid(1).split('\0');
    for (qsizetype i = 0; i < contents.size() && i < pieces().size(); ++i) {
        if (contents[i].isEmpty())
            continue;
        const QString folder = root + u'/' + pieces()[i].folder;
        const QString path = folder + u'/' + pieces()[i].name;
        if (!QDir().mkpath(folder))
            return false;
        const bool odd = i < 8 && (shapes >> i) & 1;
        if (odd && contents[i].size() % 2) {
            // A link to somewhere outside the package, named by the piece.
            if (!QFile::link(QString::fromUtf8(contents[i]).left(200), path))
                continue;
        } else if (odd) {
            QDir().mkpath(path);
        } else {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(contents[i]) != contents[i].size())
                return false;
        }
    }
    return true;
}

/// The folder the packages are built in: one in memory (/dev/shm) when the system has it, so that
/// the runs measure the reader rather than the drive; otherwise this process's own folder.
QString scratchFolder()
{
    static QTemporaryDir inMemory(QStringLiteral("/dev/shm/tolvex-fuzz-XXXXXX"));
    if (inMemory.isValid())
        return inMemory.path();
    return PrivateTemporaryFolder::newFolder();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QString folder = scratchFolder();
    if (folder.isEmpty())
        std::abort();
    const QString path = folder + QStringLiteral("/Fuzz.qndl");
    QDir(path).removeRecursively();
    if (!writePackage(path, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))))
        return 0;

    TolvexDocument document;
    try {
        document = TolvexDocument::open(path);
    } catch (const DocumentError &) {
        return 0;
    } catch (const ImportError &) {
        return 0;
    } catch (const FileError &) {
        return 0;
    }

    const QString again = QStringLiteral("Again.qndl");
    FileNode saved;
    try {
        saved = document.packageToSave(again);
        saved.checkWritableNames(again);
    } catch (const DocumentError &) {
        return 0;   // the save refuses before writing; what such a save leaves is the package tests' part
    } catch (const FileError &) {
        return 0;
    }
    // Read back as an open reads the package just written: its sizes, then its tree.
    FileLimits::checkDocument(saved, again);
    if (TolvexDocument::read(ContentType::forPath(again), saved).text != document.text)
        std::abort();   // a resave changed the script
    return 0;
}
