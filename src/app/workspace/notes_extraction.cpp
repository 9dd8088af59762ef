#include "app/workspace/notes_extraction.h"

#include "core/fountain_inline_formatter.h"
#include "core/fresh_uuid.h"

namespace tolvex::NotesPanelView {

std::vector<Note> extractNotes(const ParsedFountain &parsed)
{
    std::vector<Note> notes;
    for (const FountainElement &element : parsed.elements) {
        if (element.type == FountainElementType::note || element.type == FountainElementType::boneyard) {
            const QString text = element.text.trimmed();
            if (!text.isEmpty()) {
                const NoteKind kind = element.type == FountainElementType::note ? NoteKind::inline_
                                                                               : NoteKind::block;
                notes.push_back({freshUuid(), kind, text});
            }
            continue;
        }
        // Most lines hold no note; the formatter's full scan is only worth it when one might.
        if (!element.text.contains(QLatin1String("[[")))
            continue;
        for (const QString &note : FountainInlineFormatter::notes(element.text))
            notes.push_back({freshUuid(), NoteKind::inline_, note});
    }
    return notes;
}

} // namespace tolvex::NotesPanelView
