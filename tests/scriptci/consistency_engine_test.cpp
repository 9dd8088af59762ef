// The consistency checkup: its figures, the five checks and the order of what they find.
#include "scriptci/consistency_engine.h"

#include "core/fountain_parser.h"
#include "core/page_geometry.h"
#include "core/platform_fonts.h"
#include "production/breakdown_engine.h"

#include "test_printers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

using namespace tolvex;

using Check = ConsistencyFinding::Check;
using Severity = ConsistencyFinding::Severity;

namespace {

// Decodes the literal as UTF-8, so curly quotes, en dashes, accents and combining marks in the
// test data reach the engine as the characters they stand for.
QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

/// A heading at a made-up place in the text, so that copied ranges can be told apart.
FountainElement heading(const char *text, std::optional<const char *> number = std::nullopt)
{
    // The counter is shared by the whole test run, so a heading's offsets depend on what was built
    // before it. Compare against `parsed.elements[i].sourceRange`, not against fixed numbers.
    static qsizetype nextOffset = 0;
    FountainElement element(FountainElementType::sceneHeading, u8(text));
    // An empty string is still a number that was given, so `heading(text, "")` builds a different
    // element from `heading(text)`. UnnumberedAndEmptyNumbersAreSkipped relies on having both.
    if (number)
        element.sceneNumber = u8(*number);
    element.sourceRange = SourceRange{nextOffset, nextOffset + element.text.size()};
    // Steps of 100 keep the ranges from overlapping as long as a heading stays under 100
    // characters. The first two headings made start at 0 and 100.
    nextOffset += 100;
    return element;
}

// The cue keeps its text as typed, with extensions such as (V.O.) left on, so that reducing it to
// a speaker's name is the engine's work in these tests.
FountainElement cue(const char *text)
{
    return FountainElement(FountainElementType::character, u8(text));
}

FountainElement line(const char *text)
{
    return FountainElement(FountainElementType::dialogue, u8(text));
}

FountainElement action(const char *text)
{
    return FountainElement(FountainElementType::action, u8(text));
}

// The title page stays at its default, so scripts made here have no title page unless a test fills
// one in afterwards.
ParsedFountain scriptOf(std::vector<FountainElement> elements)
{
    ParsedFountain parsed;
    parsed.elements = std::move(elements);
    return parsed;
}

// Element i is the i-th text given, which lets tests pick the expected source range by position.
ParsedFountain headingsOnly(std::initializer_list<const char *> texts)
{
    std::vector<FountainElement> elements;
    for (const char *text : texts)
        elements.push_back(heading(text));
    return scriptOf(std::move(elements));
}

// Gives each heading a text of its own, counted from 1, so that a finding can be traced to its
// scene: the third number belongs to INT. ROOM 3 - DAY, which is `elements[2]`.
ParsedFountain numberedHeadings(std::initializer_list<const char *> numbers)
{
    std::vector<FountainElement> elements;
    int n = 0;
    // The bytes behind `constData()` live until the end of the full expression. That is long
    // enough here, because `heading` decodes them into its own string before it returns.
    for (const char *number : numbers)
        elements.push_back(heading(QStringLiteral("INT. ROOM %1 - DAY").arg(++n).toUtf8().constData(), number));
    return scriptOf(std::move(elements));
}

// One filled field is enough for a profile to count as worth keeping. A default `CastProfile` is
// the blank counterpart, which the orphan check passes over.
CastProfile filledProfile()
{
    CastProfile profile;
    profile.castingNotes = QStringLiteral("Needs a strong singer.");
    return profile;
}

QStringList titlesOf(const std::vector<ConsistencyFinding> &findings)
{
    QStringList titles;
    for (const auto &finding : findings)
        titles << finding.title;
    return titles;
}

// Takes the keys from the breakdown of the same script, so repeated headings get the occurrence
// numbers the engine's data gives them and not ones guessed by the test.
QList<SceneKey> keysOf(const ParsedFountain &parsed)
{
    return SceneKey::keysForScenes(BreakdownEngine::build(parsed));
}

// Each inner list becomes one shoot day, and an empty list is still a day. `scheduleOf({{}})` is
// therefore a schedule with one empty day, which is checked for drift, while `Schedule()` has no
// days and is not.
Schedule scheduleOf(std::initializer_list<QList<SceneKey>> days)
{
    Schedule schedule;
    for (const auto &refs : days) {
        ShootDay day;
        day.sceneRefs = refs;
        schedule.days << day;
    }
    return schedule;
}

// Builds a key by hand, mainly for scenes the script doesn't hold. Heading, number and occurrence
// all have to be right for a key to match, so leaving out the number of a numbered scene gives a
// different key.
SceneKey key(const char *headingText, std::optional<const char *> number = std::nullopt, qint64 occurrence = 0)
{
    SceneKey result;
    result.heading = u8(headingText);
    if (number)
        result.sceneNumber = u8(*number);
    result.occurrence = occurrence;
    return result;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Metrics

TEST(ConsistencyMetrics, TitlePageCountsInTotalButNotInBody)
{
    // One short scene that fits on a single page, with three cues for two people: BOB (V.O.), BOB
    // and MARA.
    const ParsedFountain withTitle = FountainParser::parse(QStringLiteral(
            "Title: The Lighthouse\nAuthor: R. Vance\n\nINT. LIGHTHOUSE - NIGHT\n\nBOB (V.O.)\nWho's there?\n\n"
            "BOB\nAnswer me.\n\nMARA\nOnly the wind.\n"));
    const ConsistencyMetrics metrics = ConsistencyEngine::computeMetrics(withTitle);
    // Two pages are the title page plus one page of script.
    EXPECT_EQ(metrics.totalPages, 2);
    EXPECT_EQ(metrics.bodyPages, 1);
    EXPECT_TRUE(metrics.hasTitlePage);
    EXPECT_EQ(metrics.sceneCount, 1);
    EXPECT_EQ(metrics.speakingCharacters, 2) << "BOB (V.O.) and BOB are one speaker";

    // The copy differs in its title page alone, so the drop from 2 total pages to 1 can have no
    // other cause, and the body count has to stay at 1.
    ParsedFountain withoutTitle = withTitle;
    withoutTitle.titlePage = TitlePageInfo();
    const ConsistencyMetrics body = ConsistencyEngine::computeMetrics(withoutTitle);
    EXPECT_EQ(body.totalPages, 1);
    EXPECT_EQ(body.bodyPages, 1);
    EXPECT_FALSE(body.hasTitlePage);
}

TEST(ConsistencyMetrics, RuntimeIsEstimatedFromBodyPagesOnly)
{
    // With no elements the runtime stands on the page count, so counting the title page as a
    // page of script would claim a minute of screen time for a script with none.
    ParsedFountain titleOnly;
    titleOnly.titlePage.title = QStringLiteral("Untitled Heist");
    const ConsistencyMetrics metrics = ConsistencyEngine::computeMetrics(titleOnly);
    EXPECT_EQ(metrics.totalPages, 1);
    EXPECT_EQ(metrics.bodyPages, 0);
    // A null and an empty QString compare equal, so this accepts either form of "no estimate".
    EXPECT_EQ(metrics.runtimeEstimate, QString());
}

TEST(ConsistencyMetrics, EmptyScriptHasNothingToCount)
{
    // With no elements, no profiles and no shoot days, the metrics must equal a
    // default-constructed value, so a new field in `ConsistencyMetrics` needs a default that fits
    // an empty script.
    const ConsistencyReport report = ConsistencyEngine::analyze(ParsedFountain(), {}, Schedule());
    EXPECT_EQ(report.metrics, ConsistencyMetrics());
    EXPECT_TRUE(report.findings.empty());
}

TEST(ConsistencyMetrics, SceneCountReadsTopLevelHeadingsOnly)
{
    // The action between the two headings must not add to the count.
    ParsedFountain parsed = scriptOf({heading("INT. A - DAY"), action("x"), heading("EXT. B - NIGHT")});
    EXPECT_EQ(ConsistencyEngine::computeMetrics(parsed).sceneCount, 2);
}

// ---------------------------------------------------------------------------------------------
// Cast check

TEST(ConsistencyCastCheck, NoProfilesAtAllMeansNoCastFindings)
{
    // Both speakers lack a profile, yet nothing is reported: an empty profile map switches the
    // check off. A single entry, even a blank one for someone else, switches it on, as
    // BothColumnsOfDualDialogueSpeak shows with CLIVE.
    const ParsedFountain parsed = scriptOf({cue("BOB"), line("Hi."), cue("MARA"), line("Hey.")});
    EXPECT_TRUE(ConsistencyEngine::cueCastFindings(parsed, {}).empty());
}

TEST(ConsistencyCastCheck, BlankProfileOfCutCharacterIsNeverReported)
{
    const ParsedFountain parsed = scriptOf({cue("BOB"), line("Hi.")});
    // A blank profile counts differently on each side of the check. It is enough to spare the
    // speaking BOB a "without a cast profile" entry, but too little for the absent MAVIS to be
    // reported as an orphan.
    EXPECT_TRUE(ConsistencyEngine::cueCastFindings(parsed, {{"BOB", {}}, {"MAVIS", {}}}).empty());

    // The same map with MAVIS filled in gives one finding, so it is the content of her profile
    // that makes the difference.
    const auto findings = ConsistencyEngine::cueCastFindings(parsed, {{"BOB", {}}, {"MAVIS", filledProfile()}});
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0], ConsistencyFinding(Check::orphanCastProfile, Severity::warning,
                                              u8("Cast profile not in script: MAVIS"),
                                              u8("“MAVIS” has a cast profile but no speaking cue in the current "
                                                 "script — renamed or cut? The profile is kept; reconcile it in "
                                                 "the Cast tab.")));
}

