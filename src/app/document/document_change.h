// What one edit did to a document, kept small enough for a long undo history: the stretches of
// script it replaced (with the text on both sides of each) and the other records it changed,
// each record with its value before and after. Records the edit left alone are not held at all.
#pragma once

#include "app/document/text_edits.h"
#include "document/tolvex_document.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace tolvex {

/// `removed` at `from` (an offset in the text before the change) became `inserted`.
struct ScriptChange
{
    qsizetype from = 0;
    QString removed;
    QString inserted;

    friend bool operator==(const ScriptChange &, const ScriptChange &) = default;
};

class DocumentChange
{
public:
    /// One record (the title page, the schedule …) before and after; shared, never changed.
    class Record;

    DocumentChange() = default;
    /// The change from `before` to `after`, draft history left out. The script's changes are
    /// found by a line diff, so an edit of many scattered lines holds only those lines.
    [[nodiscard]] static DocumentChange between(const TolvexDocument &before, const TolvexDocument &after);
    /// The same with the script's edits known (`TextEdits::between` of the two scripts).
    [[nodiscard]] static DocumentChange between(const TolvexDocument &before, const TolvexDocument &after,
                                                const std::vector<TextEdit> &scriptEdits);
    /// A change of the script alone: the one stretch that differs between the two texts.
    [[nodiscard]] static DocumentChange ofText(const QString &before, const QString &after);
    /// The same change as ofText(before, after) for the `after` that `edit` makes of `before`,
    /// found by looking only around the edit: what a keystroke costs, however long the script.
    [[nodiscard]] static DocumentChange ofEdit(const QString &before, const TextEdit &edit);

    /// `value` as it is after the change, from the value before it, or the other way back. A
    /// script not shared with another value is changed in place. One put together anew (a change
    /// of many stretches) is written into the memory of `room` when that is its own and large enough.
    void redo(TolvexDocument &value, QString room = {}) const;
    void undo(TolvexDocument &value, QString room = {}) const;
    /// Whether redo and undo put the script together anew rather than change it in place.
    [[nodiscard]] bool remakesScript() const { return m_script.size() > 1; }
    /// The script's stretches as the edits redo (`forward`) or undo make of the script before
    /// them, in the offsets of that script.
    [[nodiscard]] std::vector<TextEdit> scriptEdits(bool forward) const;

    /// This change followed by `later`, as one, when both are one stretch of script each that
    /// meet, overlap or lie a few characters apart (a run of typing); nothing when they lie
    /// further apart or hold more. `textAfter` is the script after both.
    [[nodiscard]] std::optional<DocumentChange> followedBy(const DocumentChange &later,
                                                           const QString &textAfter) const;

    [[nodiscard]] bool isEmpty() const { return m_script.empty() && m_records.empty(); }
    [[nodiscard]] const std::vector<ScriptChange> &scriptChanges() const { return m_script; }
    /// The memory the change holds, about: its text and its records' values.
    [[nodiscard]] qsizetype bytes() const;

private:
    void apply(TolvexDocument &value, bool forward, QString room = {}) const;
    /// apply() of the records alone, the script left as it stands.
    void applyRecords(TolvexDocument &value, bool forward) const;

    std::vector<ScriptChange> m_script;   ///< in order, never overlapping
    std::vector<std::shared_ptr<const Record>> m_records;
};

} // namespace tolvex
