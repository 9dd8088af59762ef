#include "document/file_limits.h"

#include "core/line_break.h"
#include "document/package_format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <limits>

#include <sys/stat.h>

namespace tolvex {

namespace {

/// What a walk of a package found: the bytes of its regular files (links and special files not
/// counted) and how many entries it holds.
struct TreeTally
{
    qint64 bytes = 0;
    qint64 entries = 0;
};

/// Adds what lies below `path` to `tally`, stopping once past `enoughBytes` or `enoughEntries`.
void addTree(const QString &path, TreeTally &tally, qint64 enoughBytes, qint64 enoughEntries)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return;
    ++tally.entries;
    if (S_ISREG(info.st_mode))
        tally.bytes += qint64(info.st_size);
    if (!S_ISDIR(info.st_mode))
        return;
    const QStringList names = QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (tally.bytes > enoughBytes || tally.entries > enoughEntries)
            return;
        addTree(path + u'/' + name, tally, enoughBytes, enoughEntries);
    }
}

/// The bytes of the regular files below `path`, links and special files not counted. Stops
/// counting once past `enough`.
qint64 treeSize(const QString &path, qint64 enough)
{
    TreeTally tally;
    addTree(path, tally, enough, std::numeric_limits<qint64>::max());
    return tally.bytes;
}

/// The tree below `node`, counted as addTree counts one on disk.
void addTree(const FileNode &node, TreeTally &tally)
{
    ++tally.entries;
    if (node.isFile())
        tally.bytes += node.size();
    for (const auto &[name, child] : node.entries())
        addTree(child, tally);
}

/// `measured` says how the size was taken, when not as the file stands on disk.
void throwScriptTooLarge(qint64 script, const QString &documentName, const QString &measured = {})
{
    throw FileLimitError(QStringLiteral("The script in \u201c%1\u201d is %2%3. Tolvex opens documents whose script is "
                                        "at most %4.")
                             .arg(documentName, FileLimits::sizeText(script, FileLimits::maximumDocumentScriptSize),
                                  measured, FileLimits::sizeText(FileLimits::maximumDocumentScriptSize)));
}

void checkTally(const TreeTally &tally, const QString &documentName)
{
    if (tally.entries > FileLimits::maximumDocumentEntries) {
        const QLocale locale = QLocale::system();
        throw FileLimitError(QStringLiteral("\u201c%1\u201d holds more than %2 files. Tolvex opens documents of up to "
                                            "%2 files and folders, script and supporting materials together.")
                                 .arg(documentName, locale.toString(FileLimits::maximumDocumentEntries)));
    }
    if (tally.bytes <= FileLimits::maximumDocumentSize)
        return;
    throw FileLimitError(QStringLiteral("\u201c%1\u201d is larger than %2. Tolvex opens documents of up to %2, "
                                        "script and supporting materials together.")
                             .arg(documentName, FileLimits::sizeText(FileLimits::maximumDocumentSize)));
}

} // namespace

qint64 FileLimits::sideFileLimit(const QString &name)
{
    if (name == package::historyFile)
        return maximumHistoryFileSize;
    return name == package::infoFileName ? maximumManifestSize : maximumSideFileSize;
}

bool FileLimits::staysOnDisk(const QString &pathInPackage, qint64 size)
{
    using namespace package;
    const QString bundle = bundleName + u'/';
    if (!pathInPackage.startsWith(bundle))
        return size > maximumHeldCarriedFileSize;
    const QStringView inBundle = QStringView(pathInPackage).mid(bundle.size());
    if (inBundle == textFileName)
        return false;
    // A material is read when it is shown, played or exported: a large one waits on disk.
    if (inBundle.startsWith(assetsFolderName + u'/'))
        return size > maximumHeldCarriedFileSize;
    if (inBundle == infoFileName)
        return size > sideFileLimit(infoFileName);
    const QString resources = resourcesFolderName + u'/';
    if (!inBundle.startsWith(resources))
        return size > maximumHeldCarriedFileSize;
    const QString inResources = inBundle.mid(resources.size()).toString();
    // The imported source's files are kept for the next export and re-sync, which take them from
    // the source itself: a large one (a Highland bundle's own bytes) waits on disk.
    if (inResources.startsWith(importedFolderName + u'/'))
        return size > maximumHeldCarriedFileSize;
    if (sideFileNames().contains(inResources))
        return size > sideFileLimit(inResources);
    return size > maximumHeldCarriedFileSize;
}

