#include "document/record_bytes.h"

#include "core/json_coding.h"

#include <compare>
#include <map>

namespace tolvex::RecordBytes {

namespace {

qint64 encodedNotes(const QList<ReviewComment> &notes)
{
    return notes.isEmpty() ? 0 : json::encode(ReviewComments{notes}.toJson()).size();
}

/// What a note writes besides its texts: which parts it has and the values of a length of their
/// own. Notes alike in it differ in their files by their texts alone.
struct NoteShape
{
    bool scene = false;
    bool sceneNumber = false;
    qint64 occurrence = 0;
    bool prompt = false;
    ReviewComment::Source source = ReviewComment::Source::manual;
    bool resolved = false;

    auto operator<=>(const NoteShape &) const = default;
};

/// Whether `date` is written in the twenty bytes of a four-digit year: any other (none, or a
/// year out of that range) has its note encoded.
bool fourDigitYear(const QDateTime &date)
{
    static const qint64 first = QDateTime(QDate(1000, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    static const qint64 last = QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC).toSecsSinceEpoch();
    if (!date.isValid())
        return false;
    // The seconds the encoder writes the date from.
    const qint64 seconds = date.toSecsSinceEpoch();
    return seconds >= first && seconds <= last;
}

/// The bytes of a note of `shape` with all its texts empty, `like` being such a note.
qint64 bareNote(const NoteShape &shape, const ReviewComment &like)
{
    // A few shapes among any number of notes; the measure is made on the window's thread and on
    // a pool thread, each with its own.
    thread_local std::map<NoteShape, qint64> measured;
    if (const auto found = measured.find(shape); found != measured.end())
        return found->second;
    ReviewComment bare = like;
    bare.body = QString();
    bare.reviewer = QString();
    if (bare.prompt)
        bare.prompt = QString();
    if (bare.sceneKey) {
        bare.sceneKey->heading = QString();
        if (bare.sceneKey->sceneNumber)
            bare.sceneKey->sceneNumber = QString();
    }
    const qint64 bytes = encodedNotes({bare}) - notesLayout().frame;
    measured.emplace(shape, bytes);
    return bytes;
}

} // namespace

const NotesLayout &notesLayout()
{
    static const NotesLayout layout = [] {
        ReviewComment sample;
        sample.body = QStringLiteral("A note.");
        const auto bytesOf = [&sample](qsizetype count) { return encodedNotes(QList<ReviewComment>(count, sample)); };
        const qint64 one = bytesOf(1);
        const qint64 two = bytesOf(2);
        const qint64 three = bytesOf(3);
        NotesLayout measured;
        measured.separator = three - 2 * two + one;
        measured.frame = one - (two - one - measured.separator);
        return measured;
    }();
    return layout;
}

qint64 note(const ReviewComment &note)
{
    if (!fourDigitYear(note.createdAt))
        return encodedNotes({note}) - notesLayout().frame;
    const NoteShape shape{note.sceneKey.has_value(),
                          note.sceneKey && note.sceneKey->sceneNumber.has_value(),
                          note.sceneKey ? note.sceneKey->occurrence : 0,
                          note.prompt.has_value(),
                          note.source,
                          note.resolved};
    qint64 bytes = bareNote(shape, note) + json::encodedStringBytes(note.body) + json::encodedStringBytes(note.reviewer);
    if (note.prompt)
        bytes += json::encodedStringBytes(*note.prompt);
    if (note.sceneKey) {
        bytes += json::encodedStringBytes(note.sceneKey->heading);
        if (note.sceneKey->sceneNumber)
            bytes += json::encodedStringBytes(*note.sceneKey->sceneNumber);
    }
    return bytes;
}

qint64 notesFile(const QList<ReviewComment> &notes)
{
    if (notes.isEmpty())
        return 0;
    const NotesLayout &layout = notesLayout();
    qint64 bytes = layout.frame + (notes.size() - 1) * layout.separator;
    for (const ReviewComment &each : notes)
        bytes += note(each);
    return bytes;
}

qint64 draftsFile(const std::vector<DraftEntry> &drafts)
{
    if (drafts.empty())
        return 0;
    // Each draft's copy of the script is written in Base64, whose length its bytes tell; the
    // rest is encoded.
    DraftHistory bare{drafts};
    qint64 copies = 0;
    for (DraftEntry &draft : bare.entries) {
        copies += json::encodedBase64Bytes(draft.compressed.size());
        draft.compressed = QByteArray();
    }
    return json::encode(bare.toJson()).size() + copies;
}

} // namespace tolvex::RecordBytes
