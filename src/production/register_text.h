// Text rules shared by the register records (private to the production library).
#pragma once

#include <QString>

namespace tolvex::detail {

/// The first user-perceived character upper-cased (full mapping, "ß" -> "SS"), the rest kept.
[[nodiscard]] QString firstCharacterUppercased(const QString &word);

/// Equality ignoring letter case, as the registers compare signals and titles.
[[nodiscard]] bool equalIgnoringCase(const QString &a, const QString &b);

} // namespace tolvex::detail