TEST(ConsistencyCastCheck, OrphansAreSortedByCodePoint)
{
    // BOB speaks and has a profile, which keeps the finding about speakers without one out of the
    // list and leaves the four orphans alone.
    const ParsedFountain parsed = scriptOf({cue("BOB"), line("Hi.")});
    const CastProfiles profiles{{"BOB", {}}, {"zoe", filledProfile()}, {"Zed", filledProfile()},
                                {"ÄNNE", filledProfile()}, {"ANNE", filledProfile()}};
    // Code point order puts capitals before small letters and Ä (U+00C4) after all of ASCII. A
    // locale-aware sort would place ÄNNE beside ANNE and could differ from one machine to the
    // next.
    EXPECT_EQ(titlesOf(ConsistencyEngine::cueCastFindings(parsed, profiles)),
              (QStringList{u8("Cast profile not in script: ANNE"), u8("Cast profile not in script: Zed"),
                           u8("Cast profile not in script: zoe"), u8("Cast profile not in script: ÄNNE")}));
}

TEST(ConsistencyCastCheck, SpeakersWithoutProfileGatherUnderOneParent)
{
    struct Case
    {
        const char *name;
        std::vector<FountainElement> elements;
        QString parentTitle;
        QStringList children;
    };
    // The second case covers the cleaning of cue names: " - OLDER" and (CONT’D) are cut off, and
    // the curly apostrophe in O’NEIL becomes a straight one. ZED speaks first but is listed last,
    // so the children follow the alphabet and not the script.
    const std::vector<Case> cases{
        {"one speaker", {cue("BOB (V.O.)"), line("Hi."), cue("MARA"), line("Hey.")},
         u8("1 speaking character without a cast profile"), {u8("BOB")}},
        {"several, sorted, cleaned",
         {cue("ZED"), line("a"), cue("BOB - OLDER"), line("b"), cue("CLIVE (CONT’D)"), line("c"),
          cue("O’NEIL"), line("d"), cue("MARA"), line("e")},
         u8("4 speaking characters without a cast profile"), {u8("BOB"), u8("CLIVE"), u8("O'NEIL"), u8("ZED")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // MARA's blank profile does two jobs: it switches the check on, and it keeps her out of
        // the children, so five speakers in the second case give a count of four.
        const auto findings = ConsistencyEngine::cueCastFindings(scriptOf(c.elements), {{"MARA", {}}});
        ASSERT_EQ(findings.size(), 1u);
        const ConsistencyFinding &parent = findings[0];
        EXPECT_EQ(parent.check, Check::cueWithoutCastProfile);
        EXPECT_EQ(parent.severity, Severity::info);
        EXPECT_EQ(parent.title, c.parentTitle);
        EXPECT_EQ(parent.detail, u8("These have dialogue but no cast profile. Expand to add profiles in the Cast "
                                    "tab. (Bit parts can be skipped.)"));
        // The parent is only a heading for its children and carries no target of its own to jump
        // to.
        EXPECT_FALSE(parent.castCharacter || parent.sceneHeading || parent.sourceRange || parent.navTab);
        // This has to stop the test on a mismatch, since the loop below uses the index of one list
        // to read the other.
        ASSERT_EQ(parent.children.size(), size_t(c.children.size()));
        for (size_t i = 0; i < parent.children.size(); ++i) {
            // Heading and source range stay empty because the finding is about a person and not
            // tied to one scene. The last argument repeats the cleaned name, not the cue as typed.
            EXPECT_EQ(parent.children[i],
                      ConsistencyFinding(Check::cueWithoutCastProfile, Severity::info, c.children[qsizetype(i)],
                                         u8("Has dialogue but no cast profile."), std::nullopt, std::nullopt,
                                         c.children[qsizetype(i)]));
        }
    }
}

TEST(ConsistencyCastCheck, ParentComesAfterTheOrphans)
{
    // One profile gives both kinds of finding: MAVIS has a profile but no cue, and BOB has a cue
    // but no profile.
    const ParsedFountain parsed = scriptOf({cue("BOB"), line("Hi.")});
    const auto findings = ConsistencyEngine::cueCastFindings(parsed, {{"MAVIS", filledProfile()}});
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0].check, Check::orphanCastProfile);
    EXPECT_EQ(findings[1].check, Check::cueWithoutCastProfile);
}

