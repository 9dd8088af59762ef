// The music cue register as a Markdown cue sheet and as a CSV table, with the count summary
// that heads the sheet.
#pragma once

#include "core/title_page_info.h"
#include "production/music_cue_data.h"

#include <QList>
#include <QString>

namespace tolvex {

class MusicCueExporter
{
public:
    /// The cue sheet: title block, summary line and one section per cue in register order.
    [[nodiscard]] static QString markdown(const QList<MusicCue> &cues, const TitlePageInfo &titlePage);
    /// Header row and one row per cue in register order; values as stored.
    [[nodiscard]] static QString csv(const QList<MusicCue> &cues);
    /// "4 cues — 3 named · 1 lyric"; "0 cues" for none.
    [[nodiscard]] static QString summary(const QList<MusicCue> &cues);
};

} // namespace tolvex
