// Four kitchens under one heading that the records and review-copy tests follow through a
// writer's edits, and a way to find a scene by what it says rather than by its place.
#pragma once

#include "document/scene_rekey.h"
#include "production/scene_key.h"
#include "production/schedule.h"
#include "scene_records.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringView>

#include <optional>

namespace tolvex::testing::kitchens {

// Without scene numbers only their order tells them apart. BOB speaks in the third.
inline const QString first = QStringLiteral("INT. KITCHEN - DAY\n\nANNA\nKettle on.\n\n");
inline const QString second = QStringLiteral("INT. KITCHEN - DAY\n\nANNA\nTea?\n\n");
inline const QString third = QStringLiteral("INT. KITCHEN - DAY\n\nBOB\nMorning.\n\n");
inline const QString fourth = QStringLiteral("INT. KITCHEN - DAY\n\nANNA\nBye.\n");
inline const QString all = first + second + third + fourth;

/// The key, in `text`, of the one scene whose text holds `words`; a second such scene fails
/// the test, none gives nothing.
inline std::optional<SceneKey> keyOfSceneWith(const QString &text, const QString &words)
{
    std::optional<SceneKey> found;
    for (const SceneRekey::SceneIdentity &scene : SceneRekey::scenesOf(text)) {
        if (QStringView(text).mid(scene.start, scene.end - scene.start).contains(words)) {
            EXPECT_FALSE(found) << "two scenes hold " << words.toStdString();
            found = scene.key;
        }
    }
    return found;
}

/// The first three kitchens shot on one day, the last on the next.
inline QList<ShootDay> shotOnTwoDays()
{
    const QList<SceneKey> keys = keysOf(all);
    ShootDay first;
    first.sceneRefs = keys.mid(0, 3);
    ShootDay second;
    second.sceneRefs = {keys[3]};
    return {first, second};
}

} // namespace tolvex::testing::kitchens
