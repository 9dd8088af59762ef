// When a line reads as a section heading: "#"s, then a space and its title, or the title of a
// part typed right after the marks ("#Acte 1"), but never a hashtag.
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace tolvex::line_shapes {

/// The line opens with "#"s followed by white space ("# Act One", "## "), two or more "#"s
/// followed by anything ("##How to Begin", "###Notes": a hashtag has one), or one "#" followed
/// at once by the title of a part (isGluedSectionTitle) or a word alone on the line
/// (isGluedSectionWord). "#1", "#5 bus pulls up." and a hashtag opening a sentence
/// ("#MeToo signs fill the square.") stay text, and so do the marks alone ("###").
[[nodiscard]] bool readsAsSection(QStringView line);

/// Whether the "#"s that open the line are followed at once by one word alone on it, opening
/// with a letter ("#Prologue", "#Epilogue  "): a heading the writer typed without its space,
/// where a hashtag stands in a sentence.
[[nodiscard]] bool isGluedSectionWord(QStringView line, qsizetype marks);

/// Whether the `marks` "#"s that open the line are followed at once by the title of a part of
/// the script: a word opening with a capital and the part's number, in figures or Roman
/// numerals, alone or before a title set off by a colon or a dash ("#Acte 1", "#ACT II: The
/// Storm"). A hashtag opening a sentence ("#TeamEdward shirts fill the hall.", "#MeToo is
/// sprayed on the wall.") and a word alone ("#Act") stay the script's text.
[[nodiscard]] bool isGluedSectionTitle(QStringView line, qsizetype marks);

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
