/*
 * Builds a row of chips, one of them drawn as chosen, and reports a press as a signal. The row
 * keeps no filter of its own: a press changes no chip, and the new choice shows when the owner
 * answers the signal by calling setCategories() with the new filter. That call replaces all the
 * chips, so a pointer from chips() or chip() must not be kept across it.
 */
#include "app/materials/category_chip_row.h"

#include "app/kit/form_kit.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>

namespace tolvex {

namespace {

/// A capsule with its label: accent-tinted when selected, a faint grey otherwise.
class CategoryChip : public QAbstractButton
{
public:
    CategoryChip(const QString &label, bool selected, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(label);
        setCheckable(true);
        setChecked(selected);
        setCursor(Qt::PointingHandCursor);
        setFont(styledFont(FontStyle::caption, QFont::Normal, font()));
        setFocusPolicy(Qt::TabFocus);
    }

    // The extra width leaves room for the capsule's round ends: a label 40 wide in a font 16 high
    // gives a chip of 60 by 24.
    [[nodiscard]] QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(text()) + 20, metrics.height() + 8};
    }

protected:
    // Pressing a chip never unchecks it by itself: the row is rebuilt from the filter.
    void nextCheckState() override {}

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor accent = palette().color(QPalette::Highlight);
        QColor secondary = palette().color(QPalette::WindowText);
        secondary.setAlphaF(0.6);
        QColor fill = isChecked() ? accent : palette().color(QPalette::WindowText);
        fill.setAlphaF(isChecked() ? 0.18 : 0.12);
        const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
        painter.setPen(isChecked() ? accent : secondary);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

CategoryChipRow::CategoryChipRow(QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("categoryChips"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content is stretched to the width of the viewport, and the stretch at the row's end
    // takes up the spare part, which keeps the chips at the left.
    setWidgetResizable(true);
    auto *content = new QWidget(this);
    content->setAutoFillBackground(false);
    m_row = new QHBoxLayout(content);
    m_row->setContentsMargins(12, 6, 12, 6);
    m_row->setSpacing(6);
    setWidget(content);
    viewport()->setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CategoryChipRow::setCategories(const std::vector<Attachment::Category> &categories,
                                    const std::optional<Attachment::Category> &filter)
{
    // Later: the chip that asked for this rebuild may still be in its click.
    while (QLayoutItem *item = m_row->takeAt(0)) {
        // The trailing stretch is an item without a widget. An old chip is hidden at once, so that
        // it does not show among the new ones until its deletion comes.
        if (QWidget *old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    QWidget *content = widget();
    auto *all = new CategoryChip(QStringLiteral("All"), !filter, content);
    connect(all, &QAbstractButton::clicked, this, &CategoryChipRow::allChosen);
    m_row->addWidget(all);
    for (const Attachment::Category category : categories) {
        // An empty filter equals no category, so without a filter "All" is the one chip drawn
        // selected.
        auto *chip = new CategoryChip(displayName(category), filter == category, content);
        connect(chip, &QAbstractButton::clicked, this, [this, category] { emit categoryChosen(category); });
        m_row->addWidget(chip);
    }
    m_row->addStretch();
    // The 12 is the row's margins of 6 above and 6 below: chips 24 high make a row 36 high.
    setFixedHeight(all->sizeHint().height() + 12);
}

QList<QAbstractButton *> CategoryChipRow::chips() const
{
    // Read back from the layout, so the order is the order shown. The stretch has no widget and is
    // passed over.
    QList<QAbstractButton *> chips;
    for (int i = 0; i < m_row->count(); ++i) {
        if (auto *chip = qobject_cast<QAbstractButton *>(m_row->itemAt(i)->widget()))
            chips << chip;
    }
    return chips;
}

// Compares the whole label, case included, and returns the first chip that matches.
QAbstractButton *CategoryChipRow::chip(const QString &label) const
{
    for (QAbstractButton *chip : chips()) {
        if (chip->text() == label)
            return chip;
    }
    return nullptr;
}

} // namespace tolvex
