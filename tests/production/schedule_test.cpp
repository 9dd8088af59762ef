// Shooting schedule records: lookups, the Unscheduled bucket convention and "schedule.json".
#include "production/schedule.h"

#include "json_fixture.h"

#include <gtest/gtest.h>

using namespace tolvex;
using tolvex::testing::jsonObject;

namespace {

// Leaves the scene number absent and the occurrence at 0, so two calls with the same heading give
// equal keys. The lookup tests rely on that when they name a scene a second time.
SceneKey key(const char *heading)
{
    return SceneKey{QString::fromUtf8(heading), std::nullopt, 0};
}

// Sets the scene references and leaves the id to ShootDay's own default. The lookup test needs
// those default ids to differ from day to day, since it finds days by id.
ShootDay day(QList<SceneKey> refs)
{
    ShootDay result;
    result.sceneRefs = std::move(refs);
    return result;
}

} // namespace

TEST(Schedule, EmptyScheduleRoundTrips)
{
    EXPECT_EQ(Schedule::empty().toJson(), jsonObject("{'days': []}"));
    EXPECT_EQ(Schedule::fromJson(jsonObject("{'days': []}")), Schedule::empty());
}

TEST(Schedule, WritesOnlyPresentOptionalKeys)
{
    const ShootDay bare = day({});
    EXPECT_EQ(bare.toJson().keys(), (QStringList{QStringLiteral("id"), QStringLiteral("sceneRefs")}));

    ShootDay full = day({key("INT. A"), SceneKey{QStringLiteral("INT. B"), QStringLiteral("2"), 1}});
    // An empty label is present, unlike an unset one, so its key must still be written. A missing
    // key would read back as undefined, which is not equal to the empty string compared below.
    full.label = QString();
    full.date = QStringLiteral("Mon 3 June");
    full.callTime = QStringLiteral("06:30");
    full.address = QStringLiteral("1 Pier Road");
    full.notes = QStringLiteral("Bring rain gear.\nSecond line.");
    EXPECT_EQ(full.toJson().value(QStringLiteral("label")), QJsonValue(QString()));
    EXPECT_EQ(full.toJson().value(QStringLiteral("id")).toString(), json::uuidText(full.id));
    const Schedule schedule{{full, bare}};
    // Goes through encoded text and not just the JSON object, so the line break in the notes and
    // the number and occurrence of the second key must survive encoding too.
    EXPECT_EQ(Schedule::fromJson(json::parseObject(json::encode(schedule.toJson()))), schedule);
}

TEST(Schedule, ReadsAbsentAndEmptyLabelsApart)
{
    // A lower-case id is accepted, and a null note reads the same as a missing one.
    const ShootDay unlabelled = ShootDay::fromJson(
        jsonObject("{'id': 'e621e1f8-c36c-495a-93fc-0c247a3e6e5f', 'sceneRefs': [], 'notes': null}"));
    EXPECT_FALSE(unlabelled.label.has_value());
    EXPECT_FALSE(unlabelled.notes.has_value());
    const ShootDay emptyLabel = ShootDay::fromJson(
        jsonObject("{'id': 'E621E1F8-C36C-495A-93FC-0C247A3E6E5F', 'label': '', 'sceneRefs': []}"));
    // An absent optional is unequal to every string, so this fails if the empty label is read as
    // no label.
    EXPECT_EQ(emptyLabel.label, QString());
    EXPECT_FALSE(emptyLabel.isUnscheduledBucket());
}

TEST(Schedule, OnlyTheExactLabelMarksTheBucket)
{
    // Case and trailing blanks count: "unscheduled" and "Unscheduled " are both ordinary labels.
    const struct
    {
        std::optional<QString> label;
        bool bucket;
    } cases[] = {
        {QStringLiteral("Unscheduled"), true},  {QStringLiteral("unscheduled"), false},
        {QStringLiteral("Unscheduled "), false}, {std::nullopt, false},
    };
    for (const auto &c : cases) {
        ShootDay d;
        d.label = c.label;
        EXPECT_EQ(d.isUnscheduledBucket(), c.bucket) << c.label.value_or(QStringLiteral("<none>")).toStdString();
    }
}

TEST(Schedule, LooksUpDaysAndScenes)
{
    const SceneKey shared = key("INT. A");
    // The shared scene sits in the first and the last day, so that the two lookups below give
    // different answers for it.
    const Schedule schedule{{day({shared, key("INT. B")}), day({key("INT. C")}), day({shared})}};

    EXPECT_EQ(schedule.dayContaining(shared)->id, schedule.days[0].id);
    EXPECT_FALSE(schedule.dayContaining(key("INT. Z")).has_value());
    // The index keeps the last day holding a scene, here 2, whereas dayContaining returns the
    // first, at index 0.
    EXPECT_EQ(schedule.dayIndexByScene().value(shared), 2);
    EXPECT_EQ(schedule.dayIndexByScene().value(key("INT. C")), 1);
    // Day numbers count from one: index 0 is day 1 and index 2 is day 3.
    EXPECT_EQ(schedule.dayNumber(schedule.days[0].id), 1);
    EXPECT_EQ(schedule.dayNumber(schedule.days[2].id), 3);
    EXPECT_FALSE(schedule.dayNumber(QUuid::createUuid()).has_value());
    EXPECT_EQ(schedule.sceneRefsForDay(schedule.days[1].id), QList<SceneKey>{key("INT. C")});
    EXPECT_TRUE(schedule.sceneRefsForDay(QUuid::createUuid()).isEmpty());
}

TEST(Schedule, EqualityCoversEveryField)
{
    Schedule a{{day({key("INT. A")})}};
    // Copying keeps the day's id. A second call of day() would bring another id and make the two
    // schedules unequal from the start.
    Schedule b = a;
    EXPECT_EQ(a, b);
    b.days[0].notes = QStringLiteral("changed");
    EXPECT_NE(a, b);
}

TEST(Schedule, RejectsMalformedFilesWhole)
{
    // One fault per text: no days, days of the wrong type, no id, no sceneRefs, an unreadable id,
    // a numeric label, a scene without a heading. Even a wrong type in the optional label rejects
    // the whole file.
    const char *bad[] = {
        "{}",
        "{'days': {}}",
        "{'days': [{'sceneRefs': []}]}",
        "{'days': [{'id': 'E621E1F8-C36C-495A-93FC-0C247A3E6E5F'}]}",
        "{'days': [{'id': 'not-a-uuid', 'sceneRefs': []}]}",
        "{'days': [{'id': 'E621E1F8-C36C-495A-93FC-0C247A3E6E5F', 'sceneRefs': [], 'label': 3}]}",
        "{'days': [{'id': 'E621E1F8-C36C-495A-93FC-0C247A3E6E5F', 'sceneRefs': [{'occurrence': 1}]}]}",
    };
    for (const char *text : bad)
        EXPECT_THROW((void)Schedule::fromJson(jsonObject(text)), DecodingError) << text;
}
