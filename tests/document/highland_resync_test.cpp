// Re-sync of a linked source: which overrides, schedule references and shot-list scenes still
// find their scene, that nothing is removed, and how one attempt on a real file turns out.
#include "document/highland_resync.h"

#include "core/highland_exporter.h"

#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

// The occurrence part of a key has no parameter here: a merge must count it from the position
// among scenes with the same heading and number.
SceneBreakdown scene(const QString &heading, std::optional<QString> number = std::nullopt)
{
    SceneBreakdown breakdown;
    breakdown.heading = heading;
    breakdown.sceneNumber = std::move(number);
    return breakdown;
}

// The occurrence counts from 0 among scenes that share heading and number, so the second of two
// unnumbered halls is key(hall, std::nullopt, 1).
SceneKey key(const QString &heading, std::optional<QString> number = std::nullopt, qint64 occurrence = 0)
{
    return {heading, std::move(number), occurrence};
}

BreakdownOverrideData castOverride(const QString &name)
{
    BreakdownOverrideData data;
    data.cast = QStringList{name};
    return data;
}

ShootDay day(const QList<SceneKey> &refs)
{
    ShootDay d;
    d.sceneRefs = refs;
    return d;
}

// A scene gets one default shot, so its entry is present and not an empty list. The shot's content
// plays no part in the merge tests, which look at the keys.
ShotList shotsFor(const QList<SceneKey> &keys)
{
    ShotList list;
    for (const SceneKey &k : keys)
        list.entriesByScene.insert(k, {Shot{}});
    return list;
}

// Used without a number, these headings make scene(kitchen) and key(kitchen) name the same scene:
// no number, occurrence 0.
const QString kitchen = QStringLiteral("INT. KITCHEN - DAY");
const QString garden = QStringLiteral("EXT. GARDEN - NIGHT");
const QString hall = QStringLiteral("INT. HALL - DAY");

} // namespace

TEST(HighlandReSync, EverythingStillFindsItsScene)
{
    // The garden has its number in the script, the override and the schedule alike, so matching is
    // covered for a key with a number as well as for one without.
    const std::vector<SceneBreakdown> scenes = {scene(kitchen), scene(garden, QStringLiteral("2"))};
    const BreakdownOverrides overrides = {{key(kitchen), castOverride("ANNA")},
                                          {key(garden, QStringLiteral("2")), castOverride("BEN")}};
    const Schedule schedule{{day({key(kitchen), key(garden, QStringLiteral("2"))})}};
    const auto result = HighlandReSync::merge(scenes, overrides, schedule, shotsFor({key(kitchen)}));
    EXPECT_FALSE(result.summary.hasIssues());
    EXPECT_EQ(result.summary.overridesReattached, 2);
    // This counts the scenes of the new script, not scenes that were added: both were known
    // before, and the count is still 2. Neither count makes hasIssues() true.
    EXPECT_EQ(result.summary.newSceneCount, 2);
    EXPECT_EQ(result.overrides, overrides);
    EXPECT_EQ(result.schedule, schedule);
}

TEST(HighlandReSync, ReportsWhatLostItsSceneAndKeepsIt)
{
    // The kitchen heading changed; the first of two unnumbered halls was deleted, so the former
    // second hall (occurrence 1) is gone and the former first (occurrence 0) matches what is left.
    const std::vector<SceneBreakdown> scenes = {scene(QStringLiteral("INT. KITCHEN - NIGHT")), scene(hall)};
    // The script yields two keys, the night kitchen and hall occurrence 0. ANNA's key has the old
    // heading and CARL's has occurrence 1, so both miss; BEN's matches, which gives one reattached
    // and two quarantined.
    const BreakdownOverrides overrides = {{key(kitchen), castOverride("ANNA")},
                                          {key(hall), castOverride("BEN")},
                                          {key(hall, std::nullopt, 1), castOverride("CARL")}};
    // Five references, of which one matches: hall occurrence 0. The lost hall stands on the first
    // and third day and the lost kitchen twice on the second, to show that a repeated loss is
    // reported once.
    const Schedule schedule{{day({key(hall, std::nullopt, 1), key(hall)}), day({key(kitchen), key(kitchen)}),
                             day({key(hall, std::nullopt, 1)})}};
    const ShotList shots = shotsFor({key(kitchen), key(hall), key(garden)});

    const auto result = HighlandReSync::merge(scenes, overrides, schedule, shots);
    EXPECT_EQ(result.summary.overridesReattached, 1);
    // The hall comes first although the kitchen was inserted first. An entry holds heading,
    // number, reason and data but no occurrence, so CARL's data is what tells the lost hall from
    // the one that matched.
    const QList<HighlandReSync::QuarantinedOverride> quarantined = {
        {hall, std::nullopt, HighlandReSync::QuarantineReason::sceneNotFound, castOverride("CARL")},
        {kitchen, std::nullopt, HighlandReSync::QuarantineReason::sceneNotFound, castOverride("ANNA")},
    };
    EXPECT_EQ(result.summary.quarantined, quarantined);
    // Four dropped references shrink to two keys. The keys are complete, occurrence included,
    // unlike the quarantine entries.
    EXPECT_EQ(result.summary.droppedScheduleRefs, QList<SceneKey>({key(hall, std::nullopt, 1), key(kitchen)}));
    // The keys went in as kitchen, hall, garden; the hall still matches, and the other two come
    // out in key order, not insertion order.
    EXPECT_EQ(result.summary.orphanedShotScenes, QList<SceneKey>({key(garden), key(kitchen)}));
    EXPECT_TRUE(result.summary.hasIssues());
    // The merge reports; it removes nothing.
    EXPECT_EQ(result.overrides, overrides);
    EXPECT_EQ(result.schedule, schedule);
}