std::optional<QString> FileLimits::sideFileExcess(const QString &name, qint64 size, const QString &documentName)
{
    const qint64 limit = sideFileLimit(name);
    if (size <= limit)
        return std::nullopt;
    return QStringLiteral("\u201c%1\u201d in \u201c%2\u201d is %3. Tolvex opens documents whose \u201c%1\u201d is at "
                          "most %4.")
        .arg(name, documentName, sizeText(size, limit), sizeText(limit));
}

void FileLimits::checkReviewNoteCount(qsizetype notes, const QString &documentName)
{
    if (notes <= maximumReviewNotes)
        return;
    const QLocale locale = QLocale::system();
    throw FileLimitError(QStringLiteral("“%1” in “%2” holds %3 review notes. Tolvex opens documents "
                                        "of up to %4 review notes.")
                             .arg(package::commentsFile, documentName, locale.toString(notes),
                                  locale.toString(maximumReviewNotes)));
}

QString FileLimits::sizeText(qint64 bytes)
{
    // A whole number of its unit reads plainly ("512 kB"), any other size with one decimal.
    qint64 unit = 1;
    while (unit <= bytes / 1024)
        unit *= 1024;
    const int precision = bytes % unit == 0 ? 0 : 1;
    return QLocale::system().formattedDataSize(bytes, precision, QLocale::DataSizeTraditionalFormat);
}

QString FileLimits::sizeText(qint64 bytes, qint64 limit)
{
    // A size just past the limit would read as the limit itself: it is told in bytes instead.
    const QLocale locale = QLocale::system();
    const auto oneDecimal = [&](qint64 size) {
        return locale.formattedDataSize(size, 1, QLocale::DataSizeTraditionalFormat);
    };
    if (bytes == limit || oneDecimal(bytes) != oneDecimal(limit))
        return sizeText(bytes);
    return locale.toString(bytes) + QStringLiteral(" bytes");
}

void FileLimits::checkScriptFile(const QString &path)
{
    // The path as the person chose it; a link there is followed, as the read will follow it.
    const QFileInfo info(path);
    const QString extension = info.suffix().toLower();
    const bool plainText = extension == QLatin1String("fountain") || extension == QLatin1String("txt")
        || extension == QLatin1String("md");
    const bool highland = extension == QLatin1String("highland");
    const qint64 limit = plainText ? maximumScriptFileSize : highland ? maximumHighlandFileSize : maximumImportFileSize;
    if (!info.isFile() || info.size() <= limit)
        return;
    // A Highland file is mostly the pictures and files it carries; its script is measured once
    // unpacked, against the script limit.
    if (highland)
        throw FileLimitError(QStringLiteral("\u201c%1\u201d is %2. Tolvex imports Highland files of up to %3, the "
                                            "pictures and other files they carry included.")
                                 .arg(info.fileName(), sizeText(info.size(), limit), sizeText(limit)));
    throw FileLimitError(QStringLiteral("\u201c%1\u201d is %2, too large to be a screenplay. Tolvex imports script "
                                        "files of up to %3.")
                             .arg(info.fileName(), sizeText(info.size(), limit), sizeText(limit)));
}

void FileLimits::checkConvertedScript(const QString &text, const QString &fileName)
{
    // UTF-8 takes at least one byte per UTF-16 unit: most texts are judged without counting.
    if (text.size() <= maximumScriptFileSize / 3)
        return;
    const qint64 size = text.toUtf8().size();
    if (size <= maximumScriptFileSize)
        return;
    throw FileLimitError(QStringLiteral("The screenplay in \u201c%1\u201d is %2. Tolvex imports scripts of up to %3.")
                             .arg(fileName, sizeText(size, maximumScriptFileSize), sizeText(maximumScriptFileSize)));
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
    // The script is what opening costs time for: the editor, the pages and the lists follow it.
    const qint64 script = treeSize(root + u'/' + package::bundleName + u'/' + package::textFileName, maximumDocumentScriptSize);
    if (script > maximumDocumentScriptSize)
        throwScriptTooLarge(script, info.fileName());
    TreeTally tally;
    addTree(root, tally, maximumDocumentSize, maximumDocumentEntries);
    checkTally(tally, info.fileName());
}

