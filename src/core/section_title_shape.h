// The shape of a section heading written without a space after its marks, told from a hashtag.
#pragma once

#include <QStringView>

namespace tolvex::detail {

/// Whether the `marks` "#"s that open the line are followed at once by the title of a part of
/// the script: a word opening with a capital and the part's number, in figures or Roman
/// numerals, alone or before a title set off by a colon or a dash ("#Acte 1", "#ACT II: The
/// Storm"). A hashtag opening a sentence ("#TeamEdward shirts fill the hall.", "#MeToo is
/// sprayed on the wall.") and a word alone ("#Act") stay the script's text.
[[nodiscard]] bool isGluedSectionTitle(QStringView line, qsizetype marks);

} // namespace tolvex::detail
