// A small script with a schedule, profiles, cast rows and shots, shared by the tests of the
// schedule paperwork (master schedule, call sheets, day out of days).
#pragma once

#include "core/cast_breakdown_row.h"
#include "core/cast_profile.h"
#include "core/fountain_parser.h"
#include "production/breakdown_engine.h"
#include "production/page_eighths.h"
#include "production/scene_breakdown.h"
#include "production/scene_key.h"
#include "production/schedule.h"
#include "production/shot_list.h"

#include "golden_files.h"

#include <QFile>
#include <QUuid>

#include <algorithm>
#include <vector>

namespace paperwork {

using tolvex::testing::dataPath;
using tolvex::testing::readData;
using tolvex::testing::writeForReview;

// Turns one script file into the linked data the paperwork tests read. fixture() parses the
// script, derives breakdowns and then scene keys, and uses those keys to place scenes on shoot
// days and to attach shots. Profiles must be filled before castRowsFor runs, as each row copies
// its tier, alias and performer from them. Ids are built from small numbers rather than generated,
// so they are the same on every run.
inline tolvex::Shot shot(const QString &number)
{
    tolvex::Shot s;
    // Pads to two digits, so 3 ends in 03. The number must be plain digits up to 99 to fill the id
    // exactly.
    s.id = QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-0000000000%1}").arg(number.toInt(), 2, 10, QChar(u'0')));
    s.number = number;
    return s;
}

/// Cast rows as the document window builds them: one per speaking character, in order of first
/// appearance, each scene measured from its own heading.
inline std::vector<tolvex::CastBreakdownRow> castRowsFor(const std::vector<tolvex::SceneBreakdown> &breakdowns,
                                                         const tolvex::CastProfiles &profiles,
                                                         const tolvex::ParsedFountain &parsed)
{
    using namespace tolvex;
    const QList<SceneKey> keys = SceneKey::keysForScenes(breakdowns);
    const PageEighthsCalculator lengths(parsed);
    std::vector<CastBreakdownRow> rows;
    for (size_t i = 0; i < breakdowns.size(); ++i) {
        for (const QString &name : breakdowns[i].cast) {
            // Names match exactly, case included, and an alias is not resolved: a speaking ROBERT
            // gets a row of his own with aliasOf set to BOB.
            auto row = std::find_if(rows.begin(), rows.end(), [&](const CastBreakdownRow &r) { return r.name == name; });
            if (row == rows.end()) {
                const CastProfile profile = profiles.value(name);
                CastBreakdownRow fresh;
                fresh.name = name;
                fresh.tier = profile.tier;
                fresh.aliasOf = profile.aliasOf;
                fresh.performer = profile.performer;
                rows.push_back(fresh);
                // push_back can move the rows in memory, which invalidates the iterator, so it is
                // taken again from the end.
                row = rows.end() - 1;
            }
            // Keys and breakdowns share an index. A key that finds no heading counts one eighth,
            // the least a scene can measure.
            const qint64 eighths = lengths.eighthsFor(keys[qsizetype(i)]).value_or(1);
            row->scenes.push_back({breakdowns[i].heading, breakdowns[i].sceneNumber, eighths});
            row->sceneCount += 1;
            row->pageEighths += eighths;
        }
    }
    return rows;
}

struct Fixture
{
    tolvex::ParsedFountain parsed;
    std::vector<tolvex::SceneBreakdown> breakdowns;
    QList<tolvex::SceneKey> keys;
    tolvex::CastProfiles profiles;
    std::vector<tolvex::CastBreakdownRow> castRows;
    QList<tolvex::ShootDay> days;
    tolvex::ShotList shots;
};

// Takes one digit, as the text leaves room for just that; the leading 1 keeps day ids apart from
// shot ids.
inline QUuid dayId(int n)
{
    return QUuid::fromString(QStringLiteral("{10000000-0000-0000-0000-00000000000%1}").arg(n));
}

/// Scenes: 0 INT. DINER #1#, 1 EXT. PARKING LOT #2#, 2 INT. DINER #1# again (longer),
/// 3 INT. DINER KITCHEN (no number), 4 EXT. ROOFTOP, CITY #5#. ROBERT is an alias of BOB.
/// Days: "Diner nights" (0, 2), "Unscheduled" (4), an unlabelled day (1, 3), "  Pickups  " (empty).
inline Fixture fixture()
{
    using namespace tolvex;
    Fixture f;
    f.parsed = FountainParser::parse(QString::fromUtf8(readData(QStringLiteral("schedule_fixture.fountain"))));
    f.breakdowns = BreakdownEngine::build(f.parsed);
    f.keys = SceneKey::keysForScenes(f.breakdowns);
    // The days and shots below index keys 0 to 4, so a script with another scene count returns
    // early with no profiles, cast rows, days or shots.
    if (f.keys.size() != 5)
        return f;

    CastProfile anna;
    anna.tier = CastingTier::lead;
    anna.performer = QStringLiteral("Jo Park, Jr.");
    CastProfile bob;
    bob.tier = CastingTier::supporting;
    bob.performer = QStringLiteral("Sam \"Bo\" Lee");
    CastProfile robert;
    robert.aliasOf = QStringLiteral("BOB");
    CastProfile carl;
    carl.tier = CastingTier::dayPlayer;
    f.profiles = {{QStringLiteral("ANNA"), anna}, {QStringLiteral("BOB"), bob}, {QStringLiteral("ROBERT"), robert},
                  {QStringLiteral("Carl"), carl}};
    f.castRows = castRowsFor(f.breakdowns, f.profiles, f.parsed);

    ShootDay nights;
    nights.id = dayId(1);
    nights.label = QStringLiteral("Diner nights");
    // Both visits share a heading and number, so it is the occurrence in the key that tells them
    // apart.
    nights.sceneRefs = {f.keys[0], f.keys[2]};
    nights.date = QStringLiteral("Mon 3 June");
    nights.callTime = QStringLiteral("18:00");
    nights.address = QStringLiteral("12 Elm St, Springfield");
    nights.notes = QStringLiteral("Bring rain gear.\nNight shoot: quiet on set.");
    ShootDay bucket;
    bucket.id = dayId(2);
    bucket.label = ShootDay::unscheduledLabel();
    bucket.sceneRefs = {f.keys[4]};
    ShootDay unlabelled;
    unlabelled.id = dayId(3);
    unlabelled.sceneRefs = {f.keys[1], f.keys[3]};
    unlabelled.callTime = QStringLiteral(" \t");
    unlabelled.date = QStringLiteral("  ");
    ShootDay pickups;
    pickups.id = dayId(4);
    pickups.label = QStringLiteral("  Pickups  ");
    f.days = {nights, bucket, unlabelled, pickups};

    // setShots returns the changed list, so each result is assigned back. Numbers run on across
    // scenes, 1 and 2, then 3 to 5, then 6, which keeps the shot ids distinct.
    f.shots = f.shots.setShots(f.keys[0], {shot(QStringLiteral("1")), shot(QStringLiteral("2"))});
    f.shots = f.shots.setShots(f.keys[2], {shot(QStringLiteral("3")), shot(QStringLiteral("4")), shot(QStringLiteral("5"))});
    f.shots = f.shots.setShots(f.keys[1], {shot(QStringLiteral("6"))});
    return f;
}

} // namespace paperwork
