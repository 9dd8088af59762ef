// The words of a script line a spelling check reads: runs of letters, with the apostrophes inside
// them, and nothing that is part of a number, an address or a file path.
#pragma once

#include <QStringView>

#include <vector>

namespace tolvex {

/// A word's place in its line, in UTF-16 code units.
struct WordSpan
{
    qsizetype start = 0;
    qsizetype length = 0;

    [[nodiscard]] qsizetype end() const { return start + length; }
    friend bool operator==(const WordSpan &, const WordSpan &) = default;
};

namespace SpellingWords {

/// The words of `line`, left to right. A hyphen or any other punctuation ends a word, so the
/// parts of "well-known" are words of their own; an apostrophe between letters does not
/// ("don't", "O’Brien"). Left out: single letters, words holding a digit ("3rd", "B12"), and
/// words joined to others by "@", "/", "\" or a full stop between letters (addresses, paths),
/// and runs holding letters of a script written without spaces between words (Chinese,
/// Japanese, Thai…), where no single word can be told apart.
[[nodiscard]] std::vector<WordSpan> words(QStringView line);

/// Whether the word at `span` of `line` begins a sentence: nothing but spaces, quotes, brackets
/// and emphasis markers stand between it and the start of the line or a ".", "!", "?", "…" or ":".
[[nodiscard]] bool beginsSentence(QStringView line, const WordSpan &span);

} // namespace SpellingWords

} // namespace tolvex
