// The sidebar's Loc list as rows of one list: a model of the script's locations with their scene
// counts and a delegate that paints each on one line, so that a script of thousands of locations
// makes no widget per location.
#pragma once

#include "app/sidebar/value_list_model.h"
#include "app/workspace/derived_data.h"

#include <QStyledItemDelegate>

#include <vector>

namespace tolvex {

class LocationListModel : public sidebar::ValueListModel<NameCount>
{
    Q_OBJECT

public:
    enum Role {
        CountRole = Qt::UserRole,   ///< the location's scene count as shown
    };

    using ValueListModel::ValueListModel;

    void setLocations(const std::vector<NameCount> &locations) { replaceValues(locations); }

    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
};

/// Paints a row of the Loc list: the location's name cut to one line, its scene count at the
/// right. Every row is one line high, whatever its name and the list's width.
class LocationRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace tolvex