TEST(ConsistencyCastCheck, BothColumnsOfDualDialogueSpeak)
{
    // The pair has no text of its own. The cues sit in its two columns, so a walk over the
    // top-level elements alone would find no speaker here.
    FountainElement pair(FountainElementType::dualDialogue, QString());
    pair.left = std::vector<FountainElement>{cue("BOB"), line("Now!")};
    pair.right = std::vector<FountainElement>{cue("MARA (O.S.)"), line("Now!")};
    const ParsedFountain parsed = scriptOf({action("They shout."), pair});

    // MARA's profile is filled in, so missing the right-hand column, or failing to cut (O.S.),
    // would report her as an orphan.
    EXPECT_TRUE(ConsistencyEngine::cueCastFindings(parsed, {{"BOB", {}}, {"MARA", filledProfile()}}).empty());
    // CLIVE is blank and has no cue, so he adds nothing himself and is there to switch the check
    // on.
    const auto findings = ConsistencyEngine::cueCastFindings(parsed, {{"CLIVE", {}}});
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(titlesOf(findings[0].children), (QStringList{u8("BOB"), u8("MARA")}));
    EXPECT_EQ(ConsistencyEngine::computeMetrics(parsed).speakingCharacters, 2);
}

// ---------------------------------------------------------------------------------------------
// Slugline variants

TEST(ConsistencySluglines, CanonicalSlugIgnoresCaseDashesSpacingAndEndMarks)
{
    // Besides case, kinds of dash and spacing, two edges matter. Dots and dashes at either end are
    // stripped, which can leave nothing, as with "-.-". Upper-casing may lengthen the text, since
    // ß becomes SS, so the slug can't be assumed to match its source position by position.
    const std::vector<std::pair<const char *, const char *>> cases{
        {"INT. KITCHEN - DAY", "INT.KITCHEN-DAY"},
        {"int. kitchen – day", "INT.KITCHEN-DAY"},
        {"INT. KITCHEN  -  DAY", "INT.KITCHEN-DAY"},
        {"INT. KITCHEN - DAY.", "INT.KITCHEN-DAY"},
        {"  INT.\tKITCHEN — DAY\n", "INT.KITCHEN-DAY"},
        {"INT. KITCHEN - NIGHT", "INT.KITCHEN-NIGHT"},
        {".-INT. HALL -.", "INT.HALL"},
        {"ext. straße", "EXT.STRASSE"},
        {"-.-", ""},
    };
    for (const auto &[text, slug] : cases)
        EXPECT_EQ(ConsistencyEngine::canonicalSlug(u8(text)), u8(slug)) << text;
}

