// The notes the sidebar lists: whole-line and inline notes and boneyard blocks, in script order.
#pragma once

#include "core/fountain_element.h"

#include <QString>
#include <QUuid>

#include <vector>

namespace tolvex::NotesPanelView {

enum class NoteKind { inline_, block };

struct Note
{
    QUuid id;   ///< fresh at every extraction
    NoteKind kind = NoteKind::inline_;
    QString text;
};

/// Walks the top-level elements: a note element or a boneyard block gives its text trimmed (none
/// when that is empty); any other element gives each of its inline notes as the inline formatter
/// returns them, an empty note included. Dual-dialogue columns are not visited.
[[nodiscard]] std::vector<Note> extractNotes(const ParsedFountain &parsed);

} // namespace tolvex::NotesPanelView
