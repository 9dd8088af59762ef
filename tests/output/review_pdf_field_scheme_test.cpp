// The review copy's field names: the bytes other versions must agree on, what decodes and what is
// not a review field, and the scene labels of the rail.
#include "output/review_pdf_field_scheme.h"

#include "test_printers.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

// A number left out is absent, which is not the same as an empty one: the round trip and the
// labels below tell the two apart.
SceneKey key(const QString &heading, std::optional<QString> number = std::nullopt, qint64 occurrence = 0)
{
    return SceneKey{heading, std::move(number), occurrence};
}

// The keys hold what JSON or a field name could trip over: slashes, quotes, a backslash, control
// characters, characters outside the basic plane, an empty number and an empty heading. Each must
// come back equal after a trip through noteName and decode.
TEST(ReviewFieldTest, EveryKeyRoundTripsThroughItsNoteName)
{
    const QList<SceneKey> keys{
        key(QStringLiteral("INT. KITCHEN - DAY"), QStringLiteral("12")),
        key(QStringLiteral("EXT. ROOF/BALCONY - NIGHT"), std::nullopt, 2),
        key(QStringLiteral("INT. \"THE\" BAR \\ BACK"), QStringLiteral("4A")),
        key(QStringLiteral("EXT. CAF\u00c9 \u2014 D\u00cdA")),
        key(QStringLiteral("INT. SHIP \U0001F680 \U0001F1EB\U0001F1F7"), QString()),
        key(QStringLiteral("A\tB\nC\u0001"), QStringLiteral("1/2")),
        key(QString(), std::nullopt, 1234567),
    };
    // The encoded part may hold letters, digits, hyphen and underscore only. Padding signs, plus
    // and slash are ruled out, and so is a further dot, which separates the parts of a field name.
    static const QRegularExpression urlSafe(QStringLiteral("^tolvex\\.note\\.[A-Za-z0-9_-]*$"));
    for (const SceneKey &k : keys) {
        const QString name = ReviewField::noteName(k);
        EXPECT_TRUE(urlSafe.match(name).hasMatch()) << name.toStdString();
        EXPECT_EQ(ReviewField::decode(name), ReviewField::Decoded::scene(k)) << name.toStdString();
    }
}

