// A tiny tinted capsule with a short label, marking where a value comes from or how sure it is.
#pragma once

#include <QColor>
#include <QWidget>

namespace tolvex {

/// The label in 9-point bold with 0.5 point of tracking, 6 points of padding left and right and 1
/// above and below, on a capsule of `tint` at 16 %, drawn in `tint`. It never truncates its label:
/// it is always as wide as its text. The label is shown as given (no change of case).
class ProvenanceBadge : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal fillOpacity = 0.16;
    static constexpr int horizontalPadding = 6;
    static constexpr int verticalPadding = 1;

    ProvenanceBadge(const QString &label, const QColor &tint, QWidget *parent = nullptr);

    [[nodiscard]] QString label() const { return m_label; }
    [[nodiscard]] QColor tint() const { return m_tint; }
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    [[nodiscard]] QFont badgeFont() const;

    QString m_label;
    QColor m_tint;
};

} // namespace tolvex
