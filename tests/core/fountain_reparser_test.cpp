// The edit-by-edit parse against the whole parse: random edits of real scripts, including the
// markup that reaches across lines (boneyard, dual cues, lyrics, title keys, line ends), must
// give the same elements every time, and ordinary typing must not fall back to the whole parse.
#include "core/fountain_parser.h"
#include "core/fountain_reparser.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace tolvex {
namespace {

/// The elements with their ids cleared: ids are fresh on every parse.
std::vector<FountainElement> withoutIds(std::vector<FountainElement> elements)
{
    const auto clear = [](auto &self, std::vector<FountainElement> &list) -> void {
        for (FountainElement &element : list) {
            element.id = QUuid();
            if (element.left)
                self(self, *element.left);
            if (element.right)
                self(self, *element.right);
        }
    };
    clear(clear, elements);
    return elements;
}

QString corpusText(const QString &name)
{
    QFile file(QDir(QStringLiteral(TOLVEX_CORPUS_DIR)).filePath(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class FountainReparserTest : public ::testing::TestWithParam<const char *>
{
};

TEST_P(FountainReparserTest, RandomEditsGiveTheWholeParse)
{
    QString text = corpusText(QString::fromLatin1(GetParam()));
    ASSERT_FALSE(text.isEmpty()) << GetParam();
    const QStringList snippets{
        u"x"_qs,          u" "_qs,           u"\n"_qs,           u"\n\n"_qs,          u"\n\nINT. NEW ROOM - DAY\n\n"_qs,
        u"/*"_qs,         u"*/"_qs,          u"\n\n/* cut\n"_qs, u"\nBOB ^\nHi.\n"_qs, u"\n~La la\n"_qs,
        u"[[a note]]"_qs, u"\nTitle: X\n"_qs, u"  "_qs,           u"\n#Act\n"_qs,      u"\n= synopsis\n"_qs,
        u"\n*/\n"_qs,     u"\r\n"_qs,       u"CUT TO:"_qs,     u"\n\nMARY\n"_qs,   u"(beat)"_qs,        u"\n\n.FORCED\n\n"_qs,
        u"\n\nジョン\n"_qs, u"\n\nジョン\nはい。\n\n"_qs, u"（声）"_qs, u"\n（小声で）\n"_qs,
    };
    std::mt19937 random(20261212);
    FountainReparser reparser;
    FountainReparser bodyReparser(FountainReparser::Reading::body);
    // Told each edit rather than finding it: what a keystroke the document knows the edit of reads.
    FountainReparser told;
    int incremental = 0;
    constexpr int edits = 160;
    for (int edit = 0; edit < edits; ++edit) {
        const auto at = qsizetype(std::uniform_int_distribution<qsizetype>(0, text.size())(random));
        FountainReparser::Edit change{at, 0, 0};
        if (std::uniform_int_distribution<int>(0, 3)(random) == 0 && at < text.size()) {
            const auto length = std::uniform_int_distribution<qsizetype>(1, 40)(random);
            change.removed = std::min(length, text.size() - at);
            text.remove(at, change.removed);
        } else {
            const QString &snippet = snippets[std::uniform_int_distribution<qsizetype>(0, snippets.size() - 1)(random)];
            change.inserted = snippet.size();
            text.insert(at, snippet);
        }
        const ParsedFountain &mine = reparser.parse(text);
        const ParsedFountain whole = FountainParser::parse(text);
        ASSERT_EQ(mine.titlePage, whole.titlePage) << "edit " << edit;
        ASSERT_EQ(withoutIds(mine.elements), withoutIds(whole.elements)) << "edit " << edit << " at " << at;
        incremental += reparser.lastWasIncremental() ? 1 : 0;
        const ParsedFountain &toldParse = told.parse(text, change);
        ASSERT_EQ(toldParse.titlePage, whole.titlePage) << "told, edit " << edit;
        ASSERT_EQ(withoutIds(toldParse.elements), withoutIds(whole.elements)) << "told, edit " << edit << " at " << at;
        ASSERT_EQ(withoutIds(bodyReparser.parse(text).elements), withoutIds(FountainParser::parseBody(text).elements))
            << "body, edit " << edit;
    }
    // Long scripts are edited mostly away from their first scene, where runs can be reused.
    if (QString::fromLatin1(GetParam()).startsWith(u"long")) {
        EXPECT_GT(incremental, edits / 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, FountainReparserTest,
                         ::testing::Values("long-120.fountain", "fountain/aw-samples-my_living_memory.fountain",
                                           "fountain/aw-test-test.fountain", "fountain/aw-test-cyrillic.fountain",
                                           "fountain/aw-test-jp.fountain", "fdx/rsdoiel-sample-02.fountain"));

TEST(FountainReparserTest, TypingInASceneReusesTheOthersAndShiftsTheirOffsets)
{
    QString text = u"Title: T\n\nFADE IN:\n\nINT. A - DAY\n\nOne.\n\nINT. B - DAY\n\nTwo.\n\nINT. C - DAY\n\nThree.\n\n"
                   u"INT. D - DAY\n\nFour.\n\nINT. E - DAY\n\nFive.\n"_qs;
    FountainReparser reparser;
    const FountainElement third = reparser.parse(text).elements.back();
    text.insert(text.indexOf(u"Two."), u"Now "_qs);
    const ParsedFountain &after = reparser.parse(text);
    EXPECT_TRUE(reparser.lastWasIncremental());
    EXPECT_EQ(after.elements.back().id, third.id) << "a scene the edit left alone is taken over";
    const auto heading = std::find_if(after.elements.begin(), after.elements.end(), [](const FountainElement &e) {
        return e.type == FountainElementType::sceneHeading && e.text == u"INT. E - DAY"_qs;
    });
    ASSERT_NE(heading, after.elements.end());
    ASSERT_TRUE(heading->sourceRange);
    EXPECT_EQ(heading->sourceRange->start, text.indexOf(u"INT. E"));
}

// A caseless name reads as a cue on the evidence of the whole script, so an edit in one scene
// can make a line of another a cue, or take that from it. Only a mark the writer made is evidence:
// speaking again, or standing in the action, is none.
TEST(FountainReparserTest, ACaselessNameSpeakingAgainElsewhereIsReadAlike)
{
    const QString scenes = u"INT. A - DAY\n\n李明\n你好。\n\nINT. B - DAY\n\nTwo.\n\nINT. C - DAY\n\nThree.\n\n"
                           u"INT. D - DAY\n\nFour.\n\nINT. E - DAY\n\nFive.\n"_qs;
    FountainReparser reparser(FountainReparser::Reading::body);
    QString text = scenes;
    const auto cues = [](const ParsedFountain &parsed) {
        return std::count_if(parsed.elements.begin(), parsed.elements.end(),
                             [](const FountainElement &e) { return e.type == FountainElementType::character; });
    };
    EXPECT_EQ(cues(reparser.parse(text)), 0) << "said once, the line is action";
    const struct
    {
        QString edit;
        long cues;
    } edits[] = {{u"\n李明\n再见。\n"_qs, 0},
                 {u"\n李明走进房间。\n"_qs, 0},
                 {u"\n李明（声）\n喂？\n"_qs, 2},
                 {u"\n@李明\n喂？\n"_qs, 2},
                 {u"\n李明\n（低声）\n喂？\n"_qs, 2}};
    for (const auto &[edit, expected] : edits) {
        text = scenes;
        text.insert(text.indexOf(u"Five."), edit + u'\n');
        const ParsedFountain &typed = reparser.parse(text);
        EXPECT_EQ(withoutIds(typed.elements), withoutIds(FountainParser::parseBody(text).elements)) << edit.toStdString();
        EXPECT_EQ(cues(typed), expected) << edit.toStdString();
        text = scenes;
        const ParsedFountain &undone = reparser.parse(text);
        EXPECT_EQ(withoutIds(undone.elements), withoutIds(FountainParser::parseBody(text).elements)) << edit.toStdString();
        EXPECT_EQ(cues(undone), 0) << edit.toStdString();
    }
    // Typing that leaves the names alone stays run by run.
    text.insert(text.indexOf(u"Three."), u"Now "_qs);
    (void)reparser.parse(text);
    EXPECT_TRUE(reparser.lastWasIncremental());
}

// Whether a caseless name over speech is a speaker's also rests on the whole script: a cue in
// capitals typed in one scene makes the caseless names of the others speakers, in a script that
// had caseless names before and in one that gets its first.
TEST(FountainReparserTest, ACueInCapitalsTypedElsewhereMakesCaselessNamesSpeakers)
{
    const QString scenes = u"INT. A - DAY\n\n王伟\nI'm here.\n\nINT. B - DAY\n\nTwo.\n\nINT. C - DAY\n\nThree.\n\n"
                           u"INT. D - DAY\n\nFour.\n\nINT. E - DAY\n\nFive.\n"_qs;
    const auto cues = [](const ParsedFountain &parsed) {
        return std::count_if(parsed.elements.begin(), parsed.elements.end(),
                             [](const FountainElement &e) { return e.type == FountainElementType::character; });
    };
    const auto typed = [](const QString &text, const QString &edit, const QString &before) {
        QString out = text;
        out.insert(out.indexOf(before), edit);
        return out;
    };
    for (const bool caselessAtFirst : {true, false}) {
        SCOPED_TRACE(caselessAtFirst);
        const QString start = caselessAtFirst ? scenes : QString(scenes).replace(u"王伟"_qs, u"Rain."_qs);
        FountainReparser reparser(FountainReparser::Reading::body);
        EXPECT_EQ(cues(reparser.parse(start)), 0);
        QString text = caselessAtFirst ? start : typed(start, u"王伟\nHello.\n\n"_qs, u"Three."_qs);
        (void)reparser.parse(text);
        text = typed(text, u"MIKE\nWhere are you?\n\n"_qs, u"Five."_qs);
        const ParsedFountain &withCapitals = reparser.parse(text);
        EXPECT_EQ(withoutIds(withCapitals.elements), withoutIds(FountainParser::parseBody(text).elements));
        EXPECT_EQ(cues(withCapitals), 2);
        text.remove(text.indexOf(u"MIKE"), 21);
        const ParsedFountain &without = reparser.parse(text);
        EXPECT_EQ(withoutIds(without.elements), withoutIds(FountainParser::parseBody(text).elements));
        EXPECT_EQ(cues(without), 0);
    }
}

// A borderline line reads by whether its name speaks elsewhere: typing the name over a speech in
// another scene makes the line a cue, and taking the speech away makes it action again, as the
// whole parse reads it; typing a name no borderline line holds stays run by run.
TEST(FountainReparserTest, ANameTypedOverASpeechElsewhereDecidesItsBorderlineLines)
{
    const QString scenes = u"INT. A - DAY\n\nPRIYA -\nOver here.\n\nMRS. OR\nTea's ready.\n\nINT. B - DAY\n\nTwo.\n\n"
                           u"INT. C - DAY\n\nThree.\n\nINT. D - DAY\n\nFour.\n\nINT. E - DAY\n\nFive.\n"_qs;
    const auto cues = [](const ParsedFountain &parsed) {
        QStringList names;
        for (const FountainElement &e : parsed.elements) {
            if (e.type == FountainElementType::character)
                names << e.text;
        }
        return names;
    };
    for (const QString &speech : {u"PRIYA\nHurry up.\n\n"_qs, u"@Priya\nHurry up.\n\n"_qs, u"MRS. OR (O.S.)\nCome in.\n\n"_qs}) {
        SCOPED_TRACE(speech.toStdString());
        FountainReparser reparser(FountainReparser::Reading::body);
        EXPECT_TRUE(cues(reparser.parse(scenes)).isEmpty());
        QString text = scenes;
        text.insert(text.indexOf(u"Five."), speech);
        const ParsedFountain &typed = reparser.parse(text);
        EXPECT_EQ(withoutIds(typed.elements), withoutIds(FountainParser::parseBody(text).elements));
        EXPECT_EQ(cues(typed).size(), 2) << cues(typed).join(u',').toStdString();
        text = scenes;
        const ParsedFountain &undone = reparser.parse(text);
        EXPECT_EQ(withoutIds(undone.elements), withoutIds(FountainParser::parseBody(text).elements));
        EXPECT_TRUE(cues(undone).isEmpty());
    }
    FountainReparser reparser(FountainReparser::Reading::body);
    (void)reparser.parse(scenes);
    QString text = scenes;
    text.insert(text.indexOf(u"Five."), u"BOB\nHi.\n\n"_qs);
    (void)reparser.parse(text);
    EXPECT_TRUE(reparser.lastWasIncremental());
}

// A heading word before prose reads by the case the script writes its headings in: typing a
// heading in mixed case in another scene makes the line a heading, and taking it away makes it
// action again, as the whole parse reads it; another heading in capitals stays run by run.
TEST(FountainReparserTest, AHeadingInMixedCaseTypedElsewhereDecidesTheProseAfterAHeadingWord)
{
    const QString scenes = u"INT. A - DAY\n\nEst. cost: forty dollars a head.\n\nINT. B - DAY\n\nTwo.\n\n"
                           u"INT. C - DAY\n\nThree.\n\nINT. D - DAY\n\nFour.\n\nINT. E - DAY\n\nFive.\n"_qs;
    const auto headings = [](const ParsedFountain &parsed) {
        return std::count_if(parsed.elements.begin(), parsed.elements.end(), [](const FountainElement &e) {
            return e.type == FountainElementType::sceneHeading;
        });
    };
    FountainReparser reparser(FountainReparser::Reading::body);
    EXPECT_EQ(headings(reparser.parse(scenes)), 5);
    QString text = scenes;
    text.insert(text.indexOf(u"Five."), u"Int. f - night\n\n"_qs);
    const ParsedFountain &typed = reparser.parse(text);
    EXPECT_EQ(withoutIds(typed.elements), withoutIds(FountainParser::parseBody(text).elements));
    EXPECT_EQ(headings(typed), 7);
    const ParsedFountain &undone = reparser.parse(scenes);
    EXPECT_EQ(withoutIds(undone.elements), withoutIds(FountainParser::parseBody(scenes).elements));
    EXPECT_EQ(headings(undone), 5);

    text = scenes;
    text.insert(text.indexOf(u"Five."), u"EXT. F - NIGHT\n\n"_qs);
    const ParsedFountain &more = reparser.parse(text);
    EXPECT_TRUE(reparser.lastWasIncremental());
    EXPECT_EQ(headings(more), 6);
}

// Keys typed on a heading line, one at a time as the editor hands them over, read as the whole
// parse does and stay run by run: a key that turns the case the script writes its headings in
// re-reads only the scenes holding a heading word before prose, wherever they are.
TEST(FountainReparserTest, KeysOnAHeadingReadAsTheWholeParseRunByRun)
{
    const QString scenes = u"Title: T\n\nINT. A - DAY\n\nEst. cost: forty dollars a head.\n\nINT. B - DAY\n\nTwo.\n\n"
                           u"INT. C - DAY\n\nThree.\n\nINT. D - DAY\n\nFour.\n\nINT. E - DAY\n\nFive.\n"_qs;
    const qsizetype heading = scenes.indexOf(u"INT. D - DAY");
    const qsizetype lineEnd = heading + 12;
    const struct
    {
        const char *what;
        qsizetype from;
        qsizetype removed;
        QString inserted;
    } keys[] = {
        {"a capital at the heading's end", lineEnd, 0, u"S"_qs},
        {"a lower-case letter, the first heading in mixed case", lineEnd, 0, u"x"_qs},
        {"a scene number", lineEnd, 0, u" #12#"_qs},
        {"its first letter taken away, the heading turned to action", heading, 1, QString()},
        {"a lower-case heading word before prose", heading, 12, u"Int. kitchen - day"_qs},
    };
    for (const auto &key : keys) {
        SCOPED_TRACE(key.what);
        FountainReparser reparser;
        (void)reparser.parse(scenes);
        QString text = scenes;
        // Typed a key at a time and taken out again the same way, as the editor reports them.
        std::vector<FountainReparser::Edit> steps;
        if (key.removed > 0)
            steps.push_back({key.from, key.removed, 0});
        for (qsizetype i = 0; i < key.inserted.size(); ++i)
            steps.push_back({key.from + i, 0, 1});
        for (const FountainReparser::Edit &step : steps) {
            if (step.removed > 0)
                text.remove(step.from, step.removed);
            else
                text.insert(step.from, key.inserted[step.from - key.from]);
            const ParsedFountain &typed = reparser.parse(text, step);
            EXPECT_EQ(withoutIds(typed.elements), withoutIds(FountainParser::parse(text).elements));
            EXPECT_TRUE(reparser.lastWasIncremental());
        }
        for (qsizetype i = key.inserted.size(); i-- > 0;) {
            text.remove(key.from + i, 1);
            (void)reparser.parse(text, {key.from + i, 1, 0});
        }
        if (key.removed > 0) {
            text.insert(key.from, scenes.mid(key.from, key.removed));
            (void)reparser.parse(text, {key.from, 0, key.removed});
        }
        ASSERT_EQ(text, scenes);
        EXPECT_EQ(withoutIds(reparser.parsed().elements), withoutIds(FountainParser::parse(scenes).elements));
        EXPECT_TRUE(reparser.lastWasIncremental());
    }
}

// A mark inside a line opens a boneyard only where a line below closes it, however many scenes
// down; one that nothing closes is text, until a line typed below closes it. Edits inside such a
// boneyard, below it and of its marks read as the whole parse does, and a key on a heading the
// boneyard hides reads only the lines around it.
TEST(FountainReparserTest, AMarkInsideALineReadsByWhatClosesItBelow)
{
    const QString closed = u"Title: T\n\nINT. A - DAY\n\nOne.\n\nINT. B - DAY\n\nTwo. /* from here\n\nINT. C - DAY\n\n"
                           u"Three.\n\nINT. D - DAY\n\nFour. */ back.\n\nINT. E - DAY\n\nFive.\n\nINT. F - DAY\n\nSix.\n"_qs;
    QString unclosed = closed;
    unclosed.remove(unclosed.indexOf(u" */"), 3);
    const struct
    {
        const char *what;
        const QString &script;
        qsizetype from;
        qsizetype removed;
        QString inserted;
        bool incremental;
    } edits[] = {
        {"a key on a heading the boneyard hides", closed, closed.indexOf(u"INT. C - DAY") + 12, 0, u"S"_qs, true},
        {"a key in a scene below the boneyard", closed, closed.indexOf(u"Five."), 0, u"x"_qs, true},
        {"the closing mark taken out", closed, closed.indexOf(u"*/"), 2, QString(), false},
        {"a boneyard opened inside it, which its closing mark closes", closed, closed.indexOf(u"Three."), 0,
         u"/* "_qs, false},
        {"a key in a scene below a mark nothing closes", unclosed, unclosed.indexOf(u"Five."), 0, u"x"_qs, true},
        {"a closing mark typed scenes below a mark nothing closed", unclosed, unclosed.indexOf(u"Six.") + 4, 0,
         u" */"_qs, false},
    };
    for (const auto &edit : edits) {
        SCOPED_TRACE(edit.what);
        QString text = edit.script;
        text.replace(edit.from, edit.removed, edit.inserted);
        const std::vector<FountainElement> whole = withoutIds(FountainParser::parse(text).elements);
        FountainReparser told;
        (void)told.parse(edit.script);
        EXPECT_EQ(withoutIds(told.parse(text, {edit.from, edit.removed, edit.inserted.size()}).elements), whole);
        if (edit.incremental) {
            EXPECT_TRUE(told.lastWasIncremental());
        }
        FountainReparser compared;
        (void)compared.parse(edit.script);
        EXPECT_EQ(withoutIds(compared.parse(text).elements), whole);
    }
}

// The first line of a script may open a title block whose keys run on past empty lines: an edit
// that turns that line into a key reads the block as the whole parse does.
TEST(FountainReparserTest, AFirstLineTurnedIntoATitleKeyOpensTheBlock)
{
    const QString scenes = u"\nINT. A - DAY\n\nAuthor: Jo\n\nINT. B - DAY\n\nTwo.\n\nINT. C - DAY\n\nThree.\n"_qs;
    FountainReparser reparser;
    (void)reparser.parse(scenes);
    QString text = scenes;
    const qsizetype stop = text.indexOf(u'.');
    text.replace(stop, 1, u":"_qs);
    const ParsedFountain &typed = reparser.parse(text, {stop, 1, 1});
    const ParsedFountain whole = FountainParser::parse(text);
    EXPECT_EQ(whole.titlePage.author, u"Jo"_qs);
    EXPECT_EQ(typed.titlePage, whole.titlePage);
    EXPECT_EQ(withoutIds(typed.elements), withoutIds(whole.elements));
}


// A boneyard opened in the title block is read down to where it closes, however far below:
// an edit there that closes it hides the lines it spans, and the block ends above them.
TEST(FountainReparserTest, AnEditClosingABoneyardOpenedInTheTitleBlockReadsTheBlockAgain)
{
    const QString scenes = u"\nINT. A - DAY\n\nOne.\n\nINT. B - DAY\n\nTwo.\n\nINT. C - DAY\n\nThree.\n"_qs;
    const struct
    {
        const char *name;
        QString text;
    } cases[] = {
        {"a boneyard left open under the title", u"Title: T\n/* old draft\n"_qs + scenes},
        {"a boneyard still open past one nested in it", u"Title: T\n/* cut\n/* inner\n*/\n"_qs + scenes},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FountainReparser reparser;
        (void)reparser.parse(c.text);
        QString text = c.text;
        const qsizetype closing = text.indexOf(u"Three.") + 6;
        text.insert(closing, u"\n*/"_qs);
        const ParsedFountain &typed = reparser.parse(text, {closing, 0, 3});
        const ParsedFountain whole = FountainParser::parse(text);
        ASSERT_EQ(whole.elements.size(), 1U);
        EXPECT_EQ(whole.elements.front().type, FountainElementType::boneyard);
        EXPECT_EQ(typed.titlePage, whole.titlePage);
        EXPECT_EQ(withoutIds(typed.elements), withoutIds(whole.elements));
    }
}

// A key typed deep inside a boneyard, among lines nothing reads but the boneyard, changes its
// text alone: the lines around are not walked again, however much the boneyard hides. Any key
// that could change more (a mark, a line break, a line the boneyard's edges look at) reads as
// the whole parse does.
TEST(FountainReparserTest, AKeyDeepInsideABoneyardChangesItsTextAlone)
{
    const QString lf = u"Title: T\n\nINT. A - DAY\n\nOne.\n\nINT. B - DAY\n\nTwo. /* from here\nBOB\n(softly\n\n"
                       u"Hidden one.\nRatio 2/x*3 and a * b.\nNested /* inner */ here.\nHidden two.\n\nHidden three.\n*/ back.\n\n"
                       u"INT. C - DAY\n\nThree.\n\n/*\nSet aside.\n\nINT. D - DAY\n\nFour.\n*/\n\nINT. E - DAY\n\nFive.\n"_qs;
    QString crlf = lf;
    crlf.replace(u"\n"_qs, u"\r\n"_qs);
    const auto at = [](const QString &script, const char16_t *line) { return script.indexOf(QStringView(line)); };
    const struct
    {
        const char *what;
        const QString &script;
        qsizetype from;
        qsizetype removed;
        QString inserted;
        bool walksNothing;
    } edits[] = {
        {"a letter in a hidden line", lf, at(lf, u"Hidden one.") + 6, 0, u"x"_qs, true},
        {"a word taken out", lf, at(lf, u"Hidden two.") + 6, 4, QString(), true},
        {"a letter at the start of the first line past the empty one", lf, at(lf, u"Hidden one."), 0, u"A"_qs, true},
        {"a heading typed in a boneyard that hides scenes", lf, at(lf, u"INT. D - DAY") + 12, 0, u"S"_qs, true},
        {"a letter before the boneyard's first empty line", lf, at(lf, u"(softly") + 7, 0, u")"_qs, false},
        {"a letter on the line the closing mark looks back at", lf, at(lf, u"Hidden three.") + 6, 0, u"x"_qs, false},
        {"a closing mark typed", lf, at(lf, u"Hidden one.") + 6, 0, u"*/"_qs, false},
        {"a slash typed after a star", lf, at(lf, u"a * b") + 3, 0, u"/"_qs, false},
        {"the letter parting a slash and a star taken out", lf, at(lf, u"2/x*3") + 2, 1, QString(), false},
        {"a letter typed inside a nested opening mark", lf, at(lf, u"/* inner") + 1, 0, u"y"_qs, false},
        {"a line break typed", lf, at(lf, u"Hidden one.") + 6, 0, u"\n"_qs, false},
        {"a line joined to the next", lf, at(lf, u"Hidden one.") + 11, 1, QString(), false},
        {"a letter in a hidden line of a script with CR LF line ends", crlf, at(crlf, u"Hidden one.") + 6, 0,
         u"x"_qs, false},
    };
    for (const auto &edit : edits) {
        SCOPED_TRACE(edit.what);
        ASSERT_GE(edit.from, 0);
        QString text = edit.script;
        text.replace(edit.from, edit.removed, edit.inserted);
        const ParsedFountain whole = FountainParser::parse(text);
        FountainReparser told;
        (void)told.parse(edit.script);
        EXPECT_EQ(withoutIds(told.parse(text, {edit.from, edit.removed, edit.inserted.size()}).elements),
                  withoutIds(whole.elements));
        EXPECT_EQ(told.lastWalked() == 0, edit.walksNothing);
        FountainReparser compared;
        (void)compared.parse(edit.script);
        EXPECT_EQ(withoutIds(compared.parse(text).elements), withoutIds(whole.elements));
    }
}

// A key the caller does not tell (the first after a reading of the script made elsewhere) is
// found by comparing, and reads as the whole parse does. The text kept for the next key is that
// key made in the copy held, not a copy of the whole script into fresh memory: at the longest
// scripts that copy held the window's thread for a tenth of a second.
TEST(FountainReparserTest, AKeyFoundByComparingIsMadeInTheTextHeld)
{
    const QString script = u"INT. A - DAY\n\nOne.\n\nINT. B - DAY\n\nTwo. /* from here\nBOB\n(softly\n\n"
                           u"Hidden one.\nHidden two.\n\nHidden three.\n*/ back.\n\n"
                           u"INT. C - DAY\n\nThree.\n\nMARY\nHello.\n\nINT. D - DAY\n\nFour.\n"_qs;
    const auto at = [&](const char16_t *line) { return script.indexOf(QStringView(line)); };
    const struct
    {
        const char *what;
        qsizetype from;
        qsizetype removed;
        QString inserted;
    } keys[] = {
        {"a letter inside the boneyard", at(u"Hidden one.") + 6, 0, u"x"_qs},
        {"a letter taken out inside the boneyard", at(u"Hidden two.") + 6, 1, QString()},
        {"a letter in a speech", at(u"Hello.") + 5, 0, u"o"_qs},
        {"a word taken out of an action", at(u"Three."), 6, QString()},
        {"a heading typed", at(u"Four.") + 5, 0, u"\n\nINT. E - DAY\n\nFive."_qs},
        {"a line break in a scene", at(u"Three.") + 2, 0, u"\n"_qs},
    };
    for (const auto &key : keys) {
        SCOPED_TRACE(key.what);
        ASSERT_GE(key.from, 0);
        QString text = script;
        text.replace(key.from, key.removed, key.inserted);
        for (const FountainReparser::Reading reading : {FountainReparser::Reading::script, FountainReparser::Reading::body}) {
            const bool body = reading == FountainReparser::Reading::body;
            FountainReparser compared(reading);
            (void)compared.parse(script);
            const QChar *held = compared.text().constData();
            const ParsedFountain whole = body ? FountainParser::parseBody(text) : FountainParser::parse(text);
            EXPECT_EQ(withoutIds(compared.parse(text).elements), withoutIds(whole.elements)) << "body " << body;
            EXPECT_TRUE(compared.lastWasIncremental()) << "body " << body;
            EXPECT_EQ(compared.text(), text) << "body " << body;
            EXPECT_EQ(compared.text().constData(), held) << "body " << body << ": the script was copied whole";
            // The text held is the one the next key, told this time, is made in.
            QString next = text;
            next.insert(key.from, u"z"_qs);
            const ParsedFountain wholeNext = body ? FountainParser::parseBody(next) : FountainParser::parse(next);
            EXPECT_EQ(withoutIds(compared.parse(next, {key.from, 0, 1}).elements), withoutIds(wholeNext.elements))
                << "body " << body;
        }
    }
}

// A copy of a reparser carries its reading on to another thread: made, it shares the parse
// (copying a long script's elements held the window's thread for tens of milliseconds), and
// either one parsing on leaves the other's reading as it was, whichever way the key is read.
TEST(FountainReparserTest, ACopyParsesOnWithoutChangingTheReadingItWasMadeFrom)
{
    const QString script = u"Title: T\n\nINT. A - DAY\n\nOne.\n\nINT. B - DAY\n\nTwo. /* from here\n\n"
                           u"Hidden one.\nHidden two.\n\nHidden three.\n*/ back.\n\n"
                           u"INT. C - DAY\n\nThree.\n\nMARY\nHello.\n\nINT. D - DAY\n\nFour.\n"_qs;
    const auto at = [&](const char16_t *line) { return script.indexOf(QStringView(line)); };
    const struct
    {
        const char *what;
        qsizetype from;
        qsizetype removed;
        QString inserted;
    } keys[] = {
        {"a letter inside the boneyard", at(u"Hidden one.") + 6, 0, u"x"_qs},
        {"a letter in a speech", at(u"Hello.") + 5, 0, u"o"_qs},
        {"a heading typed", at(u"Four.") + 5, 0, u"\n\nINT. E - DAY\n\nFive."_qs},
        {"a boneyard left open", at(u"Three."), 0, u"/* "_qs},
        {"the title changed", at(u"Title: T") + 7, 1, u"U"_qs},
    };
    const std::vector<FountainElement> before = withoutIds(FountainParser::parse(script).elements);
    for (const auto &key : keys) {
        SCOPED_TRACE(key.what);
        ASSERT_GE(key.from, 0);
        QString text = script;
        text.replace(key.from, key.removed, key.inserted);
        const std::vector<FountainElement> after = withoutIds(FountainParser::parse(text).elements);
        for (const bool told : {true, false}) {
            for (const bool copyParses : {true, false}) {
                FountainReparser original;
                (void)original.parse(script);
                FountainReparser copy = original;
                EXPECT_EQ(&copy.parsed(), &original.parsed()) << "the copy copied the parse";
                FountainReparser &parsing = copyParses ? copy : original;
                const FountainReparser &kept = copyParses ? original : copy;
                const ParsedFountain &parsed =
                    told ? parsing.parse(text, {key.from, key.removed, key.inserted.size()}) : parsing.parse(text);
                EXPECT_EQ(withoutIds(parsed.elements), after) << "told " << told << ", copy parses " << copyParses;
                EXPECT_EQ(withoutIds(kept.parsed().elements), before) << "told " << told << ", copy parses " << copyParses;
                EXPECT_EQ(kept.text(), script);
            }
        }
    }
}

// Keys typed and taken out one by one inside a boneyard, then in the scenes below it and above
// it: each reads as the whole parse does, the headings below where they now stand.
TEST(FountainReparserTest, KeysInsideABoneyardLeaveTheScenesAroundWhereTheyStand)
{
    QString text = u"INT. Z - DAY\n\nZero.\n\nINT. A - DAY\n\nOne.\n\n/*\nCut.\n\nHidden one.\nHidden two.\n\nINT. GONE - DAY\n\nGone.\nLast.\n*/\n\n"
                   u"INT. C - DAY\n\nThree.\n\nINT. D - DAY\n\n[[A note]]\n\nFour.\n"_qs;
    FountainReparser reparser;
    FountainReparser body(FountainReparser::Reading::body);
    (void)reparser.parse(text);
    (void)body.parse(text);
    const auto type = [&](qsizetype from, qsizetype removed, const QString &inserted) {
        text.replace(from, removed, inserted);
        const FountainReparser::Edit edit{from, removed, inserted.size()};
        EXPECT_EQ(withoutIds(reparser.parse(text, edit).elements), withoutIds(FountainParser::parse(text).elements))
            << qPrintable(text);
        EXPECT_EQ(withoutIds(body.parse(text, edit).elements), withoutIds(FountainParser::parseBody(text).elements));
    };
    const qsizetype hidden = text.indexOf(u"Hidden one.") + 6;
    for (qsizetype n = 0; n < 4; ++n) {
        type(hidden + n, 0, QString(u"rain"_qs[n]));
        EXPECT_EQ(reparser.lastWalked(), 0);
    }
    type(text.indexOf(u"INT. GONE - DAY") + 15, 0, u"S"_qs);
    EXPECT_EQ(reparser.lastWalked(), 0);
    for (int n = 0; n < 2; ++n) {
        type(hidden, 1, QString());
        EXPECT_EQ(reparser.lastWalked(), 0);
    }
    type(text.indexOf(u"Four.") + 4, 0, u" More."_qs);
    type(text.indexOf(u"One.") + 4, 0, u" Then."_qs);
    type(text.indexOf(u"Hidden two.") + 11, 0, u" Still."_qs);
    EXPECT_EQ(reparser.lastWalked(), 0);
}

// Keys typed at random where a script sets whole stretches aside, among them marks, line breaks
// and the empty lines that part a boneyard's paragraphs: every one reads as the whole parse.
TEST(FountainReparserTest, RandomKeysInsideBoneyardsGiveTheWholeParse)
{
    const QString script = corpusText(u"long-120.fountain"_qs);
    ASSERT_FALSE(script.isEmpty());
    QString text = script.first(script.size() / 2);
    // Three stretches set aside, each from a scene heading to the start of a later one.
    for (const double at : {0.7, 0.4, 0.1}) {
        const qsizetype open = text.indexOf(u"\nINT.", qsizetype(text.size() * at));
        const qsizetype close = text.indexOf(u"\nINT.", open + 6000);
        ASSERT_GT(open, 0);
        ASSERT_GT(close, open);
        text.insert(close, u"\n*/\n"_qs);
        text.insert(open + 1, u"/*\n\n"_qs);
    }
    const QStringList keys{u"x"_qs, u" "_qs, u"\n"_qs, u"/"_qs, u"*"_qs, u"\n\n"_qs, u"INT. "_qs, u"\r\n"_qs};
    std::mt19937 random(20261215);
    FountainReparser told;
    FountainReparser body(FountainReparser::Reading::body);
    (void)told.parse(text);
    (void)body.parse(text);
    int patched = 0;
    for (int key = 0; key < 400; ++key) {
        // Near a mark, most of the time: where a key could change what the boneyard holds.
        qsizetype at = std::uniform_int_distribution<qsizetype>(0, text.size())(random);
        if (const qsizetype mark = text.indexOf(u"/*"_qs, at); mark >= 0 && key % 4 != 0)
            at = std::min(text.size(), mark + std::uniform_int_distribution<qsizetype>(-40, 4000)(random));
        at = std::max<qsizetype>(at, 0);
        FountainReparser::Edit edit{at, 0, 0};
        if (key % 3 == 0 && at < text.size()) {
            edit.removed = std::min<qsizetype>(std::uniform_int_distribution<qsizetype>(1, 3)(random), text.size() - at);
            text.remove(at, edit.removed);
        } else {
            const QString &typed = keys[std::uniform_int_distribution<qsizetype>(0, keys.size() - 1)(random)];
            edit.inserted = typed.size();
            text.insert(at, typed);
        }
        ASSERT_EQ(withoutIds(told.parse(text, edit).elements), withoutIds(FountainParser::parse(text).elements))
            << "key " << key << " at " << at;
        ASSERT_EQ(withoutIds(body.parse(text, edit).elements), withoutIds(FountainParser::parseBody(text).elements))
            << "body, key " << key << " at " << at;
        patched += told.lastWalked() == 0 ? 1 : 0;
    }
    EXPECT_GT(patched, 10) << "keys inside the boneyards read only the boneyard";
}

} // namespace
} // namespace tolvex
