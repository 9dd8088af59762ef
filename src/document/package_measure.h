// What a document's package would take on disk, measured without keeping it, and carried from one
// step to the next: the review notes, which can run to a hundred thousand, are measured by the
// note a step adds, changes or removes rather than encoded whole for every step.
#pragma once

#include "document/tolvex_document.h"

#include <QString>

#include <map>

namespace tolvex {

/// One step's change to the review notes: the note at `position` (in the notes after the step,
/// or before it for a removal) was changed, added there or removed; no other note changed.
struct NotesStep
{
    enum class Kind { changed, added, removed };
    Kind kind = Kind::changed;
    qsizetype position = -1;
};

class PackageMeasure
{
public:
    /// The package `document` would be saved as, measured whole.
    explicit PackageMeasure(const TolvexDocument &document);

    /// The package of `next`. Its notes are measured from this measure's when they are the very
    /// notes measured here (the same list, not an equal one) or, given `step`, differ from them
    /// by that step alone; otherwise anew. Everything else is measured anew: it does not grow
    /// with the notes.
    [[nodiscard]] PackageMeasure after(const TolvexDocument &next, const std::optional<NotesStep> &step = {}) const;

    /// Every file of the package together.
    [[nodiscard]] qint64 bytes() const { return m_bytes; }
    /// Its files and folders, the package itself included.
    [[nodiscard]] qint64 entries() const { return m_entries; }
    /// The script ("text.md").
    [[nodiscard]] qint64 scriptBytes() const { return m_scriptBytes; }
    /// Each side file of "resources", by name.
    [[nodiscard]] const std::map<QString, qint64> &sideFiles() const { return m_sideFiles; }
    /// The notes measured.
    [[nodiscard]] qsizetype noteCount() const { return m_notes.items.size(); }
    /// Whether the notes of `document` are the very notes measured here (or none where none were).
    [[nodiscard]] bool measuresNotesOf(const TolvexDocument &document) const
    {
        return document.comments.items.isSharedWith(m_notes.items)
            || (document.comments.items.isEmpty() && m_notes.items.isEmpty());
    }

    /// The bytes of the notes file ("comments.json") of `notes`, encoded whole; 0 for no notes,
    /// which write no file.
    [[nodiscard]] static qint64 notesFileBytes(const ReviewComments &notes);

private:
    PackageMeasure() = default;
    /// Measures everything of `document` but its notes.
    void measureAllButNotes(const TolvexDocument &document);
    void addNotes(qint64 notesBytes);

    qint64 m_bytes = 0;
    qint64 m_entries = 0;
    qint64 m_scriptBytes = 0;
    std::map<QString, qint64> m_sideFiles;
    /// The notes measured, shared with the document they came from, and their file's bytes.
    ReviewComments m_notes;
    qint64 m_notesBytes = 0;
};

} // namespace tolvex
