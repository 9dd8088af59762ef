// Finds the music a script's action calls for: labelled and quoted song titles, sung lines and
// music described only by its style.
#pragma once

#include "core/fountain_element.h"
#include "production/music_cue_data.h"

#include <QList>

namespace tolvex {

class MusicCueDetector
{
public:
    /// The candidates of every action element after the first scene heading, in script order
    /// (quotes of one element from left to right), all with the source `deterministic`. A cue is
    /// reported once per scene reference, kind and title (phrase, when untitled).
    [[nodiscard]] static QList<MusicCueCandidate> detect(const ParsedFountain &script);
};

} // namespace tolvex
