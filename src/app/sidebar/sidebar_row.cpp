/*
 * Cuts text to a limited number of lines and builds the labels, lists and paint calls that sidebar
 * rows are made from. fitLines does the cutting: paintLines calls it at each paint, while
 * LimitedLabel goes through fitted(), which keeps its last few results. The label shows those
 * lines joined by newlines and takes its height from their count, so text and height agree at a
 * given width. Fonts come from one static set that is made again when the application's font
 * changes, so this code belongs on the GUI thread.
 */
#include "app/sidebar/sidebar_row.h"
#include "app/kit/app_theme.h"

#include "app/kit/form_kit.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QListView>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

#include <limits>

namespace tolvex::sidebar {

namespace {

/// The four text styles' fonts, made once: a long script's sidebar makes hundreds of labels.
const QFont &styleFont(TextStyle style, const QFont &applicationFont)
{
    struct Fonts
    {
        QFont base;
        QFont byStyle[4];
    };
    static Fonts fonts;
    if (fonts.base != applicationFont || fonts.byStyle[0].family().isEmpty()) {
        fonts.base = applicationFont;
        const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        for (TextStyle each : {TextStyle::caption, TextStyle::caption2, TextStyle::captionMono, TextStyle::caption2Mono}) {
            const bool mono = each == TextStyle::captionMono || each == TextStyle::caption2Mono;
            const bool small = each == TextStyle::caption2 || each == TextStyle::caption2Mono;
            const FontStyle size = small ? FontStyle::caption2 : FontStyle::caption;
            QFont font = styledFont(size, QFont::Normal, mono ? fixed : applicationFont);
            // The fixed font has a point size of its own; the size worked out from the
            // application's font keeps a mono caption as large as a plain one.
            font.setPointSizeF(styledFont(size, QFont::Normal, applicationFont).pointSizeF());
            fonts.byStyle[int(each)] = font;
        }
    }
    // The reference points into the static set: it stays valid, but a later call may replace the
    // font behind it.
    return fonts.byStyle[int(style)];
}

} // namespace

const QFont &styleFont(TextStyle style)
{
    return styleFont(style, QApplication::font());
}

QLabel *label(const QString &text, TextStyle style, QWidget *parent, bool secondary, bool italic)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    QFont font = styleFont(style);
    font.setItalic(italic);
    l->setFont(font);
    if (secondary)
        l->setForegroundRole(QPalette::PlaceholderText);
    return l;
}

