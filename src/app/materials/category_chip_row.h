// The row of category chips above the materials grid: "All", then one chip per category that
// has materials; the chosen one is drawn selected.
#pragma once

#include "core/attachments.h"

#include <QScrollArea>

#include <optional>
#include <vector>

class QAbstractButton;
class QHBoxLayout;

namespace tolvex {

class CategoryChipRow : public QScrollArea
{
    Q_OBJECT

public:
    explicit CategoryChipRow(QWidget *parent = nullptr);

    /// Rebuilds the chips for `categories`, with the chip of `filter` (or "All") selected.
    void setCategories(const std::vector<Attachment::Category> &categories,
                       const std::optional<Attachment::Category> &filter);

    /// The chips in order, "All" first.
    [[nodiscard]] QList<QAbstractButton *> chips() const;
    /// The chip labelled `label`, or nullptr.
    [[nodiscard]] QAbstractButton *chip(const QString &label) const;

signals:
    /// "All" (nothing) or a category chip was pressed.
    void allChosen();
    void categoryChosen(Attachment::Category category);

private:
    QHBoxLayout *m_row = nullptr;
};

} // namespace tolvex
