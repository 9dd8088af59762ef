/*
 * Turns a small subset of Markdown into styled runs, then into a QTextDocument, and shows that in
 * a text browser sized to its content. Each input line is trimmed and handled alone, so no
 * construct spans two lines. renderLine() picks the line's style and hands its text to
 * parseInline(), which calls itself for nested styles; document() converts the resulting runs to
 * fonts and links. The view has no scroll bars, so its size hints measure the document and have to
 * be asked for again when the text or width changes.
 */
#include "app/reader/formatted_markdown.h"

#include <QFontDatabase>
#include <QResizeEvent>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace tolvex {

namespace {

bool isSpaceOrTab(QChar c) { return c == u' ' || c == u'\t'; }

/// Text without emphasis or link.
FormattedMarkdown::Run plainRun(const QString &text)
{
    FormattedMarkdown::Run run;
    run.text = text;
    return run;
}

QString trimSpacesAndTabs(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpaceOrTab(text[begin]))
        ++begin;
    while (end > begin && isSpaceOrTab(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// Counts the equal characters from `at` onwards, including the one there; at the end of the text
// it gives 0.
qsizetype runLength(const QString &text, qsizetype at)
{
    qsizetype n = 0;
    while (at + n < text.size() && text[at + n] == text[at])
        ++n;
    return n;
}

/// The start of the run of `length` markers `marker` that closes an emphasis opened before
/// `from`: a run of exactly that length after a character that is not white space. -1 if none.
qsizetype closingRun(const QString &text, qsizetype from, QChar marker, qsizetype length)
{
    qsizetype i = from;
    while (i < text.size()) {
        // An escaped character cannot close anything, so it is stepped over together with its
        // backslash.
        if (text[i] == u'\\') {
            i += 2;
            continue;
        }
        if (text[i] != marker) {
            ++i;
            continue;
        }
        const qsizetype n = runLength(text, i);
        if (n == length && i > from && !text[i - 1].isSpace())
            return i;
        // A run of another length is skipped whole, so part of it cannot match. In "**a*b**" the
        // single star is passed over and the final pair closes.
        i += n;
    }
    return -1;
}

// Adds text in the given style, extending the last run when the styles agree, which keeps
// neighbouring pieces from splitting into needless runs.
void append(std::vector<FormattedMarkdown::Run> &runs, const FormattedMarkdown::Run &style, const QString &text)
{
    if (text.isEmpty())
        return;
    if (!runs.empty()) {
        FormattedMarkdown::Run &last = runs.back();
        FormattedMarkdown::Run probe = last;
        // Equalising the text makes the comparison below depend on the style alone.
        probe.text = style.text;
        if (probe == style) {
            last.text += text;
            return;
        }
    }
    FormattedMarkdown::Run run = style;
    run.text = text;
    runs.push_back(run);
}

// Scans once from left to right, collecting plain characters in `literal` and flushing them before
// each styled piece so the order is kept. Markers that do not form a complete construct stay as
// ordinary text. Each recursive call gets a shorter text, so nesting ends.
void parseInline(const QString &text, FormattedMarkdown::Run style, std::vector<FormattedMarkdown::Run> &runs)
{
    style.text.clear();
    QString literal;
    const auto flush = [&] {
        append(runs, style, literal);
        literal.clear();
    };
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        // A backslash is dropped before punctuation, and below before symbols such as "+"; before
        // a letter or digit it stays as written.
        if (c == u'\\' && i + 1 < text.size() && text[i + 1].isPunct()) {
            literal += text[i + 1];
            i += 2;
            continue;
        }
        if (c == u'\\' && i + 1 < text.size() && text[i + 1].isSymbol()) {
            literal += text[i + 1];
            i += 2;
            continue;
        }
        if (c == u'`') {
            const qsizetype n = runLength(text, i);
            const QString fence(n, u'`');
            qsizetype close = text.indexOf(fence, i + n);
            // The closing fence must be exactly as long as the opening one. In "`a``b`" the double
            // backtick is skipped and the code is "a``b".
            while (close >= 0 && runLength(text, close) != n)
                close = text.indexOf(fence, close + runLength(text, close));
            if (close < 0) {
                literal += fence;
                i += n;
                continue;
            }
            QString code = text.mid(i + n, close - i - n);
            // One space is removed from each side so code can begin or end with a backtick; code
            // made of spaces alone is kept whole.
            if (code.size() >= 2 && code.startsWith(u' ') && code.endsWith(u' ') && !code.trimmed().isEmpty())
                code = code.mid(1, code.size() - 2);
            flush();
            FormattedMarkdown::Run codeStyle = style;
            codeStyle.code = true;
            append(runs, codeStyle, code);
            i = close + n;
            continue;
        }
        if (c == u'[') {
            const qsizetype labelEnd = text.indexOf(QLatin1String("]("), i + 1);
            const qsizetype urlEnd = labelEnd < 0 ? -1 : text.indexOf(u')', labelEnd + 2);
            // Both the label and the address must be non-empty; otherwise the bracket falls
            // through and is added as plain text. For "[a](b)" labelEnd is 2 and urlEnd is 5,
            // giving label "a" and address "b".
            if (labelEnd > i + 1 && urlEnd > labelEnd + 2) {
                flush();
                FormattedMarkdown::Run linkStyle = style;
                linkStyle.link = text.mid(labelEnd + 2, urlEnd - labelEnd - 2).trimmed();
                parseInline(text.mid(i + 1, labelEnd - i - 1), linkStyle, runs);
                i = urlEnd + 1;
                continue;
            }
        }
        const bool emphasisMarker = c == u'*' || c == u'_';
        const bool strikeMarker = c == u'~' && runLength(text, i) == 2;
        if (emphasisMarker || strikeMarker) {
            const qsizetype n = runLength(text, i);
            // A marker followed by white space or the end of the text opens nothing, so "2 * 3"
            // keeps its star.
            const bool opens = n <= 3 && i + n < text.size() && !text[i + n].isSpace();
            const qsizetype close = opens ? closingRun(text, i + n, c, n) : -1;
            if (close < 0) {
                literal += text.mid(i, n);
                i += n;
                continue;
            }
            flush();
            FormattedMarkdown::Run inner = style;
            if (strikeMarker) {
                inner.strikethrough = true;
            } else {
                // One marker means italic, two bold, three both. The outer style is kept, so in
                // "**a *b***"-like nesting an inner piece adds to the bold around it.
                inner.italic = inner.italic || n != 2;
                inner.bold = inner.bold || n >= 2;
            }
            parseInline(text.mid(i + n, close - i - n), inner, runs);
            i = close + n;
            continue;
        }
        literal += c;
        ++i;
    }
    flush();
}

// An empty cell also counts as a separator, so blank pieces alone do not make a row hold content.
bool isSeparatorCell(const QString &cell)
{
    for (const QChar c : cell) {
        if (c != u'-' && c != u':')
            return false;
    }
    return true;
}

FormattedMarkdown::Line tableRow(const QString &line)
{
    QStringList cells;
    for (const QString &piece : line.split(u'|', Qt::SkipEmptyParts)) {
        const QString cell = piece.trimmed();
        cells << cell;
    }
    bool content = false;
    for (const QString &cell : cells)
        content = content || !isSeparatorCell(cell);
    // A rule such as "|---|:--|" yields a line without runs, which shows as a blank line. A row
    // like "| a | b |" becomes "a   b", with no column alignment.
    if (!content)
        return {};
    // Blank pieces ("|  |") are dropped too: they only separate the cells that hold something.
    cells.removeAll(QString());
    return {FormattedMarkdown::LineStyle::inherited, FormattedMarkdown::inlineMarkdown(cells.join(QLatin1String("   ")))};
}

} // namespace

QString FormattedMarkdown::Line::plainText() const
{
    QString text;
    for (const Run &run : runs)
        text += run.text;
    return text;
}

std::vector<FormattedMarkdown::Run> FormattedMarkdown::inlineMarkdown(const QString &text)
{
    std::vector<Run> runs;
    parseInline(text, Run{}, runs);
    return runs;
}

FormattedMarkdown::Line FormattedMarkdown::renderLine(const QString &line)
{
    if (line.isEmpty())
        return {};
    if (line.startsWith(u'|'))
        return tableRow(line);
    const struct
    {
        QLatin1String marker;
        LineStyle style;
    } headings[] = {{QLatin1String("### "), LineStyle::subheadline},
                    {QLatin1String("## "), LineStyle::headline},
                    {QLatin1String("# "), LineStyle::title3}};
    // Each marker includes its trailing space, so "### x" cannot match the shorter ones and "#x"
    // stays ordinary text.
    for (const auto &heading : headings) {
        if (line.startsWith(heading.marker))
            return {heading.style, inlineMarkdown(line.mid(heading.marker.size()))};
    }
    // Tested before inline parsing, so the star of "* item" is a bullet and not an emphasis
    // marker.
    if (line.startsWith(QLatin1String("- ")) || line.startsWith(QLatin1String("* "))) {
        Line bullet{LineStyle::inherited, {plainRun(QStringLiteral("•  "))}};
        for (const Run &run : inlineMarkdown(line.mid(2)))
            bullet.runs.push_back(run);
        return bullet;
    }
    return {LineStyle::inherited, inlineMarkdown(line)};
}

std::vector<FormattedMarkdown::Line> FormattedMarkdown::lines(const QString &markdown)
{
    std::vector<Line> result;
    if (markdown.isEmpty())
        return result;
    // Trimming first lets indented bullets and headings be recognised, at the price of their
    // indentation. Empty lines are kept as lines without runs.
    for (const QString &line : markdown.split(u'\n'))
        result.push_back(renderLine(trimSpacesAndTabs(line)));
    return result;
}

// The document is returned without a parent, so the caller has to own it.
QTextDocument *FormattedMarkdown::document(const QString &markdown, const QFont &baseFont)
{
    auto *doc = new QTextDocument;
    doc->setDefaultFont(baseFont);
    doc->setDocumentMargin(0);
    QTextCursor cursor(doc);
    const std::vector<Line> all = lines(markdown);
    for (size_t i = 0; i < all.size(); ++i) {
        // A new document already has one block, so the first line uses it and the later ones add
        // their own.
        if (i > 0)
            cursor.insertBlock();
        QFont lineFont = baseFont;
        // A font sized in pixels reports no positive point size; 10 then stands in, making the
        // largest heading 13 points.
        const qreal size = baseFont.pointSizeF() > 0 ? baseFont.pointSizeF() : 10.0;
        switch (all[i].style) {
        case LineStyle::inherited:
            break;
        case LineStyle::title3:
            lineFont.setPointSizeF(size * 1.3);
            lineFont.setWeight(QFont::DemiBold);
            break;
        case LineStyle::headline:
            lineFont.setPointSizeF(size * 1.12);
            lineFont.setWeight(QFont::Bold);
            break;
        case LineStyle::subheadline:
            lineFont.setPointSizeF(size);
            lineFont.setWeight(QFont::DemiBold);
            break;
        }
        for (const Run &run : all[i].runs) {
            QTextCharFormat format;
            QFont font = lineFont;
            // Other runs keep the line's weight, so plain text in a heading is not made lighter.
            if (run.bold)
                font.setWeight(QFont::Bold);
            font.setItalic(run.italic);
            font.setStrikeOut(run.strikethrough);
            if (run.code) {
                const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
                font.setFamilies(fixed.families());
            }
            format.setFont(font);
            if (!run.link.isEmpty()) {
                format.setAnchor(true);
                format.setAnchorHref(run.link);
                // Set after setFont(), which would otherwise overwrite the underline with the
                // font's own.
                format.setFontUnderline(true);
            }
            cursor.insertText(run.text, format);
        }
    }
    return doc;
}

FormattedMarkdownView::FormattedMarkdownView(const QString &markdown, QWidget *parent) : QTextBrowser(parent)
{
    setReadOnly(true);
    setOpenExternalLinks(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    viewport()->setAutoFillBackground(false);
    setTextInteractionFlags(Qt::TextBrowserInteraction);
    setMarkdownText(markdown);
}

void FormattedMarkdownView::setMarkdownText(const QString &markdown)
{
    m_markdown = markdown;
    QTextDocument *doc = FormattedMarkdown::document(markdown, font());
    // Parented here, so the editor deletes each document when the next one replaces it.
    doc->setParent(this);
    setDocument(doc);
    // The new text may need another height, so the layout has to ask for the hints again.
    updateGeometry();
}

// Measures by briefly laying the live document out at the given width, then restores its text
// width. The height is rounded up to avoid cutting the last line: 40.2 becomes 41, plus any frame
// and 2 spare pixels.
int FormattedMarkdownView::heightForWidth(int width) const
{
    QTextDocument *doc = document();
    const qreal before = doc->textWidth();
    doc->setTextWidth(width);
    const int height = int(std::ceil(doc->size().height())) + 2 * frameWidth() + 2;
    doc->setTextWidth(before);
    return height;
}

QSize FormattedMarkdownView::sizeHint() const
{
    const int width = std::max(200, QTextBrowser::sizeHint().width());
    // The height is for the width the widget has now, once it has one, and not necessarily for the
    // width returned beside it.
    return {width, heightForWidth(this->width() > 0 ? this->width() : width)};
}

QSize FormattedMarkdownView::minimumSizeHint() const
{
    return {100, heightForWidth(width() > 0 ? width() : 200)};
}

void FormattedMarkdownView::resizeEvent(QResizeEvent *event)
{
    QTextBrowser::resizeEvent(event);
    // The needed height depends on the width alone; reacting to height changes too would request a
    // new layout for no gain.
    if (event->oldSize().width() != event->size().width())
        updateGeometry();
}

} // namespace tolvex
