// The scene-grouped line diff of two script texts.
#include "scriptci/script_diff.h"

#include "core/fountain_parser.h"


#include "test_printers.h"

#include "corpus.h"
#include "generated_script.h"

#include <gtest/gtest.h>

namespace tolvex::ScriptDiff {

// GoogleTest finds this overload by argument-dependent lookup, so it has to stand in the namespace
// of Line itself. A failed comparison then shows a line as +"Third, changed." or -"Third.". Quotes
// keep blank lines visible: an added empty line prints as +"".
void PrintTo(const Line &line, std::ostream *out)
{
    *out << (line.kind == Line::Kind::added ? "+" : "-") << '"' << line.text.toStdString() << '"';
}

// Prints the id, the heading, the scene number between # marks and then the lines, which
// PrintToString passes on to the overload for Line above. An unnumbered scene shows as ##, so an
// empty number can be told from a wrong one.
void PrintTo(const SceneChange &change, std::ostream *out)
{
    *out << "{" << change.id << " " << change.heading.toStdString() << " #" << change.sceneNumber.toStdString()
         << "# " << ::testing::PrintToString(change.lines) << "}";
}

} // namespace tolvex::ScriptDiff

using namespace tolvex;
using ScriptDiff::Line;
using ScriptDiff::SceneChange;

namespace {

Line added(const char *text)
{
    return {Line::Kind::added, QString::fromUtf8(text)};
}

Line removed(const char *text)
{
    return {Line::Kind::removed, QString::fromUtf8(text)};
}

// The text all edits below start from: front matter, then five scenes, of which the second and the
// fifth carry a number. Each heading and each body sentence occurs exactly once, so a replacement
// touches one place. It ends in a single line feed, which makes the last line of the split text an
// empty one; the cases that append to the text depend on that.
const QString fiveScenes = QStringLiteral(
        "Title: Test\n"
        "\n"
        "INT. ONE - DAY\n\nFirst.\n\n"
        "EXT. TWO - NIGHT #2#\n\nSecond.\n\n"
        "INT. THREE - DAY\n\nThird.\n\n"
        "EXT. FOUR - DAY\n\nFourth.\n\n"
        "INT. FIVE - DAY #5A#\n\nFifth.\n");

// Takes the text by value because QString::replace works in place; the caller's copy stays as it
// was and calls can be nested for two edits. All occurrences are replaced, so the searched text
// should occur once. If it does not occur at all, the text comes back unchanged and the diff has
// nothing to report.
QString replaced(QString text, const char *from, const char *to)
{
    return text.replace(QString::fromUtf8(from), QString::fromUtf8(to));
}

} // namespace

TEST(ScriptDiff, EqualTextsGiveNoChanges)
{
    EXPECT_TRUE(ScriptDiff::diff(fiveScenes, fiveScenes).empty());
    // Two empty texts must also give an empty list, not a change for the front matter.
    EXPECT_TRUE(ScriptDiff::diff(QString(), QString()).empty());
}

