// The one paper look every page on screen shares: near-white paper, near-black ink in light and
// dark appearance alike, slightly rounded corners and a soft shadow below.
#pragma once

#include <QColor>
#include <QSizeF>
#include <QWidget>

namespace tolvex::preview {

namespace Paper {
[[nodiscard]] QColor paperColor();   ///< sRGB (0.98, 0.97, 0.95)
[[nodiscard]] QColor inkColor();     ///< sRGB (0.1, 0.09, 0.09)
inline constexpr double cornerRadius = 2;
inline constexpr double shadowOpacity = 0.12;
inline constexpr double shadowRadius = 6;
inline constexpr double shadowOffsetY = 2;
} // namespace Paper

/// A widget showing one sheet of paper of a fixed point size, scaled by `scale`, with room around
/// it for the shadow. Subclasses draw the content in page points, clipped to the paper.
class PaperSheet : public QWidget
{
public:
    explicit PaperSheet(QSizeF pageSize, QWidget *parent = nullptr);

    /// Room left around the paper for its shadow; layouts subtract it from their own spacing so
    /// that the gaps between sheets are measured paper to paper.
    static constexpr int shadowMargin = 8;
    /// The widget's size for paper of `pageSize` points at `scale`: the paper and its shadow's room.
    [[nodiscard]] static QSize sizeFor(QSizeF pageSize, double scale = 1);

    [[nodiscard]] QSizeF pageSize() const { return m_pageSize; }
    /// The paper's rectangle in widget coordinates.
    [[nodiscard]] QRectF paperRect() const;
    void setScale(double scale);
    [[nodiscard]] double scale() const { return m_scale; }

    /// The sheet as an image of exactly the page's point size, without shadow.
    [[nodiscard]] QImage renderPage() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    /// Draws the content in page points on the paper; the painter is already clipped.
    virtual void paintContent(QPainter &painter) const = 0;

private:
    void paintPaper(QPainter &painter) const;

    QSizeF m_pageSize;
    double m_scale = 1;
};

} // namespace tolvex::preview