TEST(HighlandReSync, EmptyScriptOrEmptyData)
{
    const BreakdownOverrides overrides = {{key(kitchen), castOverride("ANNA")}};
    const Schedule schedule{{day({key(garden)})}};
    // The vector type is spelled out because merge() also has an overload for the script text, and
    // a bare {} would fit both. With no scenes, each stored key misses and lands in its own list.
    const auto nothingLeft = HighlandReSync::merge(std::vector<SceneBreakdown>{}, overrides, schedule,
                                                   shotsFor({key(hall)}));
    EXPECT_EQ(nothingLeft.summary.newSceneCount, 0);
    EXPECT_EQ(nothingLeft.summary.quarantined.size(), 1);
    EXPECT_EQ(nothingLeft.summary.droppedScheduleRefs, QList<SceneKey>({key(garden)}));
    EXPECT_EQ(nothingLeft.summary.orphanedShotScenes, QList<SceneKey>({key(hall)}));

    const auto noData = HighlandReSync::merge(std::vector<SceneBreakdown>{scene(kitchen), scene(hall)}, {}, {}, {});
    // Comparing the whole summary with a default one that differs in newSceneCount alone also
    // proves that the other counts and lists stay untouched when there is no data.
    HighlandReSync::Summary expected;
    expected.newSceneCount = 2;
    EXPECT_EQ(noData.summary, expected);
    EXPECT_FALSE(noData.summary.hasIssues());
}

TEST(HighlandReSync, QuarantineFollowsSceneKeyOrder)
{
    // The expected order is heading first, then number with "no number" ahead of any number, then
    // occurrence. "EXT. A" number 1 occurrence 1 stands before number 2, so the number outranks
    // the occurrence.
    const SceneKey ordered[] = {
        key(QStringLiteral("EXT. A")), key(QStringLiteral("EXT. A"), QStringLiteral("1")),
        key(QStringLiteral("EXT. A"), QStringLiteral("1"), 1), key(QStringLiteral("EXT. A"), QStringLiteral("2")),
        key(QStringLiteral("EXT. B")), key(QStringLiteral("INT. A")),
    };
    BreakdownOverrides overrides;
    for (const SceneKey &k : ordered)   // the hash decides the map's own order
        overrides.insert(k, castOverride(k.heading));
    const QList<SceneKey> keys(std::begin(ordered), std::end(ordered));
    const auto result = HighlandReSync::merge(std::vector<SceneBreakdown>{}, overrides, {}, shotsFor(keys));
    // The sizes must agree before the loop, which uses one index for both: a longer result would
    // read past the end of the array.
    ASSERT_EQ(result.summary.quarantined.size(), std::size(ordered));
    for (qsizetype i = 0; i < result.summary.quarantined.size(); ++i) {
        EXPECT_EQ(result.summary.quarantined[i].heading, ordered[i].heading) << i;
        EXPECT_EQ(result.summary.quarantined[i].sceneNumber, ordered[i].sceneNumber) << i;
    }
    // The quarantine entries for number 1 look alike, as they carry no occurrence. The orphaned
    // shot scenes are full keys, so this comparison is the one that checks the order of
    // occurrences 0 and 1.
    EXPECT_EQ(result.summary.orphanedShotScenes, keys);
}

