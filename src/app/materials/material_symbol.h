// The small line drawings the materials panel shows for its kinds and buttons, drawn here so they
// look the same whatever icon theme the desktop has (or none).
#pragma once

#include "core/attachments.h"

#include <QColor>
#include <QIcon>
#include <QString>

namespace tolvex {

/// "doc", "doc.richtext", "music.note" or "film" for a kind (an image is "doc": its picture is
/// shown when it has one).
[[nodiscard]] QString materialKindSymbol(Attachment::Kind kind);

/// The drawing called `name` ("doc", "doc.richtext", "music.note", "film", "plus",
/// "sidebar.right", "chevron.left", "eye", "photo.on.rectangle.angled", "tray.and.arrow.down",
/// "arrow.up.forward.app") in `color`, `size` points square; an unknown name draws "doc".
[[nodiscard]] QPixmap materialSymbolPixmap(const QString &name, const QColor &color, int size,
                                           qreal devicePixelRatio = 1.0);
[[nodiscard]] QIcon materialSymbolIcon(const QString &name, const QColor &color, int size = 16);

} // namespace tolvex
