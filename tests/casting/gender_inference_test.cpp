// Gender suggestions from honorifics and from the gendered words of a character's scenes.
#include "casting/gender_inference.h"

#include "core/fountain_parser.h"

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

// Runs small Fountain scripts through the gender suggester and compares the suggested gender and
// the exact evidence text. Table cases go through check(), which parses the script and expects a
// matching suggestion or none. A title before the name takes precedence, then gendered words are
// counted in scenes where the character has a cue; later tests call the suggester and its word
// splitter directly.
struct Expected
{
    GenderOption gender;
    QString evidence;
};

struct Case
{
    const char *label;
    QString name;
    QString script;
    std::optional<Expected> expected;
};

void check(const Case &c)
{
    const auto suggestion = GenderInference::suggest(c.name, FountainParser::parse(c.script));
    // A failure here leaves only check(), so the caller's loop goes on, and the optionals below
    // are not read while empty.
    ASSERT_EQ(suggestion.has_value(), c.expected.has_value()) << c.label;
    if (!suggestion)
        return;
    EXPECT_EQ(suggestion->gender, c.expected->gender) << c.label;
    EXPECT_EQ(suggestion->evidence, c.expected->evidence) << c.label;
}

// Holds at least three female words (She, Her, her) and no male pronoun in a scene cued by HALE,
// so that one added "Mr. Hale" has a clear count to overturn.
const QString kFemaleScene = QStringLiteral("INT. KITCHEN - DAY\n\nShe waits. Her sister and her mother watch.\n\n"
                                            "HALE\nWell?\n");

} // namespace

TEST(GenderInference, HonorificBeforeTheName)
{
    // The evidence is rebuilt, not quoted: "mister hale" is reported as "Mister. Hale", with
    // capitals and a period the script lacks. For JOHN HALE the search goes by name word before
    // script position, so the later "Miss John" beats the earlier "Mr. Hale". Title and name may
    // also meet across two elements.
    const Case cases[] = {
        {"title with a period", "HALE", "INT. HALL - DAY\n\nMrs. Hale enters.\n",
         Expected{GenderOption::female, QStringLiteral("\u201CMrs. Hale\u201D in the script")}},
        {"spelt-out title in dialogue", "HALE", "INT. HALL - DAY\n\nBOB\nGood day, mister hale.\n",
         Expected{GenderOption::male, QStringLiteral("\u201CMister. Hale\u201D in the script")}},
        {"honorific wins over the word count", "HALE", kFemaleScene + "\nMr. Hale shrugs.\n",
         Expected{GenderOption::male, QStringLiteral("\u201CMr. Hale\u201D in the script")}},
        {"first word of the name first", "JOHN HALE",
         "INT. HALL - DAY\n\nMr. Hale nods.\n\nBOB\nAnd Miss John?\n",
         Expected{GenderOption::female, QStringLiteral("\u201CMiss. John\u201D in the script")}},
        {"title ending one element, name opening the next", "HALE",
         "INT. HALL - DAY\n\nThey look to Mrs.\n\nBOB\nHale, come in.\n",
         Expected{GenderOption::female, QStringLiteral("\u201CMrs. Hale\u201D in the script")}},
        {"cues are not read", "HALE", "INT. HALL - DAY\n\nMR HALE\nHello.\n", std::nullopt},
    };
    for (const Case &c : cases)
        check(c);
}

TEST(GenderInference, TitlesAndNamesMatchOnlyAsWholeWords)
{
    // No script here cues the character, so only the honorific search can answer. "screams Hale"
    // has "ms" right before the name and "hmr smith" has "mr", but neither is a whole word; in
    // "Hale's" the apostrophe ends the word, so the name matches.
    const Case cases[] = {
        {"a plural ending in ms is no title", "HALE", "INT. HALL - DAY\n\nShe screams Hale's name.\n", std::nullopt},
        {"a longer name does not count", "SMITH", "INT. HALL - DAY\n\nMr. Smithers waits.\n", std::nullopt},
        {"title inside a word", "SMITH", "INT. HALL - DAY\n\nThe hmr smith sign.\n", std::nullopt},
        {"possessive still names the character", "HALE", "INT. HALL - DAY\n\nMiss Hale's coat.\n",
         Expected{GenderOption::female, QStringLiteral("\u201CMiss. Hale\u201D in the script")}},
    };
    for (const Case &c : cases)
        check(c);
}

