// When a line reads as a section heading: "#"s, then a space and its title, or a title typed
// right after the marks ("#Book One"), but never a hashtag in a sentence.
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace tolvex::line_shapes {

/// The line opens with "#"s followed by white space ("# Act One", "## "), two or more "#"s
/// followed by anything ("##How to Begin", "###Notes": a hashtag has one), or one "#" followed at
/// once by a word alone or by words opening with a letter not in lower case, on a line that does
/// not read as a sentence ("#Prologue", "#act", "#Book One", "#Acte 1"). A hashtag opening a
/// sentence ("#MeToo signs fill the square.", "#Halloween lights cover the porch", which runs on
/// in lower case without its full stop), a number ("#1", "#5 bus pulls up."), words in lower
/// case ("#act 1") and the marks alone ("###") stay text. A line read alone: under a line of
/// action, one mark glued to its word stays in the paragraph (breaksActionParagraph).
[[nodiscard]] bool readsAsSection(QStringView line);

/// The line, trimmed, ends as a sentence does: in ".", "!", "?" or an ellipsis, in either width.
[[nodiscard]] bool readsAsSentence(QStringView line);

/// A section's depth (how many "#"s open it) and its title.
struct SectionReading
{
    int level = 0;
    QString title;
};

/// The depth and title of a line that reads as a section (readsAsSection): the title follows
/// the one space or tab after the marks, or the marks themselves when the title is glued to
/// them. nullopt when the title would span a line break.
[[nodiscard]] std::optional<SectionReading> readSection(QStringView line);

} // namespace tolvex::line_shapes
