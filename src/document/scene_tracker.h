// The scenes of a script that is being typed, found again edit by edit: the parse behind them
// re-reads only the scenes an edit touched.
#pragma once

#include "core/fountain_reparser.h"
#include "document/scene_rekey.h"

#include <QString>

#include <vector>

namespace tolvex {

class SceneTracker
{
public:
    /// The scenes of the script body `text`, as `SceneRekey::scenesOf` finds them. The result
    /// lives until the next call.
    [[nodiscard]] const std::vector<SceneRekey::SceneIdentity> &scenesOf(const QString &text);
    /// The same for `text` known to be the text of the last call with `edit` made: where the
    /// two differ is not looked for, and only the scenes around the edit are read again.
    [[nodiscard]] const std::vector<SceneRekey::SceneIdentity> &scenesOf(const QString &text,
                                                                        const SceneRekey::Span &edit);

    /// What the last call gave.
    [[nodiscard]] const std::vector<SceneRekey::SceneIdentity> &scenes() const { return m_scenes; }

private:
    // The parse keeps its own copy of the text: one held here as well would share the
    // document's script, which the next keystroke would then copy whole to change.
    FountainReparser m_reparser{FountainReparser::Reading::body};
    std::vector<SceneRekey::SceneIdentity> m_scenes;
};

} // namespace tolvex
