/*
 * Checks the caches derived from a script (parse, pages, scenes, cast, locations, breakdowns,
 * export titles) and the two note lists built from a parse. Most tests put a script into a
 * document, let one rebuild fill a DerivedData and compare its fields with values worked out by
 * hand. The rest call the static list builders directly, or change the document and update the
 * same DerivedData again. That second use matters because a DerivedData carries state between
 * rebuilds: the session's baseline, and the parse and pages it may keep. Scenes are addressed in
 * three ways that must not be mixed: position in the scene list, element index in the parse, and
 * character offset in the text.
 */
#include "app/workspace/derived_data.h"

#include "app/workspace/notes_extraction.h"
#include "app/workspace/screenplay_navigator.h"
#include "core/fountain_parser.h"
#include "document/tolvex_document.h"
#include "production/scene_key.h"


#include "generated_script.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace tolvex {
namespace {

// Assigns the text after construction instead of passing it to fromText, so the script reaches the
// rebuild exactly as written, with any title-like lines at its top still in the body. The stored
// title page is then whatever the test sets on it.
TolvexDocument documentWithText(const QString &text)
{
    TolvexDocument document = TolvexDocument::fromText(QString());
    document.text = text;
    return document;
}

// Starts from a new DerivedData, so this rebuild is also the one that takes the baseline: the
// session start text is the text of the document given here.
DerivedData rebuilt(const TolvexDocument &document)
{
    DerivedData data;
    data.rebuild(document);
    return data;
}

// The baseline is set even when there is no text, so an empty script counts as a session start and
// is not mistaken for one not yet taken.
TEST(DerivedDataTest, EmptyScriptGivesEmptyCaches)
{
    const DerivedData data = rebuilt(documentWithText(QString()));
    EXPECT_TRUE(data.parsed().elements.empty());
    EXPECT_TRUE(data.paginatedPages().empty());
    EXPECT_TRUE(data.scenes.empty());
    EXPECT_TRUE(data.characters.empty());
    EXPECT_TRUE(data.locations.empty());
    EXPECT_EQ(data.bodyPageCount(), 0);
    EXPECT_TRUE(data.scriptBaseline.has_value());
    EXPECT_EQ(data.sessionStartText, QString());
}

TEST(DerivedDataTest, StoredTitlePageWinsOverTheTextsOwnBlock)
{
    TolvexDocument document = documentWithText(QStringLiteral("Title: From The Text\n\nINT. ROOM - DAY\n\nAction."));
    document.titlePage.title = QStringLiteral("Stored Title");
    const DerivedData data = rebuilt(document);
    EXPECT_EQ(data.parsed().titlePage.title, QStringLiteral("Stored Title"));
    // Fatal checks, because the lines after them call front() on the pages and dereference its
    // optional title page.
    ASSERT_FALSE(data.paginatedPages().empty());
    ASSERT_TRUE(data.paginatedPages().front().titlePage.has_value());
    EXPECT_EQ(data.paginatedPages().front().titlePage->title, QStringLiteral("Stored Title"));
    EXPECT_EQ(data.exportTitle(document), QStringLiteral("Stored Title"));
}

TEST(DerivedDataTest, BodyOpeningWithKeyLikeLinesKeepsThemInEveryCache)
{
    // The title page is stored apart; lines at the top of the body are script, never a title block.
    TolvexDocument document =
        documentWithText(QStringLiteral("FADE IN:\n\nSUPER: LOS ANGELES, 1992\n\nINT. DINER - NIGHT\n\nRain."));
    const DerivedData data = rebuilt(document);
    EXPECT_TRUE(data.parsed().titlePage.isEmpty());
    // The four elements are FADE IN:, the SUPER line, the scene heading and the action. Had the
    // first lines been taken for title keys, fewer would remain and the page would carry a title
    // page.
    ASSERT_EQ(data.parsed().elements.size(), 4u);
    EXPECT_EQ(data.parsed().elements[1].text, QStringLiteral("SUPER: LOS ANGELES, 1992"));
    ASSERT_EQ(data.paginatedPages().size(), 1u);
    EXPECT_FALSE(data.paginatedPages().front().titlePage.has_value());
    EXPECT_EQ(data.paginatedPages().front().items.size(), 4u);
    EXPECT_EQ(data.scenes.size(), 1u);
}

// A title page fills a page of its own but is no body page, so the page list has one entry while
// the body count stays 0.
TEST(DerivedDataTest, EmptyScriptWithStoredTitlePageHasOnlyTheTitlePage)
{
    TolvexDocument document = documentWithText(QString());
    document.titlePage.title = QStringLiteral("Only A Title");
    const DerivedData data = rebuilt(document);
    EXPECT_EQ(data.paginatedPages().size(), 1u);
    EXPECT_EQ(data.bodyPageCount(), 0);
}

TEST(DerivedDataTest, CharacterListDropsExtensionsAndCountsCaseSensitively)
{
    const QString text = QStringLiteral("INT. ROOM - DAY\n\nBOB\nHi.\n\nBOB (V.O.)\nStill me.\n\n@Bob\nNot him.\n\n"
                                        "BOB (O.S.)\nAgain.\n\nジョン（声）\nもしもし。\n\nジョン\nはい。\n");
    // BOB, BOB (V.O.) and BOB (O.S.) add up to 3. The full-width brackets of the Japanese cue are
    // dropped in the same way, which gives 2. The forced cue @Bob loses its mark but keeps its
    // case, so it is a separate name with 1. Rows run from the highest count down.
    const auto characters = DerivedData::buildCharacterList(FountainParser::parse(text));
    EXPECT_EQ(characters, (std::vector<NameCount>{{QStringLiteral("BOB"), 3}, {QStringLiteral("ジョン"), 2},
                                                  {QStringLiteral("Bob"), 1}}));
}

// Names are trimmed and compared without case, and the row shows the spelling met first: kitchen
// before "KITCHEN " gives kitchen with 2. Empty and blank locations share one row, which stays
// last even when its 2 scenes outnumber PARK's 1.
TEST(DerivedDataTest, LocationsGroupWithoutCaseAndUnknownComesLast)
{
    auto scene = [](const QString &location) {
        SceneBreakdown breakdown;
        breakdown.location = location;
        return breakdown;
    };
    const struct {
        const char *name;
        std::vector<SceneBreakdown> scenes;
        std::vector<NameCount> expected;
    } cases[] = {
        {"case and blanks", {scene(QStringLiteral("kitchen")), scene(QStringLiteral("KITCHEN "))},
         {{QStringLiteral("kitchen"), 2}}},
        {"unknown last whatever its count",
         {scene(QString()), scene(QStringLiteral("PARK")), scene(QStringLiteral("  "))},
         {{QStringLiteral("PARK"), 1}, {QStringLiteral("Unknown / Unspecified"), 2}}},
        {"most scenes first, ties by name",
         {scene(QStringLiteral("zoo")), scene(QStringLiteral("Attic")), scene(QStringLiteral("BARN")),
          scene(QStringLiteral("barn"))},
         {{QStringLiteral("BARN"), 2}, {QStringLiteral("Attic"), 1}, {QStringLiteral("zoo"), 1}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DerivedData::buildLocationList(c.scenes), c.expected) << c.name;
}

TEST(DerivedDataTest, ScenesIndexTheirElementsAndBoundariesTheirOffsets)
{
    const QString text = QStringLiteral("Opening action.\n\nINT. ROOM - DAY #12A#\n\nAction.\n\nEXT. PARK - NIGHT\n\nMore.");
    const DerivedData data = rebuilt(documentWithText(text));
    ASSERT_EQ(data.scenes.size(), 2u);
    // The index counts elements of the parse, not scenes: the opening action is 0, the first
    // heading 1, its action 2 and the second heading 3.
    EXPECT_EQ(data.scenes[0].index, 1);
    EXPECT_EQ(data.scenes[0].number, QStringLiteral("12A"));
    EXPECT_EQ(data.scenes[1].index, 3);
    EXPECT_FALSE(data.scenes[1].number.has_value());
    // Boundaries are character offsets into the text. The opening action takes 15 characters and
    // two line breaks, so the first heading starts at 17, and the second at 49.
    EXPECT_EQ(data.sceneBoundaries, (std::vector<int>{int(text.indexOf(QLatin1String("INT."))),
                                                      int(text.indexOf(QLatin1String("EXT.")))}));
    // The label is the number written in the heading, or else the position plus one. A position
    // outside the two scenes is not looked up but still gets the plain sum, so 4 gives 5 and -1
    // gives 0.
    EXPECT_EQ(data.sceneLabel(0), QStringLiteral("12A"));
    EXPECT_EQ(data.sceneLabel(1), QStringLiteral("2"));
    EXPECT_EQ(data.sceneLabel(4), QStringLiteral("5"));
    EXPECT_EQ(data.sceneLabel(-1), QStringLiteral("0"));
}

TEST(DerivedDataTest, OverrideOfTheCastAloneKeepsTheEnginesDepartments)
{
    TolvexDocument document = documentWithText(
        QStringLiteral("INT. KITCHEN - DAY\n\nANNA picks up a knife and a gun.\n\nANNA\nHello.\n"));
    DerivedData data = rebuilt(document);
    ASSERT_EQ(data.breakdowns.size(), 1u);
    // The key is made from the engine's breakdowns, before any override, and the override is
    // stored under it. This is how an override finds its scene again.
    const SceneKey key = SceneKey::keysForScenes(data.breakdowns).front();

    BreakdownOverrideData override;
    override.cast = QStringList{QStringLiteral("ZED")};
    document.breakdownOverrides.insert(key, override);
    // No rebuild follows: this call alone must refresh the merged breakdowns and the index of
    // characters by scene. The engine's own breakdowns stay unmerged, which is why the elements
    // can be compared with them below.
    data.breakdownOverridesChanged(document.breakdownOverrides);

    EXPECT_EQ(data.breakdownsWithOverrides[0].cast, QStringList{QStringLiteral("ZED")});
    // An override holds only the fields it sets. The elements were left unset, so the engine's own
    // show through, while the cast is replaced as a whole and ANNA drops out of the index.
    EXPECT_EQ(data.breakdownsWithOverrides[0].elements, data.breakdowns[0].elements);
    EXPECT_TRUE(data.characterSceneIndex.contains(QStringLiteral("ZED")));
    EXPECT_FALSE(data.characterSceneIndex.contains(QStringLiteral("ANNA")));
}

TEST(DerivedDataTest, TitlePageChangeRepaginatesButLeavesRuntimeAndChecksAlone)
{
    TolvexDocument document = documentWithText(QStringLiteral("INT. ROOM - DAY\n\nAction here.\n"));
    DerivedData data = rebuilt(document);
    // Copies, taken before the change, since titlePageChanged works on the same object. The
    // document had no title page, so the new one adds exactly one page.
    const auto checks = data.scriptCIReport;
    const QString runtime = data.runtimeEstimate;
    const size_t pages = data.paginatedPages().size();

    TitlePageInfo titlePage;
    titlePage.title = QStringLiteral("New");
    data.titlePageChanged(titlePage);

    EXPECT_EQ(data.paginatedPages().size(), pages + 1);
    EXPECT_EQ(data.scriptCIReport, checks);
    EXPECT_EQ(data.runtimeEstimate, runtime);
}

TEST(DerivedDataTest, BaselineIsTakenOnceAndEachCacheOwnerKeepsItsOwn)
{
    TolvexDocument document = documentWithText(QStringLiteral("INT. ROOM - DAY #1#\n\nAction.\n"));
    DerivedData first = rebuilt(document);
    document.text += QStringLiteral("\nEXT. PARK - DAY #2#\n\nMore.\n");
    // The second rebuild of the same object leaves its baseline alone, so its delta runs from 1
    // scene to 2. The object built next sees the longer text first and counts from 2.
    first.rebuild(document);
    DerivedData second = rebuilt(document);

    ASSERT_TRUE(first.scriptCIReport && first.scriptCIReport->delta);
    EXPECT_EQ(first.scriptCIReport->delta->scenesFrom, 1);
    EXPECT_EQ(first.scriptCIReport->delta->scenesTo, 2);
    EXPECT_EQ(first.sessionStartText, QStringLiteral("INT. ROOM - DAY #1#\n\nAction.\n"));
    ASSERT_TRUE(second.scriptCIReport && second.scriptCIReport->delta);
    EXPECT_EQ(second.scriptCIReport->delta->scenesFrom, 2);
}

TEST(DerivedDataTest, RebuildsAfterEditsMatchAFreshBuild)
{
    // The rebuild re-parses and re-breaks-down only the scenes an edit touched; after every edit
    // its caches must be what a window opened on that text would derive.
    TolvexDocument document = TolvexDocument::fromText(testsupport::generatedScript(80));
    DerivedData kept;
    kept.rebuild(document);
    // The fixed seed makes the same edits come up on each run with the same standard library, so
    // an edit number in a failure message can be reproduced.
    std::mt19937 random(7);
    const QStringList snippets{u"x"_qs, u"\n\nINT. NEW ROOM - NIGHT\n\n"_qs, u"\n\nMARA\nA gun.\n"_qs,
                               u"\n\n/* cut\n"_qs, u"\n*/\n"_qs, u"\n"_qs};
    for (int edit = 0; edit < 40; ++edit) {
        QString &text = document.text;
        // The upper bound is the text's size itself, so an edit may fall at the very end, where an
        // insert appends and a removal takes min(30, 0) = 0 characters.
        const auto at = std::uniform_int_distribution<qsizetype>(text.size() / 10, text.size())(random);
        // Edits 2, 5, 8 and so on remove text, wherever that cuts a heading or cue. Edit 3 opens a
        // boneyard and edit 4 puts a closing mark at a place of its own, so one small edit can
        // change how many later scenes read.
        if (edit % 3 == 2)
            text.remove(at, std::min<qsizetype>(30, text.size() - at));
        else
            text.insert(at, snippets[edit % snippets.size()]);
        // This object goes on from its state after the previous edit, while the fresh one has none
        // to reuse. A mistake in what is reused shows as a difference between them.
        kept.rebuild(document);
        DerivedData fresh;
        fresh.rebuild(document);
        // Breakdown ids are fresh on every build and never stored.
        const auto withoutIds = [](std::vector<SceneBreakdown> list) {
            for (SceneBreakdown &scene : list)
                scene.id = QUuid();
            return list;
        };
        // Fatal, because later rebuilds build on this state: after a first mismatch the following
        // edits would only repeat it.
        ASSERT_EQ(withoutIds(kept.breakdowns), withoutIds(fresh.breakdowns)) << "edit " << edit;
        ASSERT_EQ(kept.paginatedPages().size(), fresh.paginatedPages().size()) << "edit " << edit;
        ASSERT_EQ(kept.scenes, fresh.scenes) << "edit " << edit;
        ASSERT_EQ(kept.sceneBoundaries, fresh.sceneBoundaries) << "edit " << edit;
    }
}

// The views holding the parse tell a new one by its address alone: a rebuild of the script as it
// read keeps the very parse and pages, here and in the caches carried to another thread, and any
// change of the text or title page gives new ones.
TEST(DerivedDataTest, TheParseIsKeptExactlyWhileTheScriptReadsTheSame)
{
    const QString text = QStringLiteral("INT. ROOM - DAY\n\nANNA\nHello.\n");
    TitlePageInfo titled;
    titled.title = QStringLiteral("Pilot");
    struct Case
    {
        const char *name;
        std::function<void(TolvexDocument &)> change;
        bool kept;
    };
    // Typing and taking back a letter leaves equal text in another buffer, so the parse must be
    // kept by comparing content. The insert at 20 falls inside the cue, turning ANNA into ANNxA.
    const std::vector<Case> cases{
        {"nothing", [](TolvexDocument &) {}, true},
        {"a letter typed and taken back", [](TolvexDocument &d) { d.text = d.text + u'x'; d.text.chop(1); }, true},
        {"a letter typed", [](TolvexDocument &d) { d.text.insert(20, u'x'); }, false},
        {"the title page", [&](TolvexDocument &d) { d.titlePage = titled; }, false},
    };
    for (const Case &c : cases) {
        for (const bool elsewhere : {false, true}) {
            TolvexDocument document = documentWithText(text);
            DerivedData built = rebuilt(document);
            // Holding the old parse keeps its memory in use. Were it freed, a new parse could land
            // at the same address and pass for the kept one.
            const std::shared_ptr<const ParsedFountain> parse = built.parse;
            const auto pages = built.pages;
            c.change(document);
            // Either way the old caches go into a second object: carried over as for another
            // thread, or moved. The parse and pages to compare with are therefore taken before
            // this line.
            DerivedData next = elsewhere ? built.carriedForward() : std::move(built);
            next.rebuild(document);
            EXPECT_EQ(next.parse == parse, c.kept) << c.name << (elsewhere ? " elsewhere" : "");
            EXPECT_EQ(next.pages == pages, c.kept) << c.name << (elsewhere ? " elsewhere" : "");
            EXPECT_EQ(next.parsed().titlePage, document.titlePage) << c.name;
            EXPECT_EQ(next.scenes, rebuilt(document).scenes) << c.name;
        }
    }
}

// The suggested save name comes first and is used as it stands. Without one the title is used,
// with notes and emphasis marks removed and its lines trimmed and joined by a space. If nothing is
// left, as with a bold note alone, the name is Untitled.
TEST(DerivedDataTest, ExportTitleNeverNamesAFileWithoutAName)
{
    const struct {
        const char *suggested;
        const char *title;
        const char *expected;
    } cases[] = {
        {"", "", "Untitled"},
        {"Imported (FDX Imported)", "The Title", "Imported (FDX Imported)"},
        {"", "**Bold** Title [[note]]", "Bold Title"},
        {"", "[[only a note]]", "Untitled"},
        {"", "**[[tbd]]** ", "Untitled"},
        // A title page's two-line title names the script on one line: windows, sheets, files and
        // print jobs have no room for its line break.
        {"", "Night\n  _Ferry_  \n\n[[draft]]", "Night Ferry"},
    };
    for (const auto &c : cases) {
        TolvexDocument document = documentWithText(QString());
        document.suggestedSaveName = QString::fromUtf8(c.suggested);
        document.titlePage.title = QString::fromUtf8(c.title);
        const DerivedData data = rebuilt(document);
        EXPECT_EQ(data.exportTitle(document), QString::fromUtf8(c.expected)) << c.title;
        EXPECT_EQ(data.exportFileName(document, QStringLiteral("pdf")), QString::fromUtf8(c.expected) + ".pdf");
    }
}

TEST(DerivedDataTest, ReportCastProfilesAddDefaultsForUnprofiledSpeakers)
{
    TolvexDocument document = documentWithText(QStringLiteral("INT. ROOM - DAY\n\nANNA\nHi.\n\nBEN\nHey.\n"));
    CastProfile anna;
    anna.performer = QStringLiteral("Someone");
    document.castProfiles.insert(QStringLiteral("ANNA"), anna);
    const auto profiles = rebuilt(document).reportCastProfiles(document);
    // ANNA keeps the stored profile. For BEN the test asks contains, since value() would return a
    // default profile for a missing name too.
    EXPECT_EQ(profiles.value(QStringLiteral("ANNA")).performer, QStringLiteral("Someone"));
    EXPECT_TRUE(profiles.contains(QStringLiteral("BEN")));
}

TEST(ScreenplayNavigatorTest, NotesFollowTheSceneTheyAreWrittenIn)
{
    const QString text = QStringLiteral("[[before]]\n\nINT. ROOM - DAY #4#\n\nAction [[ first ]] and [[   ]].\n\n"
                                        "/* boneyard [[inside]] */\n\nEXT. PARK - DAY\n\nEnd [[two\nlines]]");
    // An entry's id is s with the scene's position, or n with the offset of the note's opening
    // bracket: [[before]] is n0 and [[ first ]] is n40. The blank note gets no entry, while the
    // one inside the boneyard does.
    const auto entries = ScreenplayNavigator::buildEntries(FountainParser::parse(text), text);
    QStringList ids;
    for (const NavigatorEntry &entry : entries)
        ids << entry.id();
    const auto at = [&text](const char *needle) { return QString::number(text.indexOf(QLatin1String(needle))); };
    EXPECT_EQ(ids, (QStringList{QStringLiteral("n") + at("[[before"), QStringLiteral("s0"),
                                QStringLiteral("n") + at("[[ first"), QStringLiteral("n") + at("[[inside"),
                                QStringLiteral("s1"), QStringLiteral("n") + at("[[two")}));

    const auto &opening = std::get<NavigatorEntry::Note>(entries[0].kind);
    // A note above the first heading has no parent scene, which is kept apart from parent 0, the
    // first scene.
    EXPECT_FALSE(opening.parentSceneIndex.has_value());
    const auto &scene = std::get<NavigatorEntry::Scene>(entries[1].kind);
    EXPECT_EQ(scene.number, QStringLiteral("4"));
    const auto &first = std::get<NavigatorEntry::Note>(entries[2].kind);
    EXPECT_EQ(first.text, QStringLiteral("first"));
    EXPECT_EQ(first.parentSceneIndex, 0);
    EXPECT_EQ(std::get<NavigatorEntry::Note>(entries[5].kind).text, QStringLiteral("two\nlines"));
    EXPECT_EQ(std::get<NavigatorEntry::Note>(entries[5].kind).parentSceneIndex, 1);
}

TEST(NotesExtractionTest, NoteLinesBoneyardAndInlineNotesInScriptOrder)
{
    // An escaped opening is a bracket the writer typed, no note.
    const QString text = QStringLiteral("INT. ROOM - DAY\n\n[[ whole line ]]\n\nAction [[a]] then [[ ]].\n\n"
                                        "He types \\[[not a note]].\n\n/*\n  buried  \n*/\n\n[[   ]]\n");
    // Unlike the navigator, this list keeps a blank note within an action line, as an entry with
    // empty text. A blank note alone on its line is left out, and a boneyard becomes one block
    // entry with its text trimmed.
    const auto notes = NotesPanelView::extractNotes(FountainParser::parse(text));
    std::vector<std::pair<NotesPanelView::NoteKind, QString>> got;
    for (const auto &note : notes)
        got.emplace_back(note.kind, note.text);
    using K = NotesPanelView::NoteKind;
    const std::vector<std::pair<K, QString>> expected{
        {K::inline_, QStringLiteral("whole line")},
        {K::inline_, QStringLiteral("a")},
        {K::inline_, QString()},
        {K::block, QStringLiteral("buried")},
    };
    EXPECT_EQ(got, expected);
    // Each extraction gives its notes new ids, even from the same text, so an id cannot be used to
    // find a note again in a later list. The comparison above uses kind and text only.
    const auto again = NotesPanelView::extractNotes(FountainParser::parse(text));
    EXPECT_NE(again.front().id, notes.front().id);
}

} // namespace
} // namespace tolvex
