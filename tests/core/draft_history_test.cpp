// Draft snapshots: raw DEFLATE storage with its fallbacks, the coalescing window, the limit of
// automatic entries with landmarks kept, naming and starring, and the strict JSON form.
#include "core/draft_history.h"

#include "core/json_coding.h"

#include <gtest/gtest.h>

#include <QSet>

#include <zlib.h>

using namespace tolvex;

namespace {

/// The snapshot clock of these tests: every date is a fixed start plus whole seconds.
struct FixedClock
{
    // Kept in UTC so that the encoded date ends in Z whatever time zone the machine uses; the JSON
    // test expects exactly 2025-06-01T10:00:00Z.
    QDateTime start = QDateTime(QDate(2025, 6, 1), QTime(10, 0, 0), Qt::UTC);
    // Works in milliseconds: at(181) adds 181000 ms and gives 10:03:01.
    [[nodiscard]] QDateTime at(double seconds) const { return start.addMSecs(qint64(seconds * 1000)); }
};

std::vector<DraftEntry> snap(const std::vector<DraftEntry> &entries, const QString &text, const QDateTime &date)
{
    // Page count, scene count, window and runtime band are fixed, so between two calls only the
    // history, the text and the date can account for a different result.
    return DraftStore::snapshot(entries, text, date, 3, 4, DraftStore::coalesceWindow, QStringLiteral("~3 min"));
}

DraftEntry entryAt(const FixedClock &clock, double seconds, const QString &text)
{
    // Builds an entry without going through DraftStore::snapshot, so lists can be made with any
    // spacing or length, without coalescing or trimming getting in the way. The text goes in
    // compressed because text() is read back from that field.
    DraftEntry e;
    e.id = QUuid::createUuid();
    e.timestamp = clock.at(seconds);
    e.runtimeBand = QStringLiteral("—");
    e.compressed = DraftStore::compress(text);
    return e;
}

} // namespace

TEST(DraftStore, CompressesToRawDeflateAndReadsBack)
{
    // The awkward cases are empty text, characters outside the basic plane (a surrogate pair in
    // QString), and a leading U+FEFF, which a decoder that takes it for an encoding signature
    // would drop.
    const QString texts[] = {
        QString(),
        QStringLiteral("INT. HOUSE - DAY\n\nAva waits."),
        QStringLiteral("Caf\u00E9 \U0001F3AC \u05E9\u05DC\u05D5\u05DD\r\n\t"),
        QStringLiteral("\uFEFFA text that starts with a byte-order mark"),
        QStringLiteral("EXT. ROAD - NIGHT\n\nRain.\n\n").repeated(20000),
    };
    for (const QString &text : texts) {
        const QByteArray stored = DraftStore::compress(text);
        EXPECT_EQ(DraftStore::decompress(stored), text) << text.left(40).toStdString();

        // No zlib header or trailer: a zlib-wrapped reader refuses the bytes.
        QByteArray out(text.toUtf8().size() + 16, '\0');
        // uncompress reads this as the buffer's capacity and overwrites it with the length
        // produced. The buffer holds the whole text with 16 bytes to spare, so a refusal can't
        // come from lack of room.
        uLongf outSize = uLongf(out.size());
        EXPECT_NE(uncompress(reinterpret_cast<Bytef *>(out.data()), &outSize,
                             reinterpret_cast<const Bytef *>(stored.constData()), uLong(stored.size())),
                  Z_OK);
    }
    // The repeated scene is 26 bytes times 20000, or 520000 bytes, so the stored form must stay
    // below 10400.
    EXPECT_LT(DraftStore::compress(texts[4]).size(), texts[4].toUtf8().size() / 50);
}

TEST(DraftStore, ReadsRawDeflateWrittenElsewhere)
{
    // Raw DEFLATE bytes from another encoder (window bits -15, level 6).
    const QByteArray foreign = QByteArray::fromBase64(
        "8/QL0VPw8XT3CPHwDw12VdBV8ANxuLh8E4sSFZJzMnOTihVKMlIViksSM4uK9RScE9MOr1TIyUzPKClWSMvJTM5OLdLjAgA=");
    // Reading must rely on the format alone, not on the exact bytes that compress() happens to
    // produce.
    EXPECT_EQ(DraftStore::decompress(foreign),
              QStringLiteral("INT. LIGHTHOUSE - NIGHT\n\nMara climbs the stairs. Caf\u00E9 lights flicker.\n"));
}