// Ids count the reported changes from 0 and are not positions in the script: an edit in scenes two
// and five gives ids 0 and 1. A change to a heading line counts for the scene that heading opens,
// not for the scene above it.
TEST(ScriptDiff, GroupsChangesUnderTheirScene)
{
    struct Case
    {
        const char *name;
        QString newer;
        // The whole list is compared, so the number of changes, their order and the order of lines
        // inside each are fixed by the case. In the renumbered case the unchanged blank line
        // separates two runs, hence heading out, heading in, sentence out, sentence in.
        std::vector<SceneChange> expected;
    };
    // Blank lines explain the less obvious rows. The old text ends with "Fifth." and an empty
    // line; with scene six appended, that empty line pairs with the blank above the new heading.
    // What remains is four added lines: the heading, a blank, "Sixth." and the new empty last
    // line. In the same way one more line feed at the end is a single added empty line, credited
    // to scene five.
    const std::vector<Case> cases{
        {"front matter", replaced(fiveScenes, "Title: Test", "Title: Other"),
         {{0, "(front matter)", "", {removed("Title: Test"), added("Title: Other")}}}},
        {"third scene only", replaced(fiveScenes, "Third.", "Third, changed."),
         {{0, "INT. THREE - DAY", "", {removed("Third."), added("Third, changed.")}}}},
        {"scenes two and five take ids 0 and 1",
         replaced(replaced(fiveScenes, "Second.", "Deux."), "Fifth.", "Cinq."),
         {{0, "EXT. TWO - NIGHT", "2", {removed("Second."), added("Deux.")}},
          {1, "INT. FIVE - DAY", "5A", {removed("Fifth."), added("Cinq.")}}}},
        {"a scene added at the end is a scene of its own",
         fiveScenes + QStringLiteral("\nINT. SIX - DAY\n\nSixth.\n"),
         {{0, "INT. SIX - DAY", "",
           {added("INT. SIX - DAY"), added(""), added("Sixth."), added("")}}}},
        {"a renumbered heading starts its scene, named by its new number",
         replaced(replaced(fiveScenes, "EXT. TWO - NIGHT #2#", "EXT. TWO - NIGHT #3#"), "Second.", "Zwei."),
         {{0, "EXT. TWO - NIGHT", "3",
           {removed("EXT. TWO - NIGHT #2#"), added("EXT. TWO - NIGHT #3#"), removed("Second."),
            added("Zwei.")}}}},
        {"a final line feed added", fiveScenes + QStringLiteral("\n"),
         {{0, "INT. FIVE - DAY", "5A", {added("")}}}},
        {"a line deleted", replaced(fiveScenes, "Fourth.\n", ""),
         {{0, "EXT. FOUR - DAY", "", {removed("Fourth.")}}}},
        {"a renamed heading is a change of its own scene",
         replaced(fiveScenes, "INT. THREE - DAY", "INT. THREE - NIGHT"),
         {{0, "INT. THREE - NIGHT", "", {removed("INT. THREE - DAY"), added("INT. THREE - NIGHT")}}}},
        {"a renamed heading and an edit of the scene before are two scenes",
         replaced(replaced(fiveScenes, "INT. THREE - DAY", "INT. THREE - NIGHT"), "Second.", "Zwei."),
         {{0, "EXT. TWO - NIGHT", "2", {removed("Second."), added("Zwei.")}},
          {1, "INT. THREE - NIGHT", "", {removed("INT. THREE - DAY"), added("INT. THREE - NIGHT")}}}},
    };
    for (const Case &c : cases) {
        // Names the case in each failure message from this round of the loop.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScriptDiff::diff(fiveScenes, c.newer), c.expected);
    }
}

// Which blank lines pair up around an inserted or deleted scene is the difference's free choice,
// so these cases compare the lines that hold text.
TEST(ScriptDiff, WholeScenesInsertedOrDeletedAreTheirOwnScene)
{
    struct Case
    {
        const char *name;
        QString newer;
        QString heading;
        QString number;
        // Only lines with text, in the order the diff gives them; blank lines are counted in the
        // last check of the loop.
        QStringList addedTexts;
        QStringList removedTexts;
    };
    const std::vector<Case> cases{
        {"a scene inserted in the middle",
         replaced(fiveScenes, "INT. THREE - DAY", "INT. BETWEEN - DAY\n\nBetween.\n\nINT. THREE - DAY"),
         "INT. BETWEEN - DAY", "", {"INT. BETWEEN - DAY", "Between."}, {}},
        {"a scene deleted", replaced(fiveScenes, "INT. THREE - DAY\n\nThird.\n\n", ""), "INT. THREE - DAY", "", {},
         {"INT. THREE - DAY", "Third."}},
        {"a numbered scene deleted", replaced(fiveScenes, "EXT. TWO - NIGHT #2#\n\nSecond.\n\n", ""),
         "EXT. TWO - NIGHT", "2", {}, {"EXT. TWO - NIGHT #2#", "Second."}},
        {"the first scene deleted", replaced(fiveScenes, "INT. ONE - DAY\n\nFirst.\n\n", ""), "INT. ONE - DAY", "",
         {}, {"INT. ONE - DAY", "First."}},
        {"a scene inserted before the first", replaced(fiveScenes, "INT. ONE - DAY", "INT. ZERO - DAY\n\nZero.\n\nINT. ONE - DAY"),
         "INT. ZERO - DAY", "", {"INT. ZERO - DAY", "Zero."}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto changes = ScriptDiff::diff(fiveScenes, c.newer);
        // Has to be an ASSERT, since the checks below read changes[0] and would run past the end
        // of an empty list.
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].id, 0);
        EXPECT_EQ(changes[0].heading, c.heading);
        EXPECT_EQ(changes[0].sceneNumber, c.number);
        QStringList addedTexts, removedTexts;
        for (const Line &line : changes[0].lines) {
            // The conditional yields one of the two lists itself, not a copy, so the line is
            // appended to the right local list.
            if (!line.text.isEmpty())
                (line.kind == Line::Kind::added ? addedTexts : removedTexts) << line.text;
        }
        EXPECT_EQ(addedTexts, c.addedTexts);
        EXPECT_EQ(removedTexts, c.removedTexts);
        // Covers the blank lines the lists above leave out. However they pair up, added minus
        // removed must equal the growth in line feeds. Deleting "INT. THREE - DAY\n\nThird.\n\n"
        // takes out four of them, so the difference must be -4.
        EXPECT_EQ(changes[0].added() - changes[0].removed(), c.newer.count(u'\n') - fiveScenes.count(u'\n'));
    }
}

