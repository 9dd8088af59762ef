// Any bytes as a document package on disk, opened as the window opens one: the sizes looked at,
// a save left under its scratch name put back, the tree read, the script and side files decoded.
// The input is cut at NUL bytes into the package's files in a fixed order (an empty piece leaves
// its file out); the first byte's bits make the first eight of them links or folders instead.
// Opening gives a document or a typed error, never a crash, and a document that opened saves and
// opens again with the same script.
#include "core/private_temporary_folder.h"
#include "document/file_limits.h"
#include "document/package_format.h"
#include "document/tolvex_document.h"

#include <QDir>
#include <QFile>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QString folder = PrivateTemporaryFolder::newFolder();
    if (folder.isEmpty())
        std::abort();
    const QString path = folder + QStringLiteral("/Fuzz.qndl");
    const QString again = folder + QStringLiteral("/Again.qndl");
    QDir(path).removeRecursively();
    QDir(again).removeRecursively();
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
    try {
        document.save(again);
    } catch (const std::exception &) {
        return 0;   // the disk refused; what was there is checked by the package tests
    }
    if (TolvexDocument::open(again).text != document.text)
        std::abort();   // a resave changed the script
    return 0;
}