TEST(ConsistencySluglines, MinoritySpellingIsReportedAgainstTheCommonOne)
{
    // Four headings share the slug INT.KITCHEN-DAY, three in one spelling and one in another, so
    // the odd one at index 2 is reported. The yard is alone in its group and has nothing to differ
    // from.
    const ParsedFountain parsed = headingsOnly(
            {"INT. KITCHEN - DAY", "INT. KITCHEN - DAY", "int. kitchen – day", "INT. KITCHEN - DAY", "EXT. YARD - DAY"});
    const auto findings = ConsistencyEngine::sluglineFindings(parsed);
    ASSERT_EQ(findings.size(), 1u);
    const FountainElement &variant = parsed.elements[2];
    EXPECT_EQ(findings[0], ConsistencyFinding(Check::sluglineVariant, Severity::warning,
                                              u8("Slugline variant: int. kitchen – day"),
                                              u8("Spelled differently from “INT. KITCHEN - DAY” at the same "
                                                 "location. Make scene headings for one place consistent."),
                                              u8("int. kitchen – day"), variant.sourceRange));
    // The id is built from the check, the heading, one slot that is empty here, and the title,
    // joined by bars. An unset part keeps its place, so the parts after it don't shift.
    EXPECT_EQ(findings[0].id(), u8("sluglineVariant|int. kitchen – day||Slugline variant: int. kitchen – day"));
}

TEST(ConsistencySluglines, TieGoesToTheSpellingFirstInStringOrder)
{
    // Two against two: the counts don't decide, and "INT" sorts before "int" because capital I
    // (0x49) comes before small i (0x69). The lower-case headings at index 0 and 2 are then the
    // variants, with a finding for each heading and not one for each spelling.
    const ParsedFountain parsed =
            headingsOnly({"int. hall - night", "INT. HALL - NIGHT", "int. hall - night", "INT. HALL - NIGHT"});
    const auto findings = ConsistencyEngine::sluglineFindings(parsed);
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0].sourceRange, parsed.elements[0].sourceRange) << "script order inside a group";
    EXPECT_EQ(findings[1].sourceRange, parsed.elements[2].sourceRange);
    EXPECT_TRUE(findings[0].detail.contains(u8("“INT. HALL - NIGHT”")));
}

TEST(ConsistencySluglines, NothingToCompare)
{
    // In the last case the two headings differ by trailing blanks alone. They count as one
    // spelling, since a reader couldn't see what to correct.
    const std::vector<std::pair<const char *, ParsedFountain>> cases{
        {"no headings", ParsedFountain()},
        {"single heading", headingsOnly({"int. kitchen – day"})},
        {"all different keys", headingsOnly({"INT. KITCHEN - DAY", "INT. KITCHEN - NIGHT", "EXT. KITCHEN - DAY"})},
        {"same spelling, trailing blanks only", headingsOnly({"INT. HALL - DAY", "INT. HALL - DAY  "})},
    };
    for (const auto &[name, parsed] : cases)
        EXPECT_TRUE(ConsistencyEngine::sluglineFindings(parsed).empty()) << name;
}

TEST(ConsistencySluglines, MostCommonSpelling)
{
    // The higher count wins before order is looked at, so "b" with 2 beats "a" with 1. With counts
    // equal, "C" wins because capitals sort before small letters. An empty map gives an empty
    // string.
    EXPECT_EQ(ConsistencyEngine::mostCommonSpelling({{"b", 2}, {"a", 1}}), u8("b"));
    EXPECT_EQ(ConsistencyEngine::mostCommonSpelling({{"b", 2}, {"a", 2}, {"C", 2}}), u8("C"));
    EXPECT_EQ(ConsistencyEngine::mostCommonSpelling({{"only", 1}}), u8("only"));
    EXPECT_EQ(ConsistencyEngine::mostCommonSpelling({}), QString());
}

// ---------------------------------------------------------------------------------------------
// Time of day

TEST(ConsistencyTimeOfDay, TokenIsTheUpperCasedLastPieceAfterADash)
{
    // The dash needs no spaces round it, so LATE-NIGHT yields NIGHT. A no-break space is trimmed
    // like any other blank. There is no token when nothing follows the last dash, nor when nothing
    // stands before it, as in "- DAY".
    const std::vector<std::pair<const char *, std::optional<const char *>>> cases{
        {"INT. HOUSE - DAY", "DAY"},
        {"INT. HOUSE - moments later", "MOMENTS LATER"},
        {"INT. HOUSE - LATE-NIGHT", "NIGHT"},
        {"EXT. ROAD – dusk", "DUSK"},
        {"EXT. ROAD —\u00A0dawn\t", "DAWN"},
        {"EXT. ROAD", std::nullopt},
        {"INT. HOUSE -", std::nullopt},
        {"INT. HOUSE -  ", std::nullopt},
        {"- DAY", std::nullopt},
        {"INT. HOUSE -- NIGHT", "NIGHT"},
    };
    for (const auto &[text, token] : cases) {
        // No token and an empty token are different results, so a missing expectation must become
        // `nullopt` and not an empty string.
        const std::optional<QString> expected = token ? std::optional<QString>(u8(*token)) : std::nullopt;
        EXPECT_EQ(ConsistencyEngine::timeOfDayToken(u8(text)), expected) << text;
    }
}