// Add Scene Numbers rewrites every heading line. Each scene is still its own change, under its
// numbered heading, and nothing lands in the front matter.
TEST(ScriptDiff, NumberingEveryHeadingIsAChangeOfEveryScene)
{
    const QString older = testsupport::corpusText(QStringLiteral("long-120.fountain"));
    // An empty text has no headings to number, so the test stops here and not at a confusing count
    // further down.
    ASSERT_FALSE(older.isEmpty());
    QStringList lines = older.split(u'\n');
    int headings = 0;
    for (QString &line : lines) {
        // Matches only lines that start with exactly "INT. " or "EXT. ", in capitals and with the
        // space. The loop variable is a reference, so the tag is written into the list that is
        // joined again below. The counter goes up before use, which numbers the first heading #1#.
        if (line.startsWith(QStringLiteral("INT. ")) || line.startsWith(QStringLiteral("EXT. ")))
            line += QStringLiteral(" #%1#").arg(++headings);
    }
    // Keeps the test meaningful: with few or no headings the loop below would check next to
    // nothing.
    ASSERT_GT(headings, 50);
    const auto changes = ScriptDiff::diff(older, lines.join(u'\n'));
    ASSERT_EQ(int(changes.size()), headings);
    for (int i = 0; i < headings; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(changes[size_t(i)].id, i);
        EXPECT_EQ(changes[size_t(i)].sceneNumber, QString::number(i + 1));
        EXPECT_EQ(changes[size_t(i)].added(), 1);
        EXPECT_EQ(changes[size_t(i)].removed(), 1);
        ASSERT_EQ(changes[size_t(i)].lines.size(), 2u);
        // Once any number is stripped, the first of the two lines must read the same as the
        // heading the change is filed under.
        EXPECT_EQ(changes[size_t(i)].heading, ScriptDiff::headingWithoutNumber(changes[size_t(i)].lines[0].text));
    }
}

// Add Scene Numbers numbers every heading the parser reads, forced ones and those without
// INT./EXT. included: the diff then has one change per scene, each its own heading line.
TEST(ScriptDiff, NumberingEveryParsedHeadingIsAChangeOfEveryScene)
{
    const QString older = testsupport::corpusText(QStringLiteral("long-120.fountain"));
    ASSERT_FALSE(older.isEmpty());
    // Offsets of the headings in the old text, in the order of the parsed elements. They serve
    // twice: to insert the tags, and to read back the old heading lines at the end.
    std::vector<qsizetype> headingStarts;
    // The loop binds to a member of the temporary parse result, which keeps the whole result alive
    // until the loop ends. Headings without a source range are left out, as there is no known
    // place to put their tag.
    for (const FountainElement &element : FountainParser::parse(older).elements) {
        if (element.type == FountainElementType::sceneHeading && element.sourceRange)
            headingStarts.push_back(element.sourceRange->start);
    }
    ASSERT_GT(headingStarts.size(), 150u);
    QString newer = older;
    // Runs from the last heading to the first. An insertion shifts only the text behind it, so the
    // offsets still to be used, all taken from the old text, remain right. The index is signed
    // because the loop ends when it reaches -1.
    for (qsizetype k = qsizetype(headingStarts.size()) - 1; k >= 0; --k) {
        const qsizetype lineEnd = newer.indexOf(u'\n', headingStarts[size_t(k)]);
        // A heading on a last line with no line feed gives -1 from indexOf; its tag then goes at
        // the very end. The number is k + 1, so the scenes count up from 1 although the loop runs
        // down.
        newer.insert(lineEnd < 0 ? newer.size() : lineEnd, QStringLiteral(" #%1#").arg(k + 1));
    }
    const auto changes = ScriptDiff::diff(older, newer);
    ASSERT_EQ(changes.size(), headingStarts.size());
    for (size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(changes[i].sceneNumber, QString::number(i + 1));
        ASSERT_EQ(changes[i].lines.size(), 2u);
        // The section from 0 to 0 is the text up to the first line feed, that is the whole old
        // heading line. The first line of each change must be this removed line, as removals come
        // before additions.
        EXPECT_EQ(changes[i].lines[0].text, older.mid(headingStarts[i]).section(u'\n', 0, 0));
    }
}

