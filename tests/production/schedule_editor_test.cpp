// Editing a shooting schedule: moving scenes and days, merging, splitting, renaming, and keeping
// the scene refs in step with the script.
#include "production/schedule_editor.h"

#include "json_fixture.h"
#include "production/scene_breakdown.h"

#include <gtest/gtest.h>

#include <QHash>

#include <functional>

using namespace tolvex;

namespace {

// The key of the only scene headed "SCENE n": no scene number, occurrence 0. It equals the key of
// the nth scene that script() makes, which lets refs and scripts be matched in the tests below.
SceneKey scene(int n)
{
    return SceneKey{QStringLiteral("SCENE %1").arg(n), std::nullopt, 0};
}

/// The key of scene `n` once it was deleted from the script.
SceneKey deletedScene(int n)
{
    // The occurrence of -1 is all that sets this key apart from scene(n), whose heading is the
    // same, so "5" and "5x" are two different refs on a day.
    return SceneKey{QStringLiteral("SCENE %1").arg(n), std::nullopt, -1};
}

/// Days written as "A:1 2|U:3|-:4": a letter names the day ("Day A"; U is "Unscheduled";
/// "-" has no label), the numbers are its scenes ("5x" the deleted scene 5). Every day has a
/// date so that a replaced day shows.
struct Fixture
{
    // The input of an operation. Operations see the fixture as const, so this list stays as built
    // and can be compared with the result afterwards.
    QList<ShootDay> days;
    // Maps a day's id to its letter. The id stays with a day while its scenes and position change,
    // so shape() can still name a day that was moved, and can tell a new day by its absence here.
    QHash<QUuid, QString> names;

    explicit Fixture(const QString &text)
    {
        // Counts the days from 1, so "A:1 2|U:3" gets "date 1" and "date 2". An empty text has no
        // parts and gives an empty schedule.
        qsizetype position = 0;
        for (const QString &part : text.split(u'|', Qt::SkipEmptyParts)) {
            const QString name = part.section(u':', 0, 0);
            ShootDay day;
            if (name == u"U")
                day.label = ShootDay::unscheduledLabel();
            else if (name != u"-")
                day.label = QStringLiteral("Day ") + name;
            day.date = QStringLiteral("date %1").arg(++position);
            // All that follows the colon, split at blanks: "A:4 2x" gives scene 4 and the deleted
            // scene 2. "A:" would give a day with no scenes.
            for (const QString &number : part.section(u':', 1).split(u' ', Qt::SkipEmptyParts))
                day.sceneRefs.append(number.endsWith(u'x') ? deletedScene(number.chopped(1).toInt())
                                                           : scene(number.toInt()));
            names.insert(day.id, name);
            days.append(day);
        }
    }

    // Searches by value, so the letter must be used only once in the fixture: with two days named
    // U it could return either. A letter that is not there gives a null id.
    [[nodiscard]] QUuid id(const char *name) const { return names.key(QString::fromUtf8(name)); }

