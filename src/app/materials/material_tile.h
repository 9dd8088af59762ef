// One material in the grid: a card with its picture, or its kind's symbol and file name, a
// "COVER" badge on the cover art, and its name below.
#pragma once

#include "core/attachments.h"

#include <QColor>
#include <QPixmap>
#include <QWidget>

namespace tolvex {

class MaterialTile : public QWidget
{
    Q_OBJECT

public:
    /// Width to height of the card.
    static constexpr qreal cardAspectRatio = 0.75;

    /// `image` is the decoded picture of an image material, null for everything else.
    MaterialTile(const Attachment &record, const QPixmap &image, const QColor &gold, QWidget *parent = nullptr);

    [[nodiscard]] const Attachment &record() const { return m_record; }
    [[nodiscard]] bool showsPicture() const { return !m_image.isNull(); }
    [[nodiscard]] bool showsCoverBadge() const { return m_record.isCoverArt; }
    /// The name line as drawn at the current width.
    [[nodiscard]] QString shownName() const;

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

signals:
    /// A single click with the primary button.
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    [[nodiscard]] QFont nameFont() const;
    [[nodiscard]] QRectF cardRect() const;
    void paintCardContent(QPainter &painter, const QRectF &card) const;
    void paintCoverBadge(QPainter &painter, const QRectF &card) const;

    Attachment m_record;
    QPixmap m_image;
    QColor m_gold;
};

} // namespace tolvex
