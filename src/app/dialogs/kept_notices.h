// The notices still unread when Tolvex was made to end without waiting for them (a logout, a
// shutdown): kept in the settings, and shown once at the next start.
#pragma once

#include "app/document/user_prompts.h"

#include <QList>

namespace tolvex::KeptNotices {

/// Keeps `notices` for the next start, in place of any kept before.
void keep(const QList<Notice> &notices);
/// The notices kept, which are no longer kept: a start that shows them is the only one that does.
[[nodiscard]] QList<Notice> take();

} // namespace tolvex::KeptNotices