TEST(DraftStore, FallsBackToPlainTextThenToEmpty)
{
    const QByteArray deflated = DraftStore::compress(QStringLiteral("INT. HOUSE - DAY\n\nAva waits at the door."));
    // Bytes that don't inflate are tried as UTF-8, and if that fails too the result is empty. The
    // byte 0xFF never occurs in UTF-8, so the stream with two of them appended can't pass as plain
    // text either. A damaged draft thus shows as empty, not as garbled text.
    const struct
    {
        const char *name;
        QByteArray bytes;
        QString expected;
    } cases[] = {
        {"plain UTF-8 stored uncompressed", QStringLiteral("Caf\u00E9 scene").toUtf8(), QStringLiteral("Caf\u00E9 scene")},
        {"empty bytes", QByteArray(), QString()},
        {"neither deflate nor UTF-8", QByteArray("\xFF\xFE\x80\x81\xC0", 5), QString()},
        {"truncated stream", deflated.left(deflated.size() / 2), QString()},
        {"stream followed by other bytes", deflated + QByteArray("\xFF\xFF", 2), QString()},
        {"inflates to bytes that are not UTF-8", QByteArray::fromBase64("+/8PAA=="), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DraftStore::decompress(c.bytes), c.expected) << c.name;
}

TEST(DraftStore, RefusesToInflateBeyondAnyPlausibleScript)
{
    // A stream of a few hundred kilobytes that would inflate to 100 MB of zeros. After a full
    // flush the compressor starts afresh, so one compressed megabyte can be repeated.
    const QByteArray zeros(1024 * 1024, '\0');
    // Zeroed because deflateInit2 reads the allocator fields, where null selects zlib's own
    // allocator. Window bits of -15 ask for raw DEFLATE, the format the store reads.
    z_stream stream{};
    ASSERT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound has to follow deflateInit2, since its answer depends on the chosen settings.
    QByteArray block(qsizetype(deflateBound(&stream, uLong(zeros.size()))), '\0');
    // zlib declares next_in without const by default but only reads through it, hence the cast.
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
    stream.avail_in = uInt(zeros.size());
    stream.next_out = reinterpret_cast<Bytef *>(block.data());
    stream.avail_out = uInt(block.size());
    // The flush also ends the output on a byte boundary without marking the last block, so copies
    // can be joined byte by byte and still form one stream.
    ASSERT_EQ(deflate(&stream, Z_FULL_FLUSH), Z_OK);
    // total_out keeps growing with later calls, so the block must be cut to length before the
    // stream is finished.
    block.truncate(qsizetype(stream.total_out));
    char ending[16];
    // No input is left, so finishing writes only the end of the stream. It goes into a separate
    // buffer because it may appear once, after the last copy of the block.
    stream.next_out = reinterpret_cast<Bytef *>(ending);
    stream.avail_out = sizeof ending;
    ASSERT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    // What remains in avail_out is unused space; 16 minus that is the length of the ending.
    const QByteArray finish(ending, qsizetype(sizeof ending - stream.avail_out));
    deflateEnd(&stream);

    const QByteArray small = block + finish;
    // The control: one block with its ending must inflate to 1048576 zeros. The empty result for a
    // hundred copies, 104857600 zeros, then comes from the size limit and not from a malformed
    // stream.
    ASSERT_EQ(DraftStore::decompress(small), QString(zeros.size(), QChar(0))) << "the construction is sound";
    EXPECT_EQ(DraftStore::decompress(block.repeated(100) + finish), QString());
}

TEST(DraftStore, SnapshotCoalescesWithinTheWindow)
{
    const FixedClock clock;
    // The window is 180 s and includes its end: 180 still replaces and 181 appends. A negative
    // distance, as after the clock was set back, counts as inside the window.
    const struct
    {
        const char *name;
        double secondsLater;
        size_t expectedCount;
    } cases[] = {
        {"100 s later replaces", 100, 1},
        {"exactly the window replaces", 180, 1},
        {"one second past the window appends", 181, 2},
        {"a date before the newest also replaces", -30, 1},
    };
    for (const auto &c : cases) {
        const auto first = snap({}, QStringLiteral("A"), clock.at(0));
        ASSERT_EQ(first.size(), 1u);
        const auto second = snap(first, QStringLiteral("B"), clock.at(c.secondsLater));
        ASSERT_EQ(second.size(), c.expectedCount) << c.name;
        EXPECT_EQ(second.back().text(), QStringLiteral("B")) << c.name;
        // A replacement is a new entry with its own id and date. The window therefore moves along:
        // snapshots at 0, 100 and 200 s leave one entry, because each is compared with the date of
        // the one before.
        EXPECT_NE(second.back().id, first.back().id) << c.name;
        EXPECT_EQ(second.back().timestamp, clock.at(c.secondsLater)) << c.name;
    }
}

TEST(DraftStore, SnapshotOfUnchangedTextChangesNothing)
{
    const FixedClock clock;
    // Calls the store directly with values unlike those in snap(), to see that counts and runtime
    // band end up in the right fields.
    const auto first = DraftStore::snapshot({}, QStringLiteral("Caf\u00E9"), clock.at(0), 1, 2, 180, QStringLiteral("x"));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].pageCount, 1);
    EXPECT_EQ(first[0].sceneCount, 2);
    EXPECT_EQ(first[0].runtimeBand, QStringLiteral("x"));
    EXPECT_FALSE(first[0].name);
    EXPECT_FALSE(first[0].starred);

    // Thirty days is far outside the window, so unchanged text must be detected whatever the date.
    // The whole list compares equal, which means the entry also keeps its id and date.
    EXPECT_EQ(snap(first, QStringLiteral("Caf\u00E9"), clock.at(86400 * 30)), first);
    EXPECT_EQ(snap(first, QStringLiteral("Cafe\u0301"), clock.at(86400)), first) << "canonically equal text";
}

