// The readings of the script before and after a Replace that a character's rename is found by,
// begun on a pool thread as soon as the replaced script is known: they run while the editor lays
// the replaced script out, rather than holding the window after it.
#pragma once

#include "app/kit/read_ahead.h"
#include "core/fountain_element.h"

#include <QString>

namespace tolvex {

class ReplaceReadings
{
public:
    struct Readings
    {
        ParsedFountain before;
        ParsedFountain after;
    };

    /// Begins reading `before` and `after` (bodies, as FountainParser::parseBody reads them) on a
    /// pool thread, in place of any readings begun earlier and not taken.
    void begin(const QString &before, const QString &after);
    /// The readings of `before` and `after`: those begun, once finished, when they were begun for
    /// these very scripts; otherwise read here. Either way nothing begun is kept.
    [[nodiscard]] Readings take(const QString &before, const QString &after);

private:
    ReadAhead<Readings> m_readAhead;
};

} // namespace tolvex
