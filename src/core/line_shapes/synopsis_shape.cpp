#include "core/line_shapes/synopsis_shape.h"

#include "core/fountain_patterns.h"
#include "core/regex.h"

namespace tolvex::line_shapes {

bool readsAsSynopsis(QStringView line)
{
    if (line.size() < 2 || line[0] != u'=')
        return false;
    if (const auto white = detail::isKnownWhiteSpace(line[1]))
        return *white;
    static const Regex pattern(u"^=\\s");
    return pattern.contains(line);
}

QStringView synopsisText(QStringView trimmed)
{
    return detail::dropFirstCharacters(trimmed, 2);
}

} // namespace tolvex::line_shapes