    /// The result in the fixture's notation; a day not in the input is written "+" (and "+U"
    /// for a new bucket), with "!" when it carries a field a new day must not have.
    [[nodiscard]] QString shape(const QList<ShootDay> &result) const
    {
        QStringList parts;
        for (const ShootDay &day : result) {
            // An id the fixture did not make gives an empty name, which marks the day as new.
            QString name = names.value(day.id);
            if (name.isEmpty()) {
                name = day.isUnscheduledBucket() ? QStringLiteral("+U") : QStringLiteral("+");
                // A new day has to start bare. Only the bucket may have a label, since the label
                // is what makes it the bucket. A day split off with its source's date would show
                // as "+!" and fail the case.
                if ((day.label && !day.isUnscheduledBucket()) || day.date || day.callTime || day.address || day.notes)
                    name += u'!';
            }
            QStringList refs;
            // Cuts off the six characters of "SCENE ", so "SCENE 12" prints as "12" and a deleted
            // one as "12x".
            for (const SceneKey &ref : day.sceneRefs)
                refs.append(ref.heading.mid(6) + (ref.isOfDeletedScene() ? QStringLiteral("x") : QString()));
            // A day that was kept without scenes prints as "A:", which is how the cases tell it
            // from a day that was dropped.
            parts.append(name + u':' + refs.join(u' '));
        }
        return parts.join(u'|');
    }
};

using Operation = std::function<QList<ShootDay>(const Fixture &)>;

// One edit on one small schedule. The operation is given the fixture and not just the days,
// because day ids are made anew for each fixture and can only be found by letter once it exists.
struct EditCase
{
    const char *name;
    const char *days;
    Operation operation;
    const char *expected;   ///< "=" for the input returned unchanged
};

void expectEdits(const std::vector<EditCase> &cases)
{
    for (const EditCase &c : cases) {
        const Fixture fixture(QString::fromUtf8(c.days));
        const QList<ShootDay> result = c.operation(fixture);
        // Unchanged results are compared as whole days, because shape() shows neither label nor
        // date of a known day and would miss a change there. The QByteArray makes this a
        // comparison of text; two char pointers would be compared by address.
        if (QByteArray(c.expected) == "=")
            EXPECT_TRUE(result == fixture.days) << c.name << ": got " << fixture.shape(result).toStdString();
        else
            EXPECT_EQ(fixture.shape(result), QString::fromUtf8(c.expected)) << c.name;
    }
}

const QUuid &unknownDay()
{
    // Made once and then kept, so repeated calls give the same id. It is random, so it matches no
    // day of a fixture.
    static const QUuid id = QUuid::createUuid();
    return id;
}

/// The days with their dates taken off, as days with no details.
QList<ShootDay> withoutDates(QList<ShootDay> days)
{
    // Works on its own copy, so the fixture's days keep their dates. The label stays, which
    // matters to the cases that use this: a label alone does not count as a detail worth keeping
    // an empty day for.
    for (ShootDay &day : days)
        day.date.reset();
    return days;
}

} // namespace

TEST(ScheduleEditor, MovesScenes)
{
    using namespace ScheduleEditor;
    // The scene leaves the first day that holds it, with all its copies there, and goes once to
    // the end of the target. With "A:1 2 1|B:3", moving scene 1 to B gives "A:2|B:3 1". Later days
    // that list it too are not touched. A day emptied by a move is dropped even though it has a
    // date, unlike in removeScene(). When there is nothing to move or nowhere to put it, the scene
    // must not be lost, so the schedule comes back as it was.
    expectEdits({
        {"the only scene of a day empties and drops it", "A:1|B:2",
         [](const Fixture &f) { return moveScene(f.days, scene(1), f.id("B")); }, "B:2 1"},
        {"a target id not in the schedule", "A:1|B:2",
         [](const Fixture &f) { return moveScene(f.days, scene(1), unknownDay()); }, "="},
        {"a scene on no day", "A:1|B:2", [](const Fixture &f) { return moveScene(f.days, scene(9), f.id("B")); }, "="},
        {"the only scene onto its own day", "A:1|B:2",
         [](const Fixture &f) { return moveScene(f.days, scene(1), f.id("A")); }, "="},
        {"one of several onto its own day goes last", "A:1 2 3",
         [](const Fixture &f) { return moveScene(f.days, scene(1), f.id("A")); }, "A:2 3 1"},
        {"onto the bucket", "A:1 2|U:3", [](const Fixture &f) { return moveScene(f.days, scene(1), f.id("U")); },
         "A:2|U:3 1"},
        {"only the first day holding the scene gives it up", "A:1 2|B:1|C:3",
         [](const Fixture &f) { return moveScene(f.days, scene(1), f.id("C")); }, "A:2|B:1|C:3 1"},
        {"every copy on the first day goes", "A:1 2 1|B:3",
         [](const Fixture &f) { return moveScene(f.days, scene(1), f.id("B")); }, "A:2|B:3 1"},
    });
}

