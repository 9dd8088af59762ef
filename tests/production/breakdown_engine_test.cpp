// The breakdown engine over hand-built element lists: scene splitting, heading parts, cast and
// keyword suggestions; and the category table it reads.
#include "production/breakdown_category.h"
#include "production/breakdown_engine.h"

#include "core/fountain_parser.h"

#include "json_fixture.h"

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

using Type = FountainElementType;

// Sets the scene number after construction, because the constructor takes only type and text. Left
// out, it stays empty, as for a heading the writer did not number.
FountainElement element(Type type, const QString &text, std::optional<QString> number = std::nullopt)
{
    FountainElement e(type, text);
    e.sceneNumber = std::move(number);
    return e;
}

FountainElement heading(const char *text, std::optional<QString> number = std::nullopt)
{
    return element(Type::sceneHeading, QString::fromUtf8(text), std::move(number));
}

FountainElement action(const char *text)
{
    return element(Type::action, QString::fromUtf8(text));
}

// Bypasses the parser, so a test fixes the element types and their order itself, including a cue
// that is only a caret or text that comes before the first heading.
ParsedFountain script(std::vector<FountainElement> elements)
{
    ParsedFountain parsed;
    parsed.elements = std::move(elements);
    return parsed;
}

/// The items the engine suggests for one scene of the given action text.
BreakdownElements suggestionsFor(const char *text)
{
    // The heading is needed because text before the first one belongs to no scene, and at(0)
    // throws when no scene was built. Its own words are not scanned, so results come from the
    // action text alone.
    const auto breakdowns = BreakdownEngine::build(script({heading("INT. ROOM - DAY"), action(text)}));
    return breakdowns.at(0).elements;
}

QStringList list(std::initializer_list<const char *> items)
{
    QStringList result;
    for (const char *item : items)
        result.append(QString::fromUtf8(item));
    return result;
}

} // namespace

TEST(BreakdownCategory, TableOrderIdsAndLookup)
{
    QStringList ids;
    for (const BreakdownCategory &category : BreakdownCategory::all())
        ids.append(category.id);
    // Joining the ids checks the order as well as the set: a category added, removed or moved in
    // the table fails here.
    EXPECT_EQ(ids.join(u','), QStringLiteral("cast,extras,props,wardrobe,makeup,vehicles,animals,sfx,vfx,stunts,"
                                             "sound,set_dressing,equipment,weapons"));
    const auto props = BreakdownCategory::lookup(QStringLiteral("props"));
    // Must be an ASSERT, as the lines below dereference the optional and that is undefined when it
    // is empty.
    ASSERT_TRUE(props.has_value());
    EXPECT_EQ(props->label, QStringLiteral("Props"));
    // Pins the size of the list, so adding or removing a props keyword means changing this number
    // too.
    EXPECT_EQ(props->keywords.size(), 27);
    EXPECT_EQ(props->color, (CategoryColor{0.49, 0.72, 0.56}));
    EXPECT_EQ(BreakdownCategory::lookup(QStringLiteral("weapons"))->keywords.last(), QStringLiteral("firearm"));
    // Cast is in the table but has no keywords: its names are collected from character cues and
    // end up in the breakdown's cast list, apart from the keyword items.
    EXPECT_TRUE(BreakdownCategory::lookup(QStringLiteral("cast"))->keywords.isEmpty());
    // Ids are matched with their letter case, so the label "Props" does not find the category
    // "props".
    EXPECT_FALSE(BreakdownCategory::lookup(QStringLiteral("Props")).has_value());
    EXPECT_FALSE(BreakdownCategory::lookup(QString()).has_value());
}

