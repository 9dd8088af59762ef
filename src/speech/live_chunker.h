// Reshapes the speech units of a reading into sentence groups, short pieces and single-voice
// chunks with the silence that precedes each.
#pragma once

#include "core/cast_profile.h"
#include "core/speech_unit.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace tolvex::LiveChunker {

/// One piece of live playback: text said in one voice after `leadingSilence` seconds.
struct Chunk
{
    QString text;
    Voice voice;
    double leadingSilence = 0;

    friend bool operator==(const Chunk &, const Chunk &) = default;
};

using VoiceFunction = std::function<Voice(const SpeechUnit::SpokenText &)>;

/// Lower-case words after which a period does not end a sentence ("mr", "dr" ...).
[[nodiscard]] const QSet<QString> &nonTerminalAbbreviations();

/// Breaks each spoken unit of several sentences into sentence groups separated by `sentence`
/// pauses; a group closes only between two sentences of at least `minWords` words.
[[nodiscard]] std::vector<SpeechUnit> mergeShortUtterances(const std::vector<SpeechUnit> &units, int minWords);
/// Breaks each spoken unit longer than `maxWords` words into pieces, without pauses between.
[[nodiscard]] std::vector<SpeechUnit> splitLongUtterances(const std::vector<SpeechUnit> &units, int maxWords);
/// Gathers units into chunks of one voice; pauses and gaps close a chunk and become the next
/// chunk's leading silence, and a chunk takes no more once it holds `wordTarget` words.
[[nodiscard]] std::vector<Chunk> chunks(const std::vector<SpeechUnit> &units, const VoiceFunction &voiceFor,
                                        int wordTarget, int maxWords);

/// The sentences of a text; the text alone when it has none.
[[nodiscard]] QStringList sentences(const QString &text);
/// Pieces of at most `maxWords` words, cut at sentence ends where possible.
[[nodiscard]] QStringList splitText(const QString &text, int maxWords);
/// Consecutive groups of `maxWords` words; the text alone when `maxWords` is not positive.
[[nodiscard]] QStringList splitByWords(const QString &text, int maxWords);
/// Words separated by single spaces, empty pieces ignored.
[[nodiscard]] int wordCount(const QString &text);

} // namespace tolvex::LiveChunker
