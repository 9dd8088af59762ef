// The background, music cue and production flag detectors over small scripts: what each action
// yields, in which order, and how repeats across scenes are dropped.
#include "production/background_detector.h"
#include "production/music_cue_detector.h"
#include "production/production_flag_detector.h"
#include "production/register_scan.h"

#include "core/fountain_parser.h"

#include "json_fixture.h"

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

// Added after the cut, so a shortened excerpt can be one character longer than the limit.
const QChar kEllipsis(0x2026);

// Without a number the element keeps an empty optional, and the scene is then referred to by its
// position among the headings.
FountainElement heading(const QString &text, std::optional<QString> number = std::nullopt)
{
    FountainElement element(FountainElementType::sceneHeading, text);
    element.sceneNumber = std::move(number);
    return element;
}

FountainElement action(const QString &text)
{
    return FountainElement(FountainElementType::action, text);
}

// Builds the parsed form directly, so these tests control element order and scene numbers without
// depending on the parser's rules.
ParsedFountain script(std::vector<FountainElement> elements)
{
    ParsedFountain parsed;
    parsed.elements = std::move(elements);
    return parsed;
}

/// One scene numbered 1 holding one action element.
ParsedFountain oneAction(const QString &text)
{
    // The heading has no number of its own; the reference 1 in the expected results is its
    // position.
    return script({heading(QStringLiteral("INT. DINER - NIGHT")), action(text)});
}

// Keeps the detector's order and any duplicates, so comparing the list checks both as well as the
// content.
QStringList backgroundSignals(const ParsedFountain &parsed)
{
    QStringList found;
    for (const BackgroundCandidate &candidate : BackgroundDetector::detect(parsed))
        found.append(candidate.sceneRef + u':' + candidate.signal);
    return found;
}

// Leaves the scene reference out, which is enough for scripts with a single scene.
QStringList flagSignals(const ParsedFountain &parsed)
{
    QStringList found;
    for (const ProductionFlagCandidate &candidate : ProductionFlagDetector::detect(parsed))
        found.append(rawValue(candidate.category) + u':' + candidate.signal);
    return found;
}

} // namespace

