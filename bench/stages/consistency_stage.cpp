// Times a consistency checkup of the whole script: one pagination plus the five checks, against
// a cast and a schedule shaped like a document's after the script has moved on a little.
#include "bench_stage.h"

#include "core/fountain_parser.h"
#include "core/tts_mapper.h"
#include "production/breakdown_engine.h"
#include "scriptci/consistency_engine.h"

namespace {

const tolvex::bench::Registration registration{{
    QStringLiteral("consistency"),
    55,
    [](const QString &script) -> std::function<void()> {
        const auto parsed = tolvex::FountainParser::parse(script);
        tolvex::CastProfiles profiles;
        int n = 0;
        for (const QString &name : tolvex::TTSMapper::characterNamesFromCues(parsed)) {
            // Every other speaker has a profile, so both cast findings have work to do.
            if (n++ % 2 == 0)
                profiles.insert(name, tolvex::CastProfile());
        }
        tolvex::Schedule schedule;
        tolvex::ShootDay day;
        const auto keys = tolvex::SceneKey::keysForScenes(tolvex::BreakdownEngine::build(parsed));
        day.sceneRefs = keys.mid(0, keys.size() / 2);
        schedule.days << day;
        return [parsed, profiles, schedule] {
            const auto report = tolvex::ConsistencyEngine::analyze(parsed, profiles, schedule);
            (void)report;
        };
    },
}};

} // namespace