TEST(DraftStore, LandmarksAreNeverReplaced)
{
    const FixedClock clock;
    const auto base = snap({}, QStringLiteral("A"), clock.at(0));

    // A name makes an entry a landmark if it has any characters, even blanks; a name that is
    // present but empty doesn't.
    const struct
    {
        const char *name;
        std::optional<QString> entryName;
        bool starred;
        size_t expectedCount;
    } cases[] = {
        {"starred", std::nullopt, true, 2},
        {"named", QStringLiteral("Table read"), false, 2},
        {"named with blanks only (written elsewhere)", QStringLiteral("  "), false, 2},
        {"present but empty name is automatic", QString(), false, 1},
    };
    for (const auto &c : cases) {
        auto entries = base;
        entries[0].name = c.entryName;
        entries[0].starred = c.starred;
        // The expected count doubles as the expected landmark state: 2 means the entry was kept
        // and a new one added, 1 means it was replaced.
        EXPECT_EQ(entries[0].isLandmark(), c.expectedCount == 2) << c.name;
        // One second later is well inside the window, so only the landmark state can cause an
        // append.
        const auto after = snap(entries, QStringLiteral("B"), clock.at(1));
        ASSERT_EQ(after.size(), c.expectedCount) << c.name;
        if (c.expectedCount == 2) {
            EXPECT_EQ(after[0], entries[0]) << c.name;
        }
    }
}