TEST(ScheduleEditor, UnschedulesScenes)
{
    using namespace ScheduleEditor;
    // The target is the first bucket, found by its label and not by its position. The scene is
    // taken off before the bucket is chosen: in "A:1|U:2|B:3" taking scene 2 empties the bucket,
    // which is dropped, so a new one is appended and the result ends in "+U:2" with a new id. If
    // the bucket has other scenes it stays, and the scene just moves to its end.
    expectEdits({
        {"without a bucket one is appended", "A:1 2|B:3",
         [](const Fixture &f) { return unscheduleScene(f.days, scene(1)); }, "A:2|B:3|+U:1"},
        {"into the first bucket wherever it stands", "A:1|U:2|B:3|U:4",
         [](const Fixture &f) { return unscheduleScene(f.days, scene(3)); }, "A:1|U:2 3|U:4"},
        {"a scene on no day", "A:1", [](const Fixture &f) { return unscheduleScene(f.days, scene(2)); }, "="},
        {"a bucket scene moves to the bucket's end", "A:1|U:2 3",
         [](const Fixture &f) { return unscheduleScene(f.days, scene(2)); }, "A:1|U:3 2"},
        {"the bucket's only scene gets a new bucket at the end", "A:1|U:2|B:3",
         [](const Fixture &f) { return unscheduleScene(f.days, scene(2)); }, "A:1|B:3|+U:2"},
    });
}

// A slot whose scene left the script could be moved from day to day but never taken off.
TEST(ScheduleEditor, RemovesASlot)
{
    using namespace ScheduleEditor;
    // Here the scene goes nowhere else, so an emptied day is judged by its details: with a date it
    // stays as "A:", since dropping it would lose what was planned for it, and without one it
    // goes. As with a move, only the first day that holds the scene is changed, so "A:1 2 1|B:1"
    // gives "A:2|B:1".
    expectEdits({
        {"one of several", "A:1 2|B:3", [](const Fixture &f) { return removeScene(f.days, scene(1)); }, "A:2|B:3"},
        {"from the bucket", "A:1|U:2 3", [](const Fixture &f) { return removeScene(f.days, scene(3)); }, "A:1|U:2"},
        {"every copy on the first day holding it, none elsewhere", "A:1 2 1|B:1",
         [](const Fixture &f) { return removeScene(f.days, scene(1)); }, "A:2|B:1"},
        {"a day left empty keeps its date", "A:1|B:2", [](const Fixture &f) { return removeScene(f.days, scene(1)); },
         "A:|B:2"},
        {"a day left empty with no details goes", "A:1|B:2",
         [](const Fixture &f) { return removeScene(withoutDates(f.days), scene(1)); }, "B:2"},
        {"a scene on no day", "A:1", [](const Fixture &f) { return removeScene(f.days, scene(2)); }, "="},
    });
}

// Regression: a deleted scene's records reattached to a scene left its slot on its day, marked
// deleted, while the scene it now belongs to waited unscheduled.
TEST(ScheduleEditor, AReattachedSceneTakesTheDeletedScenesSlot)
{
    using namespace ScheduleEditor;
    // The first slot of the deleted scene is filled in place, its other slots are removed, and the
    // scene leaves the bucket. In "A:2x|B:2x 4|U:1", A's slot becomes 1, B keeps only 4 and the
    // bucket is left empty, staying because of its date. A scene that already has a shooting day
    // keeps it, and the old slot just goes, so that it is not shot twice; being in the bucket does
    // not count as having a day. The first key must be of a deleted scene and the second of one in
    // the script, or nothing changes.
    expectEdits({
        {"an unscheduled scene takes the slot where it stands", "A:4 2x|B:3|U:1",
         [](const Fixture &f) { return reattachScene(f.days, deletedScene(2), scene(1)); }, "A:4 1|B:3|U:"},
        {"the bucket keeps its other scenes", "A:2x 4|U:1 5",
         [](const Fixture &f) { return reattachScene(f.days, deletedScene(2), scene(1)); }, "A:1 4|U:5"},
        {"a scene on no day takes the slot", "A:4 2x",
         [](const Fixture &f) { return reattachScene(f.days, deletedScene(2), scene(1)); }, "A:4 1"},
        {"a scene already on a day stays there", "A:4 2x|B:3",
         [](const Fixture &f) { return reattachScene(f.days, deletedScene(2), scene(3)); }, "A:4|B:3"},
        {"a slot in the bucket", "A:3|U:2x 1",
         [](const Fixture &f) { return reattachScene(f.days, deletedScene(2), scene(1)); }, "A:3|U:1"},
        {"every slot of the deleted scene goes", "A:2x|B:2x 4|U:1",
         [](const Fixture &f) { return reattachScene(f.days, deletedScene(2), scene(1)); }, "A:1|B:4|U:"},
        {"a day left empty keeps its date", "A:2x|B:3",
         [](const Fixture &f) { return reattachScene(f.days, deletedScene(2), scene(3)); }, "A:|B:3"},
        {"a day left empty with no details goes", "A:2x|B:3",
         [](const Fixture &f) { return reattachScene(withoutDates(f.days), deletedScene(2), scene(3)); }, "B:3"},
        {"other deleted scenes keep their slots", "A:5x 2x|U:1",
         [](const Fixture &f) { return reattachScene(f.days, deletedScene(2), scene(1)); }, "A:5x 1|U:"},
        {"no slot of the deleted scene", "A:4|U:1",
         [](const Fixture &f) { return reattachScene(f.days, deletedScene(2), scene(1)); }, "="},
        {"onto a deleted scene", "A:2x|U:5x",
         [](const Fixture &f) { return reattachScene(f.days, deletedScene(2), deletedScene(5)); }, "="},
        {"from a scene of the script", "A:2|U:1",
         [](const Fixture &f) { return reattachScene(f.days, scene(2), scene(1)); }, "="},
    });
}

