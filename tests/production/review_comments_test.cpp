// Review comments: merging imported notes and the "comments.json" form.
#include "production/review_comments.h"

#include "json_fixture.h"

#include <gtest/gtest.h>

using namespace tolvex;
using tolvex::testing::jsonObject;

namespace {

// Exercises merging imported review notes into a stored list, and writing and reading that list as
// JSON. The merge tests build notes with note(), pass them through mergeImported() and look at the
// bodies or at single entries, because a merge either updates an entry in place or appends a new
// one. Notes are matched by source, scene, prompt and reviewer, and by body too when the reviewer
// is unnamed. The JSON tests check that a list survives a round trip and that one bad item makes
// the whole read fail. The key below is the default scene of the notes.
const SceneKey kScene{QStringLiteral("INT. KITCHEN - DAY"), QStringLiteral("4"), 0};

// With the defaults this is an imported note on kScene without a prompt. Passing std::nullopt as
// the scene makes it a note on the whole script.
ReviewComment note(const char *body, const char *reviewer, ReviewComment::Source source = ReviewComment::Source::imported,
                   std::optional<SceneKey> scene = kScene, std::optional<QString> prompt = std::nullopt)
{
    ReviewComment comment;
    comment.sceneKey = std::move(scene);
    comment.prompt = std::move(prompt);
    comment.body = QString::fromUtf8(body);
    comment.reviewer = QString::fromUtf8(reviewer);
    comment.source = source;
    // A whole second in UTC, which the JSON form can hold exactly. Being fixed, it must be shifted
    // by a test that wants to see a time refreshed.
    comment.createdAt = QDateTime(QDate(2024, 5, 1), QTime(9, 30), Qt::UTC);
    return comment;
}

// Keeps the stored order, so comparing the result checks count and position as well as text.
QStringList bodies(const ReviewComments &comments)
{
    QStringList result;
    for (const ReviewComment &comment : comments.items)
        result.append(comment.body);
    return result;
}

} // namespace

TEST(ReviewComments, ReimportingTheSameCopyOnlyRefreshesTimes)
{
    ReviewComments comments;
    const QList<ReviewComment> import{note("Too long.", "Ada"), note("Love it.", "Ada", ReviewComment::Source::imported,
                                                                     std::nullopt, QStringLiteral("Overall?"))};
    comments.mergeImported(import);
    // Set on the stored entry alone. The second import is made from `import`, so the mark can only
    // survive if the merge keeps the local one.
    comments.items[0].resolved = true;
    const ReviewComments firstImport = comments;

    // The same notes under new ids and a day later: matching must not rely on the id, and the
    // stored id must win.
    QList<ReviewComment> again = import;
    for (ReviewComment &comment : again) {
        comment.id = QUuid::createUuid();
        comment.createdAt = comment.createdAt.addDays(1);
    }
    comments.mergeImported(again);
    ASSERT_EQ(comments.items.size(), 2);
    EXPECT_EQ(comments.items[0].id, firstImport.items[0].id);
    EXPECT_TRUE(comments.items[0].resolved);
    EXPECT_EQ(comments.items[0].createdAt, again[0].createdAt);
    EXPECT_EQ(comments.items[1].createdAt, again[1].createdAt);

    // An import that lacks a note does not delete it, so an empty import changes nothing.
    const ReviewComments before = comments;
    comments.mergeImported({});
    EXPECT_EQ(comments, before);
}

// Unnamed readers cannot be told apart: their different notes on one scene all stay.
TEST(ReviewComments, DifferentAnonymousNotesAreNeverOverwritten)
{
    ReviewComments comments;
    comments.mergeImported({note("Cut the monologue.", "")});
    comments.mergeImported({note("Keep the monologue.", "")});
    EXPECT_EQ(bodies(comments), (QStringList{QStringLiteral("Cut the monologue."), QStringLiteral("Keep the monologue.")}));

    // Notes within one import are matched against each other as well: the second "First." falls
    // together with the first, so three incoming notes leave two.
    ReviewComments oneImport;
    oneImport.mergeImported({note("First.", ""), note("Second.", ""), note("First.", "")});
    EXPECT_EQ(bodies(oneImport), (QStringList{QStringLiteral("First."), QStringLiteral("Second.")}));
}

// A named reader who revised a note sends the copy back: the revision replaces the old note in
// place, keeping its id and resolved mark, while other readers' notes and hand-written ones stay.
TEST(ReviewComments, NamedReviewersRevisedNoteReplacesTheirEarlierOne)
{
    ReviewComments comments;
    // Same reviewer and scene as the import that follows, but written by hand, so it must not be
    // matched. It also moves Ada's imported note to index 1 and Sam's to index 2.
    comments.items.append(note("Mine.", "Ada", ReviewComment::Source::manual));
    comments.mergeImported({note("Cut the monologue.", "Ada"), note("Too slow.", "Sam")});
    comments.items[1].resolved = true;
    const ReviewComment before = comments.items[1];

    ReviewComment revised = note("Keep the monologue.", "Ada");
    revised.createdAt = before.createdAt.addDays(2);
    comments.mergeImported({revised});
    EXPECT_EQ(bodies(comments), (QStringList{QStringLiteral("Mine."), QStringLiteral("Keep the monologue."),
                                             QStringLiteral("Too slow.")}));
    EXPECT_EQ(comments.items[1].id, before.id);
    EXPECT_TRUE(comments.items[1].resolved);
    EXPECT_EQ(comments.items[1].createdAt, revised.createdAt);
    EXPECT_EQ(comments.items[0].body, QStringLiteral("Mine."));

    // The same field placed twice in one copy leaves one note with the later text.
    ReviewComments oneImport;
    oneImport.mergeImported({note("First.", "Ada"), note("Second.", "Ada")});
    EXPECT_EQ(bodies(oneImport), QStringList{QStringLiteral("Second.")});
}