TEST(DraftStore, KeepsFiftyAutomaticEntriesAndEveryLandmark)
{
    const FixedClock clock;
    std::vector<DraftEntry> entries;
    for (int i = 0; i < 50; ++i)
        entries.push_back(entryAt(clock, i * 600, QStringLiteral("auto %1").arg(i)));
    // Each star is inserted at its final index, because later insertions happen further back. By
    // date they don't fit there: the star at index 10 is dated 6001 s but stands before "auto 9"
    // at 5400 s. The result must therefore keep the list's order and not sort by date.
    for (int position : {0, 10, 30}) {
        DraftEntry star = entryAt(clock, position * 600 + 1, QStringLiteral("star at %1").arg(position));
        star.starred = true;
        entries.insert(entries.begin() + position, star);
    }
    ASSERT_EQ(entries.size(), 53u);

    // A day later is past the window, so the list first grows to 54 entries, 51 of them automatic.
    // One has to go to get back to 50, leaving 53 with the three stars.
    const auto after = snap(entries, QStringLiteral("new"), clock.at(86400));
    ASSERT_EQ(after.size(), 53u);
    EXPECT_EQ(after.back().text(), QStringLiteral("new"));

    // Only the oldest automatic entry ("auto 0", just after the first star) goes; the stars and
    // every other entry keep their order.
    std::vector<DraftEntry> expected = entries;
    ASSERT_EQ(expected[1].text(), QStringLiteral("auto 0"));
    expected.erase(expected.begin() + 1);
    EXPECT_EQ(std::vector<DraftEntry>(after.begin(), after.end() - 1), expected);
    EXPECT_EQ(after[0].text(), QStringLiteral("star at 0"));
}

TEST(DraftStore, OverlongHistoryIsCutOnlyByASnapshotThatChangesIt)
{
    const FixedClock clock;
    std::vector<DraftEntry> entries;
    for (int i = 0; i < 70; ++i)
        entries.push_back(entryAt(clock, i * 600, QStringLiteral("auto %1").arg(i)));

    // The text equals the newest entry's, so the list comes back as it was, even though it is over
    // the limit.
    EXPECT_EQ(snap(entries, QStringLiteral("auto 69"), clock.at(86400)).size(), 70u) << "no-op keeps all";

    // Appending makes 71 entries; cutting to 50 removes 21, "auto 0" to "auto 20".
    const auto appended = snap(entries, QStringLiteral("new"), clock.at(86400));
    ASSERT_EQ(appended.size(), 50u);
    EXPECT_EQ(appended.front().text(), QStringLiteral("auto 21"));
    EXPECT_EQ(appended.back().text(), QStringLiteral("new"));

    // Ten seconds after the newest entry the snapshot replaces it, so the count stays at 70 and
    // only 20 entries are cut.
    const auto replaced = snap(entries, QStringLiteral("new"), clock.at(69 * 600 + 10));
    ASSERT_EQ(replaced.size(), 50u) << "a refresh in place trims too";
    EXPECT_EQ(replaced.front().text(), QStringLiteral("auto 20"));
}

TEST(DraftStore, RestoreSafetyDraftIsNeverRefreshedAway)
{
    const FixedClock clock;
    // Takes the same fixed arguments as snap(), so the two calls differ only in how the entry is
    // kept.
    const auto keep = [](const std::vector<DraftEntry> &entries, const QString &text, const QDateTime &date) {
        return DraftStore::keepBeforeRestore(entries, text, date, 3, 4, DraftStore::coalesceWindow, QStringLiteral("~3 min"));
    };
    // The text being replaced was either never snapshotted or is the newest automatic entry
    // already; either way the snapshot of the restored text 8 s later must come after it.
    const struct
    {
        const char *what;
        std::vector<DraftEntry> before;
    } cases[] = {
        {"typed since the last snapshot", {entryAt(clock, 0, QStringLiteral("older"))}},
        {"already the newest snapshot", {entryAt(clock, 0, QStringLiteral("replaced"))}},
        {"no history yet", {}},
    };
    for (const auto &c : cases) {
        // In the second case the text is already stored, and an ordinary snapshot would change
        // nothing; here the newest entry must still end up marked.
        const auto kept = keep(c.before, QStringLiteral("replaced"), clock.at(30));
        ASSERT_FALSE(kept.empty()) << c.what;
        EXPECT_EQ(kept.back().text(), QStringLiteral("replaced")) << c.what;
        EXPECT_TRUE(kept.back().beforeRestore) << c.what;
        // Being marked isn't being a landmark: the entry can't be refreshed away, but it still
        // counts towards the limit and can be trimmed.
        EXPECT_FALSE(kept.back().isLandmark()) << c.what;

        // Only 8 s separate 30 from 38, so without the mark the restored text would replace the
        // very draft that is kept for going back.
        const auto after = snap(kept, QStringLiteral("restored"), clock.at(38));
        ASSERT_EQ(after.size(), kept.size() + 1) << c.what;
        EXPECT_EQ(after[after.size() - 2].text(), QStringLiteral("replaced")) << c.what;
        EXPECT_EQ(after.back().text(), QStringLiteral("restored")) << c.what;
        // The restored text's own snapshot is an ordinary one: further edits refresh it.
        EXPECT_EQ(snap(after, QStringLiteral("edited"), clock.at(60)).size(), after.size()) << c.what;
    }

    // It is trimmed with the automatic entries in its place, never ahead of older ones.
    std::vector<DraftEntry> entries;
    for (int i = 0; i < 50; ++i)
        entries.push_back(entryAt(clock, i * 600, QStringLiteral("auto %1").arg(i)));
    entries[5].beforeRestore = true;
    // One entry more than the limit removes "auto 0", so the marked entry moves from index 5 to
    // index 4 and keeps its mark.
    const auto trimmed = snap(entries, QStringLiteral("new"), clock.at(86400));
    ASSERT_EQ(trimmed.size(), 50u);
    EXPECT_EQ(trimmed.front().text(), QStringLiteral("auto 1"));
    EXPECT_TRUE(trimmed[4].beforeRestore);
}

