// The character a cue speaks for, which the cast, the counts and the printed sides key on.
#pragma once

#include <QString>
#include <QStringView>

namespace tolvex::CueName {

/// The cue as it prints, without its notes to self and the markers of its emphasis ("_ANNA_"
/// names ANNA), without every extension in either bracket width
/// ("(V.O.)", the "（声）" of CJK input) and without a dual-dialogue "^", trimmed of white space: "ANNA (V.O.) (CONT'D)" and "ANNA" are one character, as are "ジョン（声）" and "ジョン".
/// A name wholly inside one pair of double quotation marks, straight or curly, is the name
/// itself: "\"BARTHOLOMEW\"" speaks for BARTHOLOMEW.
[[nodiscard]] QString of(QStringView cue);

/// The name without one pair of double quotation marks around the whole of it, trimmed inside;
/// any other name as it is. A quote inside the pair keeps the marks ("\"A\" AND \"B\"").
[[nodiscard]] QString unquoted(const QString &name);

} // namespace tolvex::CueName
