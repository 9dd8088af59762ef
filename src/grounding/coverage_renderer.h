// The on-device script report as the Markdown document the user exports or keeps.
#pragma once

#include "grounding/coverage.h"
#include "grounding/grounding_pack.h"

namespace tolvex {

class CoverageRenderer
{
public:
    /// Engine facts from `pack` interleaved with the model's notes, every engine number labelled
    /// as such. The verdict is never printed. Lines joined by "\n", no final line feed.
    [[nodiscard]] static QString markdown(const Coverage &coverage, const GroundingPack &pack,
                                          const QString &backendLabel);
};

} // namespace tolvex
