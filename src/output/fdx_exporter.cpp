// Builds the FDX text by concatenation: the format is small and fixed, and writing it directly
// keeps the output byte-for-byte predictable.
#include "output/fdx_exporter.h"

#include "core/atomic_file.h"

#include "core/dual_partner.h"
#include "core/fountain_inline_formatter.h"
#include "core/printed_text.h"
#include "core/title_page_hidden_text.h"
#include "core/text.h"

#include <QSaveFile>

namespace tolvex {

namespace {

using Type = FountainElementType;

/// The characters XML 1.0 allows. Anything else makes the whole file unreadable to every XML
/// reader, so it is dropped rather than escaped (there is no escape for it).
bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

QString escaped(const QString &text, bool forAttribute)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
            continue;
        }
        if (c.isSurrogate() || !isXmlChar(c.unicode()))
            continue;
        switch (c.unicode()) {
        case u'&': out += QLatin1String("&amp;"); break;
        case u'<': out += QLatin1String("&lt;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        case u'"':
            if (forAttribute)
                out += QLatin1String("&quot;");
            else
                out += c;
            break;
        default: out += c;
        }
    }
    return out;
}

QString textRun(const QString &text)
{
    return QLatin1String("<Text>") + escaped(text, false) + QLatin1String("</Text>");
}

/// Emphasis runs with adjacent runs of one style joined, as the attributed text they stand for
/// would enumerate them; empty runs (from markers closing at once) vanish. The notes are left to
/// the formatter, which takes them out as the page does: a note still stands between the markers
/// around it, and one over lines joins the words around it onto one line.
std::vector<InlineRun> mergedRuns(const QString &text, LineMarks marks = LineMarks::none)
{
    std::vector<InlineRun> merged;
    for (InlineRun &run : FountainInlineFormatter::runs(text, marks)) {
        if (run.text.isEmpty())
            continue;
        if (!merged.empty() && merged.back().styles == run.styles)
            merged.back().text += run.text;
        else
            merged.push_back(std::move(run));
    }
    return merged;
}

/// The text a reader sees: notes gone, matched markers stripped. Built from the same runs as the
/// styled paragraphs so every paragraph kind reads emphasis one way.
QString visibleText(const QString &text)
{
    QString plain;
    for (const InlineRun &run : mergedRuns(text))
        plain += run.text;
    return plain;
}

/// Final Draft's text style for the looks it has: bold, italic and underline, joined with "+"
/// ("Bold+Underline"). It has none for strikethrough and highlight; those words stay, unstyled.
QString styleAttribute(const InlineStyles &styles)
{
    QStringList names;
    if (styles.bold)
        names << QStringLiteral("Bold");
    if (styles.italic)
        names << QStringLiteral("Italic");
    if (styles.underline)
        names << QStringLiteral("Underline");
    if (names.isEmpty())
        return {};
    return QStringLiteral(" Style=\"") + names.join(u'+') + u'"';
}

QString textElement(const InlineStyles &styles, const QString &text, bool sung = false)
{
    return QLatin1String("<Text") + styleAttribute(styles) + (sung ? QLatin1String(" Sung=\"Yes\"") : QLatin1String())
           + u'>' + escaped(text, false) + QLatin1String("</Text>");
}

QString styledRuns(const QString &text)
{
    QString out;
    for (const InlineRun &run : mergedRuns(text))
        out += textElement(run.styles, run.text);
    return out;
}

/// The runs of a speech or an action. Their sung lines ("~") are written as the words of a lyric
/// are, in italics without their mark, and their runs say they are sung: Final Draft shows the
/// italics, and our own reader opens those lines with the mark again, where italics alone would
/// read as emphasis.
QString runsWithSungLines(const QString &text, LineMarks marks)
{
    const std::vector<qsizetype> sungLines = FountainInlineFormatter::sungLineNumbers(text, marks);
    if (sungLines.empty())
        return styledRuns(text);
    QString out;
    InlineStyles pendingStyles;
    QString pending;
    bool pendingSung = false;
    qsizetype line = 0;
    auto next = sungLines.begin();
    for (const InlineRun &run : mergedRuns(text, marks)) {
        for (qsizetype from = 0; from < run.text.size();) {
            // A line break belongs to no line's words: it ends the piece it closes.
            qsizetype to = run.text.indexOf(u'\n', from);
            to = to < 0 ? run.text.size() : to + 1;
            while (next != sungLines.end() && *next < line)
                ++next;
            const QStringView piece = QStringView(run.text).sliced(from, to - from);
            const bool sung = next != sungLines.end() && *next == line && !piece.startsWith(u'\n');
            if (!pending.isEmpty() && (pendingSung != sung || pendingStyles != run.styles)) {
                out += textElement(pendingStyles, pending, pendingSung);
                pending.clear();
            }
            pending += piece;
            pendingStyles = run.styles;
            pendingSung = sung;
            if (piece.endsWith(u'\n'))
                ++line;
            from = to;
        }
    }
    if (!pending.isEmpty())
        out += textElement(pendingStyles, pending, pendingSung);
    return out;
}

QString parenthetical(const QString &text)
{
    QString inner = text::trimmed(visibleText(text));
    // CJK input writes the fullwidth "（…）": those brackets are kept, and a missing one is added
    // in the same width.
    const bool fullwidth = inner.startsWith(u'\uFF08') || inner.endsWith(u'\uFF09');
    if (!inner.startsWith(u'(') && !inner.startsWith(u'\uFF08'))
        inner.prepend(fullwidth ? u'\uFF08' : u'(');
    if (!inner.endsWith(u')') && !inner.endsWith(u'\uFF09'))
        inner.append(fullwidth ? u'\uFF09' : u')');
    return inner;
}

