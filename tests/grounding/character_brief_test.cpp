// The character brief's prompt texts, its dialogue sample, and the gender guess's forms.
#include "grounding/character_brief.h"

#include "core/decoding_error.h"
#include "core/fountain_parser.h"

#include "test_printers.h"

#include <gtest/gtest.h>

using namespace tolvex;
using namespace Qt::StringLiterals;

// Checks the text that CharacterBrief builds for a model and the parsing of what comes back. The
// brief's fields are turned into Markdown, the three prompt variants add instructions to that same
// body, and dialogueSampleFor gathers the sample from Fountain elements. The last test covers the
// return path, from free model text and from JSON, where the two are read with different
// strictness.
TEST(CharacterBrief, MarkdownFactsScenesAndSample)
{
    CharacterBrief brief;
    brief.name = QStringLiteral("MARA");
    brief.sceneCount = 1;
    EXPECT_EQ(brief.markdown(), QStringLiteral("# Character: MARA\n\n## Facts (engine-verified — use verbatim)\n"
                                               "- Appears in 1 scenes"));
    // A sample of nothing but white space counts as absent, so no heading is written for it.
    brief.dialogueSample = QStringLiteral(" \n \n");
    EXPECT_EQ(brief.markdown(), QStringLiteral("# Character: MARA\n\n## Facts (engine-verified — use verbatim)\n"
                                               "- Appears in 1 scenes"));

    // Setting an empty string is not the same as leaving the tier unset: the line is written with
    // nothing after the colon.
    brief.tier = QString();
    brief.age = QStringLiteral("30–40");
    brief.gender = QStringLiteral("Female");
    // There are two headings while sceneCount stays 1, and the expected text still says 1: the
    // fact comes from the field, not from the list.
    brief.sceneHeadings = {QStringLiteral("INT. LIGHTHOUSE - NIGHT"), QStringLiteral("EXT. PIER - DAY")};
    brief.dialogueSample = QStringLiteral("\nKeep the lamp lit. / Go.\n");
    EXPECT_EQ(brief.markdown(), QStringLiteral("# Character: MARA\n\n## Facts (engine-verified — use verbatim)\n"
                                               "- Tier: \n- Age: 30–40\n- Gender: Female\n- Appears in 1 scenes\n\n"
                                               "## Scenes\n- INT. LIGHTHOUSE - NIGHT\n- EXT. PIER - DAY\n\n"
                                               "## Dialogue sample (verbatim)\nKeep the lamp lit. / Go."));
}

TEST(CharacterBrief, PromptInstructionsHaveTheirExactLengths)
{
    CharacterBrief brief;
    brief.name = QStringLiteral("X");
    // Lengths are differences in UTF-8 bytes against the plain brief, so a non-ASCII character in
    // the instructions counts for more than one. Editing a prompt means updating its number here.
    const qsizetype body = brief.markdown().toUtf8().size();
    EXPECT_EQ(brief.llmMarkdown().toUtf8().size() - body, 211);
    EXPECT_EQ(brief.genderReadMarkdown().toUtf8().size() - body, 304);
    EXPECT_EQ(brief.voiceReadMarkdown().toUtf8().size() - body, 327);
    EXPECT_TRUE(brief.genderReadMarkdown().contains(QStringLiteral("exactly \"female\", \"male\", or \"unclear\"")));
}

TEST(CharacterBrief, DialogueSampleFollowsTheCharactersSpeeches)
{
    // MARA's cues carry extensions that must be ignored when names are compared, the parenthetical
    // must stay out of the sample, and MARAH must not match as a longer form of the name. The
    // lookup uses lower case on purpose.
    const QString script = QStringLiteral(
        "INT. LIGHTHOUSE - NIGHT\n\n"
        "MARA (V.O.)\nThe storm is early.\n\n"
        "JONAS\nThen we wait.\n\n"
        "MARA (CONT'D)\n(quietly)\nWe never wait.\n\n"
        "She turns the lamp.\n\n"
        "MARAH\nNot her line.\n\n"
        "MARA\nLast one.\n");
    const ParsedFountain parsed = FountainParser::parse(script);
    EXPECT_EQ(CharacterBrief::dialogueSampleFor(parsed.elements, QStringLiteral("mara")),
              QStringLiteral("The storm is early. / We never wait. / Last one."));
    EXPECT_EQ(CharacterBrief::dialogueSampleFor(parsed.elements, QStringLiteral("NOBODY")), QString());
    // CJK input sets the extension off with fullwidth brackets.
    const ParsedFountain cjk = FountainParser::parse(u"INT。 灯台-夜\n\nマラ（声）\n嵐が早い。\n\nマラ\n待とう。\n"_qs);
    EXPECT_EQ(CharacterBrief::dialogueSampleFor(cjk.elements, u"マラ"_qs), u"嵐が早い。 / 待とう。"_qs);
}

TEST(CharacterBrief, DialogueSampleStopsAfterCrossingTwelveHundredCharacters)
{
    std::vector<FountainElement> elements;
    // Each speech has 500 characters. Two stay below 1200, so the third is added whole and takes
    // the sample past the limit; the speeches of d and e are left out.
    for (int i = 0; i < 5; ++i) {
        elements.emplace_back(FountainElementType::character, QStringLiteral("MARA"));
        elements.emplace_back(FountainElementType::dialogue, QString(500, QChar(u'a' + i)));
    }
    const QString sample = CharacterBrief::dialogueSampleFor(elements, QStringLiteral("MARA"));
    EXPECT_EQ(sample, QString(500, u'a') + QStringLiteral(" / ") + QString(500, u'b') + QStringLiteral(" / ")
                          + QString(500, u'c'));
}

TEST(GenderGuess, ModelTextRawValuesAndJson)
{
    // "female" contains "male", so the longer word has to win. Case, punctuation and surrounding
    // words do not matter, and text with neither word reads as unclear.
    const struct
    {
        const char *text;
        GenderGuess::Read read;
    } cases[] = {
        {"Female", GenderGuess::Read::female}, {"FEMALE.", GenderGuess::Read::female},
        {"MALE", GenderGuess::Read::male},     {"probably male", GenderGuess::Read::male},
        {"unclear", GenderGuess::Read::unclear}, {"", GenderGuess::Read::unclear},
        {"woman", GenderGuess::Read::unclear},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GenderGuess::readFromModelText(QString::fromLatin1(c.text)), c.read) << c.text;

    // The raw form is strict, unlike model text: a capital letter is enough to get no value.
    EXPECT_EQ(genderReadFromRaw(QStringLiteral("Female")), std::nullopt);
    EXPECT_EQ(genderReadFromRaw(QStringLiteral("male")), GenderGuess::Read::male);

    const GenderGuess guess{GenderGuess::Read::female, QStringLiteral("name")};
    EXPECT_EQ(GenderGuess::fromJson(guess.toJson()), guess);
    // JSON follows the strict form, so "Female" throws instead of falling back to unclear, and a
    // missing reason throws too.
    EXPECT_THROW((void)GenderGuess::fromJson(QJsonObject{{"read", "Female"}, {"reason", "x"}}), DecodingError);
    EXPECT_THROW((void)GenderGuess::fromJson(QJsonObject{{"read", "male"}}), DecodingError);
    EXPECT_EQ(CastingDescription::fromJson(CastingDescription{QStringLiteral("d")}.toJson()).description,
              QStringLiteral("d"));
    EXPECT_THROW((void)CastingDescription::fromJson(QJsonObject{}), DecodingError);
}
