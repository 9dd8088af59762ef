// Times the three register detectors that run each time a register sheet opens.
#include "bench_stage.h"

#include "core/fountain_parser.h"
#include "production/background_detector.h"
#include "production/music_cue_detector.h"
#include "production/production_flag_detector.h"

namespace {

// The outer function parses the script and hands back a closure that holds the result. Each call
// of that closure runs the background, music cue and flag detectors in turn over the same parse,
// so parsing stays out of the repeated work.
const tolvex::bench::Registration registration{{
    QStringLiteral("registers"),
    42,
    [](const QString &script) -> std::function<void()> {
        const auto parsed = tolvex::FountainParser::parse(script);
        return [parsed] {
            const auto background = tolvex::BackgroundDetector::detect(parsed);
            const auto music = tolvex::MusicCueDetector::detect(parsed);
            const auto flags = tolvex::ProductionFlagDetector::detect(parsed);
            (void)background;
            (void)music;
            (void)flags;
        };
    },
}};

} // namespace
