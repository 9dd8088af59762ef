// The per-line class that the editor colours by: the page's own reading of each line, so that a
// line drawn as a heading, a cue or a title line is one in the preview, the scene list and the PDF.
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace tolvex {

enum class LineType {
    blank,
    title,
    scene,
    character,
    dialogue,
    parenthetical,
    transition,
    centered,
    lyrics,
    section,
    synopsis,
    pagebreak,
    action,
    boneyard,
    note,
};

/// The raw value: the case name ("pagebreak" is all lower case here).
[[nodiscard]] QString rawValue(LineType type);
/// Exactly the fifteen raw values, case-sensitive; anything else gives nullopt.
[[nodiscard]] std::optional<LineType> lineTypeFromRaw(const QString &raw);

class FountainLineClassifier
{
public:
    /// One type per line of the text split at every "\n" (so a text ending in "\n" has a last,
    /// empty line, and the empty text is one blank line). A "\r" just before a "\n" counts as
    /// part of the line break, so Windows line ends colour like Unix ones.
    [[nodiscard]] static std::vector<LineType> classify(const QString &text);
    /// The same pass over a script body whose title page is stored apart: no line is a title line.
    [[nodiscard]] static std::vector<LineType> classifyBody(const QString &body);

private:
    static std::vector<LineType> classify(const QString &text, bool mayOpenWithTitlePage);
};

} // namespace tolvex
