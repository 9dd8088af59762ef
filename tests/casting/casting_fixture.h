// A small cast shared by the casting export tests: a lead with an alias sharing a scene, a
// supporting role, a guest whose name holds a comma and an unassigned lower-case name.
#pragma once

#include "core/cast_breakdown_row.h"
#include "core/title_page_info.h"

#include "test_data_files.h"

#include <QString>

#include <vector>

namespace tolvex::testing {

inline CastBreakdownRow::Scene scene(const QString &heading, qint64 eighths, std::optional<QString> number = {})
{
    return {heading, std::move(number), eighths};
}

inline CastBreakdownRow castRow(const QString &name, CastingTier tier, std::vector<CastBreakdownRow::Scene> scenes)
{
    CastBreakdownRow row;
    row.name = name;
    row.tier = tier;
    for (const auto &s : scenes)
        row.pageEighths += s.eighths;
    row.sceneCount = qint64(scenes.size());
    row.scenes = std::move(scenes);
    return row;
}

/// Rows in the window's order (cue count descending).
inline std::vector<CastBreakdownRow> fixtureRows()
{
    CastBreakdownRow jane = castRow("JANE", CastingTier::lead,
                                    {scene("INT. OFFICE - DAY", 12, "1"), scene("EXT. ROAD - NIGHT", 7, "2"),
                                     scene("INT. BAR - NIGHT", 4, "4")});
    jane.ageMin = "30";
    jane.ageMax = "40";
    jane.gender = GenderOption::female;
    jane.ethnicity = "Any";
    jane.physical = "Tall";
    jane.characterDescription = "A \"fierce\" detective, tired";
    jane.speaks = "French";
    jane.castingNotes = "Needs stunt work";
    jane.unionStatus = "SAG-AFTRA";
    jane.performer = "Ann Actor";
    jane.payingRole = PayingRole::paid;
    jane.cohort = "The Family";

    CastBreakdownRow bob = castRow("BOB", CastingTier::supporting,
                                   {scene("INT. OFFICE - DAY", 12, "1"), scene("INT. BAR - NIGHT", 4, "4")});
    bob.ageMax = "50";
    bob.gender = GenderOption::male;
    bob.characterDescription = "Jane's partner";

    CastBreakdownRow janie = castRow("YOUNG JANE", CastingTier::unassigned,
                                     {scene("EXT. ROAD - NIGHT", 7, "2"), scene("EXT. SCHOOL - DAY", 9, "3")});
    janie.aliasOf = "JANE";
    janie.characterDescription = "Jane at ten";
    janie.castingNotes = "Child actor";

    CastBreakdownRow smith = castRow("SMITH, JR.", CastingTier::guest, {scene("INT. BAR - NIGHT", 4, "4")});
    smith.ethnicity = "  ";

    CastBreakdownRow adam = castRow("adam", CastingTier::unassigned, {scene("INT. OFFICE - DAY", 12, "1")});
    adam.characterDescription = "Quiet\n  man";
    adam.unionStatus = "Non-union";

    return {jane, bob, janie, smith, adam};
}

inline TitlePageInfo fixtureTitlePage()
{
    TitlePageInfo page;
    page.title = "**Night** Shift";
    page.author = "Sam Writer";
    return page;
}

/// The expected text kept under tests/data/casting, handed the actual text for review or update.
inline QString golden(const QString &name, const QString &actual)
{
    testsupport::recordGoldenCandidate(QStringLiteral("casting"), name, actual.toUtf8());
    return testsupport::goldenText(QStringLiteral("casting"), name);
}

} // namespace tolvex::testing
