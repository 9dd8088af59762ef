#include "app/kit/elided_label.h"

#include <QEvent>

namespace tolvex {

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setFullText(text);
}

namespace {

/// The text on one line: this label is one line high, so a name or a note typed over several
/// lines would show its further lines below the first, cut off by the row it sits in.
QString onOneLine(const QString &text)
{
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (const QChar breakCharacter : {QChar(u'\n'), QChar(u'\r'), QChar(QChar::LineSeparator), QChar(QChar::ParagraphSeparator)})
        line.replace(breakCharacter, u' ');
    return line;
}

} // namespace

void ElidedLabel::setFullText(const QString &text)
{
    m_fullText = text;
    setToolTip(text);
    elide();
    updateGeometry();
}

QSize ElidedLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    return {fontMetrics().horizontalAdvance(onOneLine(m_fullText)) + margins.left() + margins.right() + 2 * margin(),
            QLabel::sizeHint().height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {1, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        elide();
}

void ElidedLabel::elide()
{
    // Only the shown text changes here; the size hint keeps asking for the whole text.
    // Given exactly the width the size hint asked for, the text fits: elidedText measures a shade
    // wider than horizontalAdvance and would cut it.
    const int room = contentsRect().width() - 2 * margin();
    const QString line = onOneLine(m_fullText);
    const QString shown = fontMetrics().horizontalAdvance(line) <= room
                              ? line
                              : fontMetrics().elidedText(line, Qt::ElideRight, room);
    if (shown != text())
        QLabel::setText(shown);
}

} // namespace tolvex
