/*
 * Passes each text to one parser kept between calls and replaces the stored scene list, so a
 * reference from either overload shows the newest result.
 */
#include "document/scene_tracker.h"

namespace tolvex {

const std::vector<SceneRekey::SceneIdentity> &SceneTracker::scenesOf(const QString &text)
{
    m_scenes = SceneRekey::scenesOf(m_reparser.parse(text), text.size());
    return m_scenes;
}

const std::vector<SceneRekey::SceneIdentity> &SceneTracker::scenesOf(const QString &text, const SceneRekey::Span &edit)
{
    m_scenes = SceneRekey::scenesOf(m_reparser.parse(text, {edit.from, edit.removed, edit.inserted}), text.size());
    return m_scenes;
}

} // namespace tolvex
