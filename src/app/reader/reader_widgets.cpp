/*
 * Builds the widgets that reader panels are assembled from, so that text sizes, margins and object
 * names are set in one place. label() is the base for the text here: the header, message block,
 * figure and failure page take their labels from it and adjust them. Widgets get a Qt parent that
 * owns them, while signals are left for the caller to connect, which is why buttons are returned
 * or passed in.
 */
#include "app/kit/symbol_icon.h"
#include "app/reader/reader_widgets.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace tolvex::reader_ui {

// Sizes are multiples of the label's own font, so they follow the application font: at 10 points,
// title2 is 14.5 and caption 8.5.
QLabel *label(const QString &text, TextStyle style, QWidget *parent, bool secondary)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    // Without this Qt guesses the format, and text that looks like HTML would be rendered instead
    // of shown as typed.
    l->setTextFormat(Qt::PlainText);
    QFont font = l->font();
    // pointSizeF() is -1 for a font sized in pixels, so 10 points stands in as the base.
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
    // Push buttons in a QDialog are auto-default, so without this Enter could press "Done" and
    // close the panel.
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
    icon->setPixmap(standardSymbolIcon(symbol, block->style()).pixmap(30, 30));
    icon->setAlignment(Qt::AlignHCenter);
    column->addWidget(icon);
    // An empty title adds no label, so no blank line or extra spacing appears above the message.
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
    // The label's stretch of 100 against 1 and 1 gives it nearly the whole width until it reaches
    // maxWidth; beyond that the two side stretches share the rest equally.
    row->addStretch(1);
    text->setMaximumWidth(maxWidth);
    text->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    row->addWidget(text, 100);
    row->addStretch(1);
    column->addLayout(row);
    return block;
}

// Month names and the short time follow the default locale, but the order of month, day and year
// and the word "at" are fixed.
QString dateText(const QDateTime &when)
{
    const QDateTime local = when.toLocalTime();
    const QLocale locale;
    return locale.toString(local.date(), QStringLiteral("MMM d, yyyy")) + QStringLiteral(" at ")
           + locale.toString(local.time(), QLocale::ShortFormat);
}

// takeAt() hands each item over to this loop, which must delete it. Taking from index 0 until null
// needs no count while the layout shrinks.
void clear(QBoxLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        // Deleting the item doesn't delete its widget. deleteLater() waits for the event loop, so
        // a button in the layout may trigger the clearing from its own click.
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        // A nested layout is itself the item, so it is emptied here first and then destroyed by
        // the delete below.
        if (auto *child = qobject_cast<QBoxLayout *>(item->layout()))
            clear(child);
        delete item;
    }
}

QWidget *centredColumn(QWidget *parent, int spacing, int inset, QVBoxLayout **layout)
{
    auto *page = new QWidget(parent);
    auto *column = new QVBoxLayout(page);
    column->setSpacing(spacing);
    column->setContentsMargins(20, inset, 20, inset);
    // Spare height goes below the last item instead of being spread between the items.
    column->setAlignment(Qt::AlignTop);
    *layout = column;
    return page;
}

QLabel *centred(QLabel *label)
{
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

// The figure starts empty, to be filled by the caller. The scale applies to the body size: 2.4 on
// a 10 point font gives 24 points.
QLabel *bigFigure(QWidget *parent, qreal scale)
{
    QLabel *figure = centred(label(QString(), TextStyle::body, parent));
    QFont font = figure->font();
    font.setPointSizeF(font.pointSizeF() * scale);
    font.setWeight(QFont::Bold);
    figure->setFont(font);
    return figure;
}

std::pair<QPushButton *, QPushButton *> addConfirmButtons(QVBoxLayout *column, QWidget *parent, const QString &cancelName,
                                                          const QString &confirmText, const QString &confirmName)
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), parent);
    cancel->setObjectName(cancelName);
    auto *confirm = new QPushButton(confirmText, parent);
    confirm->setObjectName(confirmName);
    // Enter in the dialog presses the confirming button, not "Cancel".
    confirm->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    buttons->addStretch(1);
    column->addLayout(buttons);
    return {cancel, confirm};
}

QWidget *failurePage(QWidget *parent, int symbolSize, QLabel **message, QPushButton *button)
{
    QVBoxLayout *column = nullptr;
    QWidget *page = centredColumn(parent, 10, 24, &column);
    auto *warning = new QLabel(page);
    warning->setPixmap(standardSymbolIcon(QStyle::SP_MessageBoxWarning, page->style()).pixmap(symbolSize, symbolSize));
    column->addWidget(warning, 0, Qt::AlignHCenter);
    *message = centred(label(QString(), TextStyle::body, page));
    (*message)->setObjectName(QStringLiteral("failure"));
    (*message)->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(*message);
    // The caller may create the button without a parent; from here the page owns it. Its text and
    // click handler remain the caller's.
    button->setParent(page);
    column->addWidget(button, 0, Qt::AlignHCenter);
    return page;
}

// The dialog must not have a layout yet, since one is installed here. The caller adds its pages to
// the returned stack and connects "Done" itself.
QStackedWidget *pagedPanel(QDialog *dialog, const QString &objectName, const QString &title, QPushButton **done)
{
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(title);
    dialog->setMinimumSize(680, 560);
    dialog->resize(800, 740);
    auto *outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    *done = addHeader(outer, title, dialog);
    auto *scroll = new QScrollArea(dialog);
    // The stack is stretched to the viewport, and scroll bars appear when the pages need more room
    // than that.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *pages = new QStackedWidget(scroll);
    scroll->setWidget(pages);
    // The stretch of 1 gives the scroll area the height left over by the header, which stays in
    // place while pages scroll.
    outer->addWidget(scroll, 1);
    return pages;
}

} // namespace tolvex::reader_ui