TEST(ConsistencyTimeOfDay, OneEditFromTheVocabularyIsATypo)
{
    struct Case
    {
        const char *heading;
        const char *word;
        const char *suggestion;
    };
    // The cases cover different single edits: two letters swapped in NIGTH, one too many in DAYY,
    // one missing in LATR. The full stop in "NIGHT." stays in the token and is itself the one
    // edit. MOMENTS LATR is compared as a whole phrase.
    const std::vector<Case> typos{
        {"INT. HOUSE - NIGTH", "NIGTH", "NIGHT"},
        {"INT. HOUSE - DAYY", "DAYY", "DAY"},
        {"INT. HOUSE - NIGHT.", "NIGHT.", "NIGHT"},
        {"EXT. BEACH - sunsett", "SUNSETT", "SUNSET"},
        {"EXT. BEACH - MOMENTS LATR", "MOMENTS LATR", "MOMENTS LATER"},
    };
    for (const auto &c : typos) {
        SCOPED_TRACE(c.heading);
        const ParsedFountain parsed = headingsOnly({c.heading});
        const auto findings = ConsistencyEngine::timeOfDayFindings(parsed);
        ASSERT_EQ(findings.size(), 1u);
        // The word is shown upper-cased, as the token is, while the heading is quoted as the
        // writer typed it: SUNSETT in “EXT. BEACH - sunsett”.
        EXPECT_EQ(findings[0], ConsistencyFinding(Check::timeOfDayTypo, Severity::warning,
                                                  u8("Possible time-of-day typo: ") + u8(c.word),
                                                  u8("“") + u8(c.word) + u8("” in “") + u8(c.heading)
                                                          + u8("” looks like a typo of “") + u8(c.suggestion)
                                                          + u8("”."),
                                                  u8(c.heading), parsed.elements[0].sourceRange));
    }
}

TEST(ConsistencyTimeOfDay, KnownWordsAndDistantWordsPass)
{
    // These pass for different reasons: EXT. ROAD has no token, LATE-NIGHT is read as NIGHT,
    // "magic hour" is known once upper-cased, and FLASHBACK is too far from the vocabulary to be
    // taken for a misspelling.
    const ParsedFountain parsed = headingsOnly({"INT. HOUSE - DAY", "EXT. ROAD", "INT. HOUSE - MOMENTS LATER",
                                                "INT. HOUSE - LATE-NIGHT", "INT. HOUSE - FLASHBACK",
                                                "INT. HOUSE - DAY (FLASHBACK)", "INT. HOUSE - magic hour"});
    EXPECT_TRUE(ConsistencyEngine::timeOfDayFindings(parsed).empty());
}

TEST(ConsistencyTimeOfDay, FindingsFollowScriptOrder)
{
    // DUSKK has one letter too many and EVENNG lacks an I, so each is one edit from a known word.
    // NITE is further off and gets no finding, and INT. B is correct.
    const ParsedFountain parsed = headingsOnly({"INT. A - NITE", "INT. B - DAY", "INT. C - DUSKK", "INT. D - EVENNG"});
    EXPECT_EQ(titlesOf(ConsistencyEngine::timeOfDayFindings(parsed)),
              (QStringList{u8("Possible time-of-day typo: DUSKK"), u8("Possible time-of-day typo: EVENNG")}))
            << "NITE is two edits from NIGHT";
}

TEST(ConsistencyTimeOfDay, OsaDistance)
{
    struct Case
    {
        const char *a;
        const char *b;
        int distance;
    };
    // Distance is counted in characters as a reader sees them, not in code units. The flag is made
    // of two code points, yet swapping it with X costs 1. For CA and ABC, an unrestricted count
    // would give 2, by swapping to AC and then inserting B inside the pair.
    const std::vector<Case> cases{
        {"", "", 0},
        {"", "DAY", 3},
        {"DAWN", "", 4},
        {"DAY", "DAY", 0},
        {"NIGTH", "NIGHT", 1},
        {"DAYY", "DAY", 1},
        {"kitten", "sitting", 3},
        {"CA", "ABC", 3},   // restricted: no edit inside a swapped pair
        {"café", "cafe\u0301", 0},   // canonically equivalent
        {"cafe\u0301", "cafe", 1},   // é is one character, not e plus a mark
        {"🇫🇷X", "X🇫🇷", 1},
    };
    // Each pair is measured both ways, because the distance must not depend on which word comes
    // first.
    for (const auto &c : cases) {
        EXPECT_EQ(ConsistencyEngine::osaDistance(u8(c.a), u8(c.b)), c.distance) << c.a << " / " << c.b;
        EXPECT_EQ(ConsistencyEngine::osaDistance(u8(c.b), u8(c.a)), c.distance) << c.b << " / " << c.a;
    }
}

TEST(ConsistencyTimeOfDay, VocabularyHoldsTheTwentyOneWords)
{
    // The set also decides what counts as a typo, so adding a word changes more than this count:
    // tokens one edit away from the new word will start to be reported.
    const QSet<QString> &words = ConsistencyEngine::standardTimesOfDay();
    EXPECT_EQ(words.size(), 21);
    for (const char *word : {"DAY", "NIGHT", "MOMENTS LATER", "SAME TIME", "EARLY MORNING", "MAGIC HOUR", "NIGHTTIME"})
        EXPECT_TRUE(words.contains(u8(word))) << word;
}

// ---------------------------------------------------------------------------------------------
// Scene numbers

TEST(ConsistencySceneNumbers, DuplicateIsAnErrorNamingTheFirstUse)
{
    // Number 2 is used three times, at positions 2, 3 and 5. Each later use is reported against
    // the first, which gives two findings, not three. The step from 3 down to 2 at the end adds
    // the order finding, while 2 followed by 2 does not.
    const ParsedFountain parsed = numberedHeadings({"1", "2", "2", "3", "2"});
    const auto findings = ConsistencyEngine::sceneNumberFindings(parsed);
    ASSERT_EQ(titlesOf(findings), (QStringList{u8("Duplicate scene number: 2"), u8("Duplicate scene number: 2"),
                                               u8("Scene number out of order: 2")}));
    EXPECT_EQ(findings[0], ConsistencyFinding(Check::duplicateSceneNumber, Severity::error,
                                              u8("Duplicate scene number: 2"),
                                              u8("Scene number 2 is used by more than one heading (“INT. ROOM 2 - "
                                                 "DAY” and “INT. ROOM 3 - DAY”)."),
                                              u8("INT. ROOM 3 - DAY"), parsed.elements[2].sourceRange));
    // The second duplicate still names INT. ROOM 2 as the other heading, and not INT. ROOM 3, the
    // use just before it.
    EXPECT_EQ(findings[1].detail, u8("Scene number 2 is used by more than one heading (“INT. ROOM 2 - DAY” and "
                                     "“INT. ROOM 5 - DAY”)."));
    EXPECT_EQ(findings[1].sourceRange, parsed.elements[4].sourceRange);
}

