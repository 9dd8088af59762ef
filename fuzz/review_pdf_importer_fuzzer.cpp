// Any bytes as a filled review copy: comments or the importer's typed error, never a crash, and
// never an answer longer than the importer allows.
#include "output/review_pdf_importer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The importer reads a file by path, as the window hands it one.
    static const QString path =
        QDir::temp().filePath(QStringLiteral("tolvex-review-fuzz-%1.pdf").arg(qint64(::getpid())));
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
