#include "core/line_shapes/shown_line_shape.h"

#include "core/line_shapes/boneyard_shape.h"
#include "core/text.h"

namespace tolvex::line_shapes {

std::optional<QString> shownWithoutBoneyards(QStringView trimmed)
{
    if (!trimmed.contains(u"/*"))
        return std::nullopt;
    const QString shown = withoutBoneyardsInLines(trimmed.toString());
    if (shown.size() == trimmed.size())
        return std::nullopt;
    return text::trimmed(shown);
}

} // namespace tolvex::line_shapes
