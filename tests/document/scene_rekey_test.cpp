// Pairing the scenes of two versions of a script, and the records that follow the pairs.
#include "document/scene_rekey.h"

#include <gtest/gtest.h>

namespace tolvex {
namespace {

SceneKey key(const char *heading, std::optional<QString> number = std::nullopt, qint64 occurrence = 0)
{
    return SceneKey{QString::fromUtf8(heading), std::move(number), occurrence};
}

TEST(SceneRekey, PairsScenesByHeadingInOrder)
{
    struct Case
    {
        const char *what;
        const char *before;
        const char *after;
        QHash<SceneKey, SceneKey> keys;
        QHash<QString, QString> refs;
    };
    const Case cases[] = {
        {"numbers added", "INT. A\n\nINT. B\n\nINT. A\n", "INT. A #1#\n\nINT. B #2#\n\nINT. A #3#\n",
         {{key("INT. A"), key("INT. A", "1")}, {key("INT. B"), key("INT. B", "2")},
          {key("INT. A", {}, 1), key("INT. A", "3")}},
         {}},
        {"numbers removed", "INT. A #4#\n\nINT. B #5#\n", "INT. A\n\nINT. B\n",
         {{key("INT. A", "4"), key("INT. A")}, {key("INT. B", "5"), key("INT. B")}},
         {{"4", "1"}, {"5", "2"}}},
        // Two scenes cut from the middle: the last kitchen becomes the second one.
        {"scenes cut", "INT. K\n\nEXT. Y\n\nINT. K\n\nEXT. Z\n\nINT. K\n", "INT. K\n\nEXT. Z\n\nINT. K\n",
         {{key("INT. K", {}, 2), key("INT. K", {}, 1)}},
         {{"4", "2"}, {"5", "3"}}},
        {"a scene written in front", "INT. B\n", "INT. NEW\n\nINT. B\n", {}, {{"1", "2"}}},
        {"nothing in common", "INT. A\n", "INT. B\n", {}, {}},
        {"the same script", "INT. A #1#\n", "INT. A #1#\n", {}, {}},
    };
    for (const Case &c : cases) {
        const SceneRekey::Moves moves = SceneRekey::between(SceneRekey::scenesOf(QString::fromUtf8(c.before)),
                                                            SceneRekey::scenesOf(QString::fromUtf8(c.after)));
        EXPECT_EQ(moves.keys, c.keys) << c.what;
        EXPECT_EQ(moves.registerRefs, c.refs) << c.what;
    }
}

TEST(SceneRekey, RecordsMoveTogetherAndAMovedRecordWinsItsNewKey)
{
    TolvexDocument document;
    document.text = QStringLiteral("INT. A\n\nINT. B\n");
    BreakdownOverrideData first;
    first.cast = QStringList{"ANNA"};
    BreakdownOverrideData stale;
    stale.cast = QStringList{"GHOST"};
    document.breakdownOverrides = {{key("INT. A"), first}, {key("INT. A", "1"), stale}};
    ShootDay day;
    day.sceneRefs = {key("INT. B"), key("INT. GONE"), key("INT. A")};
    document.schedule.days = {day};
    BackgroundBucket crowd;
    crowd.sceneRefs = {"2", "9"};
    document.background.buckets = {crowd};

    TolvexDocument after = document;
    after.text = QStringLiteral("INT. A #1#\n\nINT. B #2#\n");
    after = SceneRekey::following(document.text, after);
    EXPECT_EQ(after.breakdownOverrides, (BreakdownOverrides{{key("INT. A", "1"), first}}));
    EXPECT_EQ(after.schedule.days[0].sceneRefs, (QList<SceneKey>{key("INT. B", "2"), key("INT. GONE"), key("INT. A", "1")}));
    EXPECT_EQ(after.background.buckets[0].sceneRefs, (QStringList{"2", "9"})) << "numbered as they were counted";
}

} // namespace
} // namespace tolvex