TEST(ScheduleEditor, MovesScenesToNewDays)
{
    using namespace ScheduleEditor;
    // The new day goes right behind the one the scene came from: "A:1 2 3|B:4" gives "A:1
    // 3|+:2|B:4". If that would empty a shooting day the call is refused, because the result would
    // be the same day stripped of its date. Since all copies leave together, "B:2 2" counts as a
    // day with one scene. A bucket may be emptied and dropped; with no place left to follow, the
    // new day goes to the end.
    expectEdits({
        {"a scene on no day", "A:1", [](const Fixture &f) { return moveSceneToNewDay(f.days, scene(2)); }, "="},
        {"the new day follows a day that keeps scenes", "A:1 2 3|B:4",
         [](const Fixture &f) { return moveSceneToNewDay(f.days, scene(2)); }, "A:1 3|+:2|B:4"},
        {"a shooting day's only scene is refused, its details kept", "A:1|B:2|C:3",
         [](const Fixture &f) { return moveSceneToNewDay(f.days, scene(2)); }, "="},
        {"also when the scene is listed twice there", "A:1|B:2 2",
         [](const Fixture &f) { return moveSceneToNewDay(f.days, scene(2)); }, "="},
        {"an emptied bucket goes and the new day is last", "U:1|A:2",
         [](const Fixture &f) { return moveSceneToNewDay(f.days, scene(1)); }, "A:2|+:1"},
        {"from a bucket that keeps scenes the new day follows it", "A:1|U:2 3",
         [](const Fixture &f) { return moveSceneToNewDay(f.days, scene(2)); }, "A:1|U:3|+:2"},
    });
}

TEST(ScheduleEditor, ReordersDays)
{
    using namespace ScheduleEditor;
    // A day swaps places with its neighbour, and at either end of the schedule nothing happens.
    // The bucket cannot be moved itself, and no day may step behind it: "A:1|U:2" stays when A
    // should go later. The opposite swap is allowed, so "U:1|A:2" becomes "A:2|U:1" and a bucket
    // standing too early can still end up last.
    expectEdits({
        {"earlier", "A:1|B:2|C:3", [](const Fixture &f) { return moveDayEarlier(f.days, f.id("C")); }, "A:1|C:3|B:2"},
        {"later", "A:1|B:2|C:3", [](const Fixture &f) { return moveDayLater(f.days, f.id("A")); }, "B:2|A:1|C:3"},
        {"the first day earlier", "A:1|B:2", [](const Fixture &f) { return moveDayEarlier(f.days, f.id("A")); }, "="},
        {"the last day later", "A:1|B:2", [](const Fixture &f) { return moveDayLater(f.days, f.id("B")); }, "="},
        {"the bucket earlier", "A:1|U:2", [](const Fixture &f) { return moveDayEarlier(f.days, f.id("U")); }, "="},
        {"the bucket later", "U:1|A:2", [](const Fixture &f) { return moveDayLater(f.days, f.id("U")); }, "="},
        {"the day before the bucket later", "A:1|U:2", [](const Fixture &f) { return moveDayLater(f.days, f.id("A")); },
         "="},
        {"a day may pass the bucket going earlier", "U:1|A:2",
         [](const Fixture &f) { return moveDayEarlier(f.days, f.id("A")); }, "A:2|U:1"},
        {"an unknown day", "A:1|B:2", [](const Fixture &f) { return moveDayEarlier(f.days, unknownDay()); }, "="},
    });
}