TEST(ScriptDiff, MovedSceneShowsAsRemovedAndAdded)
{
    const QString older = QStringLiteral("INT. A - DAY\n\nAlpha.\n\nINT. B - DAY\n\nBeta.\n\nINT. C - DAY\n\nGamma.\n");
    const QString newer = QStringLiteral("INT. A - DAY\n\nAlpha.\n\nINT. C - DAY\n\nGamma.\n\nINT. B - DAY\n\nBeta.\n");
    const auto changes = ScriptDiff::diff(older, newer);
    // Totals run over all changes, because the test does not fix how many changes a move is split
    // into.
    int addedLines = 0, removedLines = 0;
    for (const SceneChange &change : changes) {
        addedLines += change.added();
        removedLines += change.removed();
    }
    // Without this, a diff that reported nothing would pass the equality below with 0 and 0.
    EXPECT_GT(addedLines, 0);
    // Both texts consist of the same lines in another order, so whatever is taken out has to be
    // put back.
    EXPECT_EQ(addedLines, removedLines);
    QStringList removedTexts, addedTexts;
    for (const SceneChange &change : changes) {
        for (const Line &line : change.lines)
            (line.kind == Line::Kind::added ? addedTexts : removedTexts) << line.text;
    }
    // One of the two scenes stays put; the other is taken out in one place and put in another.
    const bool movedB = removedTexts.contains(QStringLiteral("Beta.")) && addedTexts.contains(QStringLiteral("Beta."));
    const bool movedC = removedTexts.contains(QStringLiteral("Gamma.")) && addedTexts.contains(QStringLiteral("Gamma."));
    // For two bools, inequality is an exclusive or: it fails if neither scene was moved and also
    // if both were.
    EXPECT_TRUE(movedB != movedC);
}

TEST(ScriptDiff, LineDiffListsEveryLineOnceWithRemovalsFirst)
{
    using ScriptDiff::Entry;
    using ScriptDiff::EntryKind;
    // Here "b" becomes "x" between two shared lines, so the removal is listed first and the
    // addition after it; "e" has no partner and follows as a plain addition. Shared lines appear
    // once, as context, unlike in the output of diff, which holds changed lines only.
    const auto entries = ScriptDiff::lineDiff({"a", "b", "c", "d"}, {"a", "x", "c", "d", "e"});
    const std::vector<Entry> expected{{EntryKind::context, "a"}, {EntryKind::removed, "b"},
                                      {EntryKind::added, "x"},   {EntryKind::context, "c"},
                                      {EntryKind::context, "d"}, {EntryKind::added, "e"}};
    EXPECT_EQ(entries, expected);
}

// Lines are cut at the line feed alone, so the carriage return remains the last character of each
// line's text. The heading and the number must still come out without it: "INT. A #7#\r" gives
// "INT. A" and "7".
TEST(ScriptDiff, CarriageReturnsStayOnTheirLine)
{
    const auto changes = ScriptDiff::diff(QStringLiteral("INT. A #7#\r\n\r\nOne.\r\n"),
                                          QStringLiteral("INT. A #7#\r\n\r\nTwo.\r\n"));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].heading, QStringLiteral("INT. A"));
    EXPECT_EQ(changes[0].sceneNumber, QStringLiteral("7"));
    EXPECT_EQ(changes[0].lines, (std::vector<Line>{removed("One.\r"), added("Two.\r")}));
}

