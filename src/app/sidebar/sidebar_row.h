// The pieces every sidebar list shares: the text styles of the lists, how a painted row cuts and
// paints its texts, the painted list itself and its empty state.
#pragma once

#include "app/kit/symbol_icon.h"

#include <QColor>
#include <QLabel>

#include <array>

class QAbstractItemModel;
class QListView;
class QPainter;

namespace tolvex::sidebar {

enum class TextStyle { caption, caption2, captionMono, caption2Mono };

/// A plain label in a sidebar text style; `secondary` dims it, `italic` slants it.
[[nodiscard]] QLabel *label(const QString &text, TextStyle style, QWidget *parent, bool secondary = false,
                            bool italic = false);
/// The lines `text` takes in `font` at `width`, at most `maxLines`: the text wraps, each of its
/// paragraphs on its own, and what does not fit ends the last line with an ellipsis.
[[nodiscard]] QStringList fitLines(const QString &text, const QFont &font, int maxLines, int width);
/// The width of `text` on one line in `font`; the largest int for a text of several lines.
[[nodiscard]] int naturalWidth(const QString &text, const QFont &font);
/// A sidebar text style's font, made from the application's font.
[[nodiscard]] const QFont &styleFont(TextStyle style);
/// A label of at most `lines` lines: the text wraps, and what does not fit ends the last line
/// with an ellipsis.
class LimitedLabel : public QLabel
{
    Q_OBJECT
public:
    LimitedLabel(int lines, QWidget *parent = nullptr);
    void setFullText(const QString &text);
    [[nodiscard]] const QString &fullText() const { return m_fullText; }
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    /// The lines the full text takes at `width`, the last one cut to fit.
    [[nodiscard]] QStringList fitted(int width) const;

    int m_lines = 1;
    QString m_fullText;
    /// Forgets the lines cut so far (a new text or font).
    void forgetFits();
    /// Remembers the lines cut at `width` in place of the oldest of the last few.
    const QStringList &remember(int width, QStringList lines) const;

    // Layouts ask for the height at a few widths by turns (the list's minimum, its hint, the
    // row's own width), many times over: the lines are cut once for each of the last few.
    struct Fit
    {
        int width = -1;
        QStringList lines;
    };
    mutable std::array<Fit, 4> m_fits;
    mutable std::size_t m_nextFit = 0;
    /// The full text's width on one line; -1 until measured.
    mutable int m_naturalWidth = -1;
};
/// For a LimitedLabel that wraps to as many lines as its text needs.
inline constexpr int unlimitedLines = 100000;
/// A LimitedLabel in a sidebar text style.
[[nodiscard]] LimitedLabel *limitedLabel(const QString &text, int lines, TextStyle style, QWidget *parent,
                                         bool secondary = false);
/// The centred message of an empty list ("No scenes yet"), with an optional dimmer hint under it.
[[nodiscard]] QWidget *emptyState(const QString &message, const QString &hint, QWidget *parent);
/// The inset of a painted list's rows from its sides.
inline constexpr int listInset = 6;
/// A list of painted rows as the sidebar shows them: no frame, no selection, scrolled by the
/// pixel, its rows laid out again at each new width, and taking no keys (the writer's stay in
/// the editor). The caller gives it its delegate.
[[nodiscard]] QListView *paintedList(QAbstractItemModel *model, const QString &accessibleName, QWidget *parent);
/// Paints `symbol` at `size` in `colour` with its top left at `at`.
void paintSymbol(QPainter *painter, QPoint at, Symbol symbol, int size, const QColor &colour);
/// Paints `text` in `rect` from its top left, cut to at most `maxLines` lines as fitLines cuts it.
void paintLines(QPainter *painter, const QRect &rect, const QString &text, const QFont &font, const QColor &colour,
                int maxLines);

} // namespace tolvex::sidebar
