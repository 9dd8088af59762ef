// The five named checks, the baseline and its delta, and the build report's stored form.
#include "scriptci/script_checks.h"

#include "core/decoding_error.h"
#include "core/json_coding.h"

#include "test_printers.h"

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

// The default page suits the tests that do not look at pages. The index is left to reportOf, which
// knows where the scene ends up.
ScriptReport::Scene scene(const char *heading, const char *number, int startPage = 1)
{
    ScriptReport::Scene s;
    s.heading = QString::fromUtf8(heading);
    s.number = QString::fromUtf8(number);
    s.startPage = startPage;
    s.absPosition = startPage;
    return s;
}

// The default of 4 sheets for 3 body pages leaves one extra sheet, which the title page check
// accepts as a title page. Tests of other checks therefore do not fail on that one.
ScriptReport reportOf(std::vector<ScriptReport::Scene> scenes, int pageCount = 3, int sheetCount = 4)
{
    ScriptReport report;
    report.pageCount = pageCount;
    report.sheetCount = sheetCount;
    report.sceneCount = int(scenes.size());
    report.runtimeBand = QStringLiteral("3 min");
    // The index is the position in the list. The tests that supply scene texts look up a body by
    // such an index, so their lists of bodies must be in the same order as the scenes.
    for (int i = 0; i < int(scenes.size()); ++i)
        scenes[size_t(i)].index = i;
    report.scenes = std::move(scenes);
    return report;
}

// Returns a reference into the given vector. With a temporary from runChecks it is valid only
// until the end of the full expression, so a caller that keeps the reference must first store the
// vector in a variable.
const ScriptCI::Check &checkNamed(const std::vector<ScriptCI::Check> &checks, const char *name)
{
    for (const auto &check : checks) {
        if (check.name == QLatin1String(name))
            return check;
    }
    // Static, so that the returned reference outlives the call. ADD_FAILURE records the failure
    // without leaving the test, and the caller's comparisons then run on an empty check.
    static const ScriptCI::Check missing;
    ADD_FAILURE() << "no check " << name;
    return missing;
}

} // namespace

TEST(ScriptChecks, EmptyScriptPassesEveryCheck)
{
    // Without a canonical page count there is nothing to compare with, so that check is left out
    // and four remain.
    const auto checks = ScriptCI::runChecks(reportOf({}), std::nullopt);
    ASSERT_EQ(checks.size(), 4u);
    // The fields are name, ok, detail and advisory. With no scenes no slugline can fail, so 0/0
    // counts as a pass.
    EXPECT_EQ(checks[0], (ScriptCI::Check{"sluglines parse", true, "0/0 parse", false}));
    EXPECT_EQ(checks[1], (ScriptCI::Check{"scene numbers unique", true, "0 numbered; no dupes", false}));
    EXPECT_EQ(checks[2], (ScriptCI::Check{"title page present", true, "4 sheets vs 3 body", false}));
    EXPECT_EQ(checks[3], (ScriptCI::Check{"locations specified", true, "every slugline names a place", true}));
}

