// The cloud deep read's development notes as the Markdown document the user exports or keeps.
#pragma once

#include "grounding/deep_coverage.h"
#include "grounding/grounding_pack.h"

namespace tolvex {

class DeepCoverageRenderer
{
public:
    /// The notes under a short facts header; every empty section of the notes is left out and no
    /// grade is printed. `modelLabel` names the model that wrote them ("Claude Sonnet"). Lines
    /// joined by "\n", no final line feed.
    [[nodiscard]] static QString markdown(const DeepCoverage &coverage, const GroundingPack &pack,
                                          const QString &modelLabel);
};

} // namespace tolvex
