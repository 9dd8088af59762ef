// The editor and the page read a script alike: on every line of every real script of the
// corpus, the class the editor draws a line in is the kind of the element the parse makes of it.
// The elements are laid back onto the lines from their own texts, so this holds the classifier
// to the parse, not to itself.
#include "core/fountain_element.h"
#include "core/fountain_line_classifier.h"
#include "core/fountain_parser.h"
#include "core/line_shapes/boneyard_shape.h"
#include "core/text.h"
#include "document/fdx_importer.h"
#include "document/file_limits.h"
#include "document/fountain_importer.h"

#include "corpus.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

LineType lineTypeOf(FountainElementType type)
{
    switch (type) {
    case FountainElementType::sceneHeading: return LineType::scene;
    case FountainElementType::character: return LineType::character;
    case FountainElementType::dialogue: return LineType::dialogue;
    case FountainElementType::parenthetical: return LineType::parenthetical;
    case FountainElementType::transition: return LineType::transition;
    case FountainElementType::centered: return LineType::centered;
    case FountainElementType::lyrics: return LineType::lyrics;
    case FountainElementType::section: return LineType::section;
    case FountainElementType::synopsis: return LineType::synopsis;
    case FountainElementType::boneyard: return LineType::boneyard;
    case FountainElementType::pageBreak: return LineType::pagebreak;
    case FountainElementType::note: return LineType::note;
    default: return LineType::action;
    }
}

/// How many lines of the script an element was read from.
qsizetype lineCount(const FountainElement &element)
{
    if (element.type == FountainElementType::lyrics && element.text == u" ")
        return 0;   // the spacer between stanzas stands for a blank line
    return element.text.count(u'\n') + 1;
}

/// Whether a line of the script can open the element: it is the cue, or it begins or ends with
/// the element's first line (after its markup: a "!", the "*/" of a boneyard, a parenthetical
/// before the words), or, for a heading, boneyard, note or centered text, holds it.
bool opens(const FountainElement &element, const QString &line, const QString &opening)
{
    // Trimmed of every space, the no-break one a word processor leaves after a cue included.
    const QString t = line.trimmed();
    const QString wanted = opening.trimmed();
    if (wanted.isEmpty())
        return line == opening;
    switch (element.type) {
    case FountainElementType::character: {
        QString cue = t.startsWith(u'@') ? t.mid(1) : t;
        if (cue.endsWith(u'^'))
            cue = text::trimmed(cue.chopped(1));
        return cue.trimmed() == wanted;
    }
    case FountainElementType::sceneHeading:
    case FountainElementType::boneyard:
    case FountainElementType::note:
    case FountainElementType::centered: return t.contains(wanted, Qt::CaseInsensitive);
    default: {
        // What the line hides between "/*" and "*/" never reaches the element.
        const QString shown = line_shapes::withoutBoneyardsInLines(line).trimmed();
        return shown.startsWith(wanted, Qt::CaseInsensitive) || shown.endsWith(wanted, Qt::CaseInsensitive);
    }
    }
}

/// Where, from line `from` on, the element's first line stands. On a line shared with the
/// element before (`sharesFrom`), the element takes the end of the line.
qsizetype firstLineOf(const FountainElement &element, const QStringList &lines, qsizetype from, bool sharesFrom)
{
    QString opening = element.text.section(u'\n', 0, 0);
    if (element.type == FountainElementType::boneyard && element.text.startsWith(u'\n'))
        opening = QStringLiteral("/*");
    else if (element.type == FountainElementType::pageBreak)
        opening = QStringLiteral("===");
    else if (element.type == FountainElementType::lyrics && opening.isEmpty())
        opening = QStringLiteral("~");
    for (qsizetype k = from; k < lines.size(); ++k) {
        if (k == from && sharesFrom) {
            const QString t = lines[k].trimmed();
            const QString wanted = opening.trimmed();
            if (!wanted.isEmpty() && t.size() > wanted.size() && t.endsWith(wanted, Qt::CaseInsensitive))
                return k;
            continue;
        }
        if (opens(element, lines[k], opening))
            return k;
    }
    return -1;
}