TEST(BreakdownEngine, SplitsHeadings)
{
    const struct
    {
        const char *heading;
        // The prefix in its normal form, upper case with periods, however it was typed: "INT/EXT."
        // and "int./ext." both give "INT./EXT.". Empty when the heading opens with a longer word
        // such as INTERIOR or ESTATE.
        const char *intExt;
        // A time in Latin letters must be in capitals, longer than one letter and free of digits
        // and a closing period: "MAGIC HOUR" counts, while "day", "A", "DAY 2" and "NIGHT." stay
        // in the location. A short run of Chinese or Japanese characters counts as well, but the
        // six-character one below does not.
        const char *time;
        // What is left once prefix, time and notes are gone, in the writer's own letter case. Only
        // the last separator splits off the time, so "HOUSE - UPSTAIRS - NIGHT" keeps "HOUSE -
        // UPSTAIRS", whereas "SEA-SIDE" loses its last part to the time. Removing a note from the
        // middle leaves a single space, as in "BIG HOUSE".
        const char *location;
    } cases[] = {
        {"INT. KITCHEN - NIGHT", "INT.", "NIGHT", "KITCHEN"},
        {"int./ext. car - day", "INT./EXT.", "", "car - day"},
        {"EXT./INT. BARN - DUSK", "EXT./INT.", "DUSK", "BARN"},
        {"EST. CITY SKYLINE - MAGIC HOUR", "EST.", "MAGIC HOUR", "CITY SKYLINE"},
        {"i/e. van - DAY", "I/E.", "DAY", "van"},
        {"EXT. SEA-SIDE", "EXT.", "SIDE", "SEA"},
        {"INT. HOUSE - DAY 2", "INT.", "", "HOUSE - DAY 2"},
        {"INT. HOUSE - DAY (1985)", "INT.", "", "HOUSE - DAY (1985)"},
        {"INT. HOUSE - NIGHT.", "INT.", "", "HOUSE - NIGHT."},
        {"INT. HOUSE - UPSTAIRS - NIGHT", "INT.", "NIGHT", "HOUSE - UPSTAIRS"},
        // A prefix written without its period is still the prefix, read with it.
        {"INT KITCHEN - DAY", "INT.", "DAY", "KITCHEN"},
        {"INT/EXT. CAR - DAY", "INT./EXT.", "DAY", "CAR"},
        {"i/e van", "I/E.", "", "van"},
        {"INTERIOR - DAY", "", "DAY", "INTERIOR"},
        {"ESTATE", "", "", "ESTATE"},
        {"INT.KITCHEN", "INT.", "", "KITCHEN"},
        // Full stops for separators set the time off too; a dash after the prefix opens nothing.
        {"INT.CABIN.DAY", "INT.", "DAY", "CABIN"},
        {"INT.GARBAGE CHUTE.DAY", "INT.", "DAY", "GARBAGE CHUTE"},
        {"EXT - BOSTON STREET CORNER - DAY", "EXT.", "DAY", "BOSTON STREET CORNER"},
        {"EXT -- PIER", "EXT.", "", "PIER"},
        {"INT. ST.JAMES PARK", "INT.", "", "ST.JAMES PARK"},
        {"INT.ST. MARY'S", "INT.", "", "ST. MARY'S"},
        {"INT.DR.WHO'S LAB", "INT.", "", "DR.WHO'S LAB"},
        {"EXT. ROAD -  NIGHT  ", "EXT.", "NIGHT", "ROAD"},
        {"EXT. ROAD - A", "EXT.", "", "ROAD - A"},
        {"INT. - DAY", "INT.", "DAY", ""},
        {"", "", "", ""},
        // The hyphens before the time never stay on the location.
        {"EXT. FOOTHILLS--DAY", "EXT.", "DAY", "FOOTHILLS"},
        {"EXT. FOOTHILLS -- DAY", "EXT.", "DAY", "FOOTHILLS"},
        {"EXT. FOOTHILLS - - NIGHT", "EXT.", "NIGHT", "FOOTHILLS"},
        // The en and em dashes a word processor makes of " - ".
        {"INT. HOUSE \u2013 NIGHT", "INT.", "NIGHT", "HOUSE"},
        {"EXT. YARD \u2014 DAY", "EXT.", "DAY", "YARD"},
        {"EXT. YARD\u2014\u2014DAY", "EXT.", "DAY", "YARD"},
        // Typed through a Japanese or Chinese input method.
        {"INT\u3002 \u75C5\u9662-\u65E5", "INT.", "\u65E5", "\u75C5\u9662"},
        {"EXT\uFF0E \u516C\u56ED - \u591C\u665A", "EXT.", "\u591C\u665A", "\u516C\u56ED"},
        {"INT\u3002/EXT\u3002 \u8ECA", "INT./EXT.", "", "\u8ECA"},
        {"INT. HOUSE - \u6771\u4EAC\u99C5\u524D\u5E83\u5834", "INT.", "", "HOUSE - \u6771\u4EAC\u99C5\u524D\u5E83\u5834"},
        // A note the writer left in the heading prints nowhere, and is no part of the place or
        // the time.
        {"INT. HOUSE [[which one?]] - DAY", "INT.", "DAY", "HOUSE"},
        {"INT. HOUSE - DAY [[check the light]]", "INT.", "DAY", "HOUSE"},
        {"INT. BIG [[or SMALL]] HOUSE - NIGHT", "INT.", "NIGHT", "BIG HOUSE"},
        {"INT. [[a flat?]]HOUSE[[s]] - DAY", "INT.", "DAY", "HOUSE"},
        {"INT. HOUSE [[unclosed - DAY", "INT.", "DAY", "HOUSE [[unclosed"},
    };
    for (const auto &c : cases) {
        const BreakdownEngine::HeadingParts parts = BreakdownEngine::analyzeHeading(QString::fromUtf8(c.heading));
        // The initialiser follows the member order of HeadingParts: prefix, time, location. On a
        // mismatch the brackets in the message show stray blanks at the ends of a part.
        EXPECT_EQ(parts, (BreakdownEngine::HeadingParts{QString::fromUtf8(c.intExt), QString::fromUtf8(c.time),
                                                        QString::fromUtf8(c.location)}))
            << c.heading << " -> [" << parts.intExt.toStdString() << "][" << parts.timeOfDay.toStdString() << "]["
            << parts.location.toStdString() << "]";
    }
}

