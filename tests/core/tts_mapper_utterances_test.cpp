// Script-to-speech mapping: the walk, the pause rules, spoken headings, cue names and narration.
#include "core/tts_mapper.h"

#include "test_printers.h"

#include <gtest/gtest.h>

#include <ostream>

namespace tolvex {
// Internal linkage: other test files may print units their own way.
[[maybe_unused]] static void PrintTo(const SpeechUnit &unit, std::ostream *out)
{
    // A unit is told apart by which of its optionals is filled. The last branch reads
    // rehearsalGapSeconds() without asking, so it relies on a unit that is neither speech nor a
    // pause being a gap; a new kind of unit needs its own branch before it.
    if (const auto text = unit.text()) {
        *out << "speak(" << rawValue(*unit.role()).toStdString() << ", \"" << text->toStdString() << "\"";
        // Speech may have no character: narration has none, and neither does dialogue without a
        // cue before it.
        if (const auto character = unit.character())
            *out << ", " << character->toStdString();
        *out << ")";
    } else if (const auto length = unit.pauseLength()) {
        *out << "pause(" << rawValue(*length).toStdString() << ")";
    } else {
        *out << "gap(" << *unit.rehearsalGapSeconds() << ")";
    }
}
} // namespace tolvex

using namespace tolvex;
using Type = FountainElementType;

