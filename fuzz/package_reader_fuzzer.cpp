// Any bytes as the files of a document package: the script, the manifest and every side file,
// cut from the input at NUL bytes in a fixed order (an empty piece leaves its file out). Reading
// gives a document or the reader's typed error, never a crash; and what was read is written and
// read again unchanged, so a resave never loses what an open showed.
#include "document/package_format.h"
#include "document/text_bundle_package.h"

#include <QDateTime>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace tolvex;

const QStringList &pieceNames()
{
    using namespace package;
    static const QStringList names{
        textFileName, infoFileName, titlePageFile, castFile, breakdownFile, scheduleFile, shotsFile,
        consolidationFile, settingsFile, backgroundFile, exportPrefsFile, sourceLinkFile, coverageFile,
        deepCoverageFile, askTolvexFile, savedReportsFile, projectBriefFile, historyFile, musicCuesFile,
        productionFlagsFile, attachmentsFile, commentsFile,
    };
    return names;
}

FileNode packageOf(const QByteArray &bytes)
{
    const QList<QByteArray> pieces = bytes.split('\0');
    FileNode bundle = FileNode::directory();
    FileNode resources = FileNode::directory();
    for (qsizetype i = 0; i < pieces.size() && i < pieceNames().size(); ++i) {
        if (pieces[i].isEmpty())
            continue;
        FileNode file = FileNode::file(pieces[i]);
        if (i < 2)
            bundle.setEntry(pieceNames()[i], file);
        else
            resources.setEntry(pieceNames()[i], file);
    }
    bundle.setEntry(package::resourcesFolderName, resources);
    FileNode root = FileNode::directory();
    root.setEntry(package::bundleName, bundle);
    return root;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    TextBundlePackage::Payload payload;
    try {
        payload = TextBundlePackage::read(packageOf(bytes));
    } catch (const DocumentError &) {
        return 0;
    }
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC);
    FileNode written;
    try {
        written = TextBundlePackage::write(payload, QStringLiteral("1.0"), now);
    } catch (const DocumentError &) {
        std::abort();   // whatever was read must be writable again
    }
    if (!(TextBundlePackage::read(written) == payload))
        std::abort();   // a resave would change the document
    return 0;
}
