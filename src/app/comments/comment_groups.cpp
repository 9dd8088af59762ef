#include "app/comments/comment_groups.h"

#include <QSet>

namespace tolvex::CommentGrouping {

QList<CommentGroup> groups(const QList<ReviewComment> &items, const QList<ReviewScene> &scenes)
{
    QList<CommentGroup> result;
    QList<bool> placed(items.size(), false);
    QHash<QString, int> labelUses;

    for (const ReviewScene &scene : scenes) {
        CommentGroup group;
        for (int position = 0; position < items.size(); ++position) {
            // A key named twice by `scenes` keeps its notes in the first group only.
            if (!placed[position] && items[position].sceneKey == scene.key)
                group.indices << position;
        }
        if (group.indices.isEmpty())
            continue;
        for (int position : std::as_const(group.indices))
            placed[position] = true;
        const int use = ++labelUses[scene.label];
        group.id = QStringLiteral("scene-") + scene.label;
        if (use > 1)
            group.id += QStringLiteral(" #%1").arg(use);
        group.title = scene.label;
        group.key = scene.key;
        result << group;
    }

    CommentGroup general{QStringLiteral("general"), QStringLiteral("Overall & general"), std::nullopt, {}};
    for (int position = 0; position < items.size(); ++position) {
        if (!items[position].sceneKey) {
            general.indices << position;
            placed[position] = true;
        }
    }
    if (!general.indices.isEmpty())
        result << general;

    CommentGroup orphans{QStringLiteral("orphans"), QStringLiteral("Other (scene not found)"), std::nullopt, {}};
    for (int position = 0; position < items.size(); ++position) {
        if (!placed[position])
            orphans.indices << position;
    }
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