TEST(ScriptChecks, SluglineFailuresListTheirNumbersOrTheHeadingsOfUnnumberedScenes)
{
    // Scenes 3 and 5 lack a prefix, which leaves 3 of 5; "int. d" passes because case is ignored.
    // The first failure is listed by its number "3", the other has none and is listed by its
    // heading.
    const auto fiveScenes = reportOf({scene("INT. A - DAY", "1"), scene("EXT. B - DAY", "2"),
                                      scene("KITCHEN - DAY", "3"), scene("int. d", "4"), scene("THE YARD", "")});
    EXPECT_EQ(checkNamed(ScriptCI::runChecks(fiveScenes, std::nullopt), "sluglines parse"),
              (ScriptCI::Check{"sluglines parse", false, "3/5 parse; bad: [\"3\", \"THE YARD\"]", false}));

    // Seven failures show that the list stops at five entries while the count in front of it still
    // covers them all.
    std::vector<ScriptReport::Scene> sevenBad;
    for (int i = 1; i <= 7; ++i)
        sevenBad.push_back(scene("NOWHERE", QByteArray::number(i).constData()));
    EXPECT_EQ(checkNamed(ScriptCI::runChecks(reportOf(sevenBad), std::nullopt), "sluglines parse").detail,
              QStringLiteral("0/7 parse; bad: [\"1\", \"2\", \"3\", \"4\", \"5\"]"));

    // The prefixes are tested on the heading as written, leading blanks included.
    EXPECT_FALSE(checkNamed(ScriptCI::runChecks(reportOf({scene(" INT. A", "")}), std::nullopt), "sluglines parse").ok);
    // The accepted prefixes include the slashed forms and INT and EXT without a full stop.
    for (const char *heading : {"I/E CAR", "INT/EXT CAR", "INT HALL", "EXT YARD", "EST. CITY"})
        EXPECT_TRUE(checkNamed(ScriptCI::runChecks(reportOf({scene(heading, "")}), std::nullopt), "sluglines parse").ok)
                << heading;
}

TEST(ScriptChecks, DuplicateNumbersSortByScalarValue)
{
    // Six of the seven scenes have a number, and the empty one does not count. "10" occurs three
    // times but is listed once, and it comes before "2" because the numbers are compared as text.
    const auto report = reportOf({scene("INT. A", "1"), scene("INT. B", "2"), scene("INT. C", "2"),
                                  scene("INT. D", "10"), scene("INT. E", "10"), scene("INT. F", "10"),
                                  scene("INT. G", "")});
    EXPECT_EQ(checkNamed(ScriptCI::runChecks(report, std::nullopt), "scene numbers unique"),
              (ScriptCI::Check{"scene numbers unique", false, "6 numbered; dupes: [\"10\", \"2\"]", false}));
}

TEST(ScriptChecks, TitlePageAndCanonicalPageCount)
{
    // As many sheets as body pages means that no sheet is left over for a title page.
    EXPECT_FALSE(checkNamed(ScriptCI::runChecks(reportOf({}, 3, 3), std::nullopt), "title page present").ok);
    EXPECT_EQ(checkNamed(ScriptCI::runChecks(reportOf({}, 3, 3), std::nullopt), "title page present").detail,
              QStringLiteral("3 sheets vs 3 body"));
    // Regression: a one-page script without a title page read "1 sheets".
    EXPECT_EQ(checkNamed(ScriptCI::runChecks(reportOf({}, 1, 1), std::nullopt), "title page present").detail,
              QStringLiteral("1 sheet vs 1 body"));

    // The canonical count adds a fifth check at index 3, which pushes the locations check to index
    // 4. It is compared with the 98 body pages, not with the 99 sheets.
    const auto checks = ScriptCI::runChecks(reportOf({}, 98, 99), 100);
    ASSERT_EQ(checks.size(), 5u);
    EXPECT_EQ(checks[3], (ScriptCI::Check{"canonical page count in sync", false, "registry=100, derived=98", false}));
    EXPECT_EQ(checks[4].name, QStringLiteral("locations specified"));
    EXPECT_TRUE(ScriptCI::runChecks(reportOf({}, 98, 99), 98)[3].ok);
}

TEST(ScriptChecks, AnEmptyScriptPassesEveryCheck)
{
    // A new, empty document has no body and no title page: it greets the writer without a warning,
    // and the title page check, which has nothing to look at, stands aside rather than passing.
    ScriptCI::BuildReport build;
    build.report = reportOf({}, 0, 0);
    build.checks = ScriptCI::runChecks(build.report, std::nullopt);
    // The title page check below has ok set to false, and the build passes only because that check
    // is marked advisory here. With 4 sheets against 3 pages the same check is not advisory.
    EXPECT_TRUE(build.passed());
    EXPECT_EQ(checkNamed(build.checks, "title page present"),
              (ScriptCI::Check{"title page present", false, "0 sheets vs 0 body \u2014 nothing to check yet", true}));
}

