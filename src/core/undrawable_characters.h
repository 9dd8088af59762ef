// Characters no installed font can draw: found before printing so that the writer is told by
// name instead of finding an empty box on paper.
#pragma once

#include <QFont>
#include <QString>
#include <QStringView>

#include <vector>

namespace tolvex {

/// One character of a text that would print as the missing-glyph box.
struct UndrawableCharacter
{
    char32_t codePoint = 0;
    qsizetype count = 0;          ///< how often the text holds it
    qsizetype firstOffset = 0;    ///< code-unit offset of its first occurrence

    /// "U+AC00 HANGUL SYLLABLE GA"; characters without a Unicode name are described by their
    /// kind ("U+E000 PRIVATE USE CHARACTER", "U+50000 UNASSIGNED CHARACTER").
    [[nodiscard]] QString name() const;

    friend bool operator==(const UndrawableCharacter &, const UndrawableCharacter &) = default;
};

namespace UndrawableCharacters {

/// Whether `font`, or one of the installed fonts the font system stands in for it, draws the
/// character with a glyph of its own. Blanks, controls and invisible format characters draw
/// nothing and count as drawable. Without a graphical application to ask, every character counts
/// as drawable. Answers are remembered for the life of the process.
[[nodiscard]] bool isDrawable(char32_t codePoint, const QFont &font);

/// The distinct characters of `text` that no installed font draws, in order of first occurrence.
[[nodiscard]] std::vector<UndrawableCharacter> find(QStringView text, const QFont &font);

/// The names of `characters` joined by ", ", at most `limit` of them, then "and N more".
[[nodiscard]] QString listed(const std::vector<UndrawableCharacter> &characters, int limit = 5);

} // namespace UndrawableCharacters

} // namespace tolvex
