#include "document/file_limits.h"

#include "document/package_format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <sys/stat.h>

namespace tolvex {

namespace {

QString sizeText(qint64 bytes)
{
    return QLocale::system().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

/// The bytes of the regular files below `path`, links and special files not counted. Stops
/// counting once past `enough`.
qint64 treeSize(const QString &path, qint64 enough)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    if (S_ISREG(info.st_mode))
        return qint64(info.st_size);
    if (!S_ISDIR(info.st_mode))
        return 0;
    qint64 total = 0;
    const QStringList names = QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        total += treeSize(path + u'/' + name, enough - total);
        if (total > enough)
            break;
    }
    return total;
}

/// Pages of a script of `characters`, rounded to hundreds: a page of screenplay holds about
/// 1,150 characters of Fountain.
qint64 pagesOf(qsizetype characters)
{
    return (qint64(characters) / 1150 + 50) / 100 * 100;
}

} // namespace

void FileLimits::checkScriptFile(const QString &path)
{
    // The path as the person chose it; a link there is followed, as the read will follow it.
    const QFileInfo info(path);
    if (!info.isFile() || info.size() <= maximumScriptFileSize)
        return;
    throw FileLimitError(QStringLiteral("\u201c%1\u201d is %2, too large to be a screenplay. Tolvex imports script "
                                        "files of up to %3.")
                             .arg(info.fileName(), sizeText(info.size()), sizeText(maximumScriptFileSize)));
}

FileNode FileLimits::readScriptFile(const QString &path)
{
    checkScriptFile(path);
    return FileNode::readFrom(path);
}

void FileLimits::checkDocument(const QString &path)
{
    const QFileInfo info(path);
    const QString target = info.isSymLink() ? info.canonicalFilePath() : path;
    const QString root = target.isEmpty() ? path : target;
    const qint64 size = treeSize(root, maximumDocumentSize);
    if (size > maximumDocumentSize)
        throw FileLimitError(QStringLiteral("\u201c%1\u201d is larger than %2. Tolvex opens documents of up to %2, "
                                            "script and supporting materials together.")
                                 .arg(info.fileName(), sizeText(maximumDocumentSize)));
    checkScriptBytes(treeSize(root + u'/' + package::bundleName + u'/' + package::textFileName, maximumDocumentSize),
                     info.fileName(), maximumDocumentScriptLength);
}

void FileLimits::checkScriptBytes(qint64 bytes, const QString &fileName, qsizetype limit)
{
    // Every character takes at most three bytes of UTF-8 (one outside the basic plane takes four,
    // and counts as two), so more bytes than this hold too many.
    if (bytes <= 3 * qint64(limit))
        return;
    const QLocale locale = QLocale::system();
    throw FileLimitError(QStringLiteral("The script of \u201c%1\u201d is %2, more than Tolvex opens: scripts of up to "
                                        "%3 characters (about %4 pages).")
                             .arg(fileName, sizeText(bytes), locale.toString(limit), locale.toString(pagesOf(limit))));
}

void FileLimits::checkScriptLength(const QString &text, const QString &fileName, qsizetype limit)
{
    if (text.size() <= limit)
        return;
    const QLocale locale = QLocale::system();
    throw FileLimitError(QStringLiteral("\u201c%1\u201d holds %2 characters of script. Tolvex opens scripts of up "
                                        "to %3 characters (about %4 pages); split it into several documents and "
                                        "open each.")
                             .arg(fileName, locale.toString(text.size()), locale.toString(limit),
                                  locale.toString(pagesOf(limit))));
}

void FileLimits::checkLineLengths(const QString &text, const QString &fileName, qsizetype limit)
{
    qsizetype start = 0;
    qsizetype lineNumber = 1;
    while (start <= text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        if (end - start > limit) {
            const QLocale locale = QLocale::system();
            throw FileLimitError(
                QStringLiteral("Line %1 of \u201c%2\u201d is %3 characters long. Tolvex opens scripts whose lines "
                               "(paragraphs) are at most %4 characters; break that line into paragraphs and "
                               "open the file again.")
                    .arg(locale.toString(lineNumber), fileName, locale.toString(end - start),
                         locale.toString(limit)));
        }
        start = end + 1;
        ++lineNumber;
    }
}

} // namespace tolvex