LimitedLabel::LimitedLabel(int lines, QWidget *parent)
    : QLabel(parent)
    , m_lines(std::max(1, lines))
{
    setTextFormat(Qt::PlainText);
    // The lines are broken before they reach QLabel, so its own wrapping stays off.
    setWordWrap(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The row alone decides the width: a long text neither widens it nor keeps it from shrinking.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void LimitedLabel::setFullText(const QString &text)
{
    if (text == m_fullText && !this->text().isEmpty())
        return;
    m_fullText = text;
    // Must come before fitted() below, which would otherwise return lines cut from the old text.
    forgetFits();
    // Before the label has a width the whole text stands; the first resize fits it.
    setText(width() > 0 ? fitted(width()).join(QLatin1Char('\n')) : text);
    setAccessibleName(text);
    updateGeometry();
}

QStringList fitLines(const QString &text, const QFont &font, int maxLines, int width)
{
    // Most texts are one short line: measured once, they are taken whole.
    if (naturalWidth(text, font) <= width)
        return {text.trimmed()};
    const QFontMetrics metrics(font);
    // Line breaks in the text are kept: each paragraph wraps on its own.
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    QStringList lines;
    for (qsizetype p = 0; p < paragraphs.size() && lines.size() < maxLines; ++p) {
        const QString &paragraph = paragraphs[p];
        QTextLayout layout(paragraph, font);
        layout.beginLayout();
        while (lines.size() < maxLines) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            // The width decides how many characters the line takes, so its length can be read only
            // after this.
            line.setLineWidth(width);
            const qsizetype end = line.textStart() + line.textLength();
            const bool moreFollows = end < paragraph.size() || p + 1 < paragraphs.size();
            // On the last allowed line with text still to come, the rest of this paragraph and the
            // later ones are joined by spaces and cut as one. With maxLines 2, three paragraphs A,
            // B and C give "A" and then "B C", which gets an ellipsis only if it is too wide.
            if (lines.size() == maxLines - 1 && moreFollows) {
                QStringList restParts{paragraph.mid(line.textStart())};
                restParts << paragraphs.mid(p + 1);
                const QString rest = restParts.join(QLatin1Char(' '));
                lines << metrics.elidedText(rest.simplified(), Qt::ElideRight, width);
                break;
            }
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    return lines;
}

// A newline gives a result larger than a real width, so callers that compare the two do not take
// such a text as one line.
int naturalWidth(const QString &text, const QFont &font)
{
    return text.contains(QLatin1Char('\n')) ? std::numeric_limits<int>::max()
                                             : QFontMetrics(font).horizontalAdvance(text);
}

QStringList LimitedLabel::fitted(int width) const
{
    for (const Fit &fit : m_fits) {
        if (fit.width == width)
            return fit.lines;
    }
    // Most texts are one short line: measured once, they fit every width at least that wide
    // without being laid out again, as the sidebar's width changes or a long list is laid out.
    if (m_naturalWidth < 0)
        m_naturalWidth = naturalWidth(m_fullText, font());
    // A text 90 wide is taken whole at widths 120 and 90, and goes to fitLines at 80.
    if (m_naturalWidth <= width)
        return remember(width, QStringList{m_fullText.trimmed()});
    return remember(width, fitLines(m_fullText, font(), m_lines, width));
}

void LimitedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        forgetFits();
}

void LimitedLabel::forgetFits()
{
    // A width of -1 matches no request, so a slot's old lines are not read again before it is
    // refilled.
    for (Fit &fit : m_fits)
        fit.width = -1;
    m_naturalWidth = -1;
}

const QStringList &LimitedLabel::remember(int width, QStringList lines) const
{
    Fit &fit = m_fits[m_nextFit];
    // With four slots the index runs 0, 1, 2, 3, 0, so a fifth width overwrites the first.
    m_nextFit = (m_nextFit + 1) % m_fits.size();
    fit = {width, std::move(lines)};
    return fit.lines;
}

int LimitedLabel::heightForWidth(int width) const
{
    const qsizetype lines = std::max<qsizetype>(1, fitted(width).size());
    // Three lines at a spacing of 16, without margins, take 48.
    return int(lines) * fontMetrics().lineSpacing() + contentsMargins().top() + contentsMargins().bottom();
}

QSize LimitedLabel::sizeHint() const
{
    const int width = std::max(QLabel::sizeHint().width(), 40);
    // Before the label has a width, the height is worked out for the hinted one.
    return {width, heightForWidth(this->width() > 0 ? this->width() : width)};
}

QSize LimitedLabel::minimumSizeHint() const
{
    return {0, fontMetrics().lineSpacing()};
}

void LimitedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    // Another width may break the text alike; the label's text is then left as it stands.
    const QString shown = fitted(width()).join(QLatin1Char('\n'));
    if (shown != text())
        setText(shown);
}

LimitedLabel *limitedLabel(const QString &text, int lines, TextStyle style, QWidget *parent, bool secondary)
{
    auto *l = new LimitedLabel(lines, parent);
    // The font goes in before the text, so that the first fit measures in it.
    l->setFont(styleFont(style));
    if (secondary)
        l->setForegroundRole(QPalette::PlaceholderText);
    l->setFullText(text);
    return l;
}

QWidget *emptyState(const QString &message, const QString &hint, QWidget *parent)
{
    auto *block = new QWidget(parent);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    QLabel *text = label(message, TextStyle::caption, block, true, true);
    text->setObjectName(QStringLiteral("emptyMessage"));
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text);
    if (!hint.isEmpty()) {
        QLabel *below = label(hint, TextStyle::caption2, block, true);
        below->setObjectName(QStringLiteral("emptyHint"));
        below->setAlignment(Qt::AlignHCenter);
        below->setWordWrap(true);
        // Tertiary: dimmer than the secondary text above it.
        setDimmedColor(below, 0.7, QPalette::WindowText, QPalette::PlaceholderText);
        below->setForegroundRole(QPalette::WindowText);
        column->addWidget(below);
    }
    column->addStretch(1);
    return block;
}

QListView *paintedList(QAbstractItemModel *model, const QString &accessibleName, QWidget *parent)
{
    auto *list = new QListView(parent);
    // The view does not own the model: the caller keeps it alive as long as the list uses it.
    list->setModel(model);
    list->setFrameShape(QFrame::NoFrame);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows wrap at the list's width: a new width lays them out again.
    list->setResizeMode(QListView::Adjust);
    list->setFocusPolicy(Qt::NoFocus);
    list->viewport()->setBackgroundRole(QPalette::Window);
    list->setAccessibleName(accessibleName);
    return list;
}

void paintSymbol(QPainter *painter, QPoint at, Symbol symbol, int size, const QColor &colour)
{
    // The pixmap is asked for at the device's pixel ratio, to stay sharp on dense screens.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(at, symbolPixmap(symbol, size, colour, ratio));
}

void paintLines(QPainter *painter, const QRect &rect, const QString &text, const QFont &font, const QColor &colour,
                int maxLines)
{
    painter->setFont(font);
    painter->setPen(colour);
    const QStringList lines = fitLines(text, font, maxLines, rect.width());
    // The breaks are already in the string and no wrap flag is passed, so the painter does not
    // wrap the lines again.
    painter->drawText(rect, int(Qt::AlignLeft | Qt::AlignTop), lines.join(QLatin1Char('\n')));
}

} // namespace tolvex::sidebar
