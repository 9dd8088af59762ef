// Where a speech may be cut between pages: only after a sentence, the first run of ".", "?" or
// "!" after at least one character with the white space after it.
#pragma once

#include "core/fountain_inline_formatter.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace tolvex::pagination {

/// The end of the dialogue sentence that starts at `from`: the first run of ".", "?" or "!"
/// after at least one character, with the white space after it (what the pattern
/// "(.+?[.?!]+\s*)" matches, "." taking line breaks too). nullopt when no run follows, so text
/// after the last run forms no sentence.
[[nodiscard]] std::optional<qsizetype> sentenceEnd(QStringView text, qsizetype from);

/// A dialogue cut between two sentences, and where its tail starts in what it prints.
struct SentenceCut
{
    InlineSplit split;
    qsizetype printedOffset = 0;
};

/// The dialogue cut after the most sentences, counted from its start, whose printed lines fit
/// in `room`: the head prints those sentences and the tail the rest, each with the emphasis it
/// has in the whole. Nothing when not even the first sentence fits.
[[nodiscard]] std::optional<SentenceCut> sentencesThatFit(const QString &dialogue, int room);

} // namespace tolvex::pagination
