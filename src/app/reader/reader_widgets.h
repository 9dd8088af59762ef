// Small pieces the reader panels share: text styles, the panel header, a centred message block
// and the date line of a stored result.
#pragma once

#include <QDateTime>
#include <QLabel>
#include <QString>
#include <QStyle>

#include <utility>

class QBoxLayout;
class QDialog;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace tolvex::reader_ui {

enum class TextStyle { title2, title3, headline, body, callout, caption, caption2 };

/// A wrapping label in `style`; `secondary` dims it as the platform's secondary text.
[[nodiscard]] QLabel *label(const QString &text, TextStyle style, QWidget *parent, bool secondary = false);
/// The header row of a panel: its title, space, and a "Done" button (returned).
[[nodiscard]] QPushButton *addHeader(QVBoxLayout *layout, const QString &title, QWidget *parent);
/// A centred column: a symbol, a headline and a secondary message, capped at `maxWidth`.
[[nodiscard]] QWidget *messageBlock(QStyle::StandardPixmap symbol, const QString &title, const QString &message,
                                   QWidget *parent, int maxWidth = 420);
/// "Mar 14, 2026 at 9:30 AM" in the user's locale: an abbreviated date and a short time.
[[nodiscard]] QString dateText(const QDateTime &when);
/// A page whose items span the width and centre their own text, so wrapping labels get the
/// whole line; `*layout` receives its column.
[[nodiscard]] QWidget *centredColumn(QWidget *parent, int spacing, int inset, QVBoxLayout **layout);
/// `label`, its text centred.
QLabel *centred(QLabel *label);
/// A large bold figure (a price) in a centred label.
[[nodiscard]] QLabel *bigFigure(QWidget *parent, qreal scale);
/// A centred row of a "Cancel" and a default button; returns the two.
std::pair<QPushButton *, QPushButton *> addConfirmButtons(QVBoxLayout *column, QWidget *parent, const QString &cancelName,
                                                          const QString &confirmText, const QString &confirmName);
/// A centred failure page: a warning symbol, the selectable message (`*message`) and one button.
[[nodiscard]] QWidget *failurePage(QWidget *parent, int symbolSize, QLabel **message, QPushButton *button);
/// Frames a paged panel dialog: its size, the header with "Done" (returned through `*done`) and
/// the scrolling stack of pages (returned).
[[nodiscard]] QStackedWidget *pagedPanel(QDialog *dialog, const QString &objectName, const QString &title,
                                         QPushButton **done);
/// Removes and deletes everything in `layout`.
void clear(QBoxLayout *layout);

} // namespace tolvex::reader_ui
