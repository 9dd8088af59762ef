/*
 * Sorts the positions of the notes into groups, never copying the notes themselves. groups() first
 * looks up which scene owns each key, drops every note's position into that scene's bucket, the
 * general one or the orphans, then gives out the non-empty buckets as headings. labelByKey()
 * builds the table that sceneMenuLabel() reads, with the same rule for repeated keys, so a note's
 * menu and its heading agree.
 */
#include "app/comments/comment_groups.h"

namespace tolvex::CommentGrouping {

QList<CommentGroup> groups(const QList<ReviewComment> &items, const QList<ReviewScene> &scenes)
{
    // Each key's first scene: a key named twice by `scenes` keeps its notes in the first group.
    // One pass over the notes, however many scenes the script has.
    QHash<SceneKey, int> sceneOfKey;
    sceneOfKey.reserve(scenes.size());
    for (int scene = 0; scene < scenes.size(); ++scene)
        if (!sceneOfKey.contains(scenes[scene].key))
            sceneOfKey.insert(scenes[scene].key, scene);

    // One bucket for each scene, empty ones included, so a bucket's index is its scene's index in
    // `scenes`.
    QList<QList<int>> byScene(scenes.size());
    CommentGroup general{QStringLiteral("general"), QStringLiteral("Overall & general"), std::nullopt, {}};
    CommentGroup orphans{QStringLiteral("orphans"), QStringLiteral("Other (scene not found)"), std::nullopt, {}};
    for (int position = 0; position < items.size(); ++position) {
        const std::optional<SceneKey> &key = items[position].sceneKey;
        if (!key) {
            general.indices << position;
            continue;
        }
        if (const auto found = sceneOfKey.constFind(*key); found != sceneOfKey.constEnd())
            byScene[*found] << position;
        else
            orphans.indices << position;
    }

    QList<CommentGroup> result;
    QHash<QString, int> labelUses;
    for (int scene = 0; scene < scenes.size(); ++scene) {
        if (byScene[scene].isEmpty())
            continue;
        const ReviewScene &named = scenes[scene];
        CommentGroup group;
        group.indices = std::move(byScene[scene]);
        // Counted only for scenes that have notes: of two scenes labelled "5", both with notes,
        // the second becomes "scene-5 #2", but it is plain "scene-5" when the first has none. An
        // id can therefore change as notes come and go.
        const int use = ++labelUses[named.label];
        group.id = QStringLiteral("scene-") + named.label;
        if (use > 1)
            group.id += QStringLiteral(" #%1").arg(use);
        group.title = named.label;
        group.key = named.key;
        result << group;
    }
    if (!general.indices.isEmpty())
        result << general;
    if (!orphans.indices.isEmpty())
        result << orphans;
    return result;
}

QHash<SceneKey, QString> labelByKey(const QList<ReviewScene> &scenes)
{
    QHash<SceneKey, QString> labels;
    for (const ReviewScene &scene : scenes) {
        if (!labels.contains(scene.key))
            labels.insert(scene.key, scene.label);
    }
    return labels;
}

QString sceneMenuLabel(const ReviewComment &comment, const QHash<SceneKey, QString> &labelByKey)
{
    if (comment.sceneKey) {
        if (const auto found = labelByKey.constFind(*comment.sceneKey); found != labelByKey.constEnd())
            return *found;
    }
    return QStringLiteral("General");
}

} // namespace tolvex::CommentGrouping
