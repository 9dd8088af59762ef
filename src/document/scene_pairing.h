// Knows the scenes of a copy of the script again in the script as it stands now (a review copy's
// notes come back to the scenes they were written on): by their text word for word, else by the
// scene most like what the copy kept of it, else by their headings.
#pragma once

#include "document/scene_rekey.h"
#include "production/scene_key.h"
#include "production/scene_likeness.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringView>

#include <optional>
#include <vector>

namespace tolvex::ScenePairing {

using SceneRekey::SceneIdentity;

/// The word pairs of the text of `scene` (SceneLikeness), its heading read without its scene
/// number: what copies made before bodyWordsOf kept of a scene.
[[nodiscard]] SceneLikeness::WordPairs wordPairsOf(const SceneIdentity &scene, QStringView text);

/// The words and word pairs of the body of `scene` (SceneLikeness::bodyWordsOf): what tells a
/// scene from others under the same heading after its text was edited.
[[nodiscard]] SceneLikeness::WordPairs bodyWordsOf(const SceneIdentity &scene, QStringView text);

/// What a copy of the script kept of one scene's text to know it again once edited.
struct Sketch
{
    /// The sketch of its body's words and word pairs (of bodyWordsOf), empty for an empty body;
    /// nothing in copies made before these were kept.
    std::optional<SceneLikeness::WordPairs> body;
    /// In those older copies, the sketch of its heading's and body's word pairs (of wordPairsOf).
    SceneLikeness::WordPairs withHeading;

    friend bool operator==(const Sketch &, const Sketch &) = default;
};

/// Where the scenes of the script as it once stood (`then`: their keys, in order) are now: a
/// scene whose text is still word for word what it was (`thenDigests`, by
/// `SceneRekey::digestOf`, where known) is that scene wherever it went; one whose sketch is known
/// (`thenSketches`) pairs with the most alike of the rest that hold a share of what tells it
/// apart (SceneLikeness::tellingShare), under its heading (numbers aside) or, when most of its
/// text is kept, under another. Words weigh by how few scenes of the script now hold them: what
/// most scenes hold, the names of the characters who speak and its heading's words make no scene
/// a candidate and weigh nothing. Scenes alike within what their likeness can tell apart go by
/// heading order, as `SceneRekey::between` pairs. A scene left over that stands between the same
/// two scenes found on both sides, under its heading, and still holds that share, or the name of
/// who speaks in it, is that one revised in place; else it pairs with none. Scenes without a
/// sketch pair by heading order, and then by a heading that one scene has on either side. One
/// left without a partner was deleted since and maps to a key of a deleted scene. A scene whose text is that of a deletion the document set
/// records aside for (`setAside`, of `SceneRekey::setAsideKeys`) maps to that deleted scene's
/// key, rather than to a scene written since under its heading.
[[nodiscard]] QHash<SceneKey, SceneKey> keysSince(const QList<SceneKey> &then, const QHash<SceneKey, quint64> &thenDigests,
                                                  const QHash<SceneKey, Sketch> &thenSketches,
                                                  const std::vector<SceneIdentity> &now, QStringView nowText,
                                                  const QSet<SceneKey> &setAside = {});

} // namespace tolvex::ScenePairing
