// The notes and drafts files are measured from their fields, not written: every count is held to
// what the encoder writes, over awkward texts, every field a record has or leaves out, and dates
// the encoder writes in other lengths.
#include "document/record_bytes.h"

#include "core/json_coding.h"

#include <gtest/gtest.h>

#include <random>

using namespace tolvex;

namespace {

// The expected side of each notes check: the list is encoded as a whole file and its bytes are
// counted, so brackets, keys and separators around the notes are in the figure too. An empty list
// is taken as 0 without encoding, because the count under test must give 0 for no notes.
qint64 writtenNotes(const QList<ReviewComment> &notes)
{
    return notes.isEmpty() ? 0 : json::encode(ReviewComments{notes}.toJson()).size();
}

// Same rule for drafts: the DraftHistory wrapper is measured along with its entries, and no drafts
// count as 0 rather than as the size of an encoded empty history.
qint64 writtenDrafts(const std::vector<DraftEntry> &drafts)
{
    return drafts.empty() ? 0 : json::encode(DraftHistory{drafts}.toJson()).size();
}

// Builds a text from raw UTF-16 units, one by one and unchecked. That is the way to get half of a
// surrogate pair into a string, since a C++ literal may not name one with an escape.
QString units(std::initializer_list<char16_t> list)
{
    QString text;
    for (const char16_t unit : list)
        text += QChar(unit);
    return text;
}

/// Texts the encoder writes in more or fewer bytes than they hold.
const QList<QString> &awkwardTexts()
{
    // The null and the empty string are both here. 0xd83c and 0xdfac are the two halves of
    // U+1F3AC: one entry ends after the first half, another has them in the wrong order, so
    // neither forms a character. The last entry holds 100,000 units that take two bytes each in
    // UTF-8, 200,000 in all, so counting units instead of bytes would be far off.
    static const QList<QString> texts{
        QString(),
        QStringLiteral(""),
        QStringLiteral("Plain."),
        QStringLiteral("\"Quoted\" \\ / \t\n\r\b\f"),
        units({0x01, 0x1f, 0x7f, 0x80}),
        QStringLiteral("caf\u00e9 \u20ac \uffff \U0001F3AC"),
        units({u'a', 0xd83c}),
        units({0xdfac, 0xd83c, u'b'}),
        QString(100000, u'\u00e9'),
    };
    return texts;
}

// The base for the table rows: prompt, scene key, source and resolved flag keep their defaults,
// and id and date are fixed, so a row that changes one field fails because of that field.
ReviewComment plainNote()
{
    ReviewComment note;
    note.id = QUuid(QStringLiteral("{6f1d2a3b-0000-4000-8000-000000000001}"));
    note.body = QStringLiteral("The turn comes too early.");
    note.reviewer = QStringLiteral("Rae");
    note.createdAt = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    return note;
}

// Years 999 and 1000, then 9999 and 10000, sit on either side of a change in the number of digits,
// and the year -44 brings a sign. The last entry, 23:30 at five hours behind UTC, is 04:30 on the
// next day in UTC. The local-time entry depends on the machine's zone, which does no harm as both
// sides of a check get the same value.
const QList<QDateTime> &awkwardDates()
{
    static const QList<QDateTime> dates{
        QDateTime(),
        QDateTime(QDate(999, 12, 31), QTime(23, 59, 59), Qt::UTC),
        QDateTime(QDate(1000, 1, 1), QTime(0, 0), Qt::UTC),
        QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC),
        QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC),
        QDateTime(QDate(-44, 3, 15), QTime(12, 0), Qt::UTC),
        QDateTime(QDate(2025, 3, 14), QTime(9, 26, 53, 589), Qt::LocalTime),
        QDateTime(QDate(2025, 3, 14), QTime(23, 30), Qt::OffsetFromUTC, -5 * 3600),
    };
    return dates;
}

/// A note whose every field is drawn at random from the awkward ones.
ReviewComment randomNote(std::mt19937 &random)
{
    // The remainder keeps the index inside the list, so the list must not be empty.
    const auto pick = [&random](const auto &list) { return list[qsizetype(random() % quint32(list.size()))]; };
    // Cutting to 40 units keeps the 100,000-unit text from swelling 1,500 notes. Up to five units
    // from the whole 16-bit range follow, so control characters and unpaired surrogates turn up in
    // random places.
    const auto text = [&] {
        QString made = pick(awkwardTexts()).left(40);
        for (int n = int(random() % 6); n > 0; --n)
            made += QChar(char16_t(random() % 0x10000));
        return made;
    };
    ReviewComment note = plainNote();
    // This id does not come from `random`, so it changes from run to run even though the seed is
    // fixed.
    note.id = QUuid::createUuid();
    note.body = text();
    note.reviewer = text();
    if (random() % 2)
        note.prompt = text();
    if (random() % 2) {
        SceneKey scene;
        scene.heading = text();
        if (random() % 2)
            scene.sceneNumber = text();
        // Gives -1000 to 999, so the number varies in sign and has one to four digits.
        scene.occurrence = qint64(random() % 2000) - 1000;
        note.sceneKey = scene;
    }
    note.source = random() % 2 ? ReviewComment::Source::imported : ReviewComment::Source::manual;
    note.resolved = random() % 2;
    note.createdAt = random() % 4 ? QDateTime::fromSecsSinceEpoch(qint64(random()) * 4, Qt::UTC) : pick(awkwardDates());
    return note;
}

} // namespace

