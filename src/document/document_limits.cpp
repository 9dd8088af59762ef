#include "document/document_limits.h"

#include "document/file_limits.h"
#include "document/package_format.h"
#include "document/script_counts.h"

#include "core/line_break.h"

#include <algorithm>

namespace tolvex {

namespace {

/// Throws the FileLimitError an open would for a side file of `package` past its limit.
void checkSideFiles(const FileNode &package, const QString &documentName)
{
    const FileNode *bundle = package.entry(package::bundleName);
    const FileNode *resources = bundle ? bundle->entry(package::resourcesFolderName) : nullptr;
    if (!resources)
        return;
    for (const auto &[name, node] : resources->entries()) {
        if (!node.isFile() || !package::sideFileNames().contains(name))
            continue;
        if (const auto excess = FileLimits::sideFileExcess(name, node.size(), documentName))
            throw FileLimitError(*excess);
    }
}

} // namespace

std::optional<QString> DocumentLimits::problem(const TolvexDocument &document, const QString &documentName, Reach reach,
                                               const FileNode *written)
{
    try {
        // The package a save would write: its nodes share the document's bytes, so only the side
        // files are encoded anew.
        const FileNode package = written ? *written
                                         : TextBundlePackage::write(document.payload(), applicationVersionString(),
                                                                    QDateTime::currentDateTimeUtc());
        FileLimits::checkDocument(package, documentName);
        if (reach == Reach::package)
            return std::nullopt;
        if (const auto script = scriptProblem(document.text, documentName, true))
            return script;
        if (reach == Reach::everything) {
            FileLimits::checkReviewNoteCount(document.comments.items.size(), documentName);
            checkSideFiles(package, documentName);
        }
    } catch (const FileLimitError &error) {
        return error.message();
    }
    return std::nullopt;
}

std::optional<QString> DocumentLimits::problem(const PackageMeasure &measure, const QString &documentName)
{
    try {
        FileLimits::checkDocumentScriptSize(measure.scriptBytes(), documentName);
        FileLimits::checkPackageSize(measure.bytes(), measure.entries(), documentName);
        FileLimits::checkReviewNoteCount(measure.noteCount(), documentName);
        for (const auto &[name, bytes] : measure.sideFiles()) {
            if (!package::sideFileNames().contains(name))
                continue;
            if (const auto excess = FileLimits::sideFileExcess(name, bytes, documentName))
                return excess;
        }
    } catch (const FileLimitError &error) {
        return error.message();
    }
    return std::nullopt;
}

std::optional<QString> DocumentLimits::scriptProblem(const QString &body, const QString &documentName, bool counted)
{
    try {
        // UTF-8 takes at least one byte per UTF-16 unit and at most three.
        if (body.size() > FileLimits::maximumDocumentScriptSize / 3)
            FileLimits::checkDocumentScriptSize(body.toUtf8().size(), documentName);
        FileLimits::checkLineLengths(body, documentName, FileLimits::maximumDocumentLineLength,
                                     FileLimits::maximumDocumentLines);
        if (counted)
            (void)FileLimits::checkScriptBodyCounts(body, documentName, FileLimits::maximumDocumentCounts, true);
    } catch (const FileLimitError &error) {
        return error.message();
    }
    return std::nullopt;
}

namespace {

/// Whether the edit makes or breaks a note's or a boneyard's brackets ("[[", "]]", "/*", "*/"),
/// looking one character beyond it on either side.
bool touchesNoteMarks(const QString &body, qsizetype from, qsizetype removed, QStringView inserted)
{
    const qsizetype before = std::max<qsizetype>(from - 1, 0);
    const qsizetype after = std::min<qsizetype>(from + removed + 1, body.size());
    QString made = body.mid(before, from - before);
    made += inserted;
    made += QStringView(body).sliced(from + removed, after - from - removed);
    const QStringView gone = QStringView(body).sliced(before, after - before);
    for (const QStringView text : {QStringView(made), gone}) {
        for (const char16_t *mark : {u"[[", u"]]", u"/*", u"*/"}) {
            if (text.contains(QStringView(mark)))
                return true;
        }
    }
    return false;
}

} // namespace

bool DocumentLimits::nearCountLimits(const ScriptCounts &counts)
{
    constexpr qsizetype reach = 16;
    const ScriptCounts &limits = FileLimits::maximumDocumentCounts;
    return counts.scenes + reach > limits.scenes || counts.notes + reach > limits.notes
        || counts.characters + reach > limits.characters;
}

std::optional<QString> DocumentLimits::editProblem(const QString &body, qsizetype from, qsizetype removed,
                                                   QStringView inserted, const QString &documentName,
                                                   const std::optional<ScriptCounts> &counts)
{
    from = std::clamp<qsizetype>(from, 0, body.size());
    removed = std::clamp<qsizetype>(removed, 0, body.size() - from);
    const bool countsMayPass =
        counts && (nearCountLimits(*counts) || touchesNoteMarks(body, from, removed, inserted));
    const auto whole = [&] {
        QString after = body;
        after.replace(from, removed, inserted.toString());
        return scriptProblem(after, documentName, countsMayPass);
    };
    if (countsMayPass)
        return whole();
    if (body.size() - removed + inserted.size() > FileLimits::maximumDocumentScriptSize / 3)
        return whole();
    // The script as the edit would leave it is looked at where the edit is, without being made:
    // a Return in a long script would otherwise copy all of it.
    const QStringView gone = QStringView(body).sliced(from, removed);
    const auto breaksIn = [](QStringView text) {
        return qsizetype(std::count_if(text.begin(), text.end(), [](QChar c) { return isLineBreak(c); }));
    };
    const qsizetype breaksAdded = breaksIn(inserted);
    const qsizetype breaksRemoved = breaksIn(gone);
    if (breaksAdded > 0 || breaksRemoved > 0) {
        // A CR and the LF after it are one line end: an edit that may pair or part them is
        // counted on the script it makes.
        if (inserted.contains(u'\r') || gone.contains(u'\r') || (from > 0 && body.at(from - 1) == u'\r'))
            return whole();
        if (breaksAdded > breaksRemoved
            && FileLimits::measureLines(body, FileLimits::maximumDocumentLineLength).lines + breaksAdded - breaksRemoved
                   > FileLimits::maximumDocumentLines)
            return whole();
    }
    // The lines the edit leaves: the text before it on its first line, what it puts in, broken
    // at its line ends, and the text after what it removed on its last line.
    qsizetype start = from;
    while (start > 0 && !isLineBreak(body.at(start - 1)))
        --start;
    qsizetype end = from + removed;
    while (end < body.size() && !isLineBreak(body.at(end)))
        ++end;
    qsizetype length = from - start;
    for (const QChar c : inserted) {
        if (!isLineBreak(c)) {
            ++length;
            continue;
        }
        if (length > FileLimits::maximumDocumentLineLength)
            return whole();   // which also says which line it is
        length = 0;
    }
    length += end - from - removed;
    if (length <= FileLimits::maximumDocumentLineLength)
        return std::nullopt;
    return whole();
}

} // namespace tolvex
