// Internal: the line patterns and character helpers that the parser and the line classifier share.
#pragma once

#include <QString>
#include <QStringView>

namespace tolvex::detail {

/// "^(INT\.?/EXT\.?|INT\.?|EXT\.?|EST\.?|I/E\.?)\s+.+" found in the text.
[[nodiscard]] bool matchesSceneHeadingPattern(QStringView text);
/// "^#+\s" found in the line.
[[nodiscard]] bool matchesSectionTest(QStringView line);
/// "^=\s" found in the line.
[[nodiscard]] bool matchesSynopsisTest(QStringView line);
/// "^={3,}$" found in the text.
[[nodiscard]] bool matchesPageBreakTest(QStringView text);
/// "[A-Z]" found in the text.
[[nodiscard]] bool containsAsciiCapital(QStringView text);

/// "[a-z]" found in the text.
[[nodiscard]] bool containsAsciiLowercase(QStringView text);

/// Empty after removing spaces and tabs.
[[nodiscard]] bool isBlankLine(QStringView line);
/// Starts with "." but not with "..".
[[nodiscard]] bool isForcedSceneHeading(QStringView trimmed);
/// The text equals its full Unicode upper case (under canonical equivalence).
[[nodiscard]] bool isUpperCase(QStringView text);

/// The text without its first `count` user-perceived characters.
[[nodiscard]] QStringView dropFirstCharacters(QStringView text, qsizetype count = 1);
/// The text without its last `count` user-perceived characters.
[[nodiscard]] QStringView dropLastCharacters(QStringView text, qsizetype count = 1);

} // namespace tolvex::detail
