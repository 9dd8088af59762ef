// The stripboard's strips as rows of one list: a model of the strips shown and a delegate that
// paints each as its coloured strip, so that a script of thousands of scenes makes no widget per
// strip.
#pragma once

#include "app/production/stripboard_view.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include <vector>

namespace tolvex {

/// The widget's font scaled, as the stripboard's texts take it.
[[nodiscard]] QFont stripboardFont(const QWidget *widget, qreal scale, QFont::Weight weight = QFont::Normal,
                                   bool monospaced = false);

class StripListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setStrips(std::vector<StripItem> strips);
    [[nodiscard]] const std::vector<StripItem> &strips() const { return m_strips; }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    /// The heading as the strip shows it, for the display role; the accessible text.
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;

private:
    std::vector<StripItem> m_strips;
};

/// Paints a strip of the model's: number, heading, INT/EXT, time, length and cast count in their
/// columns, over the strip's colours.
class StripDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    StripDelegate(const StripListModel *model, QWidget *list);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    const StripListModel *m_model;
    QFont m_number;
    QFont m_heading;
    QFont m_caption;
    QFont m_count;
};

/// The widths of the cells after the heading, which the column header shares.
namespace StripColumns {
inline constexpr int number = 40;
inline constexpr int intExt = 60;
inline constexpr int time = 60;
inline constexpr int pages = 50;
inline constexpr int cast = 30;
inline constexpr int spacing = 8;
} // namespace StripColumns

} // namespace tolvex