/// Every line whose class is not the kind of an element read from it, as "line: text (class,
/// parse)". Lines no element was read from must be blank, or above the body: the title page's
/// lines and the writer's notes and boneyards over it, which print nothing.
QStringList disagreements(const QString &text, const std::vector<FountainElement> &elements,
                          const std::vector<LineType> &classes, qsizetype bodyStart)
{
    QStringList lines = text.split(u'\n');
    for (QString &line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    std::vector<QSet<LineType>> read(size_t(lines.size()));
    QStringList out;
    if (qsizetype(classes.size()) != lines.size()) {
        out << QStringLiteral("%1 classes for %2 lines").arg(classes.size()).arg(lines.size());
        return out;
    }
    qsizetype from = bodyStart;   // where the next element's first line is looked for
    bool sharesFrom = false;
    for (const FountainElement &element : elements) {
        const qsizetype count = lineCount(element);
        if (count == 0)
            continue;
        const qsizetype first = firstLineOf(element, lines, from, sharesFrom);
        if (first < 0) {
            out << QStringLiteral("no line from %1 (%2) on holds %3:%4")
                       .arg(from + 1)
                       .arg(lines.value(from), rawValue(element.type), element.text);
            return out;
        }
        for (qsizetype k = first; k < first + count && k < lines.size(); ++k)
            read[size_t(k)].insert(lineTypeOf(element.type));
        // A boneyard or a parenthetical may end on the line the next element starts on
        // ("*/INT. PARK", "(softly) Hi.").
        const bool endsMidLine =
            element.type == FountainElementType::boneyard || element.type == FountainElementType::parenthetical;
        from = first + count - (endsMidLine ? 1 : 0);
        sharesFrom = endsMidLine;
    }
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const LineType drawn = classes[size_t(k)];
        const QSet<LineType> &kinds = read[size_t(k)];
        const bool agrees = kinds.isEmpty()
            ? (drawn == LineType::blank
               || (k < bodyStart
                   && (drawn == LineType::title || drawn == LineType::note || drawn == LineType::boneyard)))
            : kinds.contains(drawn);
        if (!agrees) {
            QStringList parsed;
            for (const LineType kind : kinds)
                parsed << rawValue(kind);
            out << QStringLiteral("%1: %2 (drawn %3, printed %4)")
                       .arg(k + 1)
                       .arg(lines[k], rawValue(drawn), parsed.isEmpty() ? QStringLiteral("nothing") : parsed.join(u'/'));
        }
    }
    return out;
}

/// The line the body starts on in the whole text: the first one after the title block.
qsizetype bodyStartLine(const QString &text)
{
    const FountainLineSplit split = FountainParser::splitLines(text);
    if (!FountainParser::hasTitlePage(split.lines))
        return 0;
    const qsizetype consumed = FountainParser::extractTitlePage(split.lines).consumedLines;
    if (consumed >= split.lines.size())
        return text.count(u'\n') + 1;
    return QStringView(text).left(split.offsets[size_t(consumed)]).count(u'\n');
}

} // namespace

// The body as the editor holds it after an import, Fountain and Final Draft alike.
TEST(EditorPageAgreement, EveryLineOfEveryImportedScriptIsDrawnAsItPrints)
{
    const QStringList files = testsupport::corpusFiles(QString(), {QStringLiteral("*.fountain"), QStringLiteral("*.fdx")});
    ASSERT_GE(files.size(), 60) << "the corpus and its real-world scripts must all be there";
    for (const QString &path : files) {
        SCOPED_TRACE(path.toStdString());
        const FileNode node = FileLimits::readScriptFile(path);
        const ImportPayload payload = path.endsWith(u".fdx") ? FDXImporter::importFile(node)
                                                             : FountainImporter::importFile(node);
        const QString &body = payload.scriptBody;
        const QStringList wrong = disagreements(body, FountainParser::parseBody(body).elements,
                                                FountainLineClassifier::classifyBody(body), 0);
        EXPECT_TRUE(wrong.isEmpty()) << wrong.mid(0, 12).join(u'\n').toStdString();
    }
}

// The whole file, title page included, as the classifier reads a text that opens with one.
TEST(EditorPageAgreement, EveryLineOfEveryFountainFileIsDrawnAsItPrints)
{
    const QStringList files = testsupport::corpusFiles(QString(), {QStringLiteral("*.fountain")});
    ASSERT_GE(files.size(), 50);
    for (const QString &path : files) {
        SCOPED_TRACE(path.toStdString());
        QString text = testsupport::corpusText(path);
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        const QStringList wrong = disagreements(text, FountainParser::parse(text).elements,
                                                FountainLineClassifier::classify(text), bodyStartLine(text));
        EXPECT_TRUE(wrong.isEmpty()) << wrong.mid(0, 12).join(u'\n').toStdString();
    }
}
