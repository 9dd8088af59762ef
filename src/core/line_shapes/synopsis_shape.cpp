#include "core/line_shapes/synopsis_shape.h"

#include "core/fountain_patterns.h"
#include "core/line_break.h"
#include "core/regex.h"

namespace tolvex::line_shapes {

bool readsAsSynopsis(QStringView line)
{
    if (line.size() < 2 || line[0] != u'=' || line[1] == u'=')
        return false;
    // "=She finds the letter." is a summary typed without its space.
    if (detail::isKnownWhiteSpace(line[1]).has_value() || !line[1].isSpace())
        return !isLineBreak(line[1].unicode());
    static const Regex pattern(u"^=\\s");
    return pattern.contains(line);
}

QStringView synopsisText(QStringView trimmed)
{
    const bool spaced = trimmed.size() > 1 && trimmed[1].isSpace();
    return detail::dropFirstCharacters(trimmed, spaced ? 2 : 1);
}

} // namespace tolvex::line_shapes