TEST(HighlandReSync, MergesAFountainText)
{
    // The parser gives hall occurrence 0, hall occurrence 1 and the road with number 7, the "#7#"
    // being taken out of its heading. Overrides A and B therefore match, while C asks for a third
    // hall and is quarantined.
    const QString text = QStringLiteral("INT. HALL - DAY\n\nOne.\n\nINT. HALL - DAY\n\nTwo.\n\nEXT. ROAD - DAY #7#\n\nThree.\n");
    const BreakdownOverrides overrides = {{key(hall, std::nullopt, 1), castOverride("A")},
                                          {key(QStringLiteral("EXT. ROAD - DAY"), QStringLiteral("7")), castOverride("B")},
                                          {key(hall, std::nullopt, 2), castOverride("C")}};
    const auto result = HighlandReSync::merge(text, overrides, {}, {});
    EXPECT_EQ(result.summary.newSceneCount, 3);
    EXPECT_EQ(result.summary.overridesReattached, 2);
    ASSERT_EQ(result.summary.quarantined.size(), 1);
    EXPECT_EQ(result.summary.quarantined.front().data, castOverride("C"));
}

TEST(HighlandResyncCoordinator, ResyncedComparesResourceNamesOnly)
{
    HighlandResyncCoordinator::Resynced a;
    a.scriptBody = QStringLiteral("INT. A");
    a.importedResources = {{QStringLiteral("highland"), FileNode::directory({{QStringLiteral("x"), FileNode::file("1")}})}};
    HighlandResyncCoordinator::Resynced b = a;
    // The name "highland" stays and the content of its file changes from "1" to "2". The two still
    // compare equal, so operator== cannot be used to find out whether imported files changed.
    b.importedResources = {{QStringLiteral("highland"), FileNode::directory({{QStringLiteral("x"), FileNode::file("2")}})}};
    EXPECT_EQ(a, b);
    // Here the resource name itself differs, and the results are no longer equal.
    b.importedResources = {{QStringLiteral("fdx"), FileNode::directory()}};
    EXPECT_FALSE(a == b);
}

namespace {

// GoogleTest builds a new fixture object for each test, so the tests get separate folders and may
// reuse a name such as "Pilot.highland".
class ResyncAttempt : public ::testing::Test
{
protected:
    // QSaveFile writes to a temporary file and puts it at the path on commit(), so without the
    // commit there would be no source to link. The checks are EXPECT because ASSERT cannot be used
    // in a function that returns a value.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QSaveFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        EXPECT_TRUE(file.commit());
        return path;
    }

    // lastBody stands for the script text as of the previous import; an attempt compares the
    // source's present text with it. It must be the body without the title page.
    SourceLink linkTo(const QString &path, const QString &format, const QString &lastBody)
    {
        const auto link = SourceLink::make(QUrl::fromLocalFile(path), format, lastBody);
        EXPECT_TRUE(link.has_value());
        // After a failed check the test goes on with an empty link instead of dereferencing an
        // empty optional.
        return link.value_or(SourceLink{});
    }

    // The last two arguments stay empty; the merge tests above cover the schedule and the shot
    // list.
    static HighlandResyncCoordinator::Outcome attempt(const std::optional<SourceLink> &link,
                                                      const BreakdownOverrides &overrides = {})
    {
        return HighlandResyncCoordinator::attempt(link, overrides, {}, {});
    }

    // Removes the folder and what was written into it when the fixture is destroyed.
    QTemporaryDir m_dir;
};

using Kind = HighlandResyncCoordinator::Outcome::Kind;

} // namespace

TEST_F(ResyncAttempt, NoLinkOrMissingSource)
{
    EXPECT_EQ(attempt(std::nullopt).kind, Kind::noLink);
    const QString path = write(QStringLiteral("Pilot.highland"), *HighlandExporter::exportText("INT. A - DAY\n", "Pilot"));
    SourceLink other = linkTo(path, SourceLink::highlandFormat(), {});
    // The file exists and the link was made properly, so the format alone leads to noLink: a
    // format that cannot be re-synced is treated like having no link.
    other.format = QStringLiteral("pdf");
    EXPECT_EQ(attempt(other).kind, Kind::noLink);

    // The link has to be made while the file is still there; the case is a source that disappears
    // after linking.
    const SourceLink link = linkTo(path, SourceLink::highlandFormat(), {});
    // If the removal failed, the attempt would find the file and the next check would mislead.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(attempt(link).kind, Kind::sourceMissing);
}

