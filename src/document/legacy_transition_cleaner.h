// Rewrites older transition and centring markup of imported text into the Fountain forms.
#pragma once

#include <QString>
#include <QStringView>

namespace tolvex::LegacyTransitionCleaner {

/// Cleans every line and joins them with "\n". Every line break of the result is a line feed: a
/// CR LF pair counts as one break (Windows files keep their cues and speeches together), and a
/// lone CR, U+0085, U+2028 and U+2029 each become one line feed. A text with nothing to change
/// is returned as it is, sharing its storage.
[[nodiscard]] QString clean(const QString &text);

/// One line without its break: "CUT TO: >" -> "> CUT TO:", "FADE OUT >" -> "> FADE OUT.",
/// "_>THE END<_" -> "> THE END <"; any other line is returned unchanged, untrimmed.
[[nodiscard]] QString cleanLine(QStringView line);

} // namespace tolvex::LegacyTransitionCleaner
