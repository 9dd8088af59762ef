// How the comments panel sorts the document's review notes under the script's scenes: one group
// per scene with notes, in script order, then the notes on the whole script, then the notes whose
// scene is gone.
#pragma once

#include "production/review_comments.h"
#include "production/scene_key.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace tolvex {

/// One scene of the script as the review notes name it: its key and its short label.
struct ReviewScene
{
    SceneKey key;
    QString label;

    friend bool operator==(const ReviewScene &, const ReviewScene &) = default;
};

/// A heading of the comments panel and the positions of the notes under it.
struct CommentGroup
{
    QString id;                      ///< "scene-" + label (made unique), "general" or "orphans"
    QString title;                   ///< the label, "Overall & general" or "Other (scene not found)"
    std::optional<SceneKey> key;     ///< only for a scene group
    QList<int> indices;              ///< positions in the comment list, ascending

    friend bool operator==(const CommentGroup &, const CommentGroup &) = default;
};

namespace CommentGrouping {

/// Scene groups in the order of `scenes` (only scenes with notes), then "general" for notes
/// without a scene, then "orphans" for notes whose scene is not among `scenes`. Every note is in
/// exactly one group, also when `scenes` names a key twice. Two scenes with the same label get
/// distinct ids: the second and later have " #2", " #3" … appended.
[[nodiscard]] QList<CommentGroup> groups(const QList<ReviewComment> &items, const QList<ReviewScene> &scenes);

/// Each key's label; when a key occurs twice, the first label wins.
[[nodiscard]] QHash<SceneKey, QString> labelByKey(const QList<ReviewScene> &scenes);

/// What a note's scene menu reads: its scene's label, or "General" when it has no scene or the
/// scene is gone.
[[nodiscard]] QString sceneMenuLabel(const ReviewComment &comment, const QHash<SceneKey, QString> &labelByKey);

} // namespace CommentGrouping

} // namespace tolvex
