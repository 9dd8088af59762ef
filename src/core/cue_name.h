// The character a cue speaks for, which the cast, the counts and the printed sides key on.
#pragma once

#include <QString>
#include <QStringView>

namespace tolvex::CueName {

/// The cue without its notes to self, without every extension in either bracket width
/// ("(V.O.)", the "（声）" of CJK input) and without a dual-dialogue "^", trimmed of white space: "ANNA (V.O.) (CONT'D)" and "ANNA" are one character, as are "ジョン（声）" and "ジョン".
[[nodiscard]] QString of(QStringView cue);

} // namespace tolvex::CueName
