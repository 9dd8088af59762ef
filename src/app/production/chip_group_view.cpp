/*
 * Draws a label followed by a wrapping flow of chips, and turns clicks and typed entries into
 * proposed new lists. A remove click, a put-back click or a committed draft builds a changed copy
 * of m_items and sends it through itemsEdited; the chips change only when setItems() or
 * setChanges() brings different lists. Both then run rebuildChips(), which discards the chips and
 * makes new ones from m_items, m_added and m_takenOut. The add button and the field outlive these
 * rebuilds, and m_isAdding decides which of the two shows.
 */
#include "app/production/chip_group_view.h"

#include "app/kit/symbol_icon.h"
#include "app/production/flow_layout.h"
#include "core/text.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace tolvex {
namespace {

constexpr qreal chipRadius = 10;
// With the row's spacing of 8 the flow starts at x = 138 in a left-to-right layout, however long
// the label is, so stacked groups line up.
constexpr int labelWidth = 130;

// Works from the widget's own font: a 10 pt base gives 8.5 pt at the default scale and 6.5 pt at
// 0.65.
QFont captionFont(const QWidget *widget, qreal scale = 0.85)
{
    QFont font = widget->font();
    font.setPointSizeF(font.pointSizeF() * scale);
    return font;
}

/// A rounded chip: the colour at 13 % as fill and at 33 % as a 1 pt inner border.
class Chip : public QWidget
{
public:
    Chip(const QColor &color, QWidget *parent)
        : QWidget(parent)
        , m_color(color)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The pen is centred on its path, so the half-pixel inset keeps the whole stroke inside
        // the widget: at a width of 40 the path runs from 0.5 to 39.5 and the stroke covers 0 to
        // 40.
        const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor fill = m_color;
        fill.setAlphaF(0.13f);
        QColor border = m_color;
        border.setAlphaF(0.33f);
        painter.setPen(QPen(border, 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(bounds, chipRadius, chipRadius);
    }

private:
    QColor m_color;
};

/// The add button with its dashed rounded outline.
class DashedAddButton : public QToolButton
{
public:
    using QToolButton::QToolButton;

protected:
    // The base class paints nothing here, so an icon or a hover frame set on this button would not
    // show; only the outline and text() do.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor secondary = palette().color(QPalette::PlaceholderText);
        QColor outline = secondary;
        outline.setAlphaF(0.5f);
        QPen pen(outline, 1);
        pen.setDashPattern({3, 3});
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), chipRadius, chipRadius);
        painter.setPen(secondary);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

void ChipAddField::keyPressEvent(QKeyEvent *event)
{
    // The event stays accepted and skips the base class, so Escape ends the draft without also
    // reaching a parent such as a dialog.
    if (event->key() == Qt::Key_Escape) {
        emit cancelled();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

ChipGroupView::ChipGroupView(const QString &label, const QColor &color, const QStringList &items, QWidget *parent)
    : QWidget(parent)
    , m_label(label)
    , m_color(color)
    , m_items(items)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(8);

    auto *title = new QLabel(label, this);
    title->setObjectName(u"chipGroupLabel"_qs);
    title->setFont(captionFont(this));
    title->setForegroundRole(QPalette::PlaceholderText);
    title->setFixedWidth(labelWidth);
    title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    title->setContentsMargins(0, 4, 0, 0);
    row->addWidget(title, 0, Qt::AlignTop);

    auto *flowHost = new QWidget(this);
    m_flow = new FlowLayout(flowHost, 4);
    row->addWidget(flowHost, 1);

    m_addButton = new DashedAddButton(flowHost);
    m_addButton->setText(u"+ add"_qs);
    m_addButton->setFont(captionFont(this, 0.75));
    m_addButton->setToolTip(u"Add to "_qs + label);
    // Text and font must be set before this point, because the fixed size is measured from them: a
    // text 30 px wide gives a button 46 px wide, 8 px free on either side.
    m_addButton->setFixedSize(m_addButton->fontMetrics().horizontalAdvance(m_addButton->text()) + 16,
                              m_addButton->fontMetrics().height() + 6);
    connect(m_addButton, &QToolButton::clicked, this, &ChipGroupView::startAdding);

    // The cancelled signal belongs to ChipAddField, while m_addField is a plain QLineEdit pointer,
    // so the connection below needs this typed one.
    auto *field = new ChipAddField(flowHost);
    m_addField = field;
    m_addField->setFont(captionFont(this));
    m_addField->setFixedWidth(120);
    m_addField->setPlaceholderText(addPlaceholder());
    connect(m_addField, &QLineEdit::returnPressed, this, &ChipGroupView::commitDraft);
    connect(field, &ChipAddField::cancelled, this, &ChipGroupView::cancelDraft);

    // Comes last because the rebuild uses the flow, the add button and the field.
    rebuildChips();
}

void ChipGroupView::setItems(const QStringList &items)
{
    // An unchanged list keeps the present chips and their buttons alive.
    if (items == m_items)
        return;
    m_items = items;
    rebuildChips();
}

void ChipGroupView::setChanges(const QStringList &added, const QStringList &takenOut)
{
    if (added == m_added && takenOut == m_takenOut)
        return;
    m_added = added;
    m_takenOut = takenOut;
    rebuildChips();
}

QString ChipGroupView::addPlaceholder() const
{
    return u"Add "_qs + m_label.toLower() + u"..."_qs;
}

void ChipGroupView::commitDraft()
{
    // Read before the field is cleared, or the draft would be lost.
    const QString entry = text::trimmed(m_addField->text());
    m_addField->clear();
    m_isAdding = false;
    showAddState();
    // Emitted last: a slot may call setItems() and rebuild the chips during the signal, and by
    // then the field is already closed. With items {Lamp} and the draft " Rope " it sends {Lamp,
    // Rope}.
    if (!entry.isEmpty())
        emit itemsEdited(m_items + QStringList{entry});
}

void ChipGroupView::cancelDraft()
{
    m_addField->clear();
    m_isAdding = false;
    showAddState();
}

void ChipGroupView::startAdding()
{
    m_isAdding = true;
    showAddState();
    // The field must be shown first, as a hidden widget cannot take the keyboard focus at once.
    m_addField->setFocus();
}

void ChipGroupView::removeChip(int position)
{
    if (position < 0 || position >= m_items.size())
        return;
    QStringList remaining = m_items;
    // Removes by index and not by text: position 2 of {A, B, A} leaves {A, B}, with the first A in
    // place.
    remaining.removeAt(position);
    emit itemsEdited(remaining);
}

QList<QToolButton *> ChipGroupView::removeButtons() const
{
    QList<QToolButton *> buttons;
    for (QWidget *chip : m_chips)
        buttons << chip->findChild<QToolButton *>();
    return buttons;
}

QList<bool> ChipGroupView::addedMarks() const
{
    QList<bool> marks;
    // The object name tells the mark from the item's own label, which is a QLabel too.
    for (QWidget *chip : m_chips)
        marks << bool(chip->findChild<QLabel *>(u"addedMark"_qs));
    return marks;
}

QStringList ChipGroupView::takenOutItems() const
{
    QStringList items;
    for (QWidget *chip : m_takenOutChips)
        items << chip->property("item").toString();
    return items;
}

QList<QToolButton *> ChipGroupView::putBackButtons() const
{
    QList<QToolButton *> buttons;
    for (QWidget *chip : m_takenOutChips)
        buttons << chip->findChild<QToolButton *>();
    return buttons;
}

void ChipGroupView::rebuildChips()
{
    // Taken out of the layout but not deleted, so that both can be appended again behind the new
    // chips.
    m_flow->removeWidget(m_addButton);
    m_flow->removeWidget(m_addField);
    for (QWidget *chip : std::as_const(m_chips) + std::as_const(m_takenOutChips)) {
        m_flow->removeWidget(chip);
        // Deletes the chip's labels and button with it; the lists are cleared right after, so they
        // keep no dangling pointers.
        delete chip;
    }
    m_chips.clear();
    m_takenOutChips.clear();

    QWidget *host = m_flow->parentWidget();
    for (int position = 0; position < m_items.size(); ++position) {
        const QString &item = m_items[position];
        auto *chip = new Chip(m_color, host);
        auto *content = new QHBoxLayout(chip);
        content->setContentsMargins(8, 3, 8, 3);
        content->setSpacing(4);
        auto *text = new QLabel(item, chip);
        text->setTextFormat(Qt::PlainText);   // the user's words, never markup
        text->setFont(captionFont(this));
        content->addWidget(text);
        // Matched by text, so when an added item occurs twice both chips carry the mark.
        if (m_added.contains(item)) {
            auto *mark = new QLabel(u"added"_qs, chip);
            mark->setObjectName(u"addedMark"_qs);
            mark->setFont(captionFont(this, 0.65));
            mark->setForegroundRole(QPalette::PlaceholderText);
            content->addWidget(mark);
            chip->setToolTip(item + u" was added here by hand; the script doesn\u2019t give it"_qs);
        }
        auto *remove = new QToolButton(chip);
        remove->setIcon(symbolIcon(Symbol::xmark, QPalette::PlaceholderText));
        remove->setAutoRaise(true);
        const int mark = QFontMetrics(captionFont(this, 0.65)).height();
        remove->setIconSize(QSize(mark, mark));
        remove->setToolTip(u"Remove "_qs + item);
        remove->setAccessibleName(u"Remove "_qs + item);
        remove->setForegroundRole(QPalette::PlaceholderText);
        content->addWidget(remove);
        // The chip is found by position, so two chips with one text stay two chips.
        connect(remove, &QToolButton::clicked, this, [this, position] { removeChip(position); });
        // Flow and m_chips both follow the order of m_items, so index i in removeButtons() and
        // addedMarks() stands for item i.
        m_flow->addWidget(chip);
        m_chips << chip;
    }
    // What the writer took out stays in sight, so that it can be told apart from what the script
    // never gave, and put back.
    for (const QString &item : std::as_const(m_takenOut)) {
        // An item that is in the list again needs no struck-through chip: items {A, B} with {B, C}
        // taken out show only C here.
        if (m_items.contains(item))
            continue;
        auto *chip = new QWidget(host);
        // takenOutItems() reads the text back from this property.
        chip->setProperty("item", item);
        chip->setToolTip(item + u" was taken out here by hand; the script gives it"_qs);
        auto *content = new QHBoxLayout(chip);
        content->setContentsMargins(8, 3, 4, 3);
        content->setSpacing(4);
        auto *text = new QLabel(item, chip);
        text->setTextFormat(Qt::PlainText);
        QFont struck = captionFont(this);
        struck.setStrikeOut(true);
        text->setFont(struck);
        text->setForegroundRole(QPalette::PlaceholderText);
        content->addWidget(text);
        auto *putBack = new QToolButton(chip);
        putBack->setIcon(symbolIcon(Symbol::plus, QPalette::PlaceholderText));
        putBack->setAutoRaise(true);
        const int mark = QFontMetrics(captionFont(this, 0.65)).height();
        putBack->setIconSize(QSize(mark, mark));
        putBack->setToolTip(u"Put back "_qs + item);
        putBack->setAccessibleName(u"Put back "_qs + item);
        content->addWidget(putBack);
        // The item is captured by value, while m_items is read at the click. A put-back item goes
        // to the end of the list, not to its former place.
        connect(putBack, &QToolButton::clicked, this, [this, item] { emit itemsEdited(m_items + QStringList{item}); });
        m_flow->addWidget(chip);
        m_takenOutChips << chip;
    }
    m_flow->addWidget(m_addButton);
    m_flow->addWidget(m_addField);
    showAddState();
}

void ChipGroupView::showAddState()
{
    m_addButton->setVisible(!m_isAdding);
    m_addField->setVisible(m_isAdding);
    // The flow skips hidden children, so swapping button and field changes the arrangement and it
    // has to be worked out again.
    m_flow->invalidate();
}

} // namespace tolvex