TEST(ConsistencySceneNumbers, OnlyNeighbouringIntegersAreCompared)
{
    struct Case
    {
        const char *name;
        std::vector<const char *> numbers;
        QStringList titles;
    };
    // A number that isn't a plain integer is dropped before neighbours are formed, so 1, 3, 2A, 2
    // compares 3 with 2. In 1, 5, 3, 4 the fall from 5 to 3 is reported but 4 is not, as it is
    // compared with 3 and not with the highest so far. The 64-bit extremes need a direct
    // comparison, since subtracting one from the other would overflow.
    const std::vector<Case> cases{
        {"duplicate is not out of order", {"1", "2", "2", "3"}, {u8("Duplicate scene number: 2")}},
        {"letters left out", {"1", "3", "2A", "2"}, {u8("Scene number out of order: 2")}},
        {"only neighbours", {"1", "5", "3", "4"}, {u8("Scene number out of order: 3")}},
        {"leading zeros", {"10", "007"}, {u8("Scene number out of order: 7")}},
        {"signs", {"+3", "-1", "2"}, {u8("Scene number out of order: -1")}},
        {"not integers", {"A12", "12.1", "1 2", "٣", "+"}, {}},
        {"beyond 64 bits left out", {"5", "99999999999999999999", "6"}, {}},
        {"64-bit extremes", {"9223372036854775807", "-9223372036854775808"},
         {u8("Scene number out of order: -9223372036854775808")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<FountainElement> elements;
        // The headings share one text, so whatever is found must come from the numbers.
        for (const char *number : c.numbers)
            elements.push_back(heading("INT. ROOM - DAY", number));
        EXPECT_EQ(titlesOf(ConsistencyEngine::sceneNumberFindings(scriptOf(elements))), c.titles);
    }
}

TEST(ConsistencySceneNumbers, OutOfOrderFindingText)
{
    // The finding prints the value that was compared and not the typed text, so 007 appears as 7.
    const ParsedFountain parsed = numberedHeadings({"10", "007"});
    const auto findings = ConsistencyEngine::sceneNumberFindings(parsed);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0], ConsistencyFinding(Check::sceneNumberOutOfOrder, Severity::warning,
                                              u8("Scene number out of order: 7"),
                                              u8("Scene 7 appears after scene 10 in script order."),
                                              u8("INT. ROOM 2 - DAY"), parsed.elements[1].sourceRange));
}

TEST(ConsistencySceneNumbers, UnnumberedAndEmptyNumbersAreSkipped)
{
    // Two headings have an empty number, and they must not be taken for duplicates of each other.
    // What remains is 5 followed by 6, which is in order.
    const ParsedFountain parsed =
            scriptOf({heading("INT. A - DAY", "5"), heading("INT. B - DAY"), heading("INT. C - DAY", ""),
                      heading("INT. D - DAY", "6"), heading("INT. E - DAY", "")});
    EXPECT_TRUE(ConsistencyEngine::sceneNumberFindings(parsed).empty());
    EXPECT_TRUE(ConsistencyEngine::sceneNumberFindings(headingsOnly({"INT. A - DAY"})).empty());
}

TEST(ConsistencySceneNumbers, DuplicatesComeBeforeOrderFindings)
{
    // The 3 after 4 comes earlier in the script than the second 5, yet the duplicate is listed
    // first. This is the check's own order; `analyze` sorts the findings again by severity and
    // title.
    const auto findings = ConsistencyEngine::sceneNumberFindings(numberedHeadings({"4", "3", "5", "5"}));
    EXPECT_EQ(titlesOf(findings),
              (QStringList{u8("Duplicate scene number: 5"), u8("Scene number out of order: 3")}));
}

// ---------------------------------------------------------------------------------------------
// Schedule drift

TEST(ConsistencySchedule, ScheduleWithoutDaysIsNeverChecked)
{
    // Both scenes are unscheduled, but with no days there is no schedule to have drifted from.
    const ParsedFountain parsed = headingsOnly({"INT. A - DAY", "INT. B - DAY"});
    EXPECT_TRUE(ConsistencyEngine::scheduleDriftFindings(parsed, Schedule()).empty());
}

TEST(ConsistencySchedule, MatchingScheduleHasNoFindings)
{
    // The first and third scenes share a heading and are told apart by occurrence. They are
    // scheduled in reverse order with an empty day after them, and neither counts as drift,
    // because the check asks whether a scene is scheduled and not when.
    const ParsedFountain parsed = headingsOnly({"INT. A - DAY", "INT. B - DAY", "INT. A - DAY"});
    const QList<SceneKey> keys = keysOf(parsed);
    EXPECT_TRUE(ConsistencyEngine::scheduleDriftFindings(parsed, scheduleOf({{keys[2], keys[0]}, {}, {keys[1]}})).empty());
}

