// The materials in two columns, one section per category with its name and count, and each
// tile's context menu (cover art, category, removal).
#pragma once

#include "core/attachments.h"

#include <QColor>
#include <QPixmap>
#include <QScrollArea>

#include <functional>
#include <optional>

class QMenu;
class QVBoxLayout;

namespace tolvex {

class MaterialTile;

class MaterialsGrid : public QScrollArea
{
    Q_OBJECT

public:
    using Thumbnail = std::function<QPixmap(const Attachment &)>;

    explicit MaterialsGrid(QWidget *parent = nullptr);

    /// Shows the sections of `categories` order that have records and that `filter` lets
    /// through; inside a section the records keep their order in `items`.
    void setMaterials(const std::vector<Attachment> &items, const std::optional<Attachment::Category> &filter,
                      const Thumbnail &thumbnail, const QColor &gold);

    [[nodiscard]] QList<MaterialTile *> tiles() const;
    [[nodiscard]] MaterialTile *tile(const QUuid &id) const;
    /// Section headers as shown: "POSTER 4".
    [[nodiscard]] QStringList sectionHeaders() const;
    /// The context menu of a record's tile; the caller owns it.
    [[nodiscard]] QMenu *contextMenu(const Attachment &record, QWidget *parent) const;

signals:
    void tileClicked(const QUuid &id);
    void coverArtRequested(const QUuid &id);
    void categoryRequested(const QUuid &id, Attachment::Category category);
    void removalRequested(const QUuid &id);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitTiles();

    QWidget *m_content = nullptr;
    QVBoxLayout *m_sections = nullptr;
    QList<MaterialTile *> m_tiles;
    QStringList m_headers;
};

} // namespace tolvex
