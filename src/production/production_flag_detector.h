// Finds the elements of a script's action that raise a production flag: weapons, stunts,
// vehicles, pyrotechnics, effects, fire, water, heights, children, animals, weather and period.
#pragma once

#include "core/fountain_element.h"
#include "production/production_flag_data.h"

#include <QList>

namespace tolvex {

class ProductionFlagDetector
{
public:
    /// The candidates of every action element after the first scene heading, in script order and,
    /// within one element, in category order. Each category is reported at most once per scene
    /// reference, from the first element that triggers it.
    [[nodiscard]] static QList<ProductionFlagCandidate> detect(const ParsedFountain &script);
};

} // namespace tolvex
