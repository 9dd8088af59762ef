// Knowing a copy's scenes again in the script as it stands now, by their texts and headings.
#include "document/scene_pairing.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <random>

namespace tolvex {
namespace {

SceneKey key(const char *heading, std::optional<QString> number = std::nullopt, qint64 occurrence = 0)
{
    return SceneKey{QString::fromUtf8(heading), std::move(number), occurrence};
}

// Notes from a copy find their scene by its text when a scene with the same heading was written
// above it since; without the text they pair by headings in order.
TEST(ScenePairing, ACopysScenesAreKnownAgainByTheirText)
{
    const QString kitchen = QStringLiteral("INT. KITCHEN - DAY\n\nANNA\nHot.\n\n");
    const QString yard = QStringLiteral("EXT. YARD - DAY\n\nBEN\nCold.\n\n");
    const QString newer = QStringLiteral("INT. KITCHEN - DAY\n\nEVE\nNew.\n\n");
    const QString then = kitchen + yard;
    const QString now = newer + kitchen + yard;
    const std::vector<SceneRekey::SceneIdentity> thenScenes = SceneRekey::scenesOf(then);
    const QList<SceneKey> copy{thenScenes[0].key, thenScenes[1].key};
    const QHash<SceneKey, quint64> digests{{copy[0], SceneRekey::digestOf(thenScenes[0], then)},
                                           {copy[1], SceneRekey::digestOf(thenScenes[1], then)}};
    const auto keys = ScenePairing::keysSince(copy, digests, {}, SceneRekey::scenesOf(now), now);
    EXPECT_EQ(keys.value(copy[0]), key("INT. KITCHEN - DAY", {}, 1));
    EXPECT_EQ(keys.value(copy[1]), key("EXT. YARD - DAY"));
    const auto byHeadings = ScenePairing::keysSince(copy, {}, {}, SceneRekey::scenesOf(now), now);
    EXPECT_EQ(byHeadings.value(copy[0]), key("INT. KITCHEN - DAY")) << "headings alone pair in order";
}


// Regression: a copy's scene cut since went to a scene written since under its heading, as if
// rewritten. Its records set aside under its text tell that it was cut: it goes to that key.
TEST(ScenePairing, ACopysSceneCutSinceGoesToTheRecordsSetAsideForIt)
{
    const QString kitchen = QStringLiteral("INT. KITCHEN - DAY\n\nANNA\nHot.\n\n");
    const QString tea = QStringLiteral("INT. KITCHEN - DAY\n\nANNA\nTea?\n\n");
    const QString yard = QStringLiteral("EXT. YARD - DAY\n\nBEN\nCold.\n\n");
    const QString newer = QStringLiteral("INT. KITCHEN - DAY\n\nEVE\nNew.\n\n");
    TolvexDocument document;
    document.text = kitchen + tea + yard;
    const std::vector<SceneRekey::SceneIdentity> thenScenes = SceneRekey::scenesOf(document.text);
    QList<SceneKey> copy;
    QHash<SceneKey, quint64> digests;
    for (const SceneRekey::SceneIdentity &scene : thenScenes) {
        copy << scene.key;
        digests.insert(scene.key, SceneRekey::digestOf(scene, document.text));
    }
    BreakdownOverrideData props;
    props.elements = BreakdownElements{{QStringLiteral("props"), {QStringLiteral("teapot")}}};
    document.breakdownOverrides.insert(copy[1], props);

    TolvexDocument cut = document;
    cut.text = kitchen + yard;
    cut = SceneRekey::following(document.text, cut);
    TolvexDocument written = cut;
    written.text = newer + kitchen + yard;
    written = SceneRekey::following(cut.text, written);
    const QSet<SceneKey> setAside = SceneRekey::setAsideKeys(written);
    ASSERT_EQ(setAside.size(), 1);

    const std::vector<SceneRekey::SceneIdentity> now = SceneRekey::scenesOf(written.text);
    const auto keys = ScenePairing::keysSince(copy, digests, {}, now, written.text, setAside);
    EXPECT_EQ(keys.value(copy[1]), *setAside.cbegin());
    EXPECT_EQ(keys.value(copy[0]), key("INT. KITCHEN - DAY", {}, 1));
    EXPECT_EQ(keys.value(copy[2]), key("EXT. YARD - DAY"));
    // Without records set aside nothing tells a cut scene from one rewritten under its heading.
    EXPECT_EQ(ScenePairing::keysSince(copy, digests, {}, now, written.text).value(copy[1]), key("INT. KITCHEN - DAY"));
}

/// What a review copy keeps of each scene of `text`: keys in order, digests and sketches.
struct Copy
{
    QList<SceneKey> keys;
    QHash<SceneKey, quint64> digests;
    QHash<SceneKey, ScenePairing::Sketch> sketches;
};

/// What review copies carried of their scenes' texts, from the oldest to today's.
enum class Carried { nothing, digests, pairSketches, bodySketches };

Copy copyOf(const QString &text, Carried carried = Carried::bodySketches)
{
    Copy copy;
    for (const SceneRekey::SceneIdentity &scene : SceneRekey::scenesOf(text)) {
        copy.keys << scene.key;
        if (carried != Carried::nothing)
            copy.digests.insert(scene.key, SceneRekey::digestOf(scene, text));
        if (carried == Carried::pairSketches)
            copy.sketches.insert(scene.key, {std::nullopt, SceneLikeness::sketchOf(ScenePairing::wordPairsOf(scene, text))});
        if (carried == Carried::bodySketches)
            copy.sketches.insert(scene.key, {SceneLikeness::sketchOf(ScenePairing::bodyWordsOf(scene, text)), {}});
    }
    return copy;
}

/// The key `then` scene `noted` of `copy` goes to in `now`, as the position of that scene in
/// `now`; -1 when it goes to a deleted scene's key.
int positionNow(const Copy &copy, int noted, const QString &now)
{
    const std::vector<SceneRekey::SceneIdentity> scenes = SceneRekey::scenesOf(now);
    const SceneKey target =
        ScenePairing::keysSince(copy.keys, copy.digests, copy.sketches, scenes, now).value(copy.keys[noted]);
    for (size_t j = 0; j < scenes.size(); ++j) {
        if (scenes[j].key == target)
            return int(j);
    }
    return -1;
}

// Regression: a note whose scene was edited since the copy was made (one word changed, or numbers
// added) lost its scene's digest and went by heading order, onto a scene that repeats the
// heading and was written above it. It goes to the scene most like the one it was written on.
TEST(ScenePairing, ACopysEditedSceneGoesToTheSceneMostLikeIt)
{
    const QString lead = QStringLiteral("INT. KITCHEN - DAY\n\nANNA\nKettle on.\n\n");
    const QString noted = QStringLiteral("INT. KITCHEN - DAY\n\nBEN pours the tea and burns his hand.\n\nBEN\nOuch.\n\n");
    const QString tail = QStringLiteral("INT. KITCHEN - DAY\n\nANNA\nBye.\n");
    const QString fresh = QStringLiteral("INT. KITCHEN - DAY\n\nEVE waits by the door.\n\n");
    // A long scene, past what a sketch holds whole, and a twin sharing its long action.
    QString action;
    for (int i = 0; i < 60; ++i)
        action += QStringLiteral("word%1 ").arg(i);
    const QString longNoted = QStringLiteral("INT. HALL - NIGHT\n\n") + action + QStringLiteral("\n\nANNA\nWho is there at this hour?\n\n");
    const QString longTwin = QStringLiteral("INT. HALL - NIGHT\n\n") + action + QStringLiteral("\n\nBEN\nOnly the cat, go back to sleep.\n\n");
    QString longEdited = longNoted;
    longEdited.replace(QStringLiteral("hour"), QStringLiteral("time"));

    struct Case
    {
        const char *what;
        QString then;
        int noted;
        QString now;
        int expected;   ///< the noted scene's position now; -1 for a deleted scene's key
    };
    const Case cases[] = {
        {"one word changed, a twin written above", lead + noted + tail, 1,
         lead + fresh + QString(noted).replace(QStringLiteral("burns"), QStringLiteral("scalds")) + tail, 2},
        {"numbers added, a twin written above", lead + noted + tail, 1,
         QStringLiteral("INT. KITCHEN - DAY #1#\n\nANNA\nKettle on.\n\nINT. KITCHEN - DAY #2#\n\nEVE waits by the door.\n\n")
             + QString(noted).replace(QStringLiteral("DAY\n"), QStringLiteral("DAY #3#\n"))
             + QStringLiteral("INT. KITCHEN - DAY #4#\n\nANNA\nBye.\n"),
         2},
        {"a twin written at the top", lead + noted + tail, 1,
         fresh + lead + QString(noted).replace(QStringLiteral("tea"), QStringLiteral("coffee")) + tail, 2},
        {"its heading changed, its text kept", lead + noted + tail, 1,
         lead + fresh + QString(noted).replace(QStringLiteral("DAY"), QStringLiteral("NIGHT")) + tail, 2},
        {"a long scene edited, a twin sharing most of it above", longNoted + tail, 0, longTwin + longEdited + tail, 1},
        {"the noted scene cut, no other under its heading", noted + QStringLiteral("EXT. YARD - DAY\n\nRain.\n"), 0,
         QStringLiteral("EXT. YARD - DAY\n\nRain.\n"), -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Copy copy = copyOf(c.then);
        EXPECT_EQ(positionNow(copy, c.noted, c.now), c.expected);
        // Every other scene of the copy that is still there word for word stays its own.
        const std::vector<SceneRekey::SceneIdentity> scenes = SceneRekey::scenesOf(c.now);
        const auto keys = ScenePairing::keysSince(copy.keys, copy.digests, copy.sketches, scenes, c.now);
        QSet<SceneKey> targets;
        for (const SceneKey &then : copy.keys) {
            if (!keys.value(then).isOfDeletedScene()) {
                EXPECT_FALSE(targets.contains(keys.value(then))) << "two scenes of the copy went to one scene";
            }
            targets.insert(keys.value(then));
        }
    }
}

/// A note on scene `noted` of a copy of `then` that carried `carried`, read back into `now`.
struct NoteCase
{
    const char *what;
    Carried carried;
    QString then;
    int noted;
    QString now;
    int expected;   ///< the noted scene's position now; -1 for "not found", a deleted scene's key
};

template <size_t count>
void expectEach(const NoteCase (&cases)[count])
{
    for (const NoteCase &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(positionNow(copyOf(c.then, c.carried), c.noted, c.now), c.expected);
    }
}

// Regression: a note on a one-line scene went, after a one-word revision, to a new scene written
// above it under the same heading: the heading's words and the character's name were all the two
// shared, so heading order decided. A note on a scene cut since went to a new scene that shares
// nothing but the heading. And a copy that carries no text lost the note of a scene that only
// moved. The revised scene is known by the words it kept; a scene that shares only its heading is
// none of the noted one's, and a heading that one scene has on either side pairs wherever it went.
TEST(ScenePairing, ACopysShortMovedOrCutSceneFindsItsOwnTextOrNone)
{
    const QString kitchen = QStringLiteral("INT. KITCHEN - DAY\n\n");
    const QString yard = QStringLiteral("EXT. YARD - DAY\n\nRain on the tin roof.\n\n");
    const QString hall = QStringLiteral("INT. HALL - NIGHT\n\nBEN\nWho's there?\n\n");
    const QString noted = kitchen + QStringLiteral("ANNA\nThe kettle's hot.\n\n");
    const QString fresh = kitchen + QStringLiteral("EVE\nNew faces tonight.\n\n");
    const NoteCase cases[] = {
        {"a one-line scene revised, a twin written above", Carried::bodySketches,
         kitchen + QStringLiteral("Ada chops onions.\n\n") + yard, 0,
         kitchen + QStringLiteral("Ada eats toast.\n\n") + kitchen + QStringLiteral("Ada dices onions.\n\n") + yard, 1},
        {"a one-line speech revised, a twin written above", Carried::bodySketches,
         kitchen + QStringLiteral("ADA\nI chop onions.\n\n") + yard, 0,
         kitchen + QStringLiteral("ADA\nI eat toast.\n\n") + kitchen + QStringLiteral("ADA\nI dice onions.\n\n") + yard,
         1},
        {"the noted scene cut, a scene sharing only its heading written", Carried::bodySketches, noted + yard, 0,
         fresh + yard, -1},
        {"the same in a copy of word pairs with headings", Carried::pairSketches, noted + yard, 0, fresh + yard, -1},
        {"the noted scene cut between two kitchens that stay", Carried::bodySketches,
         kitchen + QStringLiteral("Ada chops onions.\n\n") + noted + yard, 1,
         kitchen + QStringLiteral("Ada chops onions.\n\n") + fresh + yard, -1},
        {"a scene only moved, no text carried", Carried::nothing, noted + yard + hall, 0, yard + hall + noted, 2},
        {"a scene moved and edited, no text carried", Carried::nothing, noted + yard + hall, 2,
         QString(hall).replace(QStringLiteral("there"), QStringLiteral("here")) + noted + yard, 0},
    };
    expectEach(cases);
}

// Regression: a note on a cut kitchen went to a new kitchen that shared with it only "the", only
// the words of the heading, or only the name of who speaks; and a one-liner revised by two words
// lost its note to a one-liner written above it (their likenesses, 0.20 and 0.11, were called a
// tie and heading order chose). Such words tell no scene apart: a scene is known by those that
// do, or, when a revision left none (a one-line speech rewritten), by standing where it stood
// between the same two scenes and keeping its speaker. Else the note is not found.
TEST(ScenePairing, OrdinaryWordsFindNoSceneAndARevisionInPlaceKeepsItsNote)
{
    const QString kitchen = QStringLiteral("INT. KITCHEN - DAY\n\n");
    const QString yard = QStringLiteral("EXT. YARD - DAY\n\nRain on the tin roof.\n\n");
    const QString kettle = kitchen + QStringLiteral("The kettle whistles on the stove. Nobody comes.\n\n");
    const QString bob = kitchen + QStringLiteral("Bob pours the coffee and burns his tongue.\n\n");
    const QString annasKettle = kitchen + QStringLiteral("ANNA\nThe kettle's hot.\n\n");
    const QString spoken = kitchen + QStringLiteral("ANNA\nThe kettle whistles on the stove.\n\nBEN\nI'll get it.\n\n");
    const QString toast = kitchen + QStringLiteral("ANNA\nThe toast is on the plate.\n\n");
    // Four kitchens that only their order and speakers tell apart.
    const QString first = kitchen + QStringLiteral("ANNA\nKettle on.\n\n");
    const QString second = kitchen + QStringLiteral("ANNA\nTea?\n\n");
    const QString third = kitchen + QStringLiteral("BOB\nMorning.\n\n");
    const QString fourth = kitchen + QStringLiteral("ANNA\nBye.\n\n");
    const QString four = first + second + third + fourth;
    const QString eve = kitchen + QStringLiteral("EVE\nHello?\n\n");
    const QString later = QString(fourth).replace(QStringLiteral("Bye."), QStringLiteral("Later."));
    const QString robert = QString(third).replace(QStringLiteral("BOB"), QStringLiteral("ROBERT"));
    // The second kitchen cut, BOB renamed, a kitchen typed at the top, the last one's line rewritten.
    const QString afternoon = eve + first + robert + later;
    const NoteCase cases[] = {
        // Cut: what the new kitchen shares with it tells nothing.
        {"cut, a kitchen in its place shares only \"the\"", Carried::bodySketches, kettle + yard, 0, bob + yard, -1},
        {"cut, two kitchens in its place share only common words", Carried::bodySketches, kettle + yard, 0,
         bob + toast + yard, -1},
        {"cut, a kitchen in its place names only the heading's place", Carried::bodySketches,
         kitchen + QStringLiteral("Smoke fills the kitchen.\n\n") + yard, 0,
         kitchen + QStringLiteral("Bob cleans the kitchen floor.\n\n") + yard, -1},
        {"cut, a kitchen written elsewhere shares only the speaker", Carried::bodySketches, annasKettle + yard, 0,
         yard + kitchen + QStringLiteral("ANNA\nNew faces tonight.\n\n"), -1},
        {"the same in a copy of word pairs with headings, sharing \"the\" too", Carried::pairSketches,
         annasKettle + yard, 0, yard + kitchen + QStringLiteral("ANNA\nThe toast is burnt.\n\n"), -1},
        {"cut, another speaks in the kitchen in its place", Carried::bodySketches, annasKettle + yard, 0,
         kitchen + QStringLiteral("EVE\nThe night's cold.\n\n") + yard, -1},
        {"the second of the four kitchens cut on an afternoon's edits", Carried::bodySketches, four, 1, afternoon, -1},
        // Revised: its telling words kept, or its place and speaker.
        {"a one-liner revised by two words, a one-liner written above", Carried::bodySketches,
         kitchen + QStringLiteral("Ada chops onions.\n\n") + yard, 0,
         kitchen + QStringLiteral("Ada eats toast.\n\n") + kitchen + QStringLiteral("Ada dices the onions.\n\n") + yard, 1},
        {"a word changed, a kitchen written above", Carried::bodySketches, spoken + yard, 0,
         toast + QString(spoken).replace(QStringLiteral("whistles"), QStringLiteral("screams")) + yard, 1},
        {"a speech cut, a kitchen written above", Carried::bodySketches, spoken + yard, 0,
         toast + QString(spoken).remove(QStringLiteral("BEN\nI'll get it.\n\n")) + yard, 1},
        {"moved below the yard and revised", Carried::bodySketches, spoken + yard, 0,
         toast + yard + QString(spoken).replace(QStringLiteral("stove"), QStringLiteral("hob")), 2},
        {"a speech rewritten whole in place, its speaker kept", Carried::bodySketches, annasKettle + yard, 0,
         kitchen + QStringLiteral("ANNA\nNew faces tonight.\n\n") + yard, 0},
        {"the last of four kitchens rewritten in place, one written at the top", Carried::bodySketches, four, 3,
         eve + first + second + third + later, 4},
        {"the same in a copy of word pairs with headings", Carried::pairSketches, four, 3, eve + first + second + third + later,
         4},
        {"the second of four kitchens rewritten in place, one written after it", Carried::bodySketches, four, 1,
         first + QString(second).replace(QStringLiteral("Tea?"), QStringLiteral("Coffee?")) + eve + third + fourth, 1},
        {"the last of the four kitchens on an afternoon's edits", Carried::bodySketches, four, 3, afternoon, 3},
        {"BOB's kitchen on an afternoon's edits", Carried::bodySketches, four, 2, afternoon, 2},
    };
    expectEach(cases);
}

// Regression: a note on a cut kitchen went to a new kitchen written elsewhere that shared one word
// with it ("nobody"), and in a French script to one that shared "le" and "la", which no list of
// English words holds; and a one-liner revised by three words or more handed its note to a
// one-liner written above it. Words weigh by how few of the script's scenes hold them, whatever
// its language, and a scene takes a note only when it holds a share of what the noted scene said.
TEST(ScenePairing, ANoteGoesOnlyToASceneHoldingAShareOfWhatItsSceneSaid)
{
    const QString kitchen = QStringLiteral("INT. KITCHEN - DAY\n\n");
    const QString yard = QStringLiteral("EXT. YARD - DAY\n\nRain on the tin roof.\n\n");
    /// Three kitchens and a yard in one language, the third kitchen noted; in the script now it is
    /// cut and a kitchen is written below the yard.
    struct Kitchens
    {
        QString heading;
        QString two;     ///< the two kitchens that stay
        QString third;   ///< the noted one
        QString yard;
        /// The copy's script, and the script now with `written` as the new kitchen.
        [[nodiscard]] QString then() const { return two + third + yard; }
        [[nodiscard]] QString now(const char *written) const
        {
            return two + yard + heading + QString::fromUtf8(written) + QStringLiteral("\n\n");
        }
    };
    const Kitchens english{kitchen,
                           kitchen + QStringLiteral("Ada chops onions for the soup.\n\n") + kitchen
                               + QStringLiteral("Bob reads the paper by the window.\n\n"),
                           kitchen + QStringLiteral("The kettle whistles on the stove. Nobody comes.\n\n"), yard};
    const QString cuisine = QStringLiteral("INT. CUISINE - JOUR\n\n");
    const Kitchens french{cuisine,
                          cuisine + QStringLiteral("Ada coupe les oignons pour la soupe.\n\n") + cuisine
                              + QStringLiteral("Bob lit le journal près de la fenêtre.\n\n"),
                          cuisine + QStringLiteral("La bouilloire siffle sur le feu. Personne ne vient.\n\n"),
                          QStringLiteral("EXT. COUR - JOUR\n\nLa pluie tombe sur le toit.\n\n")};
    const QString onions = kitchen + QStringLiteral("Ada chops onions.\n\n");
    const QString toast = kitchen + QStringLiteral("Ada eats toast.\n\n");
    const auto revised = [&](const char *line) { return toast + kitchen + QString::fromUtf8(line) + QStringLiteral("\n\n") + yard; };
    const NoteCase cases[] = {
        {"cut, a new kitchen shares one word", Carried::bodySketches, english.then(), 2,
         english.now("Bob pours coffee. Nobody notices."), -1},
        {"moved below the yard, several of its words kept", Carried::bodySketches, english.then(), 2,
         english.now("The kettle whistles and whistles on the stove. Nobody comes, so Bob lifts it."), 3},
        {"cut, a new kitchen shares only the heading", Carried::bodySketches, english.then(), 2, english.now("Eve sweeps."),
         -1},
        {"French: cut, a new kitchen shares le and la", Carried::bodySketches, french.then(), 2,
         french.now("Bob verse le café dans la tasse."), -1},
        {"French: moved below the yard, several of its words kept", Carried::bodySketches, french.then(), 2,
         french.now("La bouilloire siffle et siffle sur le feu. Personne ne vient, alors Bob la prend."), 3},
        {"French: cut, a new kitchen shares only the heading", Carried::bodySketches, french.then(), 2,
         french.now("Eve balaie."), -1},
        {"French in a copy of word pairs with headings: le and la", Carried::pairSketches, french.then(), 2,
         french.now("Bob verse le café dans la tasse."), -1},
        // A one-liner revised, a one-liner written above it under its heading.
        {"one word added", Carried::bodySketches, onions + yard, 0, revised("Ada chops red onions."), 1},
        {"two words", Carried::bodySketches, onions + yard, 0, revised("Ada dices red onions."), 1},
        {"three words", Carried::bodySketches, onions + yard, 0, revised("Ada dices the red onions slowly."), 1},
        {"four words", Carried::bodySketches, onions + yard, 0, revised("Ada slowly dices the red onions again."), 1},
        {"five words", Carried::bodySketches, onions + yard, 0, revised("Then Ada slowly dices the red onions again."), 1},
        // A copy that kept only word pairs has no word of it left to tell: not found, never the toast.
        {"three words, a copy of word pairs with headings", Carried::pairSketches, onions + yard, 0,
         revised("Ada dices the red onions slowly."), -1},
    };
    expectEach(cases);
}

/// The word pairs of a text as an independent reader counts them: lower-cased words, joined.
QSet<QString> wordPairTexts(const QString &heading, const QString &body)
{
    static const QRegularExpression words(QStringLiteral("[\\p{L}\\p{N}]+"));
    QSet<QString> pairs;
    QString previous = QStringLiteral("^");
    for (const QString &part : {heading, body}) {
        for (auto it = words.globalMatch(part); it.hasNext();) {
            const QString word = it.next().captured().toLower();
            pairs.insert(previous + u' ' + word);
            previous = word;
        }
    }
    return pairs;
}

double exactLikeness(const QSet<QString> &a, const QSet<QString> &b)
{
    const qsizetype shared = QSet<QString>(a).intersect(b).size();
    return double(shared) / double(a.size() + b.size() - shared);
}

// Seeded random revisions of scripts whose scenes repeat headings: a noted scene has a few of its
// words changed (and numbers may be added), and new scenes under its heading are written around
// it. The note must go to the revised scene, which an independent count of word pairs confirms
// is the most alike by far.
TEST(ScenePairing, RandomRevisionsFindTheRevisedSceneAmongLikeOnes)
{
    std::mt19937 random(20261213);
    const auto below = [&random](int n) { return int(random() % unsigned(n)); };
    QStringList vocabulary;
    for (int i = 0; i < 400; ++i)
        vocabulary << QStringLiteral("w%1").arg(i);
    const QStringList headings{QStringLiteral("INT. KITCHEN - DAY"), QStringLiteral("EXT. YARD - NIGHT")};
    const auto body = [&](int length) {
        QStringList words;
        for (int i = 0; i < length; ++i)
            words << vocabulary[below(int(vocabulary.size()))];
        return words;
    };
    for (int trial = 0; trial < 300; ++trial) {
        SCOPED_TRACE(trial);
        struct Scene
        {
            QString heading;
            QStringList words;
        };
        std::vector<Scene> then;
        const int count = 2 + below(6);
        for (int i = 0; i < count; ++i)
            then.push_back({headings[below(2)], body(3 + below(250))});
        const int noted = below(count);
        std::vector<Scene> now = then;
        Scene &revised = now[size_t(noted)];
        const int changes = 1 + below(std::max<int>(1, int(revised.words.size()) / 12));
        for (int k = 0; k < changes; ++k)
            revised.words[below(int(revised.words.size()))] = QStringLiteral("changed%1").arg(k);
        const Scene revisedScene = revised;
        int revisedAt = noted;
        const int twins = 1 + below(3);
        for (int k = 0; k < twins; ++k) {
            const int at = below(int(now.size()) + 1);
            now.insert(now.begin() + at, Scene{then[size_t(noted)].heading, body(3 + below(250))});
            if (at <= revisedAt)
                ++revisedAt;
        }
        const bool numbered = below(2) == 1;
        const auto textOf = [](const std::vector<Scene> &scenes, bool numbers) {
            QString text;
            for (size_t i = 0; i < scenes.size(); ++i) {
                text += scenes[i].heading + (numbers ? QStringLiteral(" #%1#").arg(i + 1) : QString())
                        + QStringLiteral("\n\n") + scenes[i].words.join(u' ') + QStringLiteral("\n\n");
            }
            return text;
        };
        const QString thenText = textOf(then, false);
        const QString nowText = textOf(now, numbered);

        // The generator's answer, checked by an independent count: the revised scene is the most
        // alike of the scenes now, by more than what counts as equally alike.
        const QSet<QString> notedPairs = wordPairTexts(then[size_t(noted)].heading, then[size_t(noted)].words.join(u' '));
        const double revisedLikeness =
            exactLikeness(notedPairs, wordPairTexts(revisedScene.heading, revisedScene.words.join(u' ')));
        for (size_t j = 0; j < now.size(); ++j) {
            if (int(j) != revisedAt) {
                ASSERT_GT(revisedLikeness - exactLikeness(notedPairs, wordPairTexts(now[j].heading, now[j].words.join(u' '))),
                          SceneLikeness::equallyAlike);
            }
        }
        EXPECT_EQ(positionNow(copyOf(thenText), noted, nowText), revisedAt);
    }
}

} // namespace
} // namespace tolvex