TEST(ScriptDiff, HeadingTagsAndPrefixes)
{
    struct Case
    {
        QString line;
        QString heading;
        QString number;
    };
    // Only a tag at the end of the line is the number: "INT. A #1# - #2#" gives 2, and the first
    // tag stays in the heading. White space is trimmed at both ends and around the tag, including
    // the no-break and em spaces of the last row. Letter case is kept, and a line without a tag
    // gives an empty number.
    const std::vector<Case> cases{
        {"INT. KITCHEN - DAY #12A#", "INT. KITCHEN - DAY", "12A"},
        {"INT. KITCHEN - DAY", "INT. KITCHEN - DAY", ""},
        {"EXT. PARK #1#   ", "EXT. PARK", "1"},
        {"  int. house  ", "int. house", ""},
        {"INT. A #1# - #2#", "INT. A #1# -", "2"},
        {"\u00A0EXT. FIELD\u2003#3#", "EXT. FIELD", "3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(ScriptDiff::headingWithoutNumber(c.line), c.heading);
        EXPECT_EQ(ScriptDiff::sceneNumber(c.line), c.number);
    }

}

// A scene opens where the parser reads a scene heading, and only there.
TEST(ScriptDiff, ScenesAreTheHeadingsTheParserReads)
{
    struct Case
    {
        const char *name;
        QString older;
        QString newer;
        QString heading;   ///< of the one change
    };
    // In most rows the two texts differ in one body line only, so the heading of the change tells
    // which scene that line was counted in. A forced heading keeps its leading dot. Where no line
    // is read as a heading, the change falls to "(front matter)".
    const std::vector<Case> cases{
        {"an upper-case heading", "INT. HOUSE\n\nOld.\n", "INT. HOUSE\n\nNew.\n", "INT. HOUSE"},
        {"a forced heading", "INT. A - DAY\n\nOne.\n\n.FLASHBACK\n\nOld.\n",
         "INT. A - DAY\n\nOne.\n\n.FLASHBACK\n\nNew.\n", ".FLASHBACK"},
        {"an establishing heading", "INT. A - DAY\n\nOne.\n\nEST. HARBOUR\n\nOld.\n",
         "INT. A - DAY\n\nOne.\n\nEST. HARBOUR\n\nNew.\n", "EST. HARBOUR"},
        {"a forced heading added with its scene", "INT. A - DAY\n\nOne.\n",
         "INT. A - DAY\n\nOne.\n\n.SNIPER SCOPE POV\n\nNew.\n", ".SNIPER SCOPE POV"},
        // Lines that only look like headings belong to the scene they stand in.
        {"not a heading: INTERIOR", "INTERIOR\n\nOld.\n", "INTERIOR\n\nNew.\n", "(front matter)"},
        {"a lower-case heading, as Fountain allows", "int. house\n\nOld.\n", "int. house\n\nNew.\n",
         "int. house"},
        {"a heading with action directly under it", "INT. A - DAY\n\nOne.\n\nINT. B\nOld.\n",
         "INT. A - DAY\n\nOne.\n\nINT. B\nNew.\n", "INT. B"},
        {"not a heading: a line inside action", "INT. A - DAY\n\nShe reads the sign:\nINT. ONLY\nOld.\n",
         "INT. A - DAY\n\nShe reads the sign:\nINT. ONLY\nNew.\n", "INT. A - DAY"},
        {"not a heading: an ellipsis", "INT. A - DAY\n\nOne.\n\n...and so on\n\nOld.\n",
         "INT. A - DAY\n\nOne.\n\n...and so on\n\nNew.\n", "INT. A - DAY"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto changes = ScriptDiff::diff(c.older, c.newer);
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].heading, c.heading);
    }
}

TEST(ScriptDiff, CountsAddedAndRemovedLines)
{
    // Built by hand with mixed kinds, so the counts are checked without the diff and without
    // relying on removals coming first.
    const SceneChange change{0, "INT. A", "", {added("x"), removed("y"), added("z")}};
    EXPECT_EQ(change.added(), 2);
    EXPECT_EQ(change.removed(), 1);
}

TEST(ScriptDiff, SmallEditInALongScriptIsReportedInItsScene)
{
    const QString older = testsupport::generatedScript(300);
    QStringList lines = older.split(u'\n');
    const qsizetype middle = lines.size() / 2;
    // The line goes in wherever the middle falls, and its text is meant to match no other line.
    // All other lines must therefore pair up, leaving one change with this single line.
    lines.insert(middle, QStringLiteral("A NEW LINE NOBODY WROTE BEFORE."));
    const auto changes = ScriptDiff::diff(older, lines.join(u'\n'));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].lines, std::vector<Line>{added("A NEW LINE NOBODY WROTE BEFORE.")});
}