QString paragraph(const QString &type, const QString &content, const QString &attributes = {})
{
    return QLatin1String("<Paragraph Type=\"") + type + u'"' + attributes + u'>' + content
           + QLatin1String("</Paragraph>\n");
}

QString cue(const FountainElement &element)
{
    return paragraph(QStringLiteral("Character"), textRun(text::uppercased(visibleText(element.text))));
}

/// The paragraph line of one element outside a dual-dialogue group; empty for kinds not written.
QString paragraphLine(const FountainElement &element)
{
    switch (element.type) {
    case Type::sceneHeading: {
        QString attributes;
        if (element.sceneNumber && !text::trimmedView(*element.sceneNumber).isEmpty())
            attributes = QLatin1String(" Number=\"") + escaped(*element.sceneNumber, true) + u'"';
        return paragraph(QStringLiteral("Scene Heading"), textRun(visibleText(element.text)), attributes);
    }
    case Type::action: return paragraph(QStringLiteral("Action"), runsWithSungLines(element.text, lineMarksOf(element.type)));
    case Type::character: return cue(element);
    case Type::dialogue: return paragraph(QStringLiteral("Dialogue"), runsWithSungLines(element.text, lineMarksOf(element.type)));
    case Type::parenthetical: return paragraph(QStringLiteral("Parenthetical"), textRun(parenthetical(element.text)));
    case Type::transition: return paragraph(QStringLiteral("Transition"), textRun(visibleText(element.text)));
    case Type::centered:
        return paragraph(QStringLiteral("Action"), styledRuns(element.text), QStringLiteral(" Alignment=\"Center\""));
    case Type::lyrics: return paragraph(QStringLiteral("Lyrics"), styledRuns(element.text));
    case Type::section:
    case Type::synopsis:
    case Type::boneyard:
    case Type::pageBreak:
    case Type::dualDialogue:
    case Type::more:
    case Type::note: break;
    }
    return {};
}

bool isDualCue(const FountainElement &element)
{
    return element.type == Type::character && element.dual;
}

/// The index just after the speech whose cue is at `cue`: its dialogue and directions, and the
/// boneyards among them, which write nothing.
std::size_t speechEnd(const std::vector<FountainElement> &elements, std::size_t cue)
{
    std::size_t end = cue + 1;
    while (end < elements.size()
           && (elements[end].type == Type::dialogue || elements[end].type == Type::parenthetical
               || elements[end].type == Type::boneyard))
        ++end;
    return end;
}

/// The end of the dual-dialogue pair that opens at `start`, or `start` when no pair opens there:
/// a pair is a speech whose cue is marked dual followed by another such speech, with nothing
/// between them but notes and boneyards (which the group holds, and which write nothing).
std::size_t dualPairEnd(const std::vector<FountainElement> &elements, std::size_t start)
{
    if (!isDualCue(elements[start]))
        return start;
    const std::size_t second = pastAsides(elements, speechEnd(elements, start));
    if (second >= elements.size() || !isDualCue(elements[second]))
        return start;
    return speechEnd(elements, second);
}

/// Writes the pair [start, end) as one dual-dialogue block.
void appendDualGroup(QString &out, const std::vector<FountainElement> &elements, std::size_t start, std::size_t end)
{
    out += QLatin1String("<Paragraph Type=\"General\">\n<DualDialogue>\n");
    for (std::size_t i = start; i < end; ++i)
        out += paragraphLine(elements[i]);
    out += QLatin1String("</DualDialogue>\n</Paragraph>\n");
}

QString titlePageBlock(const TitlePageInfo &titlePage)
{
    if (titlePage.isEmpty())
        return {};
    const std::pair<const char *, const QString *> fields[] = {
        {"Title", &titlePage.title},         {"Author", &titlePage.author},
        {"Source", &titlePage.source},       {"Draft Date", &titlePage.draftDate},
        {"Contact", &titlePage.contact},     {"Copyright", &titlePage.copyright},
    };
    QString paragraphs;
    for (const auto &[name, value] : fields) {
        // The writer's notes and boneyards stay in the document, never on the other program's page.
        const QString plain = FountainInlineFormatter::plainText(TitlePageHiddenText::withoutHiddenText(*value)).trimmed();
        if (!plain.isEmpty())
            paragraphs += paragraph(QLatin1String(name), textRun(plain));
    }
    if (paragraphs.isEmpty())
        return {};
    return QLatin1String("<TitlePage>\n<Content>\n") + paragraphs + QLatin1String("</Content>\n</TitlePage>\n");
}

} // namespace

QString FDXExporter::exportText(const std::vector<FountainElement> &elements, const TitlePageInfo &titlePage)
{
    QString out = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
        "<FinalDraft DocumentType=\"Script\" Template=\"Screenplay\" Version=\"5\">\n"
        "<Content>\n");
    for (std::size_t i = 0; i < elements.size();) {
        if (const std::size_t end = dualPairEnd(elements, i); end > i) {
            appendDualGroup(out, elements, i, end);
            i = end;
            continue;
        }
        out += paragraphLine(elements[i]);
        ++i;
    }
    out += QLatin1String("</Content>\n");
    out += titlePageBlock(titlePage);
    out += QLatin1String("</FinalDraft>\n");
    return out;
}

bool FDXExporter::writeFile(const QString &filePath, const std::vector<FountainElement> &elements,
                            const TitlePageInfo &titlePage)
{
    const QByteArray bytes = exportText(elements, titlePage).toUtf8();
    return writeFileAtomically(filePath, bytes);
}

} // namespace tolvex
