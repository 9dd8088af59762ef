// How the read-aloud side names the speakers of a script: character cues reduced to the name
// that is spoken and counted.
#pragma once

#include "core/fountain_element.h"

#include <QSet>
#include <QString>

namespace tolvex {

class TTSMapper
{
public:
    /// The speaker a cue names: "’" made "'", a " - AGE NOTE" of capitalised words and the
    /// trailing parentheticals ("(V.O.)", "(CONT'D)") removed, notes and emphasis markers
    /// stripped, white space and line breaks trimmed. May be empty.
    [[nodiscard]] static QString cleanCueName(const QString &cue);

    /// The cleaned names of every character cue, both columns of dual dialogue included; empty
    /// names are left out.
    [[nodiscard]] static QSet<QString> characterNamesFromCues(const ParsedFountain &parsed);
};

} // namespace tolvex