TEST(ScheduleEditor, MergesAndSplitsDays)
{
    using namespace ScheduleEditor;
    // A merge keeps the target's id and position and appends the other day's scenes, whichever of
    // the two came first: merging A into C turns "A:1|B:2|C:3" into "B:2|C:3 1", not "C:1 3". A
    // split starts the new day with the given scene, so splitting at the first scene would leave
    // the old day empty and is refused. The bucket takes no part in either.
    expectEdits({
        {"a later day into an earlier one", "A:1 2|B:3|C:4 5",
         [](const Fixture &f) { return mergeDay(f.days, f.id("C"), f.id("A")); }, "A:1 2 4 5|B:3"},
        {"an earlier day into a later one", "A:1|B:2|C:3",
         [](const Fixture &f) { return mergeDay(f.days, f.id("A"), f.id("C")); }, "B:2|C:3 1"},
        {"into itself", "A:1|B:2", [](const Fixture &f) { return mergeDay(f.days, f.id("A"), f.id("A")); }, "="},
        {"from the bucket", "A:1|U:2", [](const Fixture &f) { return mergeDay(f.days, f.id("U"), f.id("A")); }, "="},
        {"into the bucket", "A:1|U:2", [](const Fixture &f) { return mergeDay(f.days, f.id("A"), f.id("U")); }, "="},
        {"an unknown target", "A:1|B:2", [](const Fixture &f) { return mergeDay(f.days, f.id("A"), unknownDay()); },
         "="},
        {"split a five-scene day at its third scene", "A:1 2 3 4 5|B:6",
         [](const Fixture &f) { return splitDay(f.days, f.id("A"), scene(3)); }, "A:1 2|+:3 4 5|B:6"},
        {"split at the first scene", "A:1 2", [](const Fixture &f) { return splitDay(f.days, f.id("A"), scene(1)); },
         "="},
        {"split at a scene of another day", "A:1 2|B:3",
         [](const Fixture &f) { return splitDay(f.days, f.id("A"), scene(3)); }, "="},
        {"split the bucket", "A:1|U:2 3", [](const Fixture &f) { return splitDay(f.days, f.id("U"), scene(3)); }, "="},
    });
}

TEST(ScheduleEditor, RenamesDays)
{
    const Fixture fixture("A:1|U:2");
    const QUuid a = fixture.id("A");
    struct Case
    {
        const char *name;
        std::optional<QString> label;
        // The label after the rename, where nullopt means that the day has none at all.
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"trimmed of blanks and line breaks", QStringLiteral("\n Night shoot \t"), QStringLiteral("Night shoot")},
        {"only blanks clear the label", QStringLiteral(" \n "), std::nullopt},
        {"absent clears the label", std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        const QList<ShootDay> result = ScheduleEditor::renameDay(fixture.days, a, c.label);
        // Checked first and fatally, since the lines below index both days.
        ASSERT_EQ(result.size(), 2) << c.name;
        EXPECT_EQ(result[0].label, c.expected) << c.name;
        // A rename may touch only the label of the one day: its date and id have to stay, and so
        // does the whole other day.
        EXPECT_EQ(result[0].date, fixture.days[0].date) << c.name;
        EXPECT_EQ(result[0].id, a) << c.name;
        EXPECT_EQ(result[1], fixture.days[1]) << c.name;
    }
    // The bucket is known by its label alone, so another name would turn it into a shooting day.
    EXPECT_EQ(ScheduleEditor::renameDay(fixture.days, fixture.id("U"), QStringLiteral("Day 9")), fixture.days);
    // A second bucket that could never be renamed again.
    EXPECT_EQ(ScheduleEditor::renameDay(fixture.days, a, QStringLiteral(" Unscheduled ")), fixture.days);
    EXPECT_EQ(ScheduleEditor::renameDay(fixture.days, unknownDay(), QStringLiteral("Day 9")), fixture.days);
}