TEST(BreakdownEngine, SplitsScenesAtHeadings)
{
    EXPECT_TRUE(BreakdownEngine::build(ParsedFountain{}).empty());
    // Without a heading there is no scene to hold the text, so it is dropped and no unnamed scene
    // is created.
    EXPECT_TRUE(BreakdownEngine::build(script({action("A gun on the table.")})).empty());

    const auto breakdowns = BreakdownEngine::build(script({
        action("Before anything, a dog."),
        heading("INT. KITCHEN - NIGHT", QStringLiteral("1A")),
        action("A cup."),
        heading("EXT. YARD - DAY"),
    }));
    // Stops the test here on a wrong count, since the lines below index both scenes.
    ASSERT_EQ(breakdowns.size(), 2u);
    EXPECT_EQ(breakdowns[0].heading, QStringLiteral("INT. KITCHEN - NIGHT"));
    EXPECT_EQ(breakdowns[0].sceneNumber, QStringLiteral("1A"));
    EXPECT_EQ(breakdowns[0].elements.value(QStringLiteral("props")), list({"cup"}));
    // The dog is mentioned before the first heading and must not leak into the scene that follows.
    EXPECT_TRUE(breakdowns[0].elements.value(QStringLiteral("animals")).isEmpty());
    EXPECT_FALSE(breakdowns[1].sceneNumber.has_value());
    // Each scene gets an id of its own within one build.
    EXPECT_NE(breakdowns[0].id, breakdowns[1].id);
    for (const SceneBreakdown &breakdown : breakdowns) {
        // Thirteen is the table's fourteen categories without cast. The second scene has no text
        // at all and still has an entry for each of them, with an empty list.
        EXPECT_EQ(breakdown.elements.size(), 13);
        // Asks for the key itself, because value() returns an empty list both for a missing key
        // and for a category without items.
        EXPECT_FALSE(breakdown.elements.contains(QStringLiteral("cast")));
        EXPECT_TRUE(breakdown.elements.value(QStringLiteral("extras")).isEmpty());
    }
}

TEST(BreakdownEngine, CollectsSpeakingCast)
{
    FountainElement dual(Type::dualDialogue, QString());
    // A cue held in a column of a dual dialogue element. HIDDEN is missing from the expected names
    // because the cast is taken from the scene's own elements, not from those nested inside them.
    dual.left = std::vector<FountainElement>{element(Type::character, QStringLiteral("HIDDEN"))};
    const auto breakdowns = BreakdownEngine::build(script({
        heading("INT. ROOM"),
        element(Type::character, QStringLiteral("ANNA (V.O.)")),
        element(Type::dialogue, QStringLiteral("Hello.")),
        element(Type::character, QStringLiteral("ANNA (CONT'D)")),
        element(Type::character, QStringLiteral("Anna")),
        element(Type::character, QStringLiteral("BOB ^")),
        element(Type::character, QStringLiteral("^")),
        element(Type::character, QStringLiteral("(O.S.)")),
        element(Type::character, QStringLiteral("Émile")),
        element(Type::character, QStringLiteral("CARL (ON PHONE) (CONT'D)")),
        element(Type::character, QStringLiteral("ジョン（声）")),
        element(Type::character, QStringLiteral("ジョン")),
        element(Type::character, QStringLiteral("約翰（畫外音）（續）")),
        dual,
    }));
    // Extensions and the dual dialogue caret are cut off before names are compared, so both ANNA
    // cues become one entry, and cues with nothing else in them, "^" and "(O.S.)", add none.
    // Letter case still separates ANNA from Anna. The order is by code point, which puts É after
    // the ASCII names and the Japanese and Chinese ones last.
    EXPECT_EQ(breakdowns.at(0).cast, list({"ANNA", "Anna", "BOB", "CARL", "Émile", "ジョン", "約翰"}));
}

