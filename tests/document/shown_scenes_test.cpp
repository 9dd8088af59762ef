// A scene picked from a list made of an older version of the script names the scene the writer
// saw there, wherever the edits since took its key.
#include "document/shown_scenes.h"

#include "core/fountain_parser.h"

#include <gtest/gtest.h>

#include <optional>

namespace tolvex {
namespace {

// Without scene numbers only their order tells the kitchens apart. BOB speaks in the third.
const QString kitchens = QStringLiteral("INT. KITCHEN - DAY\n\nANNA\nKettle on.\n\n"
                                        "INT. KITCHEN - DAY\n\nANNA\nTea?\n\n"
                                        "INT. KITCHEN - DAY\n\nBOB\nMorning.\n\n"
                                        "INT. KITCHEN - DAY\n\nANNA\nBye.\n");

ShownScenes shown(const QString &script)
{
    return ShownScenes::of(FountainParser::parseBody(script), script);
}

/// The key in `script` of the one scene whose text holds `words`.
std::optional<SceneKey> keyOfSceneWith(const QString &script, const QString &words)
{
    for (const SceneRekey::SceneIdentity &scene : SceneRekey::scenesOf(script)) {
        if (QStringView(script).mid(scene.start, scene.end - scene.start).contains(words))
            return scene.key;
    }
    return std::nullopt;
}

TEST(ShownScenes, APickFromAnOlderListNamesTheSceneShownThere)
{
    struct Case
    {
        const char *name;
        QString now;
        /// The scene the pick of the third kitchen names now: the one holding these words, or
        /// none.
        std::optional<QString> holding;
    };
    QString above = kitchens;
    above.insert(kitchens.indexOf(QStringLiteral("INT. KITCHEN - DAY\n\nBOB")),
                 QStringLiteral("INT. KITCHEN - DAY\n\nDOG\nWoof.\n\n"));
    QString headingAboveGone = kitchens;
    headingAboveGone.remove(kitchens.indexOf(QStringLiteral("INT. KITCHEN - DAY\n\nANNA\nTea?")), 20);
    QString renamed = kitchens;
    renamed.replace(kitchens.indexOf(QStringLiteral("INT. KITCHEN - DAY\n\nBOB")), 18, QStringLiteral("INT. KITCHEN - NIGHT"));
    QString elsewhere = kitchens;
    elsewhere.replace(QStringLiteral("Kettle on."), QStringLiteral("Kettle on, love."));
    QString cut = kitchens;
    const QString bobs = QStringLiteral("INT. KITCHEN - DAY\n\nBOB\nMorning.\n\n");
    cut.remove(kitchens.indexOf(bobs), bobs.size());
    const Case cases[] = {
        {"the same script", kitchens, QStringLiteral("BOB")},
        {"a kitchen written in above it", above, QStringLiteral("BOB")},
        {"the heading above it taken out", headingAboveGone, QStringLiteral("BOB")},
        {"its own heading renamed", renamed, QStringLiteral("BOB")},
        {"a line of another scene changed", elsewhere, QStringLiteral("BOB")},
        {"the scene cut", cut, std::nullopt},
    };
    const ShownScenes list = shown(kitchens);
    const SceneKey third{QStringLiteral("INT. KITCHEN - DAY"), std::nullopt, 2};
    ASSERT_EQ(keyOfSceneWith(kitchens, QStringLiteral("BOB")), third);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.now.indexOf(QStringLiteral("Bye.")), -1);
        const std::optional<SceneKey> now = list.sceneNow(third, SceneRekey::scenesOf(c.now), c.now);
        EXPECT_EQ(now, c.holding ? keyOfSceneWith(c.now, *c.holding) : std::nullopt);
    }
}

// A key the list never showed (a deleted scene's records, a key typed in by hand) is not the
// list's to follow: it is taken as given.
TEST(ShownScenes, AKeyTheListNeverShowedIsTakenAsGiven)
{
    QString now = kitchens;
    now.prepend(QStringLiteral("INT. KITCHEN - DAY\n\nDOG\nWoof.\n\n"));
    const SceneKey elsewhere{QStringLiteral("EXT. GARDEN - NIGHT"), std::nullopt, 0};
    EXPECT_EQ(shown(kitchens).sceneNow(elsewhere, SceneRekey::scenesOf(now), now), elsewhere);
}

} // namespace
} // namespace tolvex
