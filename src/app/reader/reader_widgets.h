// Small pieces the reader panels share: text styles, the panel header, a centred message block
// and the date line of a stored result.
#pragma once

#include <QDateTime>
#include <QLabel>
#include <QString>
#include <QStyle>

class QBoxLayout;
class QPushButton;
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
/// Removes and deletes everything in `layout`.
void clear(QBoxLayout *layout);

} // namespace tolvex::reader_ui