TEST(ConsistencySchedule, MissingAndOrphanedScenes)
{
    const ParsedFountain parsed =
            scriptOf({heading("INT. A - DAY", "1"), heading("INT. B - DAY", "2"), heading("INT. C - DAY", "3")});
    const QList<SceneKey> keys = keysOf(parsed);
    // Same number as scene 2 but another heading. The number alone doesn't make a match, so this
    // one change shows up on both sides: the script's scene as missing, the scheduled one as
    // orphaned.
    const SceneKey renamed = key("INT. BB - DAY", "2");
    // The renamed key is placed on two days but listed and counted once, so with INT. GONE the
    // total is two orphans.
    const Schedule schedule = scheduleOf({{keys[0], renamed}, {renamed, key("INT. GONE - NIGHT")}});
    const auto findings = ConsistencyEngine::scheduleDriftFindings(parsed, schedule);
    ASSERT_EQ(findings.size(), 2u);

    ConsistencyFinding missing(Check::scheduleMissingScene, Severity::warning,
                               u8("2 scenes not on the shoot schedule"),
                               u8("Added since the schedule was built: INT. B - DAY (#2); INT. C - DAY (#3). Open "
                                  "the Schedule tab → Add Missing Scenes."));
    // The tab is the finding's only target. It covers several scenes at once, so heading and
    // source range stay unset.
    missing.navTab = u8("schedule");
    EXPECT_EQ(findings[0], missing);

    ConsistencyFinding orphaned(Check::scheduleOrphanScene, Severity::warning,
                                u8("2 scheduled scenes no longer in the script"),
                                u8("The schedule references scenes that aren't in the current script (deleted or "
                                   "renumbered): INT. BB - DAY (#2); INT. GONE - NIGHT. Open the Schedule tab to "
                                   "reconcile."));
    orphaned.navTab = u8("schedule");
    EXPECT_EQ(findings[1], orphaned);
}

TEST(ConsistencySchedule, SingularTitlesAndOccurrenceMatters)
{
    // The script holds this heading twice, and the schedule has the first one and a hand-made key
    // with occurrence 2. That key matches neither scene, so the second scene is missing and the
    // key is an orphan, although the headings are identical.
    const ParsedFountain parsed = headingsOnly({"INT. A - DAY", "INT. A - DAY"});
    const QList<SceneKey> keys = keysOf(parsed);
    const auto findings =
            ConsistencyEngine::scheduleDriftFindings(parsed, scheduleOf({{keys[0], key("INT. A - DAY", std::nullopt, 2)}}));
    EXPECT_EQ(titlesOf(findings), (QStringList{u8("1 scene not on the shoot schedule"),
                                               u8("1 scheduled scene no longer in the script")}));
}

TEST(ConsistencySchedule, LongListsShowEightLabelsAndCountEveryKey)
{
    std::vector<FountainElement> elements;
    for (int i = 1; i <= 10; ++i)
        elements.push_back(heading(QStringLiteral("INT. ROOM %1 - DAY").arg(i).toUtf8().constData()));
    const ParsedFountain parsed = scriptOf(elements);
    // The single empty day is what makes the check run. It holds no scene, so all ten are missing.
    const auto findings = ConsistencyEngine::scheduleDriftFindings(parsed, scheduleOf({{}}));
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].title, u8("10 scenes not on the shoot schedule"));
    // Eight labels are written out and 10 - 8 = 2 are left for the suffix, while the title keeps
    // the full count.
    EXPECT_TRUE(findings[0].detail.endsWith(u8("INT. ROOM 8 - DAY; … (+2 more). Open the Schedule tab → Add "
                                               "Missing Scenes.")))
            << findings[0].detail.toStdString();
    EXPECT_FALSE(findings[0].detail.contains(u8("ROOM 9")));
}

TEST(ConsistencySchedule, KeyScheduledOnTwoDaysIsOneOrphan)
{
    const ParsedFountain parsed = headingsOnly({"INT. A - DAY"});
    const QList<SceneKey> keys = keysOf(parsed);
    // The key on both days is identical, so it must give one label and a count of one, with the
    // singular title.
    const SceneKey gone = key("EXT. PIER - NIGHT", "9");
    const auto findings = ConsistencyEngine::scheduleDriftFindings(parsed, scheduleOf({{gone, keys[0]}, {gone}}));
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].title, u8("1 scheduled scene no longer in the script"));
    EXPECT_EQ(findings[0].detail.count(u8("EXT. PIER")), 1);
}

TEST(ConsistencySchedule, SceneLabels)
{
    // An empty scene number is treated like none, which avoids a label ending in "(#)".
    EXPECT_EQ(ConsistencyEngine::sceneKeyLabel(key("INT. A - DAY")), u8("INT. A - DAY"));
    EXPECT_EQ(ConsistencyEngine::sceneKeyLabel(key("INT. A - DAY", "")), u8("INT. A - DAY"));
    EXPECT_EQ(ConsistencyEngine::sceneKeyLabel(key("INT. A - DAY", "12A")), u8("INT. A - DAY (#12A)"));

    const QList<SceneKey> three{key("A"), key("B", "2"), key("C")};
    // The suffix appears once something is left out: a limit of 3 for three keys adds nothing, a
    // limit of 2 leaves one over. With no labels shown the separator still stands in front, so the
    // text begins with "; ".
    const std::vector<std::pair<int, const char *>> cases{
        {8, "A; B (#2); C"},
        {3, "A; B (#2); C"},
        {2, "A; B (#2); … (+1 more)"},
        {0, "; … (+3 more)"},
        {-1, "; … (+3 more)"},   // a negative limit shows nothing rather than failing
    };
    for (const auto &[limit, text] : cases)
        EXPECT_EQ(ConsistencyEngine::joinedSceneList(three, limit), u8(text)) << limit;
    // An empty list gives an empty string, with no suffix.
    EXPECT_EQ(ConsistencyEngine::joinedSceneList({}, 8), QString());
}

// ---------------------------------------------------------------------------------------------
// The whole checkup