namespace {

// Sets only what a scene key is drawn from, the heading and the number. The occurrence follows
// from the scene's place in the script.
SceneBreakdown breakdown(const QString &heading, std::optional<QString> number = std::nullopt)
{
    SceneBreakdown result;
    result.heading = heading;
    result.sceneNumber = std::move(number);
    return result;
}

/// Scenes 1 to n in script order, with the headings the fixture's refs use.
std::vector<SceneBreakdown> script(int count)
{
    // The headings are taken from scene(), so a fixture's "3" and the third scene here cannot
    // drift apart. A count of 0 gives an empty script.
    std::vector<SceneBreakdown> scenes;
    for (int n = 1; n <= count; ++n)
        scenes.push_back(breakdown(scene(n).heading));
    return scenes;
}

} // namespace

TEST(ScheduleEditor, CollectsMissingScenes)
{
    struct Case
    {
        const char *name;
        const char *days;
        // The length of the script: 3 means the scenes 1, 2 and 3.
        int scenes;
        // What hasMissingScenes() has to answer for the days before anything is added.
        bool missing;
        const char *expected;
    };
    // A scene is missing when no day lists it, and being in the bucket counts as listed. For "A:3
    // 1|U:4|B:6" and six scenes, 2 and 5 are missing and go behind 4, while the order 3 1 on day A
    // is left alone. The comparison runs one way only: in "A:7 1" with two scenes, 7 is not in the
    // script but keeps its slot.
    const Case cases[] = {
        {"every scene scheduled", "A:3 1|U:2", 3, false, "="},
        {"no scenes in the script", "A:1", 0, false, "="},
        {"missing scenes join the bucket in script order", "A:3 1|U:4|B:6", 6, true, "A:3 1|U:4 2 5|B:6"},
        {"without a bucket one is appended", "A:1", 3, true, "A:1|+U:2 3"},
        {"an empty schedule", "", 2, true, "+U:1 2"},
        {"refs of deleted scenes stay", "A:7 1", 2, true, "A:7 1|+U:2"},
    };
    for (const Case &c : cases) {
        const Fixture fixture(QString::fromUtf8(c.days));
        const std::vector<SceneBreakdown> scenes = script(c.scenes);
        // Question and edit get the same input, so they have to agree: true goes with a changed
        // schedule, false with an equal one.
        EXPECT_EQ(ScheduleEditor::hasMissingScenes(fixture.days, scenes), c.missing) << c.name;
        const QList<ShootDay> result = ScheduleEditor::addMissingScenes(fixture.days, scenes);
        if (QByteArray(c.expected) == "=")
            EXPECT_TRUE(result == fixture.days) << c.name << ": got " << fixture.shape(result).toStdString();
        else
            EXPECT_EQ(fixture.shape(result), QString::fromUtf8(c.expected)) << c.name;
    }
}

