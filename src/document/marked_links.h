// Register links marked as of a deleted scene, kept with the document: the scene put back (pasted
// whole, or its heading line reading as a heading again) takes its links back, also after the
// document was saved and opened again.
#pragma once

#include "production/scene_key.h"

#include <QJsonArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

namespace tolvex::SceneRekey {

/// A scene that an edit took out of the script or put into it.
struct SceneText
{
    SceneKey key;
    QString registerRef;
    /// A digest of the scene's text (heading line to the next heading, ends trimmed), the same
    /// in every run: a scene cut and pasted back whole is known again by it.
    quint64 digest = 0;

    friend bool operator==(const SceneText &, const SceneText &) = default;
};

/// The register links one deletion marked.
struct MarkedLinks
{
    SceneText scene;
    /// The link as marked: `deletedRegisterRef` of the scene's name.
    QString ref;
    /// The music cues, background buckets and flags that were marked.
    QSet<QUuid> records;

    friend bool operator==(const MarkedLinks &, const MarkedLinks &) = default;
};

/// One object per deletion, in order: {"scene", "registerRef", "digest", "ref", "records"}.
[[nodiscard]] QJsonArray markedLinksToJson(const QList<MarkedLinks> &marked);
/// The deletions a list holds; an entry that does not read is left out, so that what is kept
/// beside it (the breakdown corrections) never goes for it.
[[nodiscard]] QList<MarkedLinks> markedLinksFromJson(const QJsonValue &value);

} // namespace tolvex::SceneRekey
