#include "app/workspace/picked_scene.h"

#include "app/document/document.h"
#include "app/document/user_prompts.h"
#include "app/workspace/window_context.h"

namespace tolvex::PickedScene {

std::optional<SceneKey> asItStands(WindowContext &window, const SceneKey &shown, const ShownScenes &list,
                                   const QString &refused)
{
    Document *document = window.document();
    if (!document)
        return std::nullopt;
    std::optional<SceneKey> picked = document->sceneAsItStands(shown, list);
    // A pick that did nothing would read as a slip of the mouse: the writer would pick again,
    // from a list that no longer has the scene.
    if (!picked)
        window.prompts().showNotice({.message = refused, .details = goneDetails(), .about = document, .untilSavedAs = {}});
    return picked;
}

} // namespace tolvex::PickedScene
