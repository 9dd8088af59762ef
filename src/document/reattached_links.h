// The register links a scene's deletion marked go with the rest of what it kept: reattaching a
// deleted scene's records to a scene of the script points its songs, background groups and
// flags at that scene too, rather than leaving them on "2 (deleted)", on no scene.
#pragma once

#include "document/tolvex_document.h"
#include "production/scene_key.h"

#include <QString>
#include <QStringList>

namespace tolvex::ReattachedLinks {

/// `document` with the links marked when the scene whose records wait under `deleted` (a key
/// of a deleted scene) was taken out pointing at `registerRef`, the register name of the scene
/// the records go to; a record already linked there keeps that one link. The mark is forgotten.
/// Unchanged when no mark is of that deletion.
[[nodiscard]] TolvexDocument givenTo(TolvexDocument document, const SceneKey &deleted, const QString &registerRef);

/// The records whose links wait with the records set aside under `deleted`, one line each in
/// register order: "Song: Kettle", "Background: Diners", "Flag: Prop gun". Nothing when no mark
/// is of that deletion.
[[nodiscard]] QStringList linesOf(const TolvexDocument &document, const SceneKey &deleted);

} // namespace tolvex::ReattachedLinks