TEST(DraftStore, RenameTrimsAndBlankClears)
{
    const FixedClock clock;
    std::vector<DraftEntry> entries = {entryAt(clock, 0, QStringLiteral("A")), entryAt(clock, 1, QStringLiteral("B"))};
    const QUuid id = entries[1].id;

    // Trimming covers Unicode blanks as well, such as the no-break space and the line and
    // paragraph separators, but only at the ends: the two spaces inside "Draft  two" stay.
    const struct
    {
        const char *name;
        QString given;
        std::optional<QString> stored;
    } cases[] = {
        {"surrounding blanks and line break", QStringLiteral("  Table read\n"), QStringLiteral("Table read")},
        {"inner spaces stay", QStringLiteral("\tDraft  two\u2029"), QStringLiteral("Draft  two")},
        {"blanks only clear", QStringLiteral(" \t\u00A0\u2028\u0085\r\n"), std::nullopt},
        {"empty clears", QString(), std::nullopt},
    };
    for (const auto &c : cases) {
        // Gives the entry a name first; otherwise the clearing cases would pass even if rename()
        // did nothing for blank input.
        auto named = DraftStore::rename(id, QStringLiteral("old"), entries);
        named = DraftStore::rename(id, c.given, named);
        EXPECT_EQ(named[1].name, c.stored) << c.name;
        EXPECT_EQ(named[1].timestamp, entries[1].timestamp) << c.name;
        EXPECT_EQ(named[1].compressed, entries[1].compressed) << c.name;
        EXPECT_EQ(named[0], entries[0]) << c.name;
    }
    // An id that isn't in the list leaves it unchanged instead of raising an error.
    EXPECT_EQ(DraftStore::rename(QUuid::createUuid(), QStringLiteral("x"), entries), entries);
    EXPECT_EQ(DraftStore::setStarred(QUuid::createUuid(), true, entries), entries);
    EXPECT_TRUE(DraftStore::setStarred(id, true, entries)[1].starred);
}

TEST(DraftStore, RenameAndStarNeverTrimTheList)
{
    const FixedClock clock;
    std::vector<DraftEntry> entries;
    for (int i = 0; i < 51; ++i)
        entries.push_back(entryAt(clock, i * 600, QStringLiteral("%1").arg(i)));
    // One landmark and 50 automatic entries, exactly at the limit. Removing the star makes 51
    // automatic ones, and the list must still keep them all until a snapshot changes it.
    entries[0].starred = true;

    const auto unstarred = DraftStore::setStarred(entries[0].id, false, entries);
    EXPECT_EQ(unstarred.size(), 51u);
    entries[0].starred = false;
    // Repeats the check with a name as the only landmark trait, which the blank rename then
    // clears.
    entries[0].name = QStringLiteral("Named");
    EXPECT_EQ(DraftStore::rename(entries[0].id, QStringLiteral("  "), entries).size(), 51u);
}