// A round trip alone would still pass if encoder and decoder changed together, so fixed strings
// are compared here. The third and fourth hold a hyphen and an underscore, the characters that the
// URL-safe alphabet uses in place of plus and slash.
TEST(ReviewFieldTest, EncodingIsCompactSortedJsonInUrlSafeBase64)
{
    // Names written by other versions of the application must keep decoding, and names written
    // here must match theirs, so the bytes themselves are pinned.
    const struct
    {
        SceneKey key;
        const char *encoded;
    } cases[] = {
        {key(QStringLiteral("INT. A/B"), QStringLiteral("4A"), 2),
         "eyJoZWFkaW5nIjoiSU5ULiBBXC9CIiwib2NjdXJyZW5jZSI6Miwic2NlbmVOdW1iZXIiOiI0QSJ9"},
        {key(QStringLiteral("EXT. CAF\u00c9")), "eyJoZWFkaW5nIjoiRVhULiBDQUbDiSIsIm9jY3VycmVuY2UiOjB9"},
        {key(QStringLiteral("INT. ROOM ~~~")), "eyJoZWFkaW5nIjoiSU5ULiBST09NIH5-fiIsIm9jY3VycmVuY2UiOjB9"},
        {key(QStringLiteral("EXT. \u00ff>?")), "eyJoZWFkaW5nIjoiRVhULiDDvz4_Iiwib2NjdXJyZW5jZSI6MH0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReviewField::encodeKey(c.key), QString::fromLatin1(c.encoded)) << c.encoded;
}

// The decoder is more lenient than the encoder in some ways: it takes both alphabets, padding or
// none, spaces and any member order in the JSON, and a missing occurrence as 0. It is strict
// elsewhere: without a heading, or with a stray character, there is no key. Qt's Base64 decoding
// skips foreign characters by default, so the strictness has to be asked for. The "impossible
// length" case has 21 characters, and 21 leaves a remainder of 1 when divided by 4, which no
// Base64 text can have.
TEST(ReviewFieldTest, DecodeKeyAcceptsOtherWritersAndRejectsDamage)
{
    const struct
    {
        const char *name;
        const char *encoded;
        std::optional<SceneKey> expected;
    } cases[] = {
        {"heading missing", "eyJzY2VuZU51bWJlciI6IjEifQ==", std::nullopt},
        {"standard alphabet", "eyJoZWFkaW5nIjoiSU5ULiBST09NIH5+fiIsIm9jY3VycmVuY2UiOjB9", key(QStringLiteral("INT. ROOM ~~~"))},
        {"spaces, other order, slash unescaped", "eyAib2NjdXJyZW5jZSIgOiAxICwgImhlYWRpbmciIDogIklOVC4gQS9CIiB9",
         key(QStringLiteral("INT. A/B"), std::nullopt, 1)},
        {"occurrence missing", "eyJoZWFkaW5nIjoiWCJ9", key(QStringLiteral("X"))},
        {"padding kept", "eyJoZWFkaW5nIjoiWD8iLCJvY2N1cnJlbmNlIjowfQ==", key(QStringLiteral("X?"))},
        {"padding dropped", "eyJoZWFkaW5nIjoiWD8iLCJvY2N1cnJlbmNlIjowfQ", key(QStringLiteral("X?"))},
        {"space inside", "eyJoZWFkaW5nIjoiWCJ9 ", std::nullopt},
        {"line break inside", "eyJoZWFkaW5n\nIjoiWCJ9", std::nullopt},
        {"not the alphabet", "eyJoZWFk*W5nIjoiWCJ9", std::nullopt},
        {"impossible length", "eyJoZWFkaW5nIjoiWCJ9a", std::nullopt},
        {"JSON array", "WzEsMl0", std::nullopt},
        {"not JSON", "bm90IGpzb24", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReviewField::decodeKey(QString::fromLatin1(c.encoded)), c.expected) << c.name;
}

// A note field carries what its scene read as the copy was made, so that the note finds the scene
// again once it is edited. Copies travel between versions: the words' hashes and their bytes
// are pinned, and a sketch that does not read is no sketch (the key still reads).
TEST(ReviewFieldTest, ANoteFieldCarriesItsScenesTextAndDamageLeavesOnlyTheKey)
{
    const SceneKey kitchen = key(QStringLiteral("INT. KITCHEN - DAY"));
    const SceneLikeness::WordPairs pairs = SceneLikeness::wordPairsOf(u"INT. KITCHEN - DAY", u"Anna waits.");
    // The hashes stand in ascending order, the order that a sketch must keep to be read back; the
    // cases at the end of this test show what happens otherwise.
    EXPECT_EQ(pairs, (SceneLikeness::WordPairs{0x0f285e94u, 0x115c56e6u, 0x5a64ac03u, 0x779dfbcbu, 0xca424ea4u}));
    // The three parts are the text's digest, the sketch of the body and the sketch of the whole
    // scene's word pairs. The body's part is optional and left out here.
    const ReviewField::SceneTrace trace{0x1234abcdull, std::nullopt, SceneLikeness::sketchOf(pairs)};
    EXPECT_EQ(ReviewField::encodeKey(kitchen, trace), QStringLiteral("eyJoZWFkaW5nIjoiSU5ULiBLSVRDSEVOIC0gREFZIiwib2NjdXJyZW5jZSI6MCwidGV4dERpZ2VzdCI6IjAwMDAwMDAwMTIzNGFiY2QiLCJ0ZXh0U2tldGNoIjoiRHloZWxCRmNWdVphWkt3RGQ1Mzd5OHBDVHFRIn0"));
    EXPECT_EQ(ReviewField::decode(ReviewField::noteName(kitchen, trace)), ReviewField::Decoded::scene(kitchen, trace));
    // Today's copies carry the body's words and word pairs, an empty body's too.
    const SceneLikeness::WordPairs words = SceneLikeness::bodyWordsOf(u"Anna waits.");
    // Two words and the one pair they form make three hashes.
    EXPECT_EQ(words, (SceneLikeness::WordPairs{0x0fc78f5bu, 0x9d61397du, 0xca424ea4u}));
    // The second round has an empty body. Its sketch is present but holds nothing, and it must
    // come back that way, not as absent: the comparison of the whole trace tells the two apart.
    for (const SceneLikeness::WordPairs &body : {words, SceneLikeness::WordPairs()}) {
        const ReviewField::SceneTrace bodyTrace{0x1234abcdull, SceneLikeness::sketchOf(body), {}};
        const auto decoded = ReviewField::decode(ReviewField::noteName(kitchen, bodyTrace));
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->sceneTrace, bodyTrace);
    }
    // An empty body sketch is still written into the name, whereas the absent digest and the empty
    // pair sketch add nothing to compare with.
    EXPECT_EQ(ReviewField::encodeKey(kitchen, {std::nullopt, SceneLikeness::WordPairs(), {}}),
              QStringLiteral("eyJoZWFkaW5nIjoiSU5ULiBLSVRDSEVOIC0gREFZIiwib2NjdXJyZW5jZSI6MCwiYm9keVNrZXRjaCI6IiJ9"));

    // Builds a note name by hand around any sketch text, so that damage can be tried which the
    // encoder would not produce. The JSON has no occurrence, so the key reads as occurrence 0.
    const auto withSketch = [](const QByteArray &sketch) {
        const QByteArray json = "{\"heading\":\"X\",\"textSketch\":\"" + sketch + "\"}";
        return QStringLiteral("tolvex.note.")
               + QString::fromLatin1(json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    // Writes each hash as four bytes, highest first, and then as Base64 without padding: 7 becomes
    // the bytes 0, 0, 0, 7. The order of the bytes is part of the format, so it does not follow
    // the machine's own.
    const auto hashes = [](std::initializer_list<quint32> values) {
        QByteArray bytes;
        for (const quint32 value : values) {
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes.append(char(value >> shift));
        }
        return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    };
    // One hash more than a sketch may hold, counting up from 1 so that order and uniqueness are in
    // order and the length alone is at fault. Just the two low bytes are filled, 258 giving 0, 0,
    // 1, 2, which is enough while the count stays below 65536. The zero bytes are built by count
    // because a string literal would end at the first of them.
    QByteArray tooMany;
    for (quint32 value = 1; value <= SceneLikeness::sketchSize + 1; ++value)
        tooMany += QByteArray(1, char(0)) + QByteArray(1, char(0)) + QByteArray(1, char(value >> 8)) + QByteArray(1, char(value));
    // An empty sketch is the expected result of every damaged case. The cut one keeps 3 Base64
    // characters, which is 18 bits, where a hash needs 32.
    const struct
    {
        const char *name;
        QString field;
        SceneLikeness::WordPairs sketch;
    } cases[] = {
        {"ascending hashes", withSketch(hashes({1, 7, 0xfffffffe})), {1, 7, 0xfffffffe}},
        {"out of order", withSketch(hashes({7, 1})), {}},
        {"a hash twice", withSketch(hashes({7, 7})), {}},
        {"a cut hash", withSketch(hashes({7}).left(3)), {}},
        {"more than a sketch holds", withSketch(tooMany.toBase64(QByteArray::Base64UrlEncoding)), {}},
        {"not Base64", withSketch("!!!!"), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = ReviewField::decode(c.field);
        // A damaged sketch must not cost the note its scene, so decoding has to succeed in every
        // case and still give the key.
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->sceneKey, key(QStringLiteral("X")));
        EXPECT_EQ(decoded->sceneTrace.sketch, c.sketch);
    }
}

// Names are matched exactly: another case, a trailing space or an added digit makes it a foreign
// field. An unknown question is kept, with its slug serving as the prompt, and even an empty slug
// counts as a question. A note differs there: if its key does not decode, the field is no review
// field at all.
TEST(ReviewFieldTest, DecodeTellsReviewFieldsFromOthers)
{
    const QString lands = ReviewField::promptBySlug().value(QStringLiteral("lands"));
    const struct
    {
        QString name;
        std::optional<ReviewField::Decoded> expected;
    } cases[] = {
        {QStringLiteral("tolvex.reviewer"), ReviewField::Decoded::reviewer()},
        {QStringLiteral("Tolvex.reviewer"), std::nullopt},
        {QStringLiteral("tolvex.reviewer "), std::nullopt},
        {QStringLiteral("tolvex.reviewer2"), std::nullopt},
        {QStringLiteral("tolvex.overall.lands"), ReviewField::Decoded::overall(QStringLiteral("lands"), lands)},
        {QStringLiteral("tolvex.overall.pace"),
         ReviewField::Decoded::overall(QStringLiteral("pace"), QStringLiteral("pace"))},
        {QStringLiteral("tolvex.overall."), ReviewField::Decoded::overall(QString(), QString())},
        {QStringLiteral("tolvex.note."), std::nullopt},
        {QStringLiteral("tolvex.note.!!!"), std::nullopt},
        {QStringLiteral("tolvex.note.bm90IGpzb24"), std::nullopt},
        {QStringLiteral("tolvex.note.eyJoZWFkaW5nIjoiWCJ9"), ReviewField::Decoded::scene(key(QStringLiteral("X")))},
        {QStringLiteral("Text1"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReviewField::decode(c.name), c.expected) << c.name.toStdString();
}

// The list sets the order, and the lookup by slug must agree with it. Checking each entry and then
// the size of 4 shows that the lookup has no extra question that the list lacks.
TEST(ReviewFieldTest, QuestionsKeepTheirOrderAndExactWording)
{
    QStringList slugs;
    for (const ReviewField::OverallPrompt &question : ReviewField::overallPrompts()) {
        slugs.append(question.slug);
        EXPECT_EQ(ReviewField::promptBySlug().value(question.slug), question.prompt);
    }
    EXPECT_EQ(slugs, QStringList({"lands", "change", "describe", "anything"}));
    EXPECT_EQ(ReviewField::promptBySlug().size(), 4);
    // The prompt is what matches earlier imports: its dashes and apostrophes are part of it.
    EXPECT_EQ(ReviewField::promptBySlug().value("lands"), QStringLiteral("Overall, the script lands for me (1\u20135)."));
    EXPECT_EQ(ReviewField::promptBySlug().value("change"), QStringLiteral("The single most important thing you'd change?"));
    EXPECT_EQ(ReviewField::promptBySlug().value("anything"),
              QStringLiteral("Anything else \u2014 reactions, notes, questions \u2014 the form didn't ask about?"));
}

// The label is made of the number, or the index plus 1 if there is none, and the place in
// capitals. One leading INT or EXT form is removed, so "INT. EXT. HALL" keeps its EXT., and the
// rest is cut at the first hyphen with spaces around it: "A - B - DAY" gives A, while HARBOUR-DAWN
// stays whole. An empty number counts as given and leaves two spaces. Up to 24 characters fit; 25
// letters become 23 and an ellipsis.
TEST(ReviewLabelTest, LabelsNumberAndShortenThePlace)
{
    const struct
    {
        QString heading;
        std::optional<QString> number;
        int index;
        QString expected;
    } cases[] = {
        {"int. kitchen - day", "12", 0, QStringLiteral("Sc. 12 \u2014 KITCHEN")},
        {"EXT. SUPERMARKET LOADING BAY BEHIND THE MALL - NIGHT", std::nullopt, 4,
         QStringLiteral("Sc. 5 \u2014 SUPERMARKET LOADING BAY\u2026")},
        {"INT. ", std::nullopt, 0, QStringLiteral("Sc. 1 \u2014 ")},
        {"INT. A - B - DAY", std::nullopt, 1, QStringLiteral("Sc. 2 \u2014 A")},
        {"INT./EXT. CAR - MOVING", std::nullopt, 2, QStringLiteral("Sc. 3 \u2014 CAR")},
        {"INT/EXT. CAR", std::nullopt, 2, QStringLiteral("Sc. 3 \u2014 CAR")},
        {"I/E. CAR", std::nullopt, 2, QStringLiteral("Sc. 3 \u2014 CAR")},
        {"INT. EXT. HALL", std::nullopt, 0, QStringLiteral("Sc. 1 \u2014 EXT. HALL")},
        {"EST. HARBOUR-DAWN", std::nullopt, 0, QStringLiteral("Sc. 1 \u2014 EST. HARBOUR-DAWN")},
        {"INT. HALL", QString(), 6, QStringLiteral("Sc.  \u2014 HALL")},
        {"INT. ABCDEFGHIJKLMNOPQRSTUVWX", std::nullopt, 0, QStringLiteral("Sc. 1 \u2014 ABCDEFGHIJKLMNOPQRSTUVWX")},
        {"INT. ABCDEFGHIJKLMNOPQRSTUVWXY", std::nullopt, 0,
         QStringLiteral("Sc. 1 \u2014 ABCDEFGHIJKLMNOPQRSTUVW\u2026")},
        // Flags and accented letters are one character each, however many code units they take.
        {QStringLiteral("INT. \U0001F1EB\U0001F1F7E\u0301ABCDEFGHIJKLMNOPQRSTUV"), std::nullopt, 0,
         QStringLiteral("Sc. 1 \u2014 \U0001F1EB\U0001F1F7E\u0301ABCDEFGHIJKLMNOPQRSTUV")},
        {QStringLiteral("INT. \U0001F1EB\U0001F1F7E\u0301ABCDEFGHIJKLMNOPQRSTUVW"), std::nullopt, 0,
         QStringLiteral("Sc. 1 \u2014 \U0001F1EB\U0001F1F7E\u0301ABCDEFGHIJKLMNOPQRSTU\u2026")},
        {QStringLiteral("int. stra\u00dfe"), std::nullopt, 0, QStringLiteral("Sc. 1 \u2014 STRASSE")},
    };
    // The flag, the accented E and the letters A to V count 1 + 1 + 22 = 24 and stay whole; one
    // letter more makes 25, so the label keeps the first 23 and ends in an ellipsis. Counting code
    // units instead would cut earlier, and could split the flag.
    for (const auto &c : cases)
        EXPECT_EQ(ReviewLabel::label(c.heading, c.number, c.index), c.expected) << c.heading.toStdString();
}

} // namespace
} // namespace tolvex
