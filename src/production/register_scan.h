// What the three register detectors share: the walk over the scenes' action, the phrase a
// candidate quotes and the split of action text into words.
#pragma once

#include "core/fountain_element.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace tolvex {

/// The phrase of an action element kept in a candidate: the text trimmed of white space and line
/// breaks, cut before its first "." (the whole text when it starts with one), trimmed of spaces
/// and tabs, and cut to `limit` user-perceived characters followed by "…" when longer.
[[nodiscard]] QString sourcePhraseExcerpt(const QString &text, qsizetype limit);

/// The words of a text: the runs of letters and numbers (Unicode, any script). Every other
/// character separates words, apostrophes, hyphens and periods included. Case is kept.
[[nodiscard]] QStringList scanWords(const QString &text);

/// Called with an action element's text, its scene reference and the scene's heading text.
using ActionVisitor = std::function<void(const QString &text, const QString &sceneRef, const QString &heading)>;

/// Visits the top-level action elements that follow the first scene heading, in script order.
/// A scene's reference is its heading's scene number trimmed of spaces and tabs, or, when it has
/// none (or only blanks), the heading's position among all headings counted from 1.
void forEachSceneAction(const ParsedFountain &script, const ActionVisitor &visit);

} // namespace tolvex
