// Texts that recur through a script (the names over its speeches), kept once and shared.
#pragma once

#include <QString>
#include <QStringView>

#include <array>

namespace tolvex {

/// The last few texts seen, each kept once: a text seen again is handed out as a copy of the
/// kept one, which shares its characters instead of allocating them anew. A long script names
/// a few characters over hundreds of speeches, and every name allocated on its own is one more
/// allocation to make and free on each parse.
class RecurringTexts
{
public:
    /// `text` as a string, shared with the same text handed out before where it is still kept.
    [[nodiscard]] QString shared(QStringView text);

private:
    /// Kept by a hash of the text; a text whose place another takes is simply made again.
    std::array<QString, 64> m_kept;
};

} // namespace tolvex