TEST(SourcePhrase, CutsAtTheFirstPeriodAndAtTheLimit)
{
    // With a limit of 160 the cut falls in the gap: 150 letters and 10 spaces are kept, then the
    // spaces are trimmed before the ellipsis is added.
    const QString longText = QString(150, u'a') + QStringLiteral("            ") + QString(250, u'b');
    // A period ends the phrase only if there is text before it. In ".Diners eat. Talk." the first
    // period opens the trimmed text, so the whole text stays and the later periods are not tried.
    // The accent case has 161 code units but 160 visible characters, since e and its combining
    // accent count as one, so it is returned uncut.
    const struct
    {
        const char *name;
        QString text;
        QString phrase;
    } cases[] = {
        {"before the first period", QStringLiteral("  A crowd of onlookers gathers. They stare.\n"),
         QStringLiteral("A crowd of onlookers gathers")},
        {"no period", QStringLiteral("\tDiners fill every booth \n"), QStringLiteral("Diners fill every booth")},
        {"starts with a period", QStringLiteral(" .Diners eat. Talk."), QStringLiteral(".Diners eat. Talk.")},
        {"period after spaces only", QStringLiteral("   . "), QStringLiteral(".")},
        {"cut trims the spaces before the ellipsis", longText, QString(150, u'a') + kEllipsis},
        {"exactly the limit", QString(160, u'x'), QString(160, u'x')},
        {"one over the limit", QString(161, u'x'), QString(160, u'x') + kEllipsis},
        {"counts user-perceived characters", QString(160, u'e').replace(0, 1, QStringLiteral("e\u0301")),
         QString(160, u'e').replace(0, 1, QStringLiteral("e\u0301"))},
        {"empty", QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sourcePhraseExcerpt(c.text, 160), c.phrase) << c.name;
}

TEST(ScanWords, SplitsAtEverythingButLettersAndNumbers)
{
    // Case is kept, and letters and digits of other scripts count. A combining accent stays with
    // its letter instead of splitting the word, and a character outside the basic plane, stored as
    // two code units, is read as one letter. Because "b.g." falls apart into b and g, a detector
    // cannot find that marker by comparing single words.
    const struct
    {
        QString text;
        QStringList words;
    } cases[] = {
        {QStringLiteral("b.g."), {QStringLiteral("b"), QStringLiteral("g")}},
        {QStringLiteral("bystander's"), {QStringLiteral("bystander"), QStringLiteral("s")}},
        {QStringLiteral("on-lookers, C4!"), {QStringLiteral("on"), QStringLiteral("lookers"), QStringLiteral("C4")}},
        {QStringLiteral("  --  "), {}},
        {QStringLiteral("\u201cCrowd\u201d\u2014diners\u2026 caf\u00e9"),
         {QStringLiteral("Crowd"), QStringLiteral("diners"), QStringLiteral("caf\u00e9")}},
        {QStringLiteral("\u0643\u062a\u0627\u0628 \u0663\u0664 \U0001D400x"),
         {QStringLiteral("\u0643\u062a\u0627\u0628"), QStringLiteral("\u0663\u0664"), QStringLiteral("\U0001D400x")}},
        {QStringLiteral("caf\u0065\u0301 \u00fcber \u0436\u0443\u0440"),
         {QStringLiteral("caf\u0065\u0301"), QStringLiteral("\u00fcber"), QStringLiteral("\u0436\u0443\u0440")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(scanWords(c.text), c.words) << c.text.toStdString();
}

TEST(SceneWalk, ReferencesAreTrimmedNumbersOrPositions)
{
    // Each heading advances the position, whether or not it has a number or any action. The blank
    // number of the street falls back to 2. The park, numbered 7, has no action and so no visit,
    // but it still takes position 3, which makes the pier 4. The opening action has no scene and
    // is skipped.
    const ParsedFountain parsed = script({
        action(QStringLiteral("A crowd before any heading.")),
        heading(QStringLiteral("INT. STADIUM - CROWD"), QStringLiteral(" 12A\t")),
        action(QStringLiteral("Extras wait.")),
        heading(QStringLiteral("EXT. STREET - DAY"), QStringLiteral("  ")),
        action(QStringLiteral("Extras wait.")),
        heading(QStringLiteral("EXT. PARK - DAY"), QStringLiteral("7")),
        heading(QStringLiteral("EXT. PIER - DAY")),
        action(QStringLiteral("Extras wait.")),
    });
    QStringList visited;
    // Runs once for each action element, not once for each scene; the unused first argument is the
    // action text.
    forEachSceneAction(parsed, [&](const QString &, const QString &sceneRef, const QString &headingText) {
        visited.append(sceneRef + u'|' + headingText);
    });
    EXPECT_EQ(visited, (QStringList{QStringLiteral("12A|INT. STADIUM - CROWD"), QStringLiteral("2|EXT. STREET - DAY"),
                                    QStringLiteral("4|EXT. PIER - DAY")}));
}

TEST(SceneWalk, ScansActionOnlyNeverHeadingsCuesOrDualDialogue)
{
    FountainElement dual(FountainElementType::dualDialogue, QString());
    // The nested element is an action with a background word in it, so this would be found if the
    // walk went into the columns of dual dialogue.
    dual.left = std::vector<FountainElement>{action(QStringLiteral("Extras everywhere."))};
    // The heading, cue, dialogue and lyrics all contain words such as crowd, extras or diners,
    // which count as background in an action.
    const ParsedFountain parsed = script({
        heading(QStringLiteral("INT. STADIUM - CROWD")),
        FountainElement(FountainElementType::character, QStringLiteral("EXTRAS")),
        FountainElement(FountainElementType::dialogue, QStringLiteral("A crowd of diners!")),
        FountainElement(FountainElementType::lyrics, QStringLiteral("The crowd sings")),
        dual,
    });
    EXPECT_TRUE(BackgroundDetector::detect(parsed).isEmpty());
    EXPECT_TRUE(MusicCueDetector::detect(parsed).isEmpty());
    EXPECT_TRUE(ProductionFlagDetector::detect(parsed).isEmpty());
}

TEST(BackgroundDetector, FindsPhrasesMarkersAndNounsInOrder)
{
    // Results follow the detector's own list and not the text: "Atmosphere, extras and background"
    // gives extras, background, atmosphere. Phrases come first and match as plain text, so "mob
    // offers" contains "mob of". Single words must match whole, so "Backgrounds" yields nothing. A
    // phrase does not hide the shorter word inside it: "crowd of" and "crowd" are both reported.
    const struct
    {
        const char *action;
        // Qt's headers define signals as a macro unless its keywords are switched off, so a member
        // with the plain name could fail to compile.
        QStringList signals_;
    } cases[] = {
        {"A crowd of onlookers gathers.", {"1:crowd of", "1:crowd", "1:onlookers"}},
        {"EXTRAS mill about the lobby.", {"1:extras"}},
        {"Backgrounds shift.", {}},
        {"Background chatter.", {"1:background"}},
        {"B.G. PATRONS drink at the bar.", {"1:b.g.", "1:patrons"}},
        {"Diners talk. Diners eat.", {"1:diners"}},
        {"The mob offers a deal.", {"1:mob of", "1:mob"}},
        {"Atmosphere, extras and background fill the set.", {"1:extras", "1:background", "1:atmosphere"}},
        {"A bystander's phone rings.", {"1:bystander"}},
        {"Nobody is here.", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(backgroundSignals(oneAction(QString::fromUtf8(c.action))), c.signals_) << c.action;
}

TEST(BackgroundDetector, CandidatesCarrySceneHeadingAndPhrase)
{
    const auto found = BackgroundDetector::detect(
        script({heading(QStringLiteral("INT. DINER - NIGHT"), QStringLiteral("12")),
                action(QStringLiteral("Diners fill every booth"))}));
    // Stops the test here if the list is empty, since the next check reads its first entry.
    ASSERT_EQ(found.size(), 1);
    // The signal is the detector's lower-case form, while the phrase keeps the capital of the
    // script.
    EXPECT_EQ(found[0], (BackgroundCandidate{QStringLiteral("12"), QStringLiteral("INT. DINER - NIGHT"),
                                             QStringLiteral("diners"), QStringLiteral("Diners fill every booth")}));
}

TEST(BackgroundDetector, ReportsEachSignalOncePerSceneReference)
{
    // Repeats are dropped by reference and signal, not by heading. Both diner headings carry the
    // number 5, so their three actions yield one entry. The last heading has no number and becomes
    // 3 by position, so the same signal is reported again there.
    const ParsedFountain parsed = script({
        heading(QStringLiteral("INT. DINER - NIGHT"), QStringLiteral("5")),
        action(QStringLiteral("Diners talk.")),
        action(QStringLiteral("More diners arrive.")),
        heading(QStringLiteral("INT. DINER - LATER"), QStringLiteral("5")),
        action(QStringLiteral("Diners leave.")),
        heading(QStringLiteral("EXT. DINER - NIGHT")),
        action(QStringLiteral("Diners smoke outside.")),
    });
    EXPECT_EQ(backgroundSignals(parsed), (QStringList{QStringLiteral("5:diners"), QStringLiteral("3:diners")}));
}

TEST(BackgroundDetector, ParsedScriptKeepsActionBeforeTheFirstHeadingOut)
{
    // Goes through the real parser, to show that its output fits the walk: the number between the
    // hash signs becomes the reference 3, and crowd in the opening action, the heading and the
    // dialogue is left out.
    const ParsedFountain parsed = FountainParser::parse(QStringLiteral(
        "A crowd of extras waits.\n\nINT. STADIUM - CROWD #3#\n\nSpectators roar.\n\nCOACH\nThe crowd loves us.\n"));
    EXPECT_EQ(backgroundSignals(parsed), (QStringList{QStringLiteral("3:spectators")}));
}

TEST(MusicCueDetector, ReadsCueLabelLines)
{
    // A label may be followed by a colon or a spaced dash, and the rest splits into title and
    // artist at "by" in any case or at a second spaced dash. The hyphen in "Hip-hop" has no spaces
    // and so does not split. Quotes and closing punctuation are trimmed from both parts.
    const struct
    {
        const char *action;
        const char *title;
        const char *artist;
    } cases[] = {
        {"MUSIC CUE: Lantern Song by Mara Vell", "Lantern Song", "Mara Vell"},
        {"Music cue: \u201cLantern Song\u201d by Mara Vell.", "Lantern Song", "Mara Vell"},
        {"song \u2013 Lantern Song", "Lantern Song", ""},
        {"Song \u2013 Lantern Song \u2013 The Tide Lines", "Lantern Song", "The Tide Lines"},
        {"MUSIC: Hip-hop beat", "Hip-hop beat", ""},
        {"SOURCE MUSIC \u2014 \"Blue Hour\" BY The Greys;", "Blue Hour", "The Greys"},
        {"NEEDLE DROP:Night Train", "Night Train", ""},
    };
    for (const auto &c : cases) {
        const auto found = MusicCueDetector::detect(oneAction(QString::fromUtf8(c.action)));
        // A wrong count ends the whole test, so the remaining rows are not tried; the checks below
        // may therefore read the first entry.
        ASSERT_EQ(found.size(), 1) << c.action;
        EXPECT_EQ(found[0].kind, MusicCueKind::named) << c.action;
        EXPECT_EQ(found[0].title, QString::fromUtf8(c.title)) << c.action;
        EXPECT_EQ(found[0].artist, QString::fromUtf8(c.artist)) << c.action;
        EXPECT_EQ(found[0].source, DetectionSource::deterministic);
    }
}

TEST(MusicCueDetector, LabelLineMustBeOneLineWithATitle)
{
    // Over two lines the label is not a label line; the quote then needs its own music context.
    EXPECT_TRUE(MusicCueDetector::detect(oneAction(QStringLiteral("SONG: Lantern Song\nby the door"))).isEmpty());
    // A label whose title trims away is no label line; the genre rule still runs.
    const auto found = MusicCueDetector::detect(oneAction(QStringLiteral("SONG: . by the radio, playing jazz")));
    ASSERT_EQ(found.size(), 1);
    // Playing supplies a verb and jazz a genre, which is enough for the genre rule once the label
    // has been rejected.
    EXPECT_EQ(found[0].kind, MusicCueKind::genreCue);
}

TEST(MusicCueDetector, QuotedTitlesNeedMusicContextOrAnArtist)
{
    // A quote counts if the action has a music context or if an artist follows it. The word "by"
    // must be lower case here, unlike in label lines, and the name must begin with a capital: "by
    // the door" gives no artist. An artist vouches only for its own quote, so "Blue Hour" on the
    // sign is not reported. A blank quote has no title, but song and plays still make a genre cue.
    const struct
    {
        const char *action;
        QStringList found; ///< kind|title|artist
    } cases[] = {
        {"The jukebox plays \u201cLantern Song\u201d by Mara Vell.", {"named|Lantern Song|Mara Vell"}},
        {"She hums \u201cLantern Song\u201d to herself.", {"lyric|Lantern Song|"}},
        {"He calls it \u201cthe plan\u201d.", {}},
        {"He calls it \u201cthe plan\u201d by Mara Vell.", {"named|the plan|Mara Vell"}},
        {"The radio plays \"Blue Hour\" by the door.", {"named|Blue Hour|"}},
        {"He reads \"Blue Hour\" By Mara Vell.", {}},
        {"The radio plays \"Blue Hour\", then \"Night Train\" by O'Neil & Sons.",
         {"named|Blue Hour|", "named|Night Train|O'Neil"}},
        {"The song \"  \" plays.", {"genreCue||"}},
        {"A sign reads \"Paper Moon\" by Mara Vell, and \"Blue Hour\".", {"named|Paper Moon|Mara Vell"}},
        // The name ends with its sentence; a title or an initial before the name does not end it.
        {"A jukebox plays \"Blue Moon\" by Mara Vell. A crowd fills the booths.", {"named|Blue Moon|Mara Vell"}},
        {"The radio plays \"Blue Hour\" by Vell. Maya Dances.", {"named|Blue Hour|Vell"}},
        {"The radio plays \"Blue Hour\" by Dr. Mara Vell. Maya dances.", {"named|Blue Hour|Dr. Mara Vell"}},
        {"The radio plays \"Blue Hour\" by B.B. Vell. Then silence.", {"named|Blue Hour|B.B. Vell"}},
        {"The radio plays \"Blue Hour\" by Mara J. Vell.", {"named|Blue Hour|Mara J. Vell"}},
    };
    for (const auto &c : cases) {
        QStringList found;
        for (const MusicCueCandidate &candidate : MusicCueDetector::detect(oneAction(QString::fromUtf8(c.action))))
            found.append(rawValue(candidate.kind) + u'|' + candidate.title + u'|' + candidate.artist);
        EXPECT_EQ(found, c.found) << c.action;
    }
}

TEST(MusicCueDetector, GenreCuesNeedAVerbAndAGenreOrNoun)
{
    // A verb alone is not enough, as the band shows, nor is a genre without a verb, as the jazz
    // records show. Genres match as whole words, so "popcorn" does not count as pop. Verbs match
    // inside longer words, so "displays" counts as plays and, with rock, makes a cue.
    const struct
    {
        const char *action;
        bool cue;
    } cases[] = {
        {"A radio plays jazz.", true},
        {"Music swells.", true},
        {"The band plays.", false},
        {"He eats popcorn while the radio plays.", false},
        {"R&B blares from a car.", true},
        {"The stereo is blasting hip-hop.", true},
        {"Jazz records everywhere.", false},
        {"Somebody displays a rock.", true},
    };
    for (const auto &c : cases) {
        const auto found = MusicCueDetector::detect(oneAction(QString::fromUtf8(c.action)));
        EXPECT_EQ(found.size(), c.cue ? 1 : 0) << c.action;
        // The count check above does not stop the loop, so the list may still be empty here and
        // must be tested before its first entry is read.
        if (c.cue && !found.isEmpty()) {
            EXPECT_EQ(found[0].kind, MusicCueKind::genreCue);
            EXPECT_TRUE(found[0].title.isEmpty());
        }
    }
    const auto radio = MusicCueDetector::detect(oneAction(QStringLiteral("A radio plays jazz. Loud.")));
    ASSERT_EQ(radio.size(), 1);
    EXPECT_EQ(radio[0].sourcePhrase, QStringLiteral("A radio plays jazz"));
}

TEST(MusicCueDetector, ReportsACueOncePerSceneReference)
{
    const QString line = QStringLiteral("A radio plays jazz.");
    // The action before the first heading is ignored. The next three share reference 4 and
    // collapse into one cue, which keeps the spelling met first. The car scene has no number and
    // gets its position, 3.
    const ParsedFountain parsed = script({
        action(line),
        heading(QStringLiteral("INT. BAR - NIGHT"), QStringLiteral("4")),
        action(line),
        action(QStringLiteral("A RADIO PLAYS JAZZ.")),
        heading(QStringLiteral("INT. BAR - LATER"), QStringLiteral("4")),
        action(line),
        heading(QStringLiteral("INT. CAR - NIGHT")),
        action(line),
    });
    QStringList found;
    for (const MusicCueCandidate &candidate : MusicCueDetector::detect(parsed))
        found.append(candidate.sceneRef + u'|' + candidate.sourcePhrase);
    // The upper-case repeat differs only in case, so its id is the same.
    EXPECT_EQ(found, (QStringList{QStringLiteral("4|A radio plays jazz"), QStringLiteral("3|A radio plays jazz")}));
}

TEST(ProductionFlagDetector, PicksTheFirstListedSignalPerCategory)
{
    // The signal is picked by the order of the detector's list: "A rifle and a gun" reports gun.
    // Some signals need a whole word, so "gunslinger" is not a gun, while burning is found even
    // inside "Heartburning". A year must be a word of its own, so "1942s" fails, and 2150 is not
    // taken as one. One action may flag several categories, as the dog in the rain does.
    const struct
    {
        const char *action;
        QStringList found;
    } cases[] = {
        {"He draws a gun and fires.", {"firearm:gun"}},
        {"A rifle and a gun.", {"firearm:gun"}},
        {"Gunfire-lit alley.", {"firearm:gunfire"}},
        {"A gunslinger waits.", {}},
        {"C4 on the door.", {"explosion:c4"}},
        {"C-4 on the door.", {}},
        {"He opens fire.", {"firearm:opens fire"}},
        {"It burns.", {}},
        {"It is burning.", {"fire:burning"}},
        {"Heartburning regret.", {"fire:burning"}},
        {"A 35 years old man.", {"minor:years old"}},
        {"Paris, 1942.", {"period:1942"}},
        {"In 2150 nothing happens.", {}},
        {"The 1942s were odd.", {}},
        {"Ten years ago.", {"period:years ago"}},
        {"A dog in the rain at night.", {"animal:dog", "weather:rain"}},
        {"The truck t-bones the van.", {"vehicle:t-bones"}},
        {"GREEN SCREEN stage, a hologram flickers.", {"vfx:hologram"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(flagSignals(oneAction(QString::fromUtf8(c.action))), c.found) << c.action;
}

TEST(ProductionFlagDetector, ReportsACategoryOncePerSceneReference)
{
    // The gun on the table comes before any heading and is skipped. In scene 8 the gunshots add
    // nothing, because firearm is already reported there, but the dog in the same action is a new
    // category. The second heading has position 2, so firearm may be reported again.
    const ParsedFountain parsed = script({
        action(QStringLiteral("A gun on the table.")),
        heading(QStringLiteral("EXT. ALLEY - NIGHT"), QStringLiteral("8")),
        action(QStringLiteral("He draws a gun and fires.")),
        action(QStringLiteral("The gunshots echo. A dog barks.")),
        heading(QStringLiteral("EXT. ALLEY - LATER")),
        action(QStringLiteral("Gunfire.")),
    });
    const auto found = ProductionFlagDetector::detect(parsed);
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(found[0], (ProductionFlagCandidate{QStringLiteral("8"), QStringLiteral("EXT. ALLEY - NIGHT"),
                                                 FlagCategory::firearm, QStringLiteral("gun"),
                                                 QStringLiteral("He draws a gun and fires")}));
    EXPECT_EQ(found[1].category, FlagCategory::animal);
    // The phrase is the start of the action up to its first period, not the sentence with the
    // signal, so the dog's flag quotes the gunshots.
    EXPECT_EQ(found[1].sourcePhrase, QStringLiteral("The gunshots echo"));
    EXPECT_EQ(found[2].sceneRef, QStringLiteral("2"));
    EXPECT_EQ(found[2].signal, QStringLiteral("gunfire"));
}
