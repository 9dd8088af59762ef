// What a document's package would take on disk, measured without keeping it, and carried from one
// step to the next: the script, the review notes (which can run to a hundred thousand), the
// drafts (each a copy of the script), the materials, the shots and the profiles are measured by
// what a step changes in them rather than encoded whole for every step.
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

    /// How many times this thread measured a package whole (the constructor): what the window's
    /// thread is spared, counted for the tests that hold it to that.
    [[nodiscard]] static quint64 wholeMeasuresOnThisThread();

    /// The package of `next`, whatever it is. Its notes are measured from this measure's when
    /// they are the very notes measured here (the same list, not an equal one) or, given `step`,
    /// differ from them by that step alone; otherwise by the notes that differ. The script is
    /// measured anew only when it is not the very text measured here; the drafts, materials,
    /// shots and profiles by the records that differ from those measured here. The other side
    /// files are measured anew: they stay small.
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

private:
    PackageMeasure() = default;
    /// Adds up the package of `document` from the parts measured here, writing only the side
    /// files measured anew at every step.
    void total(const TolvexDocument &document);

    qint64 m_bytes = 0;
    qint64 m_entries = 0;
    qint64 m_scriptBytes = 0;
    std::map<QString, qint64> m_sideFiles;
    /// The parts measured, shared with the document they came from, and the bytes each takes:
    /// the script's body in UTF-8, the other parts their files.
    QString m_body;
    qint64 m_bodyBytes = 0;
    ReviewComments m_notes;
    qint64 m_notesBytes = 0;
    DraftHistory m_drafts;
    qint64 m_draftsBytes = 0;
    Attachments m_materials;
    qint64 m_materialsBytes = 0;
    ShotList m_shots;
    qint64 m_shotsBytes = 0;
    CastProfiles m_cast;
    qint64 m_castBytes = 0;
};

} // namespace tolvex