void FileLimits::checkDocumentScriptSize(qint64 bytes, const QString &documentName)
{
    if (bytes > maximumDocumentScriptSize)
        throwScriptTooLarge(bytes, documentName);
}

void FileLimits::checkSavedScriptSize(qint64 bytes, const QString &documentName)
{
    // Smaller on disk, it is the save that makes it larger: said so, or the writer's own file
    // would seem measured wrong.
    if (bytes > maximumDocumentScriptSize)
        throwScriptTooLarge(bytes, documentName, QStringLiteral(" as Tolvex saves it"));
}

void FileLimits::checkPackageSize(qint64 bytes, qint64 entries, const QString &documentName)
{
    checkTally({bytes, entries}, documentName);
}

void FileLimits::checkDocument(const FileNode &package, const QString &documentName)
{
    const FileNode *bundle = package.entry(package::bundleName);
    if (const FileNode *script = bundle ? bundle->entry(package::textFileName) : nullptr) {
        TreeTally tally;
        addTree(*script, tally);
        if (tally.bytes > maximumDocumentScriptSize)
            throwScriptTooLarge(tally.bytes, documentName);
    }
    TreeTally tally;
    addTree(package, tally);
    checkTally(tally, documentName);
}

qint64 FileLimits::packageBytes(const FileNode &package)
{
    TreeTally tally;
    addTree(package, tally);
    return tally.bytes;
}

FileLimits::LineMeasure FileLimits::measureLines(QStringView text, qsizetype limit)
{
    // Lines end where the parser and the editor end them. Counting only line feeds measured a
    // file of old Mac line ends as one line, refused as too long, and let a file of a million CRs
    // past the line count.
    const char16_t *data = text.utf16();
    const qsizetype size = text.size();
    LineMeasure measure;
    qsizetype start = 0;
    const auto endLine = [&](qsizetype at) {
        if (measure.longLine == 0 && at - start > limit) {
            measure.longLine = measure.lines;
            measure.longLength = at - start;
        }
    };
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i];
        if (!isLineBreak(c))
            continue;
        endLine(i);
        if (c == u'\r' && i + 1 < size && data[i + 1] == u'\n')
            ++i;
        start = i + 1;
        // A break that ends the text opens no line: a file of 100 lines, each ended as every
        // editor saves it, is 100 lines, as "wc -l" counts it.
        if (start < size)
            ++measure.lines;
    }
    endLine(size);
    return measure;
}

void FileLimits::checkLineCount(qsizetype lines, const QString &fileName, qsizetype lineLimit)
{
    if (lines <= lineLimit)
        return;
    const QLocale locale = QLocale::system();
    throw FileLimitError(QStringLiteral("\u201c%1\u201d has %2 lines. Tolvex opens scripts of up to %3 lines "
                                        "(paragraphs, blank ones included).")
                             .arg(fileName, locale.toString(lines), locale.toString(lineLimit)));
}

namespace {

/// What is too long: the line, its length and the most a line may be, said as one sentence
/// without its full stop.
QString longLineText(const FileLimits::LineMeasure &measure, const QString &fileName, qsizetype limit)
{
    const QLocale locale = QLocale::system();
    return QStringLiteral("Line %1 of \u201c%2\u201d is %3 characters long. Tolvex opens scripts whose lines "
                          "(paragraphs) are at most %4 characters")
        .arg(locale.toString(measure.longLine), fileName, locale.toString(measure.longLength), locale.toString(limit));
}

} // namespace

void FileLimits::checkLongLine(const LineMeasure &measure, const QString &fileName, qsizetype limit)
{
    if (measure.longLine == 0)
        return;
    throw FileLimitError(longLineText(measure, fileName, limit) + u'.');
}

void FileLimits::checkLineLengths(const QString &text, const QString &fileName, qsizetype limit, qsizetype lineLimit)
{
    const LineMeasure measure = measureLines(text, limit);
    // The count is told first: a file of too many short lines is told so before any one line.
    checkLineCount(measure.lines, fileName, lineLimit);
    // Only a file being opened is the writer's to break up and open again: an edit or a save
    // refused for such a line leaves the file as it was.
    if (measure.longLine != 0) {
        throw FileLimitError(longLineText(measure, fileName, limit)
                             + QStringLiteral("; break that line into paragraphs and open the file again."));
    }
}

} // namespace tolvex
