// Any bytes as a filled review copy: comments or the importer's typed error, never a crash, and
// never an answer longer than the importer allows.
#include "core/private_temporary_folder.h"
#include "output/review_pdf_importer.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

/// Where each input is written: in memory (/dev/shm) when the system has it, since cutting a file
/// short on a drive took most of each run; otherwise in the process's private folder. Either is
/// closed to other users and removed when the run ends.
QString inputPath()
{
    static QTemporaryDir inMemory(QStringLiteral("/dev/shm/tolvex-fuzz-XXXXXX"));
    if (inMemory.isValid())
        return inMemory.filePath(QStringLiteral("review-fuzz.pdf"));
    return tolvex::PrivateTemporaryFolder::newFilePath(QStringLiteral("review-fuzz-"), QStringLiteral(".pdf"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The importer reads a file by path, as the window hands it one.
    static const QString path = inputPath();
    if (path.isEmpty())
        std::abort();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    try {
        const QList<tolvex::ReviewComment> comments =
            tolvex::ReviewPDFImporter::importComments(path, QDateTime::fromSecsSinceEpoch(0, Qt::UTC));
        for (const tolvex::ReviewComment &comment : comments) {
            if (comment.body.size() > tolvex::ReviewPDFImporter::maximumAnswerLength)
                std::abort();
        }
    } catch (const tolvex::ReviewPDFImporter::ImportError &) {
    }
    return 0;
}
