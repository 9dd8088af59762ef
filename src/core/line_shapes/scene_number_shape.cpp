/*
 * Splits a heading into its words and its closing number with one pattern anchored at the end, so
 * earlier marks stay in the words.
 */
#include "core/line_shapes/scene_number_shape.h"

#include "core/regex.h"
#include "core/text.h"

#include <utility>

namespace tolvex::line_shapes {

NumberedHeading withoutSceneNumber(QString heading)
{
    std::optional<QString> number;
    static const Regex sceneNumber(u"#([^#]+)#\\s*$");
    if (heading.contains(u'#')) {
        if (const auto match = sceneNumber.firstMatch(heading)) {
            // "# 12 #" is scene 12: the spaces only set the number off.
            if (QString written = text::trimmed(match->captured(heading, 1)); !written.isEmpty())
                number = std::move(written);
            // Cut even when the marks held only spaces: "INT. CAR # #" becomes "INT. CAR" with no
            // number.
            heading = text::trimmed(heading.left(match->start) + heading.mid(match->end));
        }
    }
    return {std::move(heading), std::move(number)};
}

} // namespace tolvex::line_shapes