TEST(ConsistencyAnalyze, FindingsAreOrderedBySeverityThenTitle)
{
    // The script sets off every check but the one for undrawable characters: number 1 is used
    // twice, 3 is followed by 2, the third kitchen heading has an en dash, NIGTH is misspelled,
    // and BOB and CLIVE have no profile.
    const ParsedFountain parsed = FountainParser::parse(QStringLiteral(
            "INT. KITCHEN - DAY #1#\n\nBOB\nHi.\n\n"
            "INT. KITCHEN - DAY #1#\n\nMARA\nHey.\n\n"
            "INT. KITCHEN – DAY #3#\n\nCLIVE\nYo.\n\n"
            "INT. HALL - NIGTH #2#\n\nBOB\nBye.\n"));
    // Makes sure the parser read the first line as a scene heading. Otherwise the findings below
    // would differ for a reason that has nothing to do with the engine.
    ASSERT_EQ(parsed.elements.front().type, FountainElementType::sceneHeading);
    const Schedule schedule = scheduleOf({{key("EXT. GONE - DAY")}});
    const ConsistencyReport report =
            ConsistencyEngine::analyze(parsed, {{"MAVIS", filledProfile()}, {"MARA", {}}}, schedule);
    // The one error comes first and the one info entry last, although its title starts with "2".
    // Among the warnings, titles starting with a digit come before those starting with a letter.
    EXPECT_EQ(titlesOf(report.findings),
              (QStringList{u8("Duplicate scene number: 1"),
                           u8("1 scheduled scene no longer in the script"),
                           u8("4 scenes not on the shoot schedule"),
                           u8("Cast profile not in script: MAVIS"),
                           u8("Possible time-of-day typo: NIGTH"),
                           u8("Scene number out of order: 2"),
                           u8("Slugline variant: INT. KITCHEN – DAY"),
                           u8("2 speaking characters without a cast profile")}));
    EXPECT_EQ(report.metrics, ConsistencyEngine::computeMetrics(parsed));
}

TEST(ConsistencyAnalyze, SameTitlesKeepScriptOrder)
{
    // Three headings against two make the lower-case spelling the variant, at index 1 and 4.
    // Severity and title are equal for both findings, so script order has to survive the sort.
    const ParsedFountain parsed = headingsOnly(
            {"INT. HALL - DAY", "int. hall - day", "INT. HALL - DAY", "INT. HALL - DAY", "int. hall - day"});
    const ConsistencyReport report = ConsistencyEngine::analyze(parsed, {}, Schedule());
    ASSERT_EQ(report.findings.size(), 2u);
    EXPECT_EQ(report.findings[0].sourceRange, parsed.elements[1].sourceRange);
    EXPECT_EQ(report.findings[1].sourceRange, parsed.elements[4].sourceRange);
}

TEST(ConsistencyUndrawableCharacters, EachCharacterNoFontDrawsIsNamedAtItsFirstScene)
{
    // Both characters lie beyond U+FFFF and take two code units in a QString. Reading the text
    // unit by unit would see halves of them and could not name them.
    const QString unassigned = QString::fromUcs4(U"\U00050000");
    const QString privateUse = QString::fromUcs4(U"\U0010FFFD");
    ParsedFountain parsed = scriptOf({action("Cold open."), heading("INT. PIER - NIGHT"), cue("MINA"),
                                      line("Sorry."), heading("EXT. HARBOUR - DAY"), action("Gulls.")});
    parsed.elements.at(3).text += unassigned;   // MINA's line, in the first scene
    FountainElement dual(FountainElementType::dualDialogue, QString());
    dual.left = std::vector<FountainElement>{cue("TOM"), line("Both of us.")};
    // The private use character stands before the unassigned one here, but the unassigned one was
    // already met in MINA's line, so it remains the first finding. This is its second appearance,
    // hence "2 times" below.
    dual.right = std::vector<FountainElement>{cue("ANA"), FountainElement(FountainElementType::dialogue, privateUse + unassigned)};
    // Appended at the end, the pair belongs to the last scene, EXT. HARBOUR, whose name the second
    // finding must carry.
    parsed.elements.push_back(dual);
    // The expected count of two leaves no room for a finding about the Japanese or Korean
    // characters in the title.
    parsed.titlePage.title = QStringLiteral("Low Tide 日本 한국");

    const PageGeometry geometry = PageGeometry::standard();
    const QFont font = PlatformFontResolver::font(geometry.bodyFontName, geometry.bodyFontSize);
    const std::vector<ConsistencyFinding> findings = ConsistencyEngine::undrawableCharacterFindings(parsed, font);
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings.at(0).check, Check::undrawableCharacter);
    EXPECT_EQ(findings.at(0).severity, Severity::warning);
    EXPECT_EQ(findings.at(0).title, u8("No installed font can print U+50000 UNASSIGNED CHARACTER"));
    EXPECT_TRUE(findings.at(0).detail.contains(u8("2 times"))) << findings.at(0).detail.toStdString();
    EXPECT_EQ(findings.at(0).sceneHeading, u8("INT. PIER - NIGHT"));
    EXPECT_EQ(findings.at(1).title, u8("No installed font can print U+10FFFD PRIVATE USE CHARACTER"));
    EXPECT_EQ(findings.at(1).sceneHeading, u8("EXT. HARBOUR - DAY")) << "found inside dual dialogue";

    // The checkup runs the check with the page's own font; a clean script finds nothing.
    const ConsistencyReport report = ConsistencyEngine::analyze(parsed, {}, {});
    // Counts by check, so the assertion holds whatever else the full checkup may report about this
    // script.
    EXPECT_EQ(std::count_if(report.findings.begin(), report.findings.end(),
                            [](const ConsistencyFinding &f) { return f.check == Check::undrawableCharacter; }),
              2);
    EXPECT_TRUE(ConsistencyEngine::undrawableCharacterFindings(scriptOf({action("Plain 日本語 text.")}), font).empty());
}
