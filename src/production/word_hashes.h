// The hashes scene likeness is counted in: of single words, of pairs of neighbouring words, and of
// a scene's first word paired with its start. Review copies carry them, so they are the same in
// every run and on every machine.
#pragma once

#include <QChar>
#include <QStringView>
#include <QtGlobal>

namespace tolvex::SceneLikeness::WordHashes {

inline constexpr quint64 fnvOffset = 14695981039346656037ull;
inline constexpr quint64 fnvPrime = 1099511628211ull;
/// Stands for the start of the scene, before its first word.
inline constexpr quint64 sceneStart = 0x5ce9e57a27ull;
/// Sets the hashes of single words apart from those of pairs.
inline constexpr quint64 singleWord = 0x51d6e3a7f0c4b2d9ull;

/// A full-avalanche mix, so that the smallest hashes are an even sample of the pairs.
[[nodiscard]] inline quint64 mixed(quint64 x)
{
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebull;
    x ^= x >> 31;
    return x;
}

/// The running hash of a word, `word` so far, with the letter or digit `c` added: case folded.
[[nodiscard]] inline quint64 withLetter(quint64 word, QChar c)
{
    return (word ^ c.toCaseFolded().unicode()) * fnvPrime;
}

/// The hash a text keeps of the word whose running hash is `word`, standing on its own.
[[nodiscard]] inline quint32 ofWord(quint64 word)
{
    return quint32(mixed(word ^ singleWord) >> 32);
}

/// The hash a text keeps of `word` following `previous` (or sceneStart).
[[nodiscard]] inline quint32 ofPair(quint64 previous, quint64 word)
{
    return quint32(mixed(previous * 0x9e3779b97f4a7c15ull ^ word) >> 32);
}

/// Calls `visit(word)` with the running hash of each word of `text`: runs of letters and digits.
template <typename Visit>
void forEachWord(QStringView text, Visit &&visit)
{
    quint64 word = fnvOffset;
    bool inWord = false;
    for (const QChar c : text) {
        if (c.isLetterOrNumber()) {
            word = withLetter(inWord ? word : fnvOffset, c);
            inWord = true;
        } else if (inWord) {
            visit(word);
            inWord = false;
        }
    }
    if (inWord)
        visit(word);
}

} // namespace tolvex::SceneLikeness::WordHashes
