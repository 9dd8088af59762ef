// The scenes a list showed the writer, kept with the script they were read from: a scene picked
// from a list made before the last keys is the scene the writer saw there, however the script
// changed since.
#pragma once

#include "core/fountain_element.h"
#include "document/scene_rekey.h"
#include "production/scene_key.h"

#include <QString>

#include <optional>
#include <vector>

namespace tolvex {

struct ShownScenes
{
    QString script;   ///< the script body the list was made from
    std::vector<SceneRekey::SceneIdentity> scenes;

    /// The scenes of `parsed`, the parse of the body `script`.
    [[nodiscard]] static ShownScenes of(const ParsedFountain &parsed, const QString &script);

    /// Where the edits that made `nowScript` (its scenes `now`) of the script shown took the
    /// names of its scenes, as the records kept by scene follow them.
    [[nodiscard]] SceneRekey::Moves movesTo(const std::vector<SceneRekey::SceneIdentity> &now,
                                            const QString &nowScript) const;

    /// The key, among `now` (the scenes of `nowScript`), of the scene this list showed under
    /// `shown`: followed through the edits that made `nowScript` of the script shown, as the
    /// records kept by scene follow theirs. `shown` itself when the scripts are the same or the
    /// list never named it; nothing when the edits since deleted the scene.
    [[nodiscard]] std::optional<SceneKey> sceneNow(const SceneKey &shown,
                                                   const std::vector<SceneRekey::SceneIdentity> &now,
                                                   const QString &nowScript) const;

    friend bool operator==(const ShownScenes &, const ShownScenes &) = default;
};

} // namespace tolvex