TEST_F(ResyncAttempt, BrokenSourceReportsTheImportersError)
{
    // The messages are compared in full, so rewording one in an importer means changing it here
    // too. Bytes that are no zip give the same message as an archive without a screenplay.
    const struct { const char *name; QString format; QByteArray bytes; const char *message; } cases[] = {
        {"Pilot.highland", SourceLink::highlandFormat(), "no longer a zip",
         "No screenplay (`text.fountain` or `text.md`) found inside the Highland file."},
        {"Pilot.fdx", SourceLink::fdxFormat(), "<!DOCTYPE x><FinalDraft/>", "Invalid Final Draft file structure."},
    };
    for (const auto &c : cases) {
        // The last body can stay null: the import fails before there is a new text to compare with
        // it.
        const SourceLink link = linkTo(write(QString::fromUtf8(c.name), c.bytes), c.format, {});
        const auto outcome = attempt(link);
        EXPECT_EQ(outcome.kind, Kind::importFailed) << c.name;
        EXPECT_EQ(outcome.errorMessage, QString::fromUtf8(c.message)) << c.name;
    }
}

TEST_F(ResyncAttempt, UnchangedOrResynced)
{
    // The script has a title page and the body below does not. The importer splits the two, and
    // the link is made from the body alone.
    const QByteArray script = "Title: Pilot\n\nINT. HALL - DAY\n\nShe waits.\n\nEXT. ROAD - DAY\n\nRain.\n";
    const QString path = write(QStringLiteral("Pilot.highland"), *HighlandExporter::exportText(script, "Pilot"));
    const QString body = QStringLiteral("INT. HALL - DAY\n\nShe waits.\n\nEXT. ROAD - DAY\n\nRain.\n");
    // The same body as last time ends the attempt as unchanged, even though the exported file also
    // holds a title page.
    EXPECT_EQ(attempt(linkTo(path, SourceLink::highlandFormat(), body)).kind, Kind::unchanged);

    const BreakdownOverrides overrides = {{key(hall), castOverride("ANNA")}, {key(kitchen), castOverride("BEN")}};
    // A last body that differs from the imported one is enough for a re-sync. The hall is in the
    // new script and the kitchen is not, hence one reattached and one quarantined override below.
    const auto outcome = attempt(linkTo(path, SourceLink::highlandFormat(), QStringLiteral("older text")), overrides);
    ASSERT_EQ(outcome.kind, Kind::resynced);
    // Checked apart from the kind, because the next line dereferences the optional.
    ASSERT_TRUE(outcome.resynced);
    const auto &resynced = *outcome.resynced;
    EXPECT_EQ(resynced.scriptBody, body);
    EXPECT_EQ(resynced.titlePage.title, QStringLiteral("Pilot"));
    // The hash covers the new body without its title page, as the hash behind a link does, so it
    // can serve as the link's next point of comparison.
    EXPECT_EQ(resynced.newContentHash, SourceLink::contentHash(body));
    // The overrides come back complete, BEN's lost one included; the summary is where the loss
    // shows.
    EXPECT_EQ(resynced.overrides, overrides);
    EXPECT_EQ(resynced.summary.newSceneCount, 2);
    EXPECT_EQ(resynced.summary.overridesReattached, 1);
    ASSERT_EQ(resynced.summary.quarantined.size(), 1);
    EXPECT_EQ(resynced.summary.quarantined.front().heading, kitchen);
    EXPECT_EQ(resynced.importedResources.count(QStringLiteral("highland")), 1u);
}

TEST_F(ResyncAttempt, ASourceReachedThroughASymbolicLinkIsReadThroughIt)
{
    // With no title page in the text, the imported body equals the exported text, so one string
    // serves for both.
    const QString body = QStringLiteral("INT. HALL - DAY\n\nShe waits.\n");
    const QString real = write(QStringLiteral("real.highland"), *HighlandExporter::exportText(body.toUtf8(), "Pilot"));
    const QString linked = m_dir.filePath(QStringLiteral("Pilot.highland"));
    // Creates the link at the second path, pointing to the first. The SourceLink is then made from
    // the link's path, not from the real file's.
    ASSERT_TRUE(QFile::link(real, linked));
    // Both outcomes depend on the script inside the archive, so they can come about only if the
    // real file's content was read: the same body gives unchanged, another gives resynced.
    EXPECT_EQ(attempt(linkTo(linked, SourceLink::highlandFormat(), body)).kind, Kind::unchanged);
    EXPECT_EQ(attempt(linkTo(linked, SourceLink::highlandFormat(), QStringLiteral("older"))).kind, Kind::resynced);
}