TEST(GenderInference, GenderedWordsInTheCharactersScenes)
{
    const auto scene = [](const QString &action) {
        return QStringLiteral("INT. ROOM - DAY\n\n") + action + QStringLiteral("\n\nSAM\nHello.\n");
    };
    // Two to none is enough; one to none and three to two are not. "He", "His father" and "his
    // uncle" make five, so family nouns count beside pronouns. SAM (V.O.) finds the cue SAM
    // (CONT'D), yet the evidence repeats the name as passed in.
    const Case cases[] = {
        {"two to none suggests", "SAM", scene("She sits. Her coat drips."),
         Expected{GenderOption::female, QStringLiteral("female words \u00D72 vs male \u00D70 in SAM's scenes")}},
        {"male side", "SAM", scene("He sits. His father and his uncle stand."),
         Expected{GenderOption::male, QStringLiteral("male words \u00D75 vs female \u00D70 in SAM's scenes")}},
        {"three to two is too close", "SAM", scene("She, her aunt; he, his."), std::nullopt},
        {"one to none is too little", "SAM", scene("She sits."), std::nullopt},
        {"apostrophe splits ma'am", "SAM", scene("Ma'am. Ma'am. Ma'am."), std::nullopt},
        {"maam counts", "SAM", scene("Maam. Maam."),
         Expected{GenderOption::female, QStringLiteral("female words \u00D72 vs male \u00D70 in SAM's scenes")}},
        {"extension matched by the part before the parenthesis", "SAM (V.O.)",
         "INT. ROOM - DAY\n\nShe sits. She waits.\n\nSAM (CONT'D)\nHello.\n",
         Expected{GenderOption::female,
                  QStringLiteral("female words \u00D72 vs male \u00D70 in SAM (V.O.)'s scenes")}},
        {"scenes without a cue are not counted", "SAM",
         "INT. ROOM - DAY\n\nShe sits. She waits.\n\nBOB\nHi.\n\nEXT. ROAD - NIGHT\n\nA car.\n\nSAM\nHello.\n",
         std::nullopt},
        {"action before the first heading belongs with cues there", "SAM", "She sits. She waits.\n\nSAM\nHello.\n",
         Expected{GenderOption::female, QStringLiteral("female words \u00D72 vs male \u00D70 in SAM's scenes")}},
    };
    for (const Case &c : cases)
        check(c);
}

TEST(GenderInference, CuesInsideDualDialogueGiveNoScenes)
{
    ParsedFountain script;
    script.elements.emplace_back(FountainElementType::sceneHeading, "INT. ROOM - DAY");
    script.elements.emplace_back(FountainElementType::action, "She sits. She waits. Mrs. Sam is late.");
    FountainElement dual(FountainElementType::dualDialogue, QString());
    dual.left = std::vector<FountainElement>{{FountainElementType::character, "SAM"},
                                             {FountainElementType::dialogue, "Mr. Sam, hello."}};
    dual.right = std::vector<FountainElement>{{FountainElementType::character, "BOB"}};
    script.elements.push_back(dual);

    const auto suggestion = GenderInference::suggest("SAM", script);
    // Only the top-level action is read: the honorific there decides, the cue in the pair adds no scene.
    ASSERT_TRUE(suggestion.has_value());
    EXPECT_EQ(suggestion->gender, GenderOption::female);
    // With the honorific gone, two female words remain, enough for a suggestion if the nested SAM
    // cue counted; the "Mr. Sam" inside the pair is not read either.
    script.elements[1].text = "She sits. She waits.";
    EXPECT_FALSE(GenderInference::suggest("SAM", script).has_value());
}

TEST(GenderInference, NamesWithoutATwoLetterToken)
{
    // X has an honorific and two female words in a scene with its cue, so only its lack of a
    // longer letter run rules it out; J.R. splits into J and R.
    const QString script = QStringLiteral("INT. ROOM - DAY\n\nShe sits. She waits. Mrs. X smiles.\n\nX\nHi.\n\n"
                                          "J.R.\nHello.\n");
    for (const QString &name : {QStringLiteral("X"), QStringLiteral("J.R."), QStringLiteral("")})
        EXPECT_FALSE(GenderInference::suggest(name, FountainParser::parse(script)).has_value()) << name.toStdString();
}

TEST(GenderInference, LetterRuns)
{
    // Apostrophes, hyphens, spaces and digits end a run, so "2nd" leaves "nd". The last text has
    // letters stored as surrogate pairs, which must stay whole and join the x after them.
    const struct
    {
        QString text;
        QStringList words;
    } cases[] = {
        {"O'Brien", {"O", "Brien"}},
        {"Mary-Jane 2nd", {"Mary", "Jane", "nd"}},
        {"  ", {}},
        {QStringLiteral("Zoë \U0001D49C\U0001D49Cx"), {QStringLiteral("Zoë"), QStringLiteral("\U0001D49C\U0001D49Cx")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GenderInference::letterWords(c.text), c.words) << c.text.toStdString();
}
