#include "core/markdown_literal.h"

#include "core/inline_literals.h"
#include "core/markdown_page_break.h"

#include <QStringList>

#include <utility>

namespace tolvex::MarkdownLiteral {

namespace {

/// Markdown reads a line indented this far as code or as the paragraph above going on, never as
/// the opening of a block, so nothing there is escaped (and no escape is taken out).
constexpr int kCodeIndent = 4;

/// The most digits an ordered list's number may have.
constexpr qsizetype kMaxListDigits = 9;

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

/// Where the line's text starts, or -1 when its indent makes it code.
qsizetype textStart(QStringView line)
{
    int column = 0;
    qsizetype at = 0;
    for (; at < line.size() && isBlank(line[at]); ++at) {
        column = line[at] == u'\t' ? (column / kCodeIndent + 1) * kCodeIndent : column + 1;
        if (column >= kCodeIndent)
            return -1;
    }
    return at;
}

/// The marks whose escaping backslash a paragraph line loses when it opens the line. The inline
/// marks are not among them: the emphasis reader takes care of their escapes wherever they stand.
bool isOpeningMark(QChar c)
{
    return c == u'#' || c == u'-' || c == u'=' || c == u'>' || c == u'|' || c == u'`' || c == u'<' || c == u':';
}

bool endsMark(QStringView text, qsizetype at)
{
    return at >= text.size() || isBlank(text[at]);
}

/// Whether `text` holds nothing but `mark` and blanks, `mark` at least once.
bool onlyMarkAndBlanks(QStringView text, QChar mark)
{
    bool seen = false;
    for (QChar c : text) {
        if (c == mark)
            seen = true;
        else if (!isBlank(c))
            return false;
    }
    return seen;
}

/// Whether `text` could be the row under a table's header ("|---|:--:|", "--- | ---").
bool isTableDelimiterRow(QStringView text)
{
    bool pipe = false;
    bool dash = false;
    for (QChar c : text) {
        if (c == u'|')
            pipe = true;
        else if (c == u'-')
            dash = true;
        else if (c != u':' && !isBlank(c))
            return false;
    }
    return pipe && dash;
}

qsizetype listDigits(QStringView text)
{
    qsizetype digits = 0;
    while (digits < text.size() && digits <= kMaxListDigits && text[digits] >= u'0' && text[digits] <= u'9')
        ++digits;
    return digits <= kMaxListDigits ? digits : 0;
}

qsizetype backslashRun(QStringView text, qsizetype from)
{
    qsizetype end = from;
    while (end < text.size() && text[end] == u'\\')
        ++end;
    return end - from;
}

/// Where in `text` (a line's text after its indent) a backslash must go so that the line opens
/// no block, or -1 when it opens none.
qsizetype openingMarkAt(QStringView text)
{
    if (text.isEmpty())
        return -1;
    switch (text[0].unicode()) {
    case u'#': {
        qsizetype level = 0;
        while (level < text.size() && text[level] == u'#')
            ++level;
        return level <= 6 && endsMark(text, level) ? 0 : -1;
    }
    case u'>':
    case u'|':
        return 0;
    case u'-':
        return endsMark(text, 1) || onlyMarkAndBlanks(text, u'-') || isTableDelimiterRow(text) ? 0 : -1;
    case u':':
        return isTableDelimiterRow(text) ? 0 : -1;
    case u'=': {
        // A line of "=" alone (blanks may follow) underlines the line above into a title.
        qsizetype marks = 0;
        while (marks < text.size() && text[marks] == u'=')
            ++marks;
        return text.sliced(marks).trimmed().isEmpty() ? 0 : -1;
    }
    case u'`':
        return text.startsWith(u"```") ? 0 : -1;
    case u'<':
        // An HTML block: a tag, a closing tag, a comment or a declaration.
        return text.size() > 1 && (text[1].isLetter() || text[1] == u'/' || text[1] == u'!' || text[1] == u'?') ? 0 : -1;
    default:
        break;
    }
    const qsizetype digits = listDigits(text);
    if (digits > 0 && digits < text.size() && (text[digits] == u'.' || text[digits] == u')')
        && endsMark(text, digits + 1))
        return digits;
    return -1;
}

/// Where a run of backslashes stands right before a mark that would open the line, as
/// [start, length]; length 0 when there is none.
std::pair<qsizetype, qsizetype> backslashesBeforeOpeningMark(QStringView text)
{
    const qsizetype digits = listDigits(text);
    if (digits > 0) {
        const qsizetype run = backslashRun(text, digits);
        const qsizetype after = digits + run;
        if (run > 0 && after < text.size() && (text[after] == u'.' || text[after] == u')'))
            return {digits, run};
        return {0, 0};
    }
    const qsizetype run = backslashRun(text, 0);
    if (run > 0 && run < text.size() && isOpeningMark(text[run]))
        return {0, run};
    return {0, 0};
}

/// One line, its inline marks already escaped, with its opening mark escaped too.
QString blockEscaped(const QString &line)
{
    if (MarkdownPageBreak::isBreak(line))
        return {};
    const qsizetype start = textStart(line);
    if (start < 0)
        return line;
    const QStringView text = QStringView(line).mid(start);
    // Backslashes the writer typed there would be read in twos: each is written twice.
    if (const auto [at, run] = backslashesBeforeOpeningMark(text); run > 0) {
        QString result = line;
        result.insert(start + at, QString(run, u'\\'));
        return result;
    }
    const qsizetype at = openingMarkAt(text);
    if (at < 0)
        return line;
    QString result = line;
    result.insert(start + at, u'\\');
    return result;
}

QStringList typedLines(const QString &text)
{
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace(u'\r', u'\n');
    return normalised.split(u'\n');
}

} // namespace

QString lines(const QString &text)
{
    QStringList result = typedLines(text);
    for (QString &line : result)
        line = blockEscaped(InlineLiterals::escaped(line));
    return result.join(u'\n');
}

QString inlineText(const QString &text)
{
    QStringList result = typedLines(text);
    for (qsizetype index = 0; index < result.size(); ++index) {
        const QString escaped = InlineLiterals::escaped(result.at(index));
        result[index] = index == 0 ? escaped : blockEscaped(escaped);
    }
    return result.join(u'\n');
}

QString names(const QStringList &names)
{
    QStringList escaped;
    escaped.reserve(names.size());
    for (const QString &name : names)
        escaped << InlineLiterals::escaped(name);
    return escaped.join(QStringLiteral(", "));
}

QString paragraphText(const QString &line)
{
    const qsizetype start = textStart(line);
    if (start < 0)
        return line;
    const auto [at, run] = backslashesBeforeOpeningMark(QStringView(line).mid(start));
    if (run == 0)
        return line;
    // Read in twos: each two print one backslash, and an odd one out escapes the mark.
    QString result = line;
    result.remove(start + at, run - run / 2);
    return result;
}

} // namespace tolvex::MarkdownLiteral
