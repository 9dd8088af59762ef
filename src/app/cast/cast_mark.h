// The small marks before a name in the cast list: a link for an alias, a warning sign for a
// profile whose character has left the script. Drawn as icons in the colours of the palette the
// mark sits in, so they show in every theme and with any font.
#pragma once

#include <QWidget>

namespace tolvex {

enum class CastMarkKind { alias, orphan };

class CastMark : public QWidget
{
    Q_OBJECT

public:
    CastMark(CastMarkKind kind, int size, QWidget *parent = nullptr);

    [[nodiscard]] CastMarkKind kind() const { return m_kind; }
    /// The colour the mark is drawn in: the dimmed text colour for an alias, the status orange
    /// for a profile that has left the script.
    [[nodiscard]] QColor colour() const;
    [[nodiscard]] QSize sizeHint() const override;
    /// On a selected row an alias mark takes the highlighted-text colour, as the row's text does.
    void setSelected(bool selected);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CastMarkKind m_kind;
    int m_size;
    bool m_selected = false;
};

} // namespace tolvex
