#include "document/document_limits.h"

#include "document/file_limits.h"
#include "document/package_format.h"
#include "document/script_counts.h"

#include "core/line_break.h"
#include "core/script_line_end.h"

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

qint64 DocumentLimits::bytesBesideBody(const TitlePageInfo &titlePage, const std::optional<TitleBlockAsRead> &asRead,
                                       QStringView lineEnd)
{
    // The blank line is counted even before the body has a character: its line ends too many
    // for a script of none.
    if (titlePage.isEmpty())
        return 0;
    return package::titleBlock(titlePage, asRead, lineEnd).toUtf8().size() + 2 * lineEnd.size();
}

ScriptMeasure DocumentLimits::writtenMeasure(QStringView body, const TitlePageInfo &titlePage,
                                             const std::optional<TitleBlockAsRead> &asRead)
{
    return ScriptMeasure::of(body, bytesBesideBody(titlePage, asRead, ScriptLineEnd::of(body)));
}

std::optional<QString> DocumentLimits::measureProblem(const ScriptMeasure &after, const QString &documentName,
                                                      const ScriptMeasure *standing)
{
    try {
        if (!standing || after.bytes() > standing->bytes())
            FileLimits::checkDocumentScriptSize(after.bytes(), documentName);
        if (!standing || after.lines() > standing->lines())
            FileLimits::checkLineCount(after.lines(), documentName, FileLimits::maximumDocumentLines);
    } catch (const FileLimitError &error) {
        return error.message();
    }
    return std::nullopt;
}

std::optional<QString> DocumentLimits::scriptProblem(const QString &body, const ScriptMeasure &measure,
                                                     const QString &documentName, bool counted, ScriptCounts *counts,
                                                     const ScriptMeasure *standing,
                                                     std::optional<ScriptCounts> *ceilingRead)
{
    if (auto problem = measureProblem(measure, documentName, standing))
        return problem;
    try {
        FileLimits::checkLongLine(FileLimits::measureLines(body, FileLimits::maximumDocumentLineLength), documentName,
                                  FileLimits::maximumDocumentLineLength);
        if (counted) {
            // Counted off its lines, as if nothing were hidden, the script holds no fewer than it
            // does: far from every limit that answers at a fraction of a parse, which held the
            // window for a tenth of a second at the largest scripts. Read whole only near one.
            const ScriptCounts ceiling = ScriptCounts::ceiling(body);
            const ScriptCounts passed = nearCountLimits(ceiling)
                ? FileLimits::checkScriptBodyCounts(body, documentName, FileLimits::maximumDocumentCounts, true)
                : ceiling;
            if (counts)
                *counts = passed;
            if (ceilingRead)
                *ceilingRead = ceiling;
        }
    } catch (const FileLimitError &error) {
        return error.message();
    }
    return std::nullopt;
}

std::optional<QString> DocumentLimits::scriptProblem(const QString &body, const QString &documentName, bool counted,
                                                     qint64 besideBody, ScriptCounts *counts)
{
    return scriptProblem(body, ScriptMeasure::of(body, besideBody), documentName, counted, counts);
}

namespace {

/// The lines' ceilings (ScriptCounts::ceiling) of the lines around an edit of `body`, as they
/// stood and as the edit leaves them, the script not made. Two lines on either side: a line's
/// share depends on the line below it, and a line break typed beside another may pair with it
/// ("\r" and "\n"); the lines cut off at either end read alike in both.
struct LinesAroundEdit
{
    ScriptCounts stood;
    ScriptCounts left;
};

LinesAroundEdit linesAroundEdit(const QString &body, qsizetype from, qsizetype removed, QStringView inserted)
{
    const qsizetype size = body.size();
    const auto pairedBreak = [&](qsizetype at) { return at > 0 && at < size && body[at] == u'\n' && body[at - 1] == u'\r'; };
    qsizetype start = from;
    for (int up = 0; start > 0 && (up < 3 || pairedBreak(start)); ++up) {
        --start;
        while (start > 0 && !isLineBreak(body[start - 1]))
            --start;
    }
    qsizetype end = from + removed;
    for (int down = 0; down < 3 && end < size; ++down) {
        while (end < size && !isLineBreak(body[end]))
            ++end;
        if (end < size)
            end += pairedBreak(end + 1) ? 2 : 1;
    }
    const QStringView text(body);
    QString edited = text.sliced(start, from - start).toString();
    edited += inserted;
    edited += text.sliced(from + removed, end - from - removed);
    return {ScriptCounts::ceiling(text.sliced(start, end - start), start == 0), ScriptCounts::ceiling(edited, start == 0)};
}

/// ScriptCounts::ceiling of `body` with the edit made, the script not made: the lines around
/// the edit are read as it leaves them and as they stood, and the difference taken from
/// `standing`, the ceiling of `body`, or from its lines read whole when not known.
ScriptCounts editedCeiling(const QString &body, qsizetype from, qsizetype removed, QStringView inserted,
                           const std::optional<ScriptCounts> &standing)
{
    const LinesAroundEdit around = linesAroundEdit(body, from, removed, inserted);
    ScriptCounts counts = standing ? *standing : ScriptCounts::ceiling(QStringView(body));
    counts -= around.stood;
    counts += around.left;
    return counts;
}

bool pastCountLimits(const ScriptCounts &counts)
{
    const ScriptCounts &limits = FileLimits::maximumDocumentCounts;
    return counts.scenes > limits.scenes || counts.notes > limits.notes || counts.characters > limits.characters;
}

/// The smaller of each.
ScriptCounts fewestOf(const ScriptCounts &a, const ScriptCounts &b)
{
    return {std::min(a.scenes, b.scenes), std::min(a.notes, b.notes), std::min(a.characters, b.characters)};
}

/// Whether a line the edit leaves, with the text before it on its first line and after it on
/// its last, is longer than a line may be.
bool makesLongLine(const QString &body, qsizetype from, qsizetype removed, QStringView inserted)
{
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
            return true;
        length = 0;
    }
    length += end - from - removed;
    return length > FileLimits::maximumDocumentLineLength;
}

} // namespace

