// The note the Breakdown, Cast and Schedule tabs show over a script written without capitals
// in which no name is marked as a speaker: why the cast is empty, and how to mark a name.
#pragma once

#include "core/fountain_element.h"

#include <QLabel>

namespace tolvex {

class UnmarkedSpeakersNote : public QLabel
{
    Q_OBJECT

public:
    explicit UnmarkedSpeakersNote(QWidget *parent = nullptr);

    /// Shown only while the script has no speaker but holds unmarked names over speech
    /// (`UnmarkedSpeakers::exampleName`), naming one of them as the example.
    void setScript(const ParsedFountain &script);

    /// The note with `name` as the example of a marked name.
    [[nodiscard]] static QString noteText(const QString &name);
};

} // namespace tolvex
