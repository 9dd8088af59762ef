/*
 * Fills chunks greedily in scene order, closing the current one when the next scene would push it
 * past the limit.
 */
#include "grounding/scene_chunker.h"

#include "core/text.h"

#include <algorithm>

namespace tolvex {

std::vector<SceneChunker::Chunk> SceneChunker::chunk(const std::vector<SceneProse> &scenes, int budgetTokens)
{
    // 64-bit so that a huge budget cannot overflow the fourfold.
    const qint64 limit = 4 * qint64(std::max(budgetTokens, 1));
    std::vector<Chunk> chunks;
    Chunk current;
    qint64 currentLength = 0;
    for (const auto &scene : scenes) {
        const QString piece = scene.heading.isEmpty() ? scene.body : scene.heading + u'\n' + scene.body;
        const qint64 pieceLength = text::graphemeCount(piece);
        // A budget of 5 allows 20 characters: after a 12-character scene, one of 9 makes 21 and
        // starts a new chunk. The emptiness check lets an oversized scene in alone.
        if (!current.sceneIDs.empty() && currentLength + pieceLength > limit) {
            chunks.push_back(std::move(current));
            current = {};
            currentLength = 0;
        }
        current.sceneIDs.push_back(scene.id);
        if (current.text.isEmpty()) {
            current.text = piece;
            currentLength = pieceLength;
        } else {
            current.text += QStringLiteral("\n\n") + piece;
            // Recounted over the joined text, so the separating line breaks weigh in the next
            // check.
            currentLength = text::graphemeCount(current.text);
        }
    }
    if (!current.sceneIDs.empty())
        chunks.push_back(std::move(current));
    return chunks;
}

} // namespace tolvex