bool DocumentLimits::touchesNoteMarks(const QString &body, qsizetype from, qsizetype removed, QStringView inserted)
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

bool DocumentLimits::nearCountLimits(const ScriptCounts &counts)
{
    constexpr qsizetype reach = 16;
    const ScriptCounts &limits = FileLimits::maximumDocumentCounts;
    return counts.scenes + reach > limits.scenes || counts.notes + reach > limits.notes
        || counts.characters + reach > limits.characters;
}

std::optional<QString> DocumentLimits::editProblem(const QString &body, const ScriptMeasure &standing, qsizetype from,
                                                   qsizetype removed, QStringView inserted, const QString &documentName,
                                                   const std::optional<ScriptCounts> &counts,
                                                   std::optional<ScriptCounts> *recounted, ScriptMeasure *measured,
                                                   std::optional<ScriptCounts> *ceiling, std::optional<qint64> besideAfter)
{
    // A keystroke puts in a character or two; text put in beyond that (a paste, a drop) may
    // bring any number of headings, cues and notes.
    constexpr qsizetype keystroke = 8;
    from = std::clamp<qsizetype>(from, 0, body.size());
    removed = std::clamp<qsizetype>(removed, 0, body.size() - from);
    ScriptMeasure after = standing.edited(body, from, removed, inserted);
    if (besideAfter)
        after = after.besideBody(*besideAfter);
    if (measured)
        *measured = after;
    if (auto problem = measureProblem(after, documentName, &standing))
        return problem;
    // Carried through every edit, a few lines' reading each: the ceiling is there when a mark comes.
    std::optional<ScriptCounts> ceilingAfter;
    if (ceiling && *ceiling) {
        ceilingAfter = editedCeiling(body, from, removed, inserted, *ceiling);
        *ceiling = ceilingAfter;
    }
    const bool longLine = makesLongLine(body, from, removed, inserted);
    const bool marks = counts && touchesNoteMarks(body, from, removed, inserted);
    const bool keystrokeAlone = inserted.size() <= keystroke && !marks;
    // A keystroke makes a heading, a cue or a note of its line and the lines beside it at most:
    // only near a limit is the script counted for it.
    bool countsMayPass = counts && keystrokeAlone && nearCountLimits(*counts);
    if (counts && !keystrokeAlone) {
        // Text put in (a paste) or a mark can bring any number of headings, cues and notes: the
        // script is counted as if none of them were hidden, which its lines tell at a fraction of
        // a parse, and read whole only when that count is past a limit. Text put in with no mark
        // beside it brings no more than the lines around it now hold, wherever the script stands.
        std::optional<ScriptCounts> bound = ceilingAfter;
        if (!marks) {
            ScriptCounts grown = *counts;
            grown += linesAroundEdit(body, from, removed, inserted).left;
            bound = bound ? fewestOf(*bound, grown) : grown;
        }
        // The lines of the whole script are read only when nothing nearer tells.
        if (!bound || pastCountLimits(*bound)) {
            const ScriptCounts leaves =
                ceilingAfter ? *ceilingAfter : editedCeiling(body, from, removed, inserted, std::nullopt);
            bound = bound ? fewestOf(*bound, leaves) : leaves;
        }
        countsMayPass = pastCountLimits(*bound);
        if (!countsMayPass && recounted)
            *recounted = *bound;
    }
    if (!longLine && !countsMayPass)
        return std::nullopt;
    // Only now is the script the edit leaves made: to say which line is too long, or to count it.
    QString edited = body;
    edited.replace(from, removed, inserted.toString());
    try {
        if (longLine) {
            FileLimits::checkLongLine(FileLimits::measureLines(edited, FileLimits::maximumDocumentLineLength),
                                      documentName, FileLimits::maximumDocumentLineLength);
        }
        if (countsMayPass) {
            const ScriptCounts passed =
                FileLimits::checkScriptBodyCounts(edited, documentName, FileLimits::maximumDocumentCounts, true);
            if (recounted)
                *recounted = passed;
        }
    } catch (const FileLimitError &error) {
        return error.message();
    }
    return std::nullopt;
}

} // namespace tolvex
