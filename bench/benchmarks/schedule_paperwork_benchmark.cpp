// Schedule paperwork on a 300-page script: cast rows, master schedule with its Markdown and CSV,
// call sheets and the day-out-of-days CSV, as one export runs them (budget: 100 ms).
#include "casting/cast_breakdown_row_builder.h"
#include "core/fountain_inline_formatter.h"
#include "core/fountain_parser.h"
#include "production/breakdown_engine.h"
#include "production/call_sheet.h"
#include "production/call_sheet_exporter.h"
#include "production/dod_grid.h"
#include "production/master_schedule.h"
#include "production/master_schedule_exporter.h"

#include "gui_application.h"

#include <QFile>

#include <benchmark/benchmark.h>

namespace {

using tolvex::bench::ensureGuiApplication;

// What the timed loop reads, built once before it. `profiles` is never filled, so the builders run
// with default cast profiles.
struct Inputs
{
    tolvex::ParsedFountain parsed;
    std::vector<tolvex::SceneBreakdown> breakdowns;
    std::vector<std::pair<QString, qint64>> characters;
    tolvex::CharacterSceneIndex characterScenes;
    tolvex::CastProfiles profiles;
    QList<tolvex::ShootDay> days;
    tolvex::ShotList shots;
};

/// Five scenes a day, every tenth scene left on the Unscheduled day, shots for every other scene.
Inputs inputs(const QString &script)
{
    using namespace tolvex;
    Inputs in;
    in.parsed = FountainParser::parse(script);
    in.breakdowns = BreakdownEngine::build(in.parsed);
    const QList<SceneKey> keys = SceneKey::keysForScenes(in.breakdowns);
    for (size_t i = 0; i < in.breakdowns.size(); ++i) {
        for (const QString &name : in.breakdowns[i].cast) {
            // Must be asked before the operator[] below inserts the name; this way each name
            // enters `characters` once, in order of first appearance.
            if (!in.characterScenes.contains(name))
                in.characters.push_back({name, 0});
            in.characterScenes[name].push_back({qsizetype(i), in.breakdowns[i].sceneNumber, in.breakdowns[i].heading});
        }
    }
    // Kept apart until the loop is over, so that `days.last()` is always the shooting day being
    // filled.
    ShootDay bucket;
    bucket.label = ShootDay::unscheduledLabel();
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // Indices 9, 19, 29 and so on go to the bucket without using up a place in a day: the
        // first day gets scenes 0 to 4, the second 5 to 8 and 10, the third 11 to 15.
        if (i % 10 == 9) {
            bucket.sceneRefs << keys[i];
            continue;
        }
        // The empty test comes first because last() needs an element. Growing the list by one adds
        // a default day.
        if (in.days.isEmpty() || in.days.last().sceneRefs.size() == 5)
            in.days.resize(in.days.size() + 1);
        in.days.last().sceneRefs << keys[i];
        // Bucket indices are all odd, so every even scene reaches this line and gets its two
        // default shots.
        if (i % 2 == 0)
            in.shots = in.shots.setShots(keys[i], {Shot(), Shot()});
    }
    // Added even when it holds no scene, so the list is never empty and the bucket is always last.
    in.days << bucket;
    return in;
}

void schedulePaperworkOfLongScript(benchmark::State &state)
{
    using namespace tolvex;
    ensureGuiApplication();
    QFile file(QStringLiteral(TOLVEX_CORPUS_DIR "/long-300.fountain"));
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("long-300.fountain is missing");
        return;
    }
    // Reading, parsing and the breakdown happen here, outside the timing.
    const Inputs in = inputs(QString::fromUtf8(file.readAll()));
    state.counters["scenes"] = double(in.breakdowns.size());
    // Counts the bucket too: 20 scenes put 18 on four shooting days, which gives 5.
    state.counters["days"] = double(in.days.size());
    for (auto _ : state) {
        // The rows feed both the master schedule and the day-out-of-days grid, so they are built
        // once per run, as the schedule is for its Markdown, its CSV and the call sheets.
        const auto rows = CastBreakdownRowBuilder::rows(in.characters, in.profiles, in.characterScenes, in.parsed);
        const MasterSchedule schedule = MasterScheduleBuilder::build(in.days, in.breakdowns, rows, in.shots, in.parsed);
        const QString markdown = MasterScheduleExporter::markdown(schedule.days, schedule.unscheduled, in.parsed.titlePage);
        const QString csv = MasterScheduleExporter::csv(schedule.days, schedule.unscheduled);
        const CallSheet sheet = CallSheetBuilder::build(schedule.days, in.days, in.profiles, DocumentSettings(),
                                                        FountainInlineFormatter::plainText(in.parsed.titlePage.title));
        const QString callSheets = CallSheetExporter::markdown(sheet);
        const QString dod = DODExporter::csv(DODGridBuilder::build(rows, in.days));
        // Summing the sizes makes each output count as used, so the compiler cannot drop the work
        // behind it.
        benchmark::DoNotOptimize(markdown.size() + csv.size() + callSheets.size() + dod.size());
    }
}
BENCHMARK(schedulePaperworkOfLongScript)->Unit(benchmark::kMillisecond);

} // namespace
