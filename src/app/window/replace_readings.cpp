// Reading a long script twice held the window for a few hundred milliseconds after a Replace
// All had already held it to lay the script out: the pool reads both meanwhile.
#include "app/window/replace_readings.h"

#include "core/fountain_parser.h"

namespace tolvex {

void ReplaceReadings::begin(const QString &before, const QString &after)
{
    m_readAhead.begin(before, after, [before, after] {
        return Readings{FountainParser::parseBody(before), FountainParser::parseBody(after)};
    });
}

ReplaceReadings::Readings ReplaceReadings::take(const QString &before, const QString &after)
{
    if (std::optional<Readings> begun = m_readAhead.take(before, after))
        return std::move(*begun);
    return Readings{FountainParser::parseBody(before), FountainParser::parseBody(after)};
}

} // namespace tolvex
