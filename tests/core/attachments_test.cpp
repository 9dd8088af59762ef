// Attachment records: cover-art rules, removal, labels and the strict JSON form.
#include "core/attachments.h"

#include "core/json_coding.h"
#include "enum_round_trip.h"

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

// Checks the attachment list through its own operations: moving the cover-art flag, finding the
// cover, removing records, and turning the list to JSON and back. record() builds distinct entries
// whose numbered filenames show which one survived, and flags() reduces a list to its cover flags
// for comparison. validRecordJson() supplies one good record that the decoding cases spoil one key
// at a time.
const QDateTime kAdded = QDateTime(QDate(2025, 3, 14), QTime(9, 26, 53), Qt::UTC);

Attachment record(int n, Attachment::Kind kind, bool cover = false)
{
    Attachment a;
    // A fresh random id per record keeps lookups by id unambiguous; tests that need a clash or a
    // fixed text overwrite it.
    a.id = QUuid::createUuid();
    a.filename = QStringLiteral("file-%1").arg(n);
    a.kind = kind;
    a.category = Attachment::Category::poster;
    a.title = QStringLiteral("Item %1").arg(n);
    a.isCoverArt = cover;
    // A whole second in UTC, so it survives the text form "2025-03-14T09:26:53Z" unchanged.
    a.addedAt = kAdded;
    return a;
}

std::vector<bool> flags(const Attachments &list)
{
    std::vector<bool> result;
    for (const Attachment &a : list.items)
        result.push_back(a.isCoverArt);
    return result;
}

// With no arguments the record is valid. A key alone removes that key, and a key with a value
// replaces or adds it, so the text "null" stores a JSON null while a null pointer leaves the key
// out.
QByteArray validRecordJson(const char *overrideKey = nullptr, const char *overrideValue = nullptr)
{
    QJsonObject object{{"id", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"},
                       {"filename", "poster.png"},
                       {"kind", "image"},
                       {"category", "poster"},
                       {"title", "Poster"},
                       {"caption", ""},
                       {"isCoverArt", true},
                       {"addedAt", "2025-03-14T09:26:53Z"}};
    if (overrideKey) {
        // The value is JSON text, put in brackets so that a bare value such as 5 can be parsed as
        // an array and its first element taken.
        if (overrideValue)
            object.insert(QString::fromLatin1(overrideKey), json::parse(QByteArray("[") + overrideValue + "]")
                                                              .toArray().first());
        else
            object.remove(QString::fromLatin1(overrideKey));
    }
    return json::encode(QJsonObject{{"items", QJsonArray{object}}});
}

} // namespace

TEST(Attachments, SetCoverArtMovesTheFlagOnlyToImages)
{
    // A successful choice leaves exactly one flag: with flags on two images and a video, choosing
    // the first gives true, false, false. Choosing a pdf or an unknown id does nothing at all, not
    // even tidying two flags already set.
    const struct
    {
        const char *name;
        std::vector<std::pair<Attachment::Kind, bool>> records;
        int chosen;   // index whose id is passed; -1 for an unknown id
        std::vector<bool> expected;
    } cases[] = {
        {"pdf never becomes cover art", {{Attachment::Kind::pdf, false}, {Attachment::Kind::image, false}}, 0,
         {false, false}},
        {"pdf choice keeps the existing cover", {{Attachment::Kind::image, true}, {Attachment::Kind::pdf, false}}, 1,
         {true, false}},
        {"flag moves between images", {{Attachment::Kind::image, true}, {Attachment::Kind::image, false}}, 1,
         {false, true}},
        {"stray second flag is cleared",
         {{Attachment::Kind::image, true}, {Attachment::Kind::image, true}, {Attachment::Kind::video, true}}, 0,
         {true, false, false}},
        {"unknown id changes nothing", {{Attachment::Kind::image, true}, {Attachment::Kind::image, true}}, -1,
         {true, true}},
    };
    for (const auto &c : cases) {
        Attachments list;
        int n = 0;
        for (const auto &[kind, cover] : c.records)
            list.items.push_back(record(n++, kind, cover));
        list.setCoverArt(c.chosen < 0 ? QUuid::createUuid() : list.items[size_t(c.chosen)].id);
        EXPECT_EQ(flags(list), c.expected) << c.name;
    }

    Attachments empty;
    empty.setCoverArt(QUuid::createUuid());
    EXPECT_EQ(empty, Attachments::empty());
}

TEST(Attachments, CoverArtIsTheFirstFlaggedRecordOfAnyKind)
{
    Attachments list;
    list.items = {record(0, Attachment::Kind::image), record(1, Attachment::Kind::pdf, true),
                  record(2, Attachment::Kind::image, true)};
    // The pdf at index 1 comes before the flagged image, so it is returned; the image-only rule
    // belongs to setCoverArt, not to this lookup.
    ASSERT_TRUE(list.coverArt());
    EXPECT_EQ(list.coverArt()->filename, QStringLiteral("file-1"));

    EXPECT_EQ(list.remove(list.items[1].id), QStringLiteral("file-1"));
    EXPECT_EQ(list.coverArt()->filename, QStringLiteral("file-2"));
    // Index 1 now holds file-2, because the first removal moved it down.
    EXPECT_EQ(list.remove(list.items[1].id), QStringLiteral("file-2"));
    EXPECT_FALSE(list.coverArt()) << "removing the cover art promotes nothing";
    EXPECT_FALSE(list.items[0].isCoverArt);
}