// Each row sets one stored note against one incoming note. The rows that append change a single
// part of the match, such as the occurrence or the prompt, which shows that each part is enough to
// keep two notes apart.
TEST(ReviewComments, MatchesOnlyImportedNotesWithTheSameSceneReviewerAndPrompt)
{
    const struct
    {
        const char *name;
        ReviewComment existing;
        ReviewComment incoming;
        bool appended;
    } cases[] = {
        {"same note", note("Tighten.", "Ada"), note("Tighten.", "Ada"), false},
        {"same anonymous note", note("Tighten.", ""), note("Tighten.", ""), false},
        {"anonymous note revised", note("Tighten.", ""), note("Loosen.", ""), true},
        {"named against anonymous", note("Tighten.", ""), note("Tighten.", "Ada"), true},
        {"hand-written twin", note("Tighten.", "Ada", ReviewComment::Source::manual), note("Tighten.", "Ada"), true},
        {"reviewer differs by case", note("Tighten.", "Ada"), note("Tighten.", "ada"), true},
        {"other occurrence", note("Tighten.", "Ada"),
         note("Tighten.", "Ada", ReviewComment::Source::imported, SceneKey{kScene.heading, kScene.sceneNumber, 1}), true},
        {"scene note against script note", note("Tighten.", "Ada"),
         note("Tighten.", "Ada", ReviewComment::Source::imported, std::nullopt), true},
        {"prompt differs", note("Yes.", "Ada", ReviewComment::Source::imported, std::nullopt, QStringLiteral("A?")),
         note("Yes.", "Ada", ReviewComment::Source::imported, std::nullopt, QStringLiteral("B?")), true},
    };
    for (const auto &c : cases) {
        ReviewComments comments{{c.existing}};
        comments.mergeImported({c.incoming});
        // Must hold before items[1] is read. A failure ends the test, so later rows do not run.
        ASSERT_EQ(comments.items.size(), c.appended ? 2 : 1) << c.name;
        EXPECT_EQ(comments.items[0].id, c.existing.id) << c.name;
        if (c.appended) {
            // When the note is appended, neither side may be altered, so whole notes are compared.
            EXPECT_EQ(comments.items[0], c.existing) << c.name;
            EXPECT_EQ(comments.items[1], c.incoming) << c.name;
        }
    }
}

TEST(ReviewComments, RoundTripsThroughJson)
{
    const ReviewComments comments{{note("Scene note.", "Ada"),
                                   note("General.", "", ReviewComment::Source::manual, std::nullopt, std::nullopt)}};
    const QJsonObject json = comments.toJson();
    const QJsonObject general = json.value(QStringLiteral("items")).toArray()[1].toObject();
    // An optional that is not set is left out of the object, not written as null.
    EXPECT_FALSE(general.contains(QStringLiteral("sceneKey")));
    EXPECT_FALSE(general.contains(QStringLiteral("prompt")));
    EXPECT_EQ(general.value(QStringLiteral("createdAt")).toString(), QStringLiteral("2024-05-01T09:30:00Z"));
    // Goes through encoded text, not just the object tree. The local `json` does not hide the
    // namespace, because a name before `::` is looked up among namespaces and types only.
    EXPECT_EQ(ReviewComments::fromJson(json::parseObject(json::encode(json))), comments);
    EXPECT_EQ(ReviewComments::fromJson(jsonObject("{'items': []}")), ReviewComments::empty());
}

TEST(ReviewComments, RejectsMalformedFilesWhole)
{
    // A valid item from which each row removes or replaces one key, so that key alone can cause
    // the failure.
    const QJsonObject good = note("Body.", "Ada").toJson();
    const struct
    {
        const char *key;
        QJsonValue value;   // undefined removes the key
    } cases[] = {
        {"resolved", QJsonValue(QJsonValue::Undefined)},
        {"reviewer", QJsonValue(QJsonValue::Undefined)},
        {"createdAt", QJsonValue(QJsonValue::Undefined)},
        {"source", QStringLiteral("Imported")},
        {"createdAt", QStringLiteral("2024-05-01T09:30:00.250Z")},
        {"createdAt", QStringLiteral("1 May 2024")},
        {"sceneKey", QStringLiteral("INT. KITCHEN")},
        {"id", QStringLiteral("42")},
    };
    for (const auto &c : cases) {
        // A copy, so the damage of one row does not reach the next.
        QJsonObject broken = good;
        if (c.value.isUndefined())
            broken.remove(QString::fromLatin1(c.key));
        else
            broken.insert(QString::fromLatin1(c.key), c.value);
        EXPECT_THROW((void)ReviewComments::fromJson(QJsonObject{{QStringLiteral("items"), QJsonArray{broken}}}),
                     DecodingError)
            << c.key;
    }
}