TEST(DraftHistory, EncodesEntriesAndDecodesStrictly)
{
    const FixedClock clock;
    DraftEntry unnamed = entryAt(clock, 0, QStringLiteral("INT. HOUSE - DAY"));
    // Given in lower case on purpose: the encoded id must be in upper case and without braces.
    unnamed.id = QUuid::fromString(QStringLiteral("e621e1f8-c36c-495a-93fc-0c247a3e6e5f"));
    unnamed.pageCount = 12;
    unnamed.sceneCount = 7;

    const QJsonObject encoded = unnamed.toJson();
    const QStringList keys = encoded.keys();
    // The name and the beforeRestore mark are written only when set, so an ordinary entry has
    // seven keys.
    EXPECT_EQ(QSet<QString>(keys.cbegin(), keys.cend()),
              (QSet<QString>{"id", "timestamp", "starred", "pageCount", "sceneCount", "runtimeBand", "compressed"}));
    EXPECT_EQ(encoded.value("id"), QJsonValue("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
    EXPECT_EQ(encoded.value("timestamp"), QJsonValue("2025-06-01T10:00:00Z"));
    EXPECT_EQ(encoded.value("pageCount"), QJsonValue(12));
    EXPECT_EQ(encoded.value("compressed"), QJsonValue(QString::fromLatin1(unnamed.compressed.toBase64())));

    DraftEntry named = entryAt(clock, 60, QStringLiteral("Second"));
    named.name = QStringLiteral("Table read");
    named.starred = true;
    DraftEntry safety = entryAt(clock, 90, QStringLiteral("Before a restore"));
    safety.beforeRestore = true;
    const DraftHistory history{{unnamed, named, safety}};
    const DraftHistory decoded = DraftHistory::fromJson(json::parseObject(json::encode(history.toJson())));
    EXPECT_EQ(decoded, history);
    EXPECT_EQ(decoded.entries[1].text(), QStringLiteral("Second"));
    EXPECT_TRUE(decoded.entries[2].beforeRestore) << "the safety mark survives saving";
    EXPECT_EQ(history.entries[2].toJson().value("beforeRestore"), QJsonValue(true));
    EXPECT_EQ(DraftHistory::fromJson(json::parseObject(R"({"entries": []})")), DraftHistory::empty());

    // Changes one key of an entry that decodes correctly, so each failure below is down to that
    // single change. Undefined serves as the signal to remove the key.
    const auto withChange = [&encoded](const char *key, const QJsonValue &value) {
        QJsonObject entry = encoded;
        if (value.isUndefined())
            entry.remove(QString::fromLatin1(key));
        else
            entry.insert(QString::fromLatin1(key), value);
        return QJsonObject{{"entries", QJsonArray{entry}}};
    };
    // Unlike the cast profiles, a history requires its keys: a missing starred fails instead of
    // becoming false. Counts must be whole numbers in range, which rules out 1.5 and 1e30.
    const struct
    {
        const char *name;
        QJsonObject json;
    } failures[] = {
        {"no entries key", QJsonObject()},
        {"entries not a list", QJsonObject{{"entries", "x"}}},
        {"entry not an object", QJsonObject{{"entries", QJsonArray{1}}}},
        {"missing starred", withChange("starred", QJsonValue::Undefined)},
        {"missing compressed", withChange("compressed", QJsonValue::Undefined)},
        {"malformed id", withChange("id", "E621E1F8")},
        {"malformed date", withChange("timestamp", "June 1st")},
        {"malformed Base64", withChange("compressed", "@@not base64@@")},
        {"fractional page count", withChange("pageCount", 1.5)},
        {"huge page count", withChange("pageCount", 1e30)},
        {"page count as text", withChange("pageCount", "12")},
        {"name as a number", withChange("name", 3)},
        {"null runtime band", withChange("runtimeBand", QJsonValue::Null)},
    };
    for (const auto &c : failures)
        EXPECT_THROW((void)DraftHistory::fromJson(c.json), DecodingError) << c.name;

    // Null is accepted for the optional name and means no name, while the table above expects a
    // null runtime band to fail.
    EXPECT_FALSE(DraftHistory::fromJson(withChange("name", QJsonValue::Null)).entries[0].name);
}
