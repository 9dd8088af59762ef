// The note the Breakdown, Cast and Schedule tabs show over a script written without capitals
// that leaves names over speech unmarked: which names are on no paper, how many, and how to mark
// one.
#pragma once

#include "core/fountain_element.h"

#include <QLabel>

namespace tolvex {

class UnmarkedSpeakersNote : public QLabel
{
    Q_OBJECT

public:
    explicit UnmarkedSpeakersNote(QWidget *parent = nullptr);

    /// Shown only while the script holds unmarked names over speech (`UnmarkedSpeakers::namesOf`).
    void setScript(const ParsedFountain &script);

    /// The note naming `names`, unmarked, the first as the example of a marked name; it opens by
    /// saying that no speaker is marked when `anyoneSpeaks` is false.
    [[nodiscard]] static QString noteText(const QStringList &names, bool anyoneSpeaks);
};

} // namespace tolvex