TEST(Attachments, RemoveTakesOnlyTheFirstMatch)
{
    Attachments list;
    list.items = {record(0, Attachment::Kind::image), record(1, Attachment::Kind::image),
                  record(2, Attachment::Kind::image)};
    // Gives the first and last records the same id, so removing by it must take file-0 and leave
    // file-2.
    list.items[2].id = list.items[0].id;

    const Attachments before = list;
    EXPECT_EQ(list.remove(QUuid::createUuid()), std::nullopt);
    EXPECT_EQ(list, before);

    EXPECT_EQ(list.remove(before.items[0].id), QStringLiteral("file-0"));
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_EQ(list.items[0].filename, QStringLiteral("file-1"));
    EXPECT_EQ(list.items[1].filename, QStringLiteral("file-2"));
}

TEST(Attachments, CategoriesHaveStoredTextsLabelsAndOrder)
{
    using C = Attachment::Category;
    // Rows follow the order of allAttachmentCategories(). Stored text and label are separate:
    // savedReport is shown as "Saved Reports", and concept_ is stored as "concept", a word that is
    // a keyword in C++20.
    const struct
    {
        C category;
        const char *raw;
        const char *label;
    } cases[] = {
        {C::poster, "poster", "Poster"},           {C::concept_, "concept", "Concept"},
        {C::reference, "reference", "Reference"}, {C::document, "document", "Document"},
        {C::savedReport, "savedReport", "Saved Reports"}, {C::other, "other", "Other"},
    };
    // Stops the test on a length mismatch, since the loop indexes both lists by the table's size.
    ASSERT_EQ(allAttachmentCategories().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(allAttachmentCategories()[i], cases[i].category);
        EXPECT_EQ(rawValue(cases[i].category), QString::fromLatin1(cases[i].raw));
        EXPECT_EQ(displayName(cases[i].category), QString::fromLatin1(cases[i].label));
    }
    testsupport::expectRawValuesRoundTrip(allAttachmentCategories(), attachmentCategoryFromRaw,
                                          {"Saved Reports", "concept_", "saved_report", ""});

    using K = Attachment::Kind;
    const struct
    {
        K kind;
        const char *raw;
    } kinds[] = {{K::image, "image"}, {K::pdf, "pdf"}, {K::audio, "audio"}, {K::video, "video"}, {K::other, "other"}};
    std::vector<K> allKinds;
    for (const auto &k : kinds) {
        EXPECT_EQ(rawValue(k.kind), QString::fromLatin1(k.raw));
        allKinds.push_back(k.kind);
    }
    testsupport::expectRawValuesRoundTrip(allKinds, attachmentKindFromRaw, {"PDF", "picture", ""});
}

TEST(Attachments, EncodesEveryKeyAndTheRenditionOnlyWhenPresent)
{
    Attachment a = record(0, Attachment::Kind::image, true);
    a.id = QUuid::fromString(QStringLiteral("e621e1f8-c36c-495a-93fc-0c247a3e6e5f"));
    a.category = Attachment::Category::concept_;
    // Comparing the whole object also proves that no renditionMarkdown key appears when there is
    // no rendition. The id was read in lower case and must come out in upper case without braces.
    const QJsonObject encoded = a.toJson();
    EXPECT_EQ(encoded, (QJsonObject{{"id", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"},
                                    {"filename", "file-0"},
                                    {"kind", "image"},
                                    {"category", "concept"},
                                    {"title", "Item 0"},
                                    {"caption", ""},
                                    {"isCoverArt", true},
                                    {"addedAt", "2025-03-14T09:26:53Z"}}));

    Attachments list;
    list.items = {a, record(1, Attachment::Kind::pdf)};
    list.items[1].renditionMarkdown = QStringLiteral("# Notes\n");
    list.items[1].category = Attachment::Category::savedReport;
    // Goes through encoded bytes, not just the object, with one record lacking a rendition and one
    // having it.
    const Attachments decoded = Attachments::fromJson(json::parseObject(json::encode(list.toJson())));
    EXPECT_EQ(decoded, list);
    EXPECT_EQ(decoded.items[1].renditionMarkdown, QStringLiteral("# Notes\n"));

    EXPECT_EQ(Attachments::fromJson(json::parseObject(R"({"items": []})")), Attachments::empty());
}

TEST(Attachments, DecodingIsStrict)
{
    // The untouched record must decode, or the failures below could come from something other than
    // the changed key. A null rendition passes as well, whereas a null title is refused.
    EXPECT_NO_THROW((void)Attachments::fromJson(json::parseObject(validRecordJson())));
    EXPECT_NO_THROW((void)Attachments::fromJson(json::parseObject(validRecordJson("renditionMarkdown", "null"))));

    // Nothing is trimmed, case-folded or converted: "poster " and "Poster" both fail, as do a
    // numeric date and a date with no zone.
    const struct
    {
        const char *name;
        QByteArray json;
    } cases[] = {
        {"no items", "{}"},
        {"items not a list", R"({"items": {}})"},
        {"missing caption", validRecordJson("caption")},
        {"missing addedAt", validRecordJson("addedAt")},
        {"category with a trailing space", validRecordJson("category", "\"poster \"")},
        {"capitalised category", validRecordJson("category", "\"Poster\"")},
        {"unknown kind", validRecordJson("kind", "\"gif\"")},
        {"malformed id", validRecordJson("id", "\"not-a-uuid\"")},
        {"date as a number", validRecordJson("addedAt", "1710408413")},
        {"date without a zone", validRecordJson("addedAt", "\"2025-03-14T09:26:53\"")},
        {"flag as text", validRecordJson("isCoverArt", "\"yes\"")},
        {"null title", validRecordJson("title", "null")},
        {"rendition as a number", validRecordJson("renditionMarkdown", "5")},
    };
    for (const auto &c : cases)
        EXPECT_THROW((void)Attachments::fromJson(json::parseObject(c.json)), DecodingError) << c.name;
}
