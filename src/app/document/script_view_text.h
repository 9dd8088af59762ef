// The script as the editor's text view holds it, and that view's document made ready on a thread
// of its own while the window that shows it is being built: putting a long script into a text
// document is the largest single cost of opening its window, and nothing else the window builds
// needs that document.
#pragma once

#include <QString>

class QTextDocument;

namespace tolvex::ScriptViewText {

/// How the view shows one character of a script (see `shown`).
[[nodiscard]] QChar shownAs(QChar character);

/// The view's text for `script`: the same characters at the same offsets, except those the view
/// would start a new paragraph at besides "\n", each shown as one character that does not.
[[nodiscard]] QString shown(QStringView script);

/// Starts making the view's document for `script`. An editor made for exactly this script takes
/// it; one still waiting from an earlier call is dropped.
void prepare(const QString &script);

/// The document prepared for exactly `script`, waited for if it is still being made: it lives on
/// this thread, has no parent and belongs to the caller. nullptr when none was prepared for
/// this text (one prepared for another is dropped).
[[nodiscard]] QTextDocument *take(const QString &script);

} // namespace tolvex::ScriptViewText
