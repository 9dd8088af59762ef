// A one-line plain-text label that ends in "…" where its room ends, instead of being cut at the
// edge; the whole text is its tooltip.
#pragma once

#include <QLabel>

namespace tolvex {

class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ElidedLabel(const QString &text, QWidget *parent = nullptr);

    [[nodiscard]] const QString &fullText() const { return m_fullText; }
    void setFullText(const QString &text);

    /// Asks for the whole text's width, but can shrink to nothing.
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void elide();

    QString m_fullText;
};

} // namespace tolvex
