#include "document/scene_tracker.h"

namespace tolvex {

const std::vector<SceneRekey::SceneIdentity> &SceneTracker::scenesOf(const QString &text)
{
    if (m_valid && text == m_text)
        return m_scenes;
    m_scenes = SceneRekey::scenesOf(m_reparser.parse(text), text.size());
    m_text = text;
    m_valid = true;
    return m_scenes;
}

} // namespace tolvex
