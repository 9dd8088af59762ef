// How the editor's view shows the script's characters, one for one, and how text the view holds
// is read back as the script's own characters.
#pragma once

#include <QString>

namespace tolvex::ShownText {

/// The character the view shows for `character` of the script. The view splits lines at "\r"
/// and U+2029 besides "\n", and takes U+FDD0 and U+FDD1 for marks of its own; each is shown as
/// one character that does neither, so that every offset of the script is the same offset in
/// the view. A "\r" is shown so as the "\r" of a Windows line end, whose "\n" ends the line.
/// Every other character is shown as itself.
[[nodiscard]] QChar of(QChar character);
/// `text` as the view shows it: as of() shows each character, except that a "\r" no "\n"
/// follows (an old Mac line end) ends its line in the view as it does in the script. `next` is
/// the script's character after `text`, when `text` is a stretch of it (none at its end).
[[nodiscard]] QString of(QStringView text, QChar next = {});
/// Whether the view may show `character` of the script as `shown`.
[[nodiscard]] bool shows(QChar character, QChar shown);

/// The script's own characters for `shown`, text the view now holds in place of the script's
/// `before`, `incoming` being the writer's text that came in with the change (a paste or a drop;
/// empty for a key). A character the view shows in place of another is read as the one it
/// stands for where it came from: the writer's text, or the script's own text kept or moved.
/// Every other character is itself.
[[nodiscard]] QString scriptOf(QStringView shown, QStringView before, QStringView incoming = {});

} // namespace tolvex::ShownText
