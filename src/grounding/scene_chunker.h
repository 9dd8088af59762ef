// Packs whole scenes into chunks of text that fit a token budget.
#pragma once

#include "grounding/small_model_results.h"

#include <vector>

namespace tolvex {

class SceneChunker
{
public:
    struct Chunk
    {
        std::vector<int> sceneIDs;   ///< in order
        QString text;                ///< the scenes joined by an empty line

        friend bool operator==(const Chunk &, const Chunk &) = default;
    };

    /// At most 4 × max(budget, 1) characters per chunk (four characters a token), counting
    /// user-perceived characters. A scene is never split: one longer than the limit gets a chunk
    /// of its own. A scene reads "heading\nbody", or just its body when it has no heading.
    [[nodiscard]] static std::vector<Chunk> chunk(const std::vector<SceneProse> &scenes, int budgetTokens);
};

} // namespace tolvex
