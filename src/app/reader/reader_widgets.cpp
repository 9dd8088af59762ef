#include "app/reader/reader_widgets.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace tolvex::reader_ui {

QLabel *label(const QString &text, TextStyle style, QWidget *parent, bool secondary)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    QFont font = l->font();
    const qreal base = font.pointSizeF() > 0 ? font.pointSizeF() : 10.0;
    switch (style) {
    case TextStyle::title2:
        font.setPointSizeF(base * 1.45);
        font.setWeight(QFont::DemiBold);
        break;
    case TextStyle::title3:
        font.setPointSizeF(base * 1.3);
        break;
    case TextStyle::headline:
        font.setWeight(QFont::Bold);
        break;
    case TextStyle::body:
        break;
    case TextStyle::callout:
        font.setPointSizeF(base * 0.95);
        break;
    case TextStyle::caption:
        font.setPointSizeF(base * 0.85);
        break;
    case TextStyle::caption2:
        font.setPointSizeF(base * 0.8);
        break;
    }
    l->setFont(font);
    if (secondary)
        l->setForegroundRole(QPalette::PlaceholderText);
    return l;
}

QPushButton *addHeader(QVBoxLayout *layout, const QString &title, QWidget *parent)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(12, 10, 12, 10);
    QLabel *heading = label(title, TextStyle::title2, parent);
    heading->setObjectName(QStringLiteral("panelTitle"));
    row->addWidget(heading);
    row->addStretch(1);
    auto *done = new QPushButton(QStringLiteral("Done"), parent);
    done->setObjectName(QStringLiteral("done"));
    done->setAutoDefault(false);
    row->addWidget(done);
    layout->addLayout(row);
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    return done;
}

QWidget *messageBlock(QStyle::StandardPixmap symbol, const QString &title, const QString &message, QWidget *parent,
                      int maxWidth)
{
    auto *block = new QWidget(parent);
    auto *column = new QVBoxLayout(block);
    column->setSpacing(8);
    column->setContentsMargins(20, 20, 20, 20);
    auto *icon = new QLabel(block);
    icon->setPixmap(block->style()->standardIcon(symbol).pixmap(30, 30));
    icon->setAlignment(Qt::AlignHCenter);
    column->addWidget(icon);
    if (!title.isEmpty()) {
        QLabel *heading = label(title, TextStyle::headline, block);
        heading->setAlignment(Qt::AlignHCenter);
        column->addWidget(heading);
    }
    QLabel *text = label(message, TextStyle::callout, block, true);
    text->setObjectName(QStringLiteral("message"));
    text->setAlignment(Qt::AlignHCenter);
    // Centred by side margins rather than by alignment, so the label keeps its full wrapped height.
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    text->setMaximumWidth(maxWidth);
    text->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    row->addWidget(text, 100);
    row->addStretch(1);
    column->addLayout(row);
    return block;
}

QString dateText(const QDateTime &when)
{
    const QDateTime local = when.toLocalTime();
    const QLocale locale;
    return locale.toString(local.date(), QStringLiteral("MMM d, yyyy")) + QStringLiteral(" at ")
           + locale.toString(local.time(), QLocale::ShortFormat);
}

void clear(QBoxLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        if (auto *child = qobject_cast<QBoxLayout *>(item->layout()))
            clear(child);
        delete item;
    }
}

} // namespace tolvex::reader_ui
