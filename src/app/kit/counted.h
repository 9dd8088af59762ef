// A count with its noun, in the singular for one: "1 cue", "3 cues", "0 scenes".
#pragma once

#include <QString>

namespace tolvex {

/// `count` and `singular`, or `plural` (the singular with an "s" when none is given) for any
/// count but one.
[[nodiscard]] inline QString counted(qsizetype count, const QString &singular, const QString &plural = {})
{
    const QString noun = count == 1 ? singular : (plural.isEmpty() ? singular + u's' : plural);
    return QString::number(count) + u' ' + noun;
}

} // namespace tolvex
