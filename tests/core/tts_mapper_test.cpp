// Speaker names from character cues: what is cut from a cue and which cues count.
#include "core/tts_mapper.h"

#include "core/fountain_parser.h"

#include "test_printers.h"

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

// The source literals are UTF-8, so accented, Japanese and Chinese rows survive only if decoded as
// such.
QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// Built by hand, so the test decides that the text is a cue, whatever FountainParser would make of
// it.
FountainElement cue(const char *text)
{
    return FountainElement(FountainElementType::character, u8(text));
}

} // namespace

TEST(TTSMapperCueNames, CleaningRemovesExtensionsNotesAndMarkers)
{
    // Extensions go in ASCII or fullwidth brackets, with or without a space before them, and
    // several in a row. A dash sets off a note only with spaces around it and a word in capitals
    // after it.
    const std::vector<std::pair<const char *, const char *>> cases{
        {"BOB", "BOB"},
        {"BOB (V.O.)", "BOB"},
        {"BOB (V.O.) (CONT'D)", "BOB"},
        {"BOB(O.S.)  ", "BOB"},
        {"ジョン（声）", "ジョン"},
        {"約翰 （畫外音）（續）", "約翰"},
        {"BOB (V.O.)（CONT'D）", "BOB"},
        {"DR. (EVIL) SMITH", "DR. (EVIL) SMITH"},   // only a trailing run goes
        {"O’BRIEN", "O'BRIEN"},
        {"JOHN - YOUNG", "JOHN"},
        {"JOHN - OLD MAN (V.O.)", "JOHN"},
        {"ANNA – OLDER", "ANNA"},
        {"ANNA — OLDER (V.O.)", "ANNA"},
        {"JOHN - 40S", "JOHN - 40S"},               // a note of capitals only, one letter is no word
        {"MARY-ANN", "MARY-ANN"},
        {"MARY - Older", "MARY - Older"},
        {"*BOB*", "BOB"},
        {"\"BARTHOLOMEW\" (V.O.)", "BARTHOLOMEW"},   // a nickname in quotes speaks as the name
        {"BARTHOLOMEW \"BART\" SIMPSON", "BARTHOLOMEW \"BART\" SIMPSON"},
        {"BOB [[rename?]]", "BOB"},
        {"  \tBOB\n", "BOB"},
        {"(V.O.)", ""},
        {"[[just a note]]", ""},
    };
    for (const auto &[cueText, name] : cases)
        EXPECT_EQ(TTSMapper::cleanCueName(u8(cueText)), u8(name)) << cueText;
}

TEST(TTSMapperCueNames, NamesFromCuesOfTheWholeScript)
{
    // BOB has two cues, one with an extension, and both must fall on one entry. CLIVE stands only
    // in action and must not be collected.
    ParsedFountain parsed = FountainParser::parse(QStringLiteral(
            "INT. HALL - DAY\n\nBOB (V.O.)\nHi.\n\nBOB\nAgain.\n\nMARA (CONT'D)\nHey.\n\n"
            "Action mentions CLIVE.\n"));
    // The pair holds one column inside another: INNER is found only if the walk goes down into the
    // nested element, whose left column is not set. The cue "(V.O.)" cleans to nothing and must
    // not add an empty name.
    FountainElement pair(FountainElementType::dualDialogue, QString());
    pair.left = std::vector<FountainElement>{cue("ZED"), FountainElement(FountainElementType::dialogue, u8("Go."))};
    FountainElement nested(FountainElementType::dualDialogue, QString());
    nested.right = std::vector<FountainElement>{cue("INNER (O.S.)")};
    pair.right = std::vector<FountainElement>{cue("(V.O.)"), nested};
    parsed.elements.push_back(pair);

    EXPECT_EQ(TTSMapper::characterNamesFromCues(parsed),
              (QSet<QString>{u8("BOB"), u8("MARA"), u8("ZED"), u8("INNER")}));
    EXPECT_TRUE(TTSMapper::characterNamesFromCues(ParsedFountain()).isEmpty());
}
