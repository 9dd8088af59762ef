// Keeps a document's production records on their scenes when the whole script text is replaced
// (scene numbers added or removed, a linked source re-synced, a draft restored) and the scenes'
// keys change with it: breakdown corrections, planned shots, schedule days, review notes and the
// registers' scene links follow the scene they were made for.
#pragma once

#include "document/tolvex_document.h"
#include "production/scene_key.h"

#include <QHash>
#include <QString>

#include <vector>

namespace tolvex::SceneRekey {

/// How the stored records name one scene of a script.
struct SceneIdentity
{
    SceneKey key;
    /// The registers' name for the scene: its trimmed scene number, else its position from 1.
    QString registerRef;

    friend bool operator==(const SceneIdentity &, const SceneIdentity &) = default;
};

/// The scenes of a script body, in script order.
[[nodiscard]] std::vector<SceneIdentity> scenesOf(const QString &text);

/// Where the names of scenes move: only names that change are listed.
struct Moves
{
    QHash<SceneKey, SceneKey> keys;
    QHash<QString, QString> registerRefs;

    [[nodiscard]] bool isEmpty() const { return keys.isEmpty() && registerRefs.isEmpty(); }
};

/// Pairs the scenes of two versions of a script in order by their heading text, numbers aside
/// (the longest chain of equal headings), and lists the names that change between paired scenes.
/// A scene without a partner (written or cut in between) moves nothing. A register name that two
/// paired scenes would move in different directions is left where it is.
[[nodiscard]] Moves between(const std::vector<SceneIdentity> &before, const std::vector<SceneIdentity> &after);

/// The document with every stored reference to a moved scene renamed. A record moved onto a key
/// that already held one (left behind by a scene cut long ago) replaces it.
[[nodiscard]] TolvexDocument moved(TolvexDocument document, const Moves &moves);

/// `after` with its records following their scenes from the script `beforeText` to its own text.
[[nodiscard]] TolvexDocument following(const QString &beforeText, TolvexDocument after);

} // namespace tolvex::SceneRekey