namespace {

FountainElement element(FountainElementType type, const QString &text) { return FountainElement(type, text); }

// The character is the cleaned name in its written capitals, as the mapper attaches it to a
// speech, and not the form said aloud.
SpeechUnit dialogue(const QString &character, const QString &text)
{
    return SpeechUnit::speak(text, SpeechRole::dialogue, character);
}

SpeechUnit action(const QString &text) { return SpeechUnit::speak(text, SpeechRole::action); }

SpeechUnit pause(PauseLength length) { return SpeechUnit::pause(length); }

// Fills in the elements alone and goes round the parser, so a test can put types and texts in an
// order of its choosing, such as dialogue with no cue.
ParsedFountain script(std::vector<FountainElement> elements)
{
    ParsedFountain parsed;
    parsed.elements = std::move(elements);
    return parsed;
}

// Two tests read this scene, one with cues left unsaid and one with cues spoken. A change here
// moves the unit positions the second one checks.
ParsedFountain kitchenScene()
{
    return script({element(Type::sceneHeading, "INT. KITCHEN - NIGHT"), element(Type::action, "JOHN enters. MARY waits."),
                   element(Type::character, "JOHN (V.O.)"), element(Type::parenthetical, "(beat)"),
                   element(Type::dialogue, "Hello."), element(Type::character, "MARY"), element(Type::dialogue, "Hi."),
                   element(Type::transition, "CUT TO:")});
}

TEST(TTSMapperUtterances, KitchenSceneBecomesHeadingActionDialogueAndTransitionWithPauses)
{
    const ParsedFountain parsed = kitchenScene();
    // The pause after the action is the "(beat)" itself, since a cue after action brings none. The
    // one between "Hello." and "Hi." comes from MARY's cue, which follows dialogue and counts for
    // the pause rules though it is not said.
    const std::vector<SpeechUnit> expected{
        SpeechUnit::speak("Interior. Kitchen, Night.", SpeechRole::sceneHeading),
        pause(PauseLength::medium),
        action("John enters. Mary waits."),
        pause(PauseLength::medium),
        dialogue("JOHN", "Hello."),
        pause(PauseLength::medium),
        dialogue("MARY", "Hi."),
        pause(PauseLength::medium),
        SpeechUnit::speak("CUT TO:", SpeechRole::transition),
    };
    // The collected names are what turns JOHN and MARY into "John" and "Mary" in the action; the
    // last argument leaves the cues unsaid.
    EXPECT_EQ(TTSMapper::utterances(parsed, TTSMapper::speakingCharacters(parsed), false), expected);
}

TEST(TTSMapperUtterances, SpokenCuesComeBeforeTheirSpeechesWithTheCleanedNameAsCharacter)
{
    const ParsedFountain parsed = kitchenScene();
    const auto units = TTSMapper::utterances(parsed, {"JOHN", "MARY"}, true);
    // The nine units of the unspoken reading and two cues: heading 0, pause 1, action 2, John 3,
    // beat 4, "Hello." 5, pause 6, Mary 7, "Hi." 8, pause 9, transition 10. The assertion stops
    // the test before a shorter list is indexed past its end.
    ASSERT_EQ(units.size(), 11u);
    // The text is the name as said, while the character keeps the capitals that match it to its
    // speeches.
    EXPECT_EQ(units[3], SpeechUnit::speak("John", SpeechRole::characterCue, QString("JOHN")));
    EXPECT_EQ(units[4], pause(PauseLength::medium));
    EXPECT_EQ(units[7], SpeechUnit::speak("Mary", SpeechRole::characterCue, QString("MARY")));
}

TEST(TTSMapperUtterances, PauseRulesBetweenRoles)
{
    using R = SpeechRole;
    // The later role is written first, in the argument order of pauseBetween: a row reads "current
    // after previous". No previous role means the reading has just begun.
    struct Case { R current; std::optional<R> previous; std::optional<PauseLength> pause; };
    // The rules are not symmetric: a transition after dialogue waits, while action after dialogue
    // goes straight on. A heading has a long pause before it and a medium one after it, but none
    // when it opens the reading.
    const Case cases[] = {
        {R::sceneHeading, std::nullopt, std::nullopt},
        {R::sceneHeading, R::action, PauseLength::long_},
        {R::transition, R::sceneHeading, PauseLength::medium},
        {R::action, R::sceneHeading, PauseLength::medium},
        {R::transition, R::dialogue, PauseLength::medium},
        {R::action, R::transition, PauseLength::long_},
        {R::characterCue, R::dialogue, PauseLength::medium},
        {R::characterCue, R::characterCue, PauseLength::medium},
        {R::characterCue, R::action, std::nullopt},
        {R::dialogue, R::characterCue, std::nullopt},
        {R::action, R::dialogue, std::nullopt},
        {R::action, R::action, std::nullopt},
        {R::characterCue, R::lyrics, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TTSMapper::pauseBetween(c.current, c.previous), c.pause)
            << rawValue(c.current).toStdString() << " after "
            << (c.previous ? rawValue(*c.previous).toStdString() : "none");
}

TEST(TTSMapperUtterances, SceneHeadingsAreSpokenWithPrefixAndCommas)
{
    // A known prefix is spelled out, each spaced dash becomes a comma, words in capitals get a
    // capital first letter, and one full stop ends the line. FBI keeps its capitals, and lower
    // case is left as typed. "I/E. CAR" with its dot is no known prefix, so it stays as written
    // apart from the full stop; "FLASHBACK..." ends in one dot rather than three. A blank heading
    // gives an empty string, without a full stop.
    const std::pair<const char *, const char *> cases[] = {
        {"INT. KITCHEN - NIGHT", "Interior. Kitchen, Night."},
        {"EXT./INT. FBI VAN - MOVING", "Exterior and interior. FBI Van, Moving."},
        {"INT/EXT HOUSE - DAY", "Interior and exterior. House, Day."},
        {"I/E CAR - DAY", "Interior and exterior. Car, Day."},
        {"EST. CITY SKYLINE", "Establishing. City Skyline."},
        {"INT. JOHN'S APARTMENT - LIVING ROOM - CONTINUOUS", "Interior. John's Apartment, Living Room, Continuous."},
        {"int. john's house - day", "Interior. john's house, day."},
        {"I/E. CAR", "I/E. CAR."},
        {"FLASHBACK...", "FLASHBACK."},
        {"EXT. ROCK'N'ROLL BAR - A", "Exterior. Rock'n'roll Bar, A."},
        {"INT. *HALL* - DAY", "Interior. Hall, Day."},
        {"   ", ""},
    };
    for (const auto &[heading, said] : cases)
        EXPECT_EQ(TTSMapper::spokenSceneHeading(heading), QString(said)) << heading;
}

TEST(TTSMapperUtterances, CueNamesAreCleanedAndSaid)
{
    struct Case { const char16_t *cue; const char16_t *cleaned; const char16_t *said; };
    // Both functions take the raw cue, so the said form loses extensions and age notes too. Only
    // the first letter of the whole name stays a capital, hence "Dr. jones" and "Mary ann", and a
    // name in mixed case is unchanged. The curly apostrophe becomes a straight one in cleaning.
    const Case cases[] = {
        {u"JOHN (V.O.)", u"JOHN", u"John"},
        {u"MARY (CONT\u2019D)", u"MARY", u"Mary"},
        {u"SARAH - OLDER", u"SARAH", u"Sarah"},
        {u"DR. JONES", u"DR. JONES", u"Dr. jones"},
        {u"MARY ANN", u"MARY ANN", u"Mary ann"},
        {u"X", u"X", u"X"},
        {u"Bob", u"Bob", u"Bob"},
        {u"O\u2019BRIEN (O.S.) (CONT'D)", u"O'BRIEN", u"O'brien"},
        {u"", u"", u""},
    };
    for (const Case &c : cases) {
        const QString cue = QString::fromUtf16(c.cue);
        EXPECT_EQ(TTSMapper::cleanCueName(cue), QString::fromUtf16(c.cleaned)) << cue.toStdString();
        EXPECT_EQ(TTSMapper::speakableCharacterName(cue), QString::fromUtf16(c.said)) << cue.toStdString();
    }
}

TEST(TTSMapperUtterances, NarrationReCasesOnlyWholeCollectedNames)
{
    // "MARY ANN" and "O" are in the set on purpose: a name of two words and a name of one letter
    // are left as written even when collected, while the two letters of "AL" are enough.
    const QSet<QString> names{"JOHN", "MARY ANN", "AL", "O"};
    // A name has to stand as a whole word in its own capitals, so JOHNNY, JOHNS and "john" are not
    // touched. A possessive is lowered with its name, after either apostrophe. Emphasis marks and
    // outer spaces are dropped.
    const std::pair<const char16_t *, const char16_t *> cases[] = {
        {u"JOHN enters.", u"John enters."},
        {u"JOHN'S car. JOHN\u2019S keys.", u"John's car. John\u2019s keys."},
        {u"JOHNNY and JOHNS wait.", u"JOHNNY and JOHNS wait."},
        {u"MARY ANN sits.", u"MARY ANN sits."},
        {u"The FBI arrives with AL.", u"The FBI arrives with Al."},
        {u"O waits.", u"O waits."},
        {u"  **JOHN** runs  ", u"John runs"},
        {u"john stays", u"john stays"},
    };
    for (const auto &[written, said] : cases)
        EXPECT_EQ(TTSMapper::spokenNarration(QString::fromUtf16(written), names), QString::fromUtf16(said));
    // Without collected names nothing tells JOHN from another word in capitals, so the text stays.
    EXPECT_EQ(TTSMapper::spokenNarration("JOHN enters.", {}), "JOHN enters.");
}

TEST(TTSMapperUtterances, ParentheticalsHoldBeatsOrShortPausesAndAreNeverSpoken)
{
    // Spaces outside the brackets and the case of the letters do not matter, but spaces inside do:
    // "( beat )" is not recognised and gets the short pause, like a direction such as "(quietly)".
    // The brackets may be missing.
    const std::pair<const char *, PauseLength> cases[] = {
        {"(Beat)", PauseLength::medium}, {"(beat.)", PauseLength::medium}, {"(long pause)", PauseLength::medium},
        {"  (silence)  ", PauseLength::medium}, {"(quietly)", PauseLength::short_}, {"()", PauseLength::short_},
        {"( beat )", PauseLength::short_}, {"beat", PauseLength::medium},
    };
    for (const auto &[text, length] : cases) {
        // With one element in the script there is no earlier role, so the single unit can only
        // come from the parenthetical.
        const auto units = TTSMapper::utterances(script({element(Type::parenthetical, text)}), {}, false);
        ASSERT_EQ(units.size(), 1u) << text;
        EXPECT_EQ(units[0], pause(length)) << text;
    }
}

TEST(TTSMapperUtterances, ElementsWithoutSpeechYieldNothingAndEmptyTextsStay)
{
    // Each of these types leaves no unit at all, not even a pause or an empty text.
    const ParsedFountain silent = script({element(Type::section, "Act"), element(Type::synopsis, "x"),
                                          element(Type::note, "n"), element(Type::boneyard, "b"),
                                          element(Type::pageBreak, ""), element(Type::more, "(MORE)")});
    EXPECT_TRUE(TTSMapper::utterances(silent, {}, false).empty());
    EXPECT_TRUE(TTSMapper::utterances(script({}), {}, false).empty());

    // A blank action, unlike the types above, still gives a unit, with its text trimmed to
    // nothing. The marks around a centered line are said as they stand in the element.
    const auto units = TTSMapper::utterances(script({element(Type::action, "  "), element(Type::centered, "> THE END <")}),
                                             {}, false);
    const std::vector<SpeechUnit> expected{action(""), SpeechUnit::speak("> THE END <", SpeechRole::centered)};
    EXPECT_EQ(units, expected);
}

TEST(TTSMapperUtterances, DialogueKeepsCapitalsAndHasNoSpeakerRightAfterAHeading)
{
    // The heading ends JOHN's turn: "Who?" has no cue of its own after it, so it carries no
    // character instead of falling to the last speaker.
    const auto units = TTSMapper::utterances(
        script({element(Type::character, "JOHN"), element(Type::dialogue, "NO!"),
                element(Type::sceneHeading, "EXT. YARD"), element(Type::dialogue, "Who?")}),
        {"JOHN"}, false);
    const std::vector<SpeechUnit> expected{dialogue("JOHN", "NO!"), pause(PauseLength::long_),
                                           SpeechUnit::speak("Exterior. Yard.", SpeechRole::sceneHeading),
                                           pause(PauseLength::medium),
                                           SpeechUnit::speak("Who?", SpeechRole::dialogue)};
    EXPECT_EQ(units, expected);
}

TEST(TTSMapperUtterances, ASungLineIsSaidWithoutItsMark)
{
    const auto units = TTSMapper::utterances(
        script({element(Type::character, "JOHN"), element(Type::dialogue, "Now.\n~Happy *birthday* to you")}), {"JOHN"},
        false);
    // The expected vector is in parentheses because the macro would otherwise split its arguments
    // at a comma inside the braces. The line break between the spoken and the sung line stays in
    // the text.
    EXPECT_EQ(units, (std::vector<SpeechUnit>{dialogue("JOHN", "Now.\nHappy birthday to you")}));
    // In an action too; a mark alone there is a character the writer typed, and is said.
    EXPECT_EQ(TTSMapper::utterances(script({element(Type::action, "(all sing:)\n~Happy *birthday* to you\n~")}), {}, false),
              (std::vector<SpeechUnit>{SpeechUnit::speak("(all sing:)\nHappy birthday to you\n~", SpeechRole::action)}));
}

TEST(TTSMapperUtterances, DualDialogueReadsLeftThenRightEachWithItsOwnSpeaker)
{
    // Each column starts without a speaker: "Orphan." belongs neither to JOHN nor to BOB. After
    // the pair BOB is the speaker again, so "After." is his and not MARY's.
    FountainElement dual(Type::dualDialogue, "");
    dual.left = std::vector<FountainElement>{element(Type::character, "JOHN"), element(Type::dialogue, "Left.")};
    dual.right = std::vector<FountainElement>{element(Type::dialogue, "Orphan."), element(Type::character, "MARY ^"),
                                              element(Type::dialogue, "Right.")};
    // ZED has a cue and no speech. The cue is unsaid but still follows dialogue, which is where
    // the closing pause comes from.
    const ParsedFountain parsed = script({element(Type::character, "BOB"), element(Type::dialogue, "Before."), dual,
                                          element(Type::dialogue, "After."), element(Type::character, "ZED")});
    const std::vector<SpeechUnit> expected{
        dialogue("BOB", "Before."),
        pause(PauseLength::medium),   // the left column's cue follows dialogue
        dialogue("JOHN", "Left."),
        SpeechUnit::speak("Orphan.", SpeechRole::dialogue),
        pause(PauseLength::medium),
        dialogue("MARY ^", "Right."),
        dialogue("BOB", "After."),
        pause(PauseLength::medium),   // the right column's last role carries over
    };
    EXPECT_EQ(TTSMapper::utterances(parsed, {}, false), expected);
    // A cue alone makes a speaking character, so ZED is in the set. The caret is no part of what
    // cleaning removes, and "MARY ^" keeps it.
    EXPECT_EQ(TTSMapper::speakingCharacters(parsed), (QSet<QString>{"BOB", "JOHN", "MARY ^", "ZED"}));
}

TEST(TTSMapperUtterances, ReadingFromASceneStartsAtThatHeading)
{
    const ParsedFountain parsed = script({element(Type::sceneHeading, "INT. A"), element(Type::action, "One."),
                                          element(Type::sceneHeading, "INT. B"), element(Type::action, "Two.")});
    // Scenes count from 0, and this script opens with a heading, so starting at scene 0 reads all
    // of it.
    EXPECT_EQ(TTSMapper::utterancesInScenes(parsed, 0, {}, false), TTSMapper::utterances(parsed, {}, false));
    // The reading begins afresh at the heading: the long pause that would part it from "One." is
    // not there.
    const std::vector<SpeechUnit> second{SpeechUnit::speak("Interior. B.", SpeechRole::sceneHeading),
                                         pause(PauseLength::medium), action("Two.")};
    EXPECT_EQ(TTSMapper::utterancesInScenes(parsed, 1, {}, false), second);
    // An index past the last scene or below zero gives an empty reading and not an error.
    EXPECT_TRUE(TTSMapper::utterancesInScenes(parsed, 2, {}, false).empty());
    EXPECT_TRUE(TTSMapper::utterancesInScenes(parsed, -1, {}, false).empty());
}

TEST(TTSMapperUtterances, TablesHoldTheirFixedEntries)
{
    // The counts pin the tables, so adding or removing an entry means changing the number here as
    // well.
    EXPECT_EQ(TTSMapper::acronyms().size(), 49);
    EXPECT_EQ(TTSMapper::titleAbbreviations().size(), 18);
    // The key includes the dot of the abbreviation.
    EXPECT_EQ(TTSMapper::titleAbbreviations().value("Rep."), "Representative");
    EXPECT_EQ(TTSMapper::beatParentheticals().size(), 9);
}

} // namespace
