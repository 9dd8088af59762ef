// The font and drawing services every screenplay renderer shares: one fallback rule for fonts,
// one way to derive bold and italic faces, and one current drawing target with y running down.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QPainter;

namespace tolvex {

namespace PlatformFontResolver {

/// The font with exactly this family (or "family style") name at `size` points; otherwise an
/// installed family that draws every character at one advance (the user's fixed-pitch font
/// first), at `size` and regular weight. A screenplay never falls back to a proportional face,
/// nor to a "dual-spaced" one that fontconfig may offer as "monospace". Always returns a font;
/// only with no fixed-pitch family installed at all is it the font system's best guess.
[[nodiscard]] QFont font(const QString &name, double size);

/// Whether the font draws letters, digits, punctuation and the space all at one advance.
[[nodiscard]] bool drawsAtOneAdvance(const QFont &font);

/// The fallback family: the first of `preferred` that is in `installed` and passes
/// `isFixedPitch`, else the first passing family of `installed` in alphabetical order, else none.
[[nodiscard]] std::optional<QString> fixedPitchFamily(const QStringList &preferred, const QStringList &installed,
                                                      const std::function<bool(const QString &)> &isFixedPitch);

} // namespace PlatformFontResolver

namespace PlatformFontTraits {

/// With neither flag, `font` unchanged; otherwise first made bold (when asked), then italic (when
/// asked). Where the family has no such face the font system stands in the closest one.
[[nodiscard]] QFont font(const QFont &font, bool bold, bool italic);
/// Whether the face the font resolves to carries the bold trait.
[[nodiscard]] bool isBold(const QFont &font);
/// Whether the face the font resolves to carries the italic trait.
[[nodiscard]] bool isItalic(const QFont &font);

} // namespace PlatformFontTraits

namespace PlatformGraphics {

/// The painter renderers draw into on this thread, or nullptr when none is current.
[[nodiscard]] QPainter *currentPainter();

/// Makes `painter` the current drawing target of this thread while `draw` runs, then restores the
/// one that was current before (also when `draw` throws). With `flipped` the y axis runs down from
/// the top of the painter's window, as QPainter draws by default; without it y runs up from the
/// bottom. The painter's own state is saved and restored around the call.
void withContext(QPainter &painter, bool flipped, const std::function<void()> &draw);

} // namespace PlatformGraphics

} // namespace tolvex
