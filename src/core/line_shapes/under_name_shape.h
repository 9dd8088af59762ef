// What the line under a name in capitals says of it by its own marks, where the script says
// nothing of the name: words a speaker says ("Catch me!", "I'm here.", "Who's there?"), a sentence
// the line above goes on with ("the gate swings shut."), a line of action with its subject ("The
// house is dark."), or a sentence that may be either ("Sit down, please.").
#pragma once

#include <QStringView>

namespace tolvex::line_shapes {

enum class UnderName {
    direction,   ///< a direction in brackets: the writer's own mark of a speaker
    speech,      ///< a question, an exclamation, a word of the first or second person, a greeting
    runsOn,      ///< opens in lower case: the sentence above goes on
    action,      ///< opens with the subject of a line of action: an article or "he", "she", "they"...
    sentence,    ///< opens a sentence of its own and says no more
    other,       ///< anything else: capitals going on with the line above, digits, nothing
};

[[nodiscard]] UnderName readUnderName(QStringView below);

/// Whether the line under a name makes it a speaker's by the writer's mark or its own words.
[[nodiscard]] inline bool speaksUnderName(UnderName under)
{
    return under == UnderName::direction || under == UnderName::speech;
}

} // namespace tolvex::line_shapes