TEST(ScheduleEditor, RefreshRepointsEditedNumberedScenes)
{
    const QString n12 = QStringLiteral("12");
    const SceneKey before{QStringLiteral("SCENE 1"), std::nullopt, 0};
    const SceneKey after{QStringLiteral("SCENE 3"), std::nullopt, 0};
    // The same scene before and after its heading was edited. Number and occurrence are equal, and
    // these two are what a refresh can recognise it by.
    const SceneKey oldTwelve{QStringLiteral("INT. OLD - DAY"), n12, 0};
    const SceneKey newTwelve{QStringLiteral("INT. NEW - DAY"), n12, 0};

    struct Case
    {
        const char *name;
        // The refs before the refresh. Their order is compared too, so a repointed ref must stay
        // in its slot.
        QList<SceneKey> refs;
        std::vector<SceneBreakdown> script;
        QList<SceneKey> expected;
    };
    // The script after the edit: scene 12 stands in the middle under its new heading, between two
    // scenes without a number.
    const std::vector<SceneBreakdown> edited{breakdown(before.heading), breakdown(newTwelve.heading, n12),
                                             breakdown(after.heading)};
    // A ref that is no longer current is looked up by number and occurrence together. Old scene 12
    // with occurrence 1 finds nothing, since the script's only scene 12 has occurrence 0.
    // Occurrences are counted per heading, so "INT. FIRST - DAY" and "INT. SECOND - DAY", both
    // numbered 12, both have occurrence 0 and the later one is taken. A ref that finds no match is
    // kept as it is, so a deleted scene does not vanish from its day.
    const Case cases[] = {
        {"an edited heading keeps the scene's place", {before, oldTwelve, after}, edited, {before, newTwelve, after}},
        {"a current ref stays", {newTwelve, before}, edited, {newTwelve, before}},
        {"without its number the old ref stays",
         {before, oldTwelve},
         {breakdown(before.heading), breakdown(newTwelve.heading)},
         {before, oldTwelve}},
        {"the occurrence must match too",
         {SceneKey{oldTwelve.heading, n12, 1}},
         edited,
         {SceneKey{oldTwelve.heading, n12, 1}}},
        {"an unnumbered ref of a deleted scene stays", {SceneKey{QStringLiteral("GONE"), std::nullopt, 0}}, edited,
         {SceneKey{QStringLiteral("GONE"), std::nullopt, 0}}},
        {"the later of two scenes sharing number and occurrence wins",
         {oldTwelve},
         {breakdown(QStringLiteral("INT. FIRST - DAY"), n12), breakdown(QStringLiteral("INT. SECOND - DAY"), n12)},
         {SceneKey{QStringLiteral("INT. SECOND - DAY"), n12, 0}}},
        {"an empty number is a number of its own",
         {SceneKey{QStringLiteral("OLD"), QString(), 0}},
         {breakdown(QStringLiteral("NEW"), QString()), breakdown(QStringLiteral("OTHER"))},
         {SceneKey{QStringLiteral("NEW"), QString(), 0}}},
    };
    for (const Case &c : cases) {
        ShootDay day;
        day.label = QStringLiteral("Day 1");
        day.sceneRefs = c.refs;
        // The bucket gets the same refs as the shooting day, to show that a refresh treats both
        // alike.
        ShootDay bucket;
        bucket.label = ShootDay::unscheduledLabel();
        bucket.sceneRefs = c.refs;
        const QList<ShootDay> result = ScheduleEditor::refreshSceneRefs({day, bucket}, c.script);
        ASSERT_EQ(result.size(), 2) << c.name;
        for (qsizetype i = 0; i < 2; ++i) {
            EXPECT_EQ(result[i].sceneRefs, c.expected) << c.name;
            // A refresh changes refs only. The days themselves must keep their id, or whatever
            // refers to them would lose them.
            EXPECT_EQ(result[i].id, (i == 0 ? day : bucket).id) << c.name;
            EXPECT_EQ(result[i].label, (i == 0 ? day : bucket).label) << c.name;
        }
    }
}

TEST(ScheduleEditor, RefreshKeepsDuplicatesItCreates)
{
    const QString n4 = QStringLiteral("4");
    ShootDay day;
    // Only the second ref is current. The first has the same number and occurrence as the script's
    // one scene, so it is repointed to "NEW" and the two become equal. Both slots stay: a refresh
    // never changes how many a day has.
    day.sceneRefs = {SceneKey{QStringLiteral("OLD"), n4, 0}, SceneKey{QStringLiteral("NEW"), n4, 0}};
    const QList<ShootDay> result = ScheduleEditor::refreshSceneRefs({day}, {breakdown(QStringLiteral("NEW"), n4)});
    ASSERT_EQ(result.size(), 1);
    // The parentheses around the list are needed because the macro would otherwise split its
    // argument at the commas inside the braces.
    EXPECT_EQ(result[0].sceneRefs, (QList<SceneKey>{{QStringLiteral("NEW"), n4, 0}, {QStringLiteral("NEW"), n4, 0}}));
}