TEST(RecordBytes, NotesAreCountedAsTheEncoderWritesThem)
{
    // Each awkward text goes into one field at a time, five notes per text. With the occurrences,
    // the dates and the imported note the table holds 58 notes.
    QList<ReviewComment> table;
    for (const QString &text : awkwardTexts()) {
        ReviewComment body = plainNote();
        body.body = text;
        ReviewComment reviewer = plainNote();
        reviewer.reviewer = text;
        ReviewComment prompt = plainNote();
        prompt.prompt = text;
        ReviewComment heading = plainNote();
        heading.sceneKey = SceneKey{text, std::nullopt, 0};
        ReviewComment number = plainNote();
        number.sceneKey = SceneKey{QStringLiteral("INT. HOUSE - DAY"), text, 3};
        table << body << reviewer << prompt << heading << number;
    }
    // 9 and 10 lie on either side of a new digit, -1 adds a sign, and the last value does not fit
    // in 32 bits.
    for (const qint64 occurrence : {qint64(-1), qint64(9), qint64(10), qint64(123'456'789'012)}) {
        ReviewComment note = plainNote();
        note.sceneKey = SceneKey{QStringLiteral("EXT. PIER - NIGHT"), QStringLiteral("12A"), occurrence};
        table << note;
    }
    for (const QDateTime &date : awkwardDates()) {
        ReviewComment note = plainNote();
        note.createdAt = date;
        table << note;
    }
    ReviewComment imported = plainNote();
    imported.source = ReviewComment::Source::imported;
    imported.resolved = true;
    table << imported;

    for (const ReviewComment &note : table) {
        // Names the note at fault by the first 300 bytes of its JSON; uncut, the longest text
        // would flood the output.
        SCOPED_TRACE(json::encode(note.toJson()).left(300).toStdString());
        ASSERT_EQ(RecordBytes::notesFile({note}), writtenNotes({note}));
    }
    // Single notes cannot show an error in what stands between two notes, so the whole table is
    // counted as one file as well.
    EXPECT_EQ(RecordBytes::notesFile(table), writtenNotes(table));
    EXPECT_EQ(RecordBytes::notesFile({}), 0);

    // Seeded random notes, counted one by one and in files of many.
    std::mt19937 random(20261215);
    QList<ReviewComment> notes;
    for (int n = 0; n < 1500; ++n) {
        notes << randomNote(random);
        SCOPED_TRACE(json::encode(notes.back().toJson()).left(300).toStdString());
        ASSERT_EQ(RecordBytes::notesFile({notes.back()}), writtenNotes({notes.back()}));
    }
    EXPECT_EQ(RecordBytes::notesFile(notes), writtenNotes(notes));
}

TEST(RecordBytes, DraftsAreCountedAsTheEncoderWritesThem)
{
    DraftEntry plain;
    plain.id = QUuid(QStringLiteral("{6f1d2a3b-0000-4000-8000-000000000001}"));
    plain.timestamp = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    plain.pageCount = 120;
    plain.sceneCount = 60;
    // The dash is one UTF-16 unit but three UTF-8 bytes: 11 units, 13 bytes.
    plain.runtimeBand = QStringLiteral("110–125 min");
    plain.compressed = DraftStore::compress(QStringLiteral("INT. HOUSE - DAY\n\nRain.\n"));

    std::vector<DraftEntry> table{plain};
    for (const QString &text : awkwardTexts()) {
        DraftEntry named = plain;
        named.name = text;
        DraftEntry band = plain;
        band.runtimeBand = text;
        table.push_back(named);
        table.push_back(band);
    }
    // Lengths 0 to 5 rise a byte at a time, so a count that goes wrong at some remainder of two or
    // three shows up. Filler bytes stand in for a compressed script because the length can then be
    // chosen exactly.
    for (const qsizetype size : {0, 1, 2, 3, 4, 5, 1'000'001}) {
        DraftEntry copy = plain;
        copy.compressed = QByteArray(size, '\xfb');
        table.push_back(copy);
    }
    for (const QDateTime &date : awkwardDates()) {
        DraftEntry dated = plain;
        dated.timestamp = date;
        table.push_back(dated);
    }
    DraftEntry marked = plain;
    marked.starred = true;
    marked.beforeRestore = true;
    // A sign here, and ten digits close to the top of a 32-bit int on the next line.
    marked.pageCount = -1;
    marked.sceneCount = 2'000'000'000;
    table.push_back(marked);

    for (const DraftEntry &draft : table) {
        SCOPED_TRACE(json::encode(draft.toJson()).left(300).toStdString());
        ASSERT_EQ(RecordBytes::draftsFile({draft}), writtenDrafts({draft}));
    }
    EXPECT_EQ(RecordBytes::draftsFile(table), writtenDrafts(table));
    EXPECT_EQ(RecordBytes::draftsFile({}), 0);

    std::mt19937 random(20261216);
    std::vector<DraftEntry> drafts;
    for (int n = 0; n < 300; ++n) {
        // Starting from a table row keeps its awkward name, band or date; the bytes and the page
        // count are then replaced, with 0 to 4,999 bytes and -10 to 99,989 pages.
        DraftEntry draft = table[random() % table.size()];
        draft.compressed = QByteArray(qsizetype(random() % 5000), char(random()));
        draft.pageCount = int(random() % 100000) - 10;
        drafts.push_back(draft);
    }
    EXPECT_EQ(RecordBytes::draftsFile(drafts), writtenDrafts(drafts));
}
