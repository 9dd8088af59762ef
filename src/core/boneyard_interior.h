// The lines deep inside a boneyard, which nothing reads but the boneyard's own text: an edit
// there that makes or breaks no mark and no line changes that text and nothing else the walk
// gives, so a script half set aside is not read again whole for a key typed in what it hides.
#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>

namespace tolvex {

struct BoneyardInterior
{
    /// Offset of its first line, the one after the boneyard's first empty line: what reads on
    /// from the lines above it (a note, a bracket, a cue's speech) stops at that empty line.
    qsizetype from = 0;
    /// Offset of the boneyard's last hidden line, which the line that closes the boneyard looks
    /// back at: the interior ends before it.
    qsizetype to = 0;
    /// The boneyard's element, counted from the first element of the walk or run that gave it.
    size_t element = 0;
    /// Where `from` stands in that element's text, which holds the interior's lines as they
    /// stand in the script.
    qsizetype textFrom = 0;

    /// Whether replacing [editFrom, editEnd) of `script` with `inserted` stays inside the
    /// interior and leaves every boneyard mark and every line as it was: no line break and no
    /// mark character goes in or out, and no two mark characters are brought together or parted.
    [[nodiscard]] bool takes(QStringView script, qsizetype editFrom, qsizetype editEnd, QStringView inserted) const;
};

} // namespace tolvex
