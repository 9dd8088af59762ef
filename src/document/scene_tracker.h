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

private:
    FountainReparser m_reparser{FountainReparser::Reading::body};
    QString m_text;
    bool m_valid = false;
    std::vector<SceneRekey::SceneIdentity> m_scenes;
};

} // namespace tolvex
