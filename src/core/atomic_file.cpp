/*
 * Opens a QSaveFile unbuffered, then a loop counts the written bytes up to the full size before
 * the commit puts them in place of the old file.
 */
#include "core/atomic_file.h"

#include <QSaveFile>

namespace tolvex {

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *errorString)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (errorString)
            *errorString = file.errorString();
        return false;
    }
    return writeAllAndCommit(file, bytes, errorString);
}

bool writeAllAndCommit(QSaveFile &file, const QByteArray &bytes, QString *errorString)
{
    auto fail = [&file, errorString] {
        // Read before cancelWriting, which sets an error text of its own over the real reason.
        if (errorString)
            *errorString = file.errorString();
        file.cancelWriting();
        return false;
    };
    qint64 written = 0;
    while (written < bytes.size()) {
        // A short write is retried once from where it stopped, so a real failure shows as an error.
        const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
        // Zero counts as failure too, or the loop would never end.
        if (n <= 0)
            return fail();
        written += n;
    }
    if (!file.commit()) {
        if (errorString)
            *errorString = file.errorString();
        return false;
    }
    return true;
}

} // namespace tolvex
