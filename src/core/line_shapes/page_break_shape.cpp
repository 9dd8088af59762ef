/*
 * Tests a trimmed line in two steps, a plain prefix comparison that spares most lines the anchored
 * pattern.
 */
#include "core/line_shapes/page_break_shape.h"

#include "core/fountain_patterns.h"
#include "core/regex.h"

namespace tolvex::line_shapes {

bool readsAsPageBreak(QStringView trimmed)
{
    if (!detail::startsWithLiteral(trimmed, u"==="))
        return false;
    static const Regex pattern(u"^={3,}$");
    return pattern.contains(trimmed);
}

} // namespace tolvex::line_shapes