// Regression: a nickname cue in quotes was a cast member of its own, quotes and all, printed so
// on the call sheet beside the same character's plain cue.
TEST(BreakdownEngine, ANameInQuotesIsTheSameSpeakerAsWithout)
{
    // Goes through the real parser, because here it matters which lines become cues. The quoted
    // sign has a blank line below it instead of dialogue, so it is not a speaker, though it is in
    // capitals and quotes like the cues.
    const auto breakdowns = BreakdownEngine::build(FountainParser::parse(QStringLiteral(
        "INT. BAR - NIGHT\n\n\"BARTHOLOMEW\"\nCall me Bart.\n\nBARTHOLOMEW\nPlease.\n\n"
        "\u201CMAD DOG\u201D (V.O.)\nGrr.\n\n\"OPEN 24 HOURS\"\n\nThe sign flickers.\n")));
    ASSERT_EQ(breakdowns.size(), 1u);
    // Straight and curly quotes are both removed, and the quoted and plain BARTHOLOMEW merge into
    // one name.
    EXPECT_EQ(breakdowns[0].cast, list({"BARTHOLOMEW", "MAD DOG"}));
}

TEST(BreakdownEngine, MatchesKeywordsAsWholeWordsOrPhrases)
{
    const struct
    {
        const char *text;
        const char *category;
        // Single words must match whole, while phrases may match inside longer words. "Two sports
        // cars" therefore gives "cars" but not "car", and also "sports car", which is a substring
        // of "sports cars". An underscore counts as part of a word and a hyphen does not, so
        // "glass_cup" matches nothing and "glass-cup" gives both words. Items are sorted and
        // listed once.
        QStringList expected;
    } cases[] = {
        {"She parks the Sports car.", "vehicles", list({"car", "sports car"})},
        {"Two sports cars race by.", "vehicles", list({"cars", "sports car"})},
        {"GUNSHOTS ring out.", "sfx", list({"gunshots"})},
        {"GUNSHOTS ring out.", "weapons", {}},
        {"He raises his glasses.", "props", {}},
        {"A glass_cup, a glass-cup.", "props", list({"cup", "glass"})},
        {"Don't touch the x-ray.", "props", {}},
        {"The cat's bowl; two cats.", "animals", list({"cat", "cats"})},
        {"A catalogue of dogfights.", "animals", {}},
        {"A CHESS BOARD and a camera.", "equipment", list({"camera", "chess board"})},
        {"Mug, cup, bottle, cup.", "props", list({"bottle", "cup", "mug"})},
        {"Une tablette, not a tablet2 nor a tablet.", "props", list({"tablet"})},
        {"café cup", "props", list({"cup"})},
        {"cupé", "props", {}},
        // Phrases match as substrings, wherever the text places them.
        {"Transports cargo.", "vehicles", list({"sports car"})},
        {"sports car", "vehicles", list({"car", "sports car"})},
        {"Two FLASH GRENADES", "sfx", list({"flash grenade", "flash grenades"})},
        {"a chess  board, a chessboard", "equipment", {}},
        {"Security Camera 2 by the green screen", "equipment", list({"camera", "security camera"})},
        {"Security Camera 2 by the green screen", "vfx", list({"green screen"})},
        {"A \u212ANIFE, spelt with the Kelvin sign", "weapons", list({"knife"})},
    };
    // A mistyped category id would look up nothing and give an empty list, so a row that expects
    // no items passes even if its id is wrong.
    for (const auto &c : cases)
        EXPECT_EQ(suggestionsFor(c.text).value(QString::fromUtf8(c.category)), c.expected) << c.text;
}

TEST(BreakdownEngine, ReadsEveryElementOfTheSceneButTheHeading)
{
    // The phrase "flash grenade" is split over an action and a dialogue element, and is found only
    // because the texts are joined with a space before the search. The character cue and the note
    // are searched too, and an empty text adds nothing.
    const auto breakdowns = BreakdownEngine::build(script({
        heading("INT. BAR - NIGHT"),
        action("A flash"),
        element(Type::dialogue, QStringLiteral("grenade!")),
        element(Type::character, QStringLiteral("CAT")),
        element(Type::note, QStringLiteral("find a knife")),
        element(Type::parenthetical, QString()),
    }));
    const BreakdownElements &elements = breakdowns.at(0).elements;
    EXPECT_EQ(elements.value(QStringLiteral("sfx")), list({"flash grenade"}));
    EXPECT_EQ(elements.value(QStringLiteral("animals")), list({"cat"}));
    EXPECT_EQ(elements.value(QStringLiteral("weapons")), list({"knife"}));
    EXPECT_TRUE(elements.value(QStringLiteral("set_dressing")).isEmpty()) << "the heading's BAR is not scene text";
}