TEST(ScriptChecks, UnderspecifiedHeadings)
{
    struct Case
    {
        const char *heading;
        bool underspecified;
    };
    // Time of day and filler words are dropped first, and what remains decides. THE OLD ROAD comes
    // down to ROAD, which names no particular place, while SMITH in SMITH HOUSE makes the heading
    // specific. A tail that is no time of day, such as SOMEWHERE, stays and counts as a word.
    const Case cases[] = {
        {"EXT. FOREST - NIGHT", true},
        {"EXT. THE OLD ROAD", true},
        {"INT. HOUSE - CONTINUOUS", true},
        {"EXT. HOUSE 12 - DAY", true},                // digits form no word
        {"int./ext. parking lot - moments later", true},
        {"EXT. 'WOODS' - DAY", true},                 // apostrophes trimmed from words
        {"INT. SMITH HOUSE - DAY", false},
        {"INT. HOUSE - DAY (FLASHBACK)", false},      // the tail is no time of day, so DAY stays a word
        {"INT. - DAY", false},                        // no word left at all
        {"EXT. THE OLD", false},                      // only filler
        {"EXT. FOREST - SOMEWHERE", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ScriptCI::isUnderspecified(QString::fromUtf8(c.heading)), c.underspecified) << c.heading;
}

TEST(ScriptChecks, LocationsCheckIsAdvisoryAndNamesThreeExamples)
{
    // Scenes 1, 2, 4, 5 and 6 are the five underspecified ones; SMITH HOUSE has a name of its own.
    const auto report = reportOf({scene("EXT. FOREST - NIGHT", "1"), scene("ext. the old road", "2"),
                                  scene("INT. SMITH HOUSE - DAY", "3"), scene("EXT. BEACH", "4"),
                                  scene("EXT. LAKE - DAY", "5"), scene("EXT. RIVER", "6"),
                                  scene("FOREST", "7")});   // no slugline: check 1's business, not this one's
    const auto checks = ScriptCI::runChecks(report, std::nullopt);
    const auto &locations = checkNamed(checks, "locations specified");
    EXPECT_FALSE(locations.ok);
    EXPECT_TRUE(locations.advisory);
    // The examples are the first three in script order, shown in capitals even where the script
    // has "ext. the old road". LAKE and RIVER are only counted.
    EXPECT_EQ(locations.detail,
              QStringLiteral("5 underspecified (e.g. EXT. FOREST - NIGHT \u00B7 EXT. THE OLD ROAD \u00B7 EXT. BEACH)"
                             " \u2014 consider a name/region for scouting"));

    // The check list is put together by hand, so that the only failing check is an advisory one.
    // The report itself would not do, because its last scene fails the slugline check.
    ScriptCI::BuildReport onlyAdvisoryFails{report, {}, std::nullopt};
    onlyAdvisoryFails.checks = {locations, checkNamed(checks, "title page present")};
    EXPECT_TRUE(onlyAdvisoryFails.passed());
    EXPECT_FALSE(ScriptCI::build(report, std::nullopt, std::nullopt).passed());   // check 1 fails
    // With no checks there is none that could fail, so a default report passes.
    EXPECT_TRUE((ScriptCI::BuildReport{}).passed());
}

TEST(ScriptChecks, ListFormEscapes)
{
    EXPECT_EQ(ScriptCI::listForm({}), QStringLiteral("[]"));
    // Quote, backslash and newline are each escaped, and an empty item stays visible as a pair of
    // quotes instead of disappearing.
    EXPECT_EQ(ScriptCI::listForm({"a\"b", "c\\d", "e\nf", ""}),
              QStringLiteral("[\"a\\\"b\", \"c\\\\d\", \"e\\nf\", \"\"]"));
}

TEST(ScriptChecks, DeltaAgainstBaseline)
{
    const auto opened = reportOf({scene("INT. A", "1", 1), scene("INT. B", "2", 3), scene("INT. C", "", 3)});
    const ScriptCI::Baseline baseline(opened);
    // Scenes are keyed by number, so INT. C, which has none, gets no page entry.
    EXPECT_EQ(baseline.scenePages, (QMap<QString, int>{{"1", 1}, {"2", 3}}));

    auto now = reportOf({scene("INT. A", "1", 1), scene("INT. B", "2", 4), scene("INT. D", "3", 5),
                         scene("INT. E", "", 6)},
                        5, 6);
    now.runtimeBand = QStringLiteral("5 min");
    const auto delta = ScriptCI::delta(now, baseline);
    ASSERT_TRUE(delta);
    // In order: pages 3 to 5, scenes 3 to 4, the two runtime bands, then added, removed and moved.
    // Number 2 went from page 3 to 4 and number 3 is new. INT. C went and INT. E came, but neither
    // has a number and so neither is listed.
    EXPECT_EQ(*delta, (ScriptCI::Delta{3, 5, 3, 4, "3 min", "5 min", {"3"}, {}, {"2"}, {}, {}}));

    EXPECT_FALSE(ScriptCI::delta(now, std::nullopt));
    // The key is left out altogether when there is no delta, not written as null.
    EXPECT_FALSE(ScriptCI::build(now, std::nullopt, std::nullopt).toJson().contains(QStringLiteral("delta")));

    // Removed numbers, scalar order, and a repeated number keeping its last scene on both sides.
    const auto renumbered = reportOf({scene("INT. A", "12A", 1), scene("INT. B", "7", 4), scene("INT. C", "7", 6)});
    // Number 7 is used twice, on pages 2 and 6, and the later scene overwrites the earlier one.
    const ScriptCI::Baseline older(reportOf({scene("INT. A", "12", 1), scene("INT. B", "7", 2),
                                             scene("INT. C", "7", 6), scene("INT. D", "10", 7)}));
    EXPECT_EQ(older.scenePages.value(QStringLiteral("7")), 6);
    const auto changed = ScriptCI::delta(renumbered, older);
    ASSERT_TRUE(changed);
    // A number exchanged for another counts as one removed and one added, even under an unchanged
    // heading: INT. A went from 12 to 12A.
    EXPECT_EQ(changed->added, QStringList{"12A"});
    EXPECT_EQ(changed->removed, (QStringList{"10", "12"}));
    // INT. B moved from page 2 to 4, but number 7 stands for its last scene, which is on page 6 on
    // both sides.
    EXPECT_TRUE(changed->moved.isEmpty());
}

// Add Scene Numbers and Remove Scene Numbers touch every heading and add or remove no scene:
// a number that came onto a scene that was there, or left one that still is, is not counted
// as a scene added or removed.
TEST(ScriptChecks, NumberingOrClearingScenesAddsAndRemovesNone)
{
    const ScriptCI::Baseline unnumbered(
        reportOf({scene("INT. A", "", 1), scene("INT. B", "", 2), scene("INT. A", "", 3)}));
    // The three old headings are matched with the baseline's unnumbered ones, so their numbers are
    // reported as numbered. INT. D matches nothing there and is the one added scene.
    const auto numbered = ScriptCI::delta(
        reportOf({scene("INT. A", "1", 1), scene("INT. B", "2", 2), scene("INT. A", "3", 3), scene("INT. D", "4", 4)}),
        unnumbered);
    ASSERT_TRUE(numbered);
    EXPECT_EQ(numbered->numbered, (QStringList{"1", "2", "3"}));
    EXPECT_EQ(numbered->added, QStringList{"4"}) << "a scene new since the baseline is still added";
    EXPECT_TRUE(numbered->removed.isEmpty());

    const ScriptCI::Baseline withNumbers(
        reportOf({scene("INT. A", "1", 1), scene("INT. B", "2", 2), scene("INT. C", "3", 3)}));
    // A and B are still there without their numbers, so 1 and 2 are unnumbered. No heading is left
    // to match INT. C, so 3 is removed.
    const auto cleared = ScriptCI::delta(reportOf({scene("INT. A", "", 1), scene("INT. B", "", 2)}), withNumbers);
    ASSERT_TRUE(cleared);
    EXPECT_EQ(cleared->unnumbered, (QStringList{"1", "2"}));
    EXPECT_EQ(cleared->removed, QStringList{"3"}) << "the scene that went is still removed";
    EXPECT_TRUE(cleared->added.isEmpty());

    // The baseline keeps what it needs for this through JSON, and an older one without it opens.
    EXPECT_EQ(ScriptCI::Baseline::fromJson(withNumbers.toJson()), withNumbers);
    // No scene here has a number, so the headings are what this baseline has to bring back through
    // JSON.
    EXPECT_EQ(ScriptCI::Baseline::fromJson(unnumbered.toJson()), unnumbered);
    // Imitates a stored baseline without the two heading keys. Only the pages are compared, as the
    // headings cannot come back.
    QJsonObject older = withNumbers.toJson();
    older.remove(QStringLiteral("headingsByNumber"));
    older.remove(QStringLiteral("unnumberedHeadings"));
    EXPECT_EQ(ScriptCI::Baseline::fromJson(older).scenePages, withNumbers.scenePages);
    EXPECT_EQ(ScriptCI::Delta::fromJson(numbered->toJson()), *numbered);
}

// Of two scenes that read the same, the new one is the one added (or, when numbers are cleared,
// the one gone is the one removed), not whichever number sorts last.
TEST(ScriptChecks, ASceneThatRepeatsAHeadingIsNamedWhereItStands)
{
    struct Case
    {
        const char *name;
        ScriptReport baseline;
        ScriptReport now;
        QStringList added;
        QStringList numbered;
        QStringList removed;
        QStringList unnumbered;
    };
    // Headings are matched in order, keeping as many as possible. In the first case A B C D A fits
    // into A B A C D A once the third scene is set aside, so 3 is the new one. In the last case A
    // B A becomes B A: B and the A after it still line up, which leaves the first A as removed.
    const Case cases[] = {
        {"a scene inserted before its namesake, then numbers added",
         reportOf({scene("INT. A", "", 1), scene("INT. B", "", 1), scene("INT. C", "", 2), scene("INT. D", "", 2),
                   scene("INT. A", "", 3)}),
         reportOf({scene("INT. A", "1", 1), scene("INT. B", "2", 1), scene("INT. A", "3", 2), scene("INT. C", "4", 2),
                   scene("INT. D", "5", 3), scene("INT. A", "6", 3)}),
         {"3"}, {"1", "2", "4", "5", "6"}, {}, {}},
        {"a scene added after its namesake, then numbers added",
         reportOf({scene("INT. A", "", 1), scene("INT. B", "", 1)}),
         reportOf({scene("INT. A", "1", 1), scene("INT. B", "2", 1), scene("INT. A", "3", 2)}), {"3"}, {"1", "2"}, {},
         {}},
        {"the first of two namesakes deleted, then numbers cleared",
         reportOf({scene("INT. A", "1", 1), scene("INT. B", "2", 2), scene("INT. A", "3", 3)}),
         reportOf({scene("INT. B", "", 1), scene("INT. A", "", 2)}), {}, {}, {"1"}, {"2", "3"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // No scene texts are passed, so the order of the headings alone has to settle which twin
        // is which.
        const auto delta = ScriptCI::delta(c.now, ScriptCI::Baseline(c.baseline));
        ASSERT_TRUE(delta);
        EXPECT_EQ(delta->added, c.added);
        EXPECT_EQ(delta->numbered, c.numbered);
        EXPECT_EQ(delta->removed, c.removed);
        EXPECT_EQ(delta->unnumbered, c.unnumbered);
    }
}

// Regression: of scenes that repeat a heading, the one reported added (or removed) was the one the
// order of headings left over, the last twin, whichever one the writer wrote (or cut). With the
// scenes' texts the new one is the one unlike any that was there.
TEST(ScriptChecks, TheTwinWrittenOrCutIsKnownByItsText)
{
    // The inner lambda copies the bodies because it is returned and used after this call has
    // ended. An index past the list gives an empty body.
    const auto textsOf = [](const QStringList &bodies) {
        return [bodies](int index) {
            return SceneLikeness::wordPairsOf(u"INT. KITCHEN - DAY", bodies.value(index));
        };
    };
    const QStringList three{"Anna boils the kettle.", "Ben reads the paper aloud.", "Eve burns the toast again."};
    const QString fresh = QStringLiteral("A cat walks across the table.");
    // The bodies run parallel to the scenes of their report, since a ScriptReport built here has
    // no text of its own.
    struct Case
    {
        const char *name;
        ScriptReport baseline;
        QStringList baselineBodies;
        ScriptReport now;
        QStringList nowBodies;
        QStringList added;
        QStringList numbered;
        QStringList removed;
        QStringList unnumbered;
    };
    // All headings are the same, so their order cannot single out a scene and the texts have to
    // decide.
    const auto kitchens = [](std::initializer_list<const char *> numbers) {
        std::vector<ScriptReport::Scene> scenes;
        for (const char *number : numbers)
            scenes.push_back(scene("INT. KITCHEN - DAY", number));
        return reportOf(std::move(scenes));
    };
    // In the last case the first and third bodies survive, so number 2 is the one removed and 1
    // and 3 merely lost their numbers.
    const Case cases[] = {
        {"a kitchen written as the third, then numbers added", kitchens({"", "", ""}), three,
         kitchens({"1", "2", "3", "4"}), {three[0], three[1], fresh, three[2]}, {"3"}, {"1", "2", "4"}, {}, {}},
        {"a kitchen written at the top, then numbers added", kitchens({"", "", ""}), three,
         kitchens({"1", "2", "3", "4"}), {fresh, three[0], three[1], three[2]}, {"1"}, {"2", "3", "4"}, {}, {}},
        {"the second kitchen cut, then numbers cleared", kitchens({"1", "2", "3"}), three, kitchens({"", ""}),
         {three[0], three[2]}, {}, {}, {"2"}, {"1", "3"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The baseline's texts come first and the current ones second. Swapped, each index would
        // be looked up in the wrong draft.
        const auto delta = ScriptCI::delta(c.now, ScriptCI::Baseline(c.baseline),
                                           ScriptCI::SceneTexts{textsOf(c.baselineBodies), textsOf(c.nowBodies)});
        ASSERT_TRUE(delta);
        EXPECT_EQ(delta->added, c.added);
        EXPECT_EQ(delta->numbered, c.numbered);
        EXPECT_EQ(delta->removed, c.removed);
        EXPECT_EQ(delta->unnumbered, c.unnumbered);
    }
}

// Regression: a one-line scene revised by two words, with a one-liner written above it under its
// heading, was reported added ("Added #3") and the new one taken for it: their likenesses to the
// scene as it was (0.20 and 0.11, as the window counts them) were called a tie and heading order
// chose. One word kept more, among three, is a clear difference. And revised by three words or
// more, it was again: the name both hold weighed as much as the words only the revised one kept.
// What every scene under the heading holds now tells none of them apart.
TEST(ScriptChecks, ARevisedOneLinerIsNotTakenForTheOneLinerWrittenAboveIt)
{
    // Compares the words of the body alone, without the heading, unlike the word pairs in the test
    // above.
    const auto textsOf = [](const QStringList &bodies) {
        return [bodies](int index) { return SceneLikeness::bodyWordsOf(bodies.value(index)); };
    };
    // The yard scene is the same in both drafts and is matched as usual; only the two kitchens
    // compete for the one old kitchen.
    const ScriptReport baseline = reportOf({scene("EXT. YARD - DAY", ""), scene("INT. KITCHEN - DAY", "")});
    const ScriptReport now = reportOf(
        {scene("EXT. YARD - DAY", "1"), scene("INT. KITCHEN - DAY", "2"), scene("INT. KITCHEN - DAY", "3")});
    for (const char *revised : {"Ada dices the onions.", "Ada chops red onions.", "Ada dices red onions.",
                                "Ada dices the red onions slowly.", "Ada slowly dices the red onions again.",
                                "Then Ada slowly dices the red onions again."}) {
        SCOPED_TRACE(revised);
        // Every revision keeps "Ada" and "onions". The new one-liner also has "Ada", so that word
        // decides nothing, and "onions" points to the third scene as the old one.
        const auto delta = ScriptCI::delta(now, ScriptCI::Baseline(baseline),
                                           ScriptCI::SceneTexts{textsOf({"Rain.", "Ada chops onions."}),
                                                                textsOf({"Rain.", "Ada eats toast.", revised})});
        ASSERT_TRUE(delta);
        EXPECT_EQ(delta->added, QStringList{"2"});
        EXPECT_EQ(delta->numbered, (QStringList{"1", "3"}));
    }
}

TEST(ScriptChecks, BuildReportRoundTripsThroughJson)
{
    const auto report = reportOf({scene("INT. A", "1", 1), scene("EXT. FOREST", "1", 2)});
    // The baseline comes from the same report, so the delta is present but lists no changes. The
    // repeated number 1 and the canonical count of 7 against 3 pages add failing checks to what
    // has to survive the round trip.
    const auto withDelta = ScriptCI::build(report, ScriptCI::Baseline(report), 7);
    const QJsonObject encoded = json::parseObject(json::encode(withDelta.toJson()));
    EXPECT_EQ(ScriptCI::BuildReport::fromJson(encoded), withDelta);

    const auto withoutDelta = ScriptCI::build(report, std::nullopt, std::nullopt);
    EXPECT_EQ(ScriptCI::BuildReport::fromJson(withoutDelta.toJson()), withoutDelta);

    QJsonObject broken = encoded;
    // Qt's JSON values are copies, so the changed check has to be put back into the object before
    // it is read.
    QJsonObject check = broken[QStringLiteral("checks")].toArray()[0].toObject();
    check.remove(QStringLiteral("advisory"));
    broken[QStringLiteral("checks")] = QJsonArray{check};
    EXPECT_THROW((void)ScriptCI::BuildReport::fromJson(broken), DecodingError);
    QJsonObject hugeStartPage = ScriptCI::Baseline(report).toJson();
    // The value is 2^32 + 1, which would turn into page 1 if cut to 32 bits. A wrong page would
    // then look plausible, so reading has to throw.
    hugeStartPage.insert(QStringLiteral("scenePages"), QJsonObject{{QStringLiteral("1"), 4294967297.0}});
    EXPECT_THROW((void)ScriptCI::Baseline::fromJson(hugeStartPage), DecodingError);
    QJsonObject hugePages = withDelta.delta->toJson();
    hugePages.insert(QStringLiteral("pagesTo"), 1e12);
    EXPECT_THROW((void)ScriptCI::Delta::fromJson(hugePages), DecodingError);
    QJsonObject noBand = withDelta.delta->toJson();
    noBand.remove(QStringLiteral("bandTo"));
    EXPECT_THROW((void)ScriptCI::Delta::fromJson(noBand), DecodingError);
}

TEST(ScriptChecks, DeltaOfEditedTextAgainstTheTextAsOpened)
{
    // Each scene's action fills most of a page, so every scene starts on a page of its own.
    QStringList rows;
    for (int i = 0; i < 45; ++i)
        rows << QStringLiteral("Row %1.").arg(i);
    const QString filler = rows.join(u'\n');
    // Writes Fountain source: the number stands between # signs after the heading, and blank lines
    // set heading and action apart. The Title line gives the script the title page that the
    // passing build at the end needs.
    const auto scriptOf = [&](const std::vector<std::pair<QString, QString>> &scenes) {
        QString text = QStringLiteral("Title: Delta\n\n");
        for (const auto &[heading, number] : scenes)
            text += heading + QStringLiteral(" #") + number + QStringLiteral("#\n\n") + filler + QStringLiteral("\n\n");
        return text;
    };
    const QString opened = scriptOf({{"INT. A - DAY", "1"}, {"INT. B - DAY", "2"}, {"INT. C - DAY", "3"}});
    const ScriptCI::BuildReport first = ScriptCI::build(opened, std::nullopt, std::nullopt);
    // Asserted because the page numbers expected below hold only if each scene really fills a page
    // of its own.
    ASSERT_EQ(first.report.pageCount, 3);
    ASSERT_FALSE(first.delta);
    const ScriptCI::Baseline baseline(first.report);

    // With one scene to a page, the expected moves follow from the position. Inserting 1A pushes 2
    // and 3 to pages 3 and 4; deleting 2 pulls 3 up to page 2. A renamed heading keeps its number
    // and page and so lists nothing, while 3 renumbered to 30 is both removed and added.
    const struct
    {
        const char *name;
        QString edited;
        QStringList added;
        QStringList removed;
        QStringList moved;
        int pagesTo;
    } cases[] = {
        {"unchanged", opened, {}, {}, {}, 3},
        {"a scene inserted before scene 2",
         scriptOf({{"INT. A - DAY", "1"}, {"INT. NEW - DAY", "1A"}, {"INT. B - DAY", "2"}, {"INT. C - DAY", "3"}}),
         {"1A"}, {}, {"2", "3"}, 4},
        {"scene 2 deleted", scriptOf({{"INT. A - DAY", "1"}, {"INT. C - DAY", "3"}}), {}, {"2"}, {"3"}, 2},
        {"scenes 2 and 3 swapped", scriptOf({{"INT. A - DAY", "1"}, {"INT. C - DAY", "3"}, {"INT. B - DAY", "2"}}), {},
         {}, {"2", "3"}, 3},
        {"a heading renamed", scriptOf({{"INT. A - DAY", "1"}, {"EXT. B - NIGHT", "2"}, {"INT. C - DAY", "3"}}), {},
         {}, {}, 3},
        {"scene 3 renumbered", scriptOf({{"INT. A - DAY", "1"}, {"INT. B - DAY", "2"}, {"INT. C - DAY", "30"}}),
         {"30"}, {"3"}, {}, 3},
    };
    for (const auto &c : cases) {
        const ScriptCI::BuildReport build = ScriptCI::build(c.edited, baseline, std::nullopt);
        ASSERT_TRUE(build.delta) << c.name;
        EXPECT_EQ(build.delta->added, c.added) << c.name;
        EXPECT_EQ(build.delta->removed, c.removed) << c.name;
        EXPECT_EQ(build.delta->moved, c.moved) << c.name;
        EXPECT_EQ(build.delta->pagesFrom, 3) << c.name;
        EXPECT_EQ(build.delta->pagesTo, c.pagesTo) << c.name;
        EXPECT_EQ(build.delta->scenesFrom, 3) << c.name;
        EXPECT_EQ(build.delta->bandFrom, first.report.runtimeBand) << c.name;
        // A delta does not fail a build, however much has changed; only the checks decide, and
        // every edited script still meets them.
        EXPECT_TRUE(build.passed()) << c.name;
    }
}
