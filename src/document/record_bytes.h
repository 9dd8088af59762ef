// The bytes the review notes and the drafts take in their files, counted from their fields: the
// largest document holds a hundred thousand notes and dozens of copies of its script, which the
// encoder takes a second to write out only for their size to be read, and a step that grows the
// document right after it opened waits for that size.
#pragma once

#include "core/draft_history.h"
#include "production/review_comments.h"

#include <QList>

#include <vector>

namespace tolvex::RecordBytes {

/// How the notes file lays its notes out: each note's bytes do not depend on its neighbours, so
/// the file is a fixed frame, the notes, and a fixed separator between two notes.
struct NotesLayout
{
    qint64 frame = 0;
    qint64 separator = 0;
};
[[nodiscard]] const NotesLayout &notesLayout();

/// The notes file ("comments.json") of `notes` as the encoder writes it; 0 for no notes, which
/// write no file.
[[nodiscard]] qint64 notesFile(const QList<ReviewComment> &notes);
/// The bytes `note` takes in the notes file, its separator left out.
[[nodiscard]] qint64 note(const ReviewComment &note);
/// The drafts file ("history.json") of `drafts` as the encoder writes it; 0 for no drafts.
[[nodiscard]] qint64 draftsFile(const std::vector<DraftEntry> &drafts);

} // namespace tolvex::RecordBytes
