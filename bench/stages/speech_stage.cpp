// Times what pressing Play does before the first word: speech units of the whole script, the
// sentence groups and the live chunks.
#include "bench_stage.h"

#include "core/fountain_parser.h"
#include "core/tts_mapper.h"
#include "speech/live_chunker.h"

namespace {

const tolvex::bench::Registration registration{{
    QStringLiteral("speech"),
    70,
    [](const QString &script) -> std::function<void()> {
        const auto parsed = tolvex::FountainParser::parse(script);
        return [parsed] {
            const auto characters = tolvex::TTSMapper::speakingCharacters(parsed);
            const auto units = tolvex::TTSMapper::utterances(parsed, characters, false);
            const auto voice = [](const tolvex::SpeechUnit::SpokenText &spoken) {
                return tolvex::Voice{QStringLiteral("kokoro"), spoken.character.value_or(QStringLiteral("narrator"))};
            };
            const auto chunks = tolvex::LiveChunker::chunks(tolvex::LiveChunker::mergeShortUtterances(units, 7), voice,
                                                            12, 16);
            (void)chunks;
        };
    },
}};

} // namespace
