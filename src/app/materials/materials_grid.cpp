/*
 * Shows the materials in sections by category, each a header over two columns of tiles.
 * setMaterials rebuilds the content from the list it is given; wishes for a change go the other
 * way, as signals carrying a record's id, and the grid edits no record itself. The tiles kept in
 * m_tiles serve lookup and fitTiles, which sizes them after a rebuild and after a resize.
 */
#include "app/kit/app_theme.h"
#include "app/materials/materials_grid.h"

#include "app/kit/form_kit.h"
#include "app/kit/symbol_icon.h"
#include "app/materials/material_kind.h"
#include "app/materials/material_tile.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tolvex {

namespace {
// fitTiles subtracts this padding and the column spacing from the viewport's width, so the layouts
// must use the same values.
constexpr int gridPadding = 12;
constexpr int columnSpacing = 10;
constexpr int rowSpacing = 12;

QLabel *dimmedLabel(const QString &text, const QFont &font, qreal alpha, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    setDimmedColor(label, alpha);
    return label;
}
} // namespace

MaterialsGrid::MaterialsGrid(QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("materialsGrid"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    m_content = new QWidget(this);
    m_sections = new QVBoxLayout(m_content);
    m_sections->setContentsMargins(gridPadding, gridPadding, gridPadding, gridPadding);
    m_sections->setSpacing(rowSpacing);
    // QScrollArea wants the layout in place before this call, and the call turns on the content's
    // background fill, so the fill can only be switched off afterwards.
    setWidget(m_content);
    viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
}

void MaterialsGrid::setMaterials(const std::vector<Attachment> &items, const std::optional<Attachment::Category> &filter,
                                 const Thumbnail &thumbnail, const QColor &gold)
{
    // Later: the tile whose click led here may still be in its event handler.
    while (QLayoutItem *item = m_sections->takeAt(0)) {
        // Hidden at once, since deleteLater keeps the widget alive until control is back in the
        // event loop. The closing stretch is an item without a widget; takeAt hands over each
        // item, which is why it is deleted here.
        if (QWidget *old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    // The old tiles still exist at this point, so their pointers must go before a lookup or
    // fitTiles can reach them.
    m_tiles.clear();
    m_headers.clear();

    for (const Attachment::Category category : materialCategoryOrder()) {
        if (filter && *filter != category)
            continue;
        // Points into the caller's list and holds for this call only; a tile copies its record,
        // and the click handler captures the id.
        std::vector<const Attachment *> records;
        for (const Attachment &record : items) {
            if (record.category == category)
                records.push_back(&record);
        }
        // An empty category gets no header, so a filter without matches leaves only the stretch.
        if (records.empty())
            continue;

        auto *section = new QWidget(m_content);
        auto *column = new QVBoxLayout(section);
        column->setContentsMargins(0, 4, 0, 0);
        column->setSpacing(rowSpacing);
        auto *header = new QHBoxLayout;
        header->setSpacing(6);
        const QString name = displayName(category).toUpper();
        const QString count = QString::number(records.size());
        header->addWidget(dimmedLabel(name, styledFont(FontStyle::caption, QFont::DemiBold, font()), 0.6, section));
        header->addWidget(dimmedLabel(count, styledFont(FontStyle::caption2, QFont::Normal, font()), 0.4, section));
        header->addStretch();
        column->addLayout(header);
        m_headers << name + u' ' + count;

        auto *grid = new QGridLayout;
        grid->setHorizontalSpacing(columnSpacing);
        grid->setVerticalSpacing(rowSpacing);
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
        for (std::size_t i = 0; i < records.size(); ++i) {
            const Attachment &record = *records[i];
            auto *tile = new MaterialTile(record, thumbnail(record), gold, section);
            tile->setContextMenuPolicy(Qt::CustomContextMenu);
            const QUuid id = record.id;
            connect(tile, &MaterialTile::clicked, this, [this, id] { emit tileClicked(id); });
            connect(tile, &QWidget::customContextMenuRequested, this, [this, tile](const QPoint &at) {
                QMenu *menu = contextMenu(tile->record(), tile);
                // popup returns at once, so the menu has to outlive this handler. It deletes
                // itself on closing, or goes with the tile that is its parent.
                menu->setAttribute(Qt::WA_DeleteOnClose);
                menu->popup(tile->mapToGlobal(at));
            });
            // Fills row by row: the fifth record, with i = 4, goes to row 2, column 0.
            grid->addWidget(tile, int(i / 2), int(i % 2), Qt::AlignTop | Qt::AlignLeft);
            m_tiles << tile;
        }
        column->addLayout(grid);
        m_sections->addWidget(section);
    }
    m_sections->addStretch();
    // A rebuild need not bring a resize event, so the new tiles get their size here.
    fitTiles();
}

QMenu *MaterialsGrid::contextMenu(const Attachment &record, QWidget *parent) const
{
    auto *menu = new QMenu(parent);
    const QUuid id = record.id;
    // Emitting the signals needs a non-const grid, though building the menu changes nothing in it.
    // The handlers capture the id by value, so they do not depend on the record still existing.
    auto *self = const_cast<MaterialsGrid *>(this);
    if (record.kind == Attachment::Kind::image) {
        if (record.isCoverArt) {
            menu->addAction(symbolIcon(Symbol::ok), QStringLiteral("Cover art"))->setEnabled(false);
        } else {
            connect(menu->addAction(QStringLiteral("Use as cover art")), &QAction::triggered, self,
                    [self, id] { emit self->coverArtRequested(id); });
        }
    }
    QMenu *categories = menu->addMenu(QStringLiteral("Category"));
    for (const Attachment::Category category : allAttachmentCategories()) {
        // The record's present category is not checked, so choosing it again also sends a request.
        connect(categories->addAction(displayName(category)), &QAction::triggered, self,
                [self, id, category] { emit self->categoryRequested(id, category); });
    }
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("Remove\u2026")), &QAction::triggered, self,
            [self, id] { emit self->removalRequested(id); });
    return menu;
}

QList<MaterialTile *> MaterialsGrid::tiles() const
{
    return m_tiles;
}

MaterialTile *MaterialsGrid::tile(const QUuid &id) const
{
    // Knows only the tiles of the last setMaterials call; a record the filter left out gives
    // nullptr.
    for (MaterialTile *tile : m_tiles) {
        if (tile->record().id == id)
            return tile;
    }
    return nullptr;
}

QStringList MaterialsGrid::sectionHeaders() const
{
    return m_headers;
}

void MaterialsGrid::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    fitTiles();
}

void MaterialsGrid::fitTiles()
{
    // Two equal columns of the viewport's width; each tile as high as its card and name need.
    const int width = (viewport()->width() - 2 * gridPadding - columnSpacing) / 2;
    // A viewport 334 wide gives (334 - 24 - 10) / 2 = 150. The floor of 10 keeps the size positive
    // when the viewport is narrower than its margins.
    const int tileWidth = std::max(width, 10);
    for (MaterialTile *tile : m_tiles)
        tile->setFixedSize(tileWidth, tile->heightForWidth(tileWidth));
}

} // namespace tolvex
