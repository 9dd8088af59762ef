// A heading word before lower-case prose reads by the case the script writes its headings in:
// action in a script that writes them in capitals, a heading in one that writes them in mixed
// case, for the page and for the editor's colours alike.
#include "core/line_shapes/heading_case_evidence.h"

#include "core/fountain_line_classifier.h"
#include "core/fountain_parser.h"

#include <QString>

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

HeadingCaseEvidence evidenceOf(const QString &script)
{
    const FountainLineSplit split = FountainParser::splitLines(script);
    return HeadingCaseEvidence::of(split.lines, 0, split.lines.size());
}

} // namespace

TEST(HeadingCaseEvidence, AHeadingWordBeforeProseReadsByTheScriptsHeadings)
{
    struct Case
    {
        const char *line;
        bool headingInCapitalsScript;
        bool headingInMixedCaseScript;
    };
    const Case cases[] = {
        // Prose after a heading word: a sentence in a script whose headings are in capitals.
        {"Est. cost: forty dollars a head.", false, true},
        {"Int. affairs called twice.", false, true},
        {"Ext. tires screech somewhere below.", false, true},
        {"I/E. sure, whatever you say.", false, true},
        {"int. teenager's room, computer screen", false, true},
        // ...and a sentence a name in capitals opens after the heading word.
        {"Int. Affairs called twice.", false, true},
        {"Est. Time of arrival: noon.", false, true},
        {"Ext. Maguire barks an order!", false, true},
        // Headings in any script: in capitals, forced, with a place and a time or a number, or
        // a place that opens with a capital.
        {"INT. KITCHEN - DAY", true, true},
        {"EXT. ROAD - NIGHT", true, true},
        {".Int. affairs", true, true},
        {".est. cost of the dinner", true, true},
        {"Int. kitchen - day", true, true},
        {"int. hall #4#", true, true},
        {"Int. Affairs Office", true, true},
        {"Int. Kitchen.", true, true},
        {"Int. Kitchen - Day.", true, true},
        {"Ext. Garden - night", true, true},
        // Action in any script.
        {"Est. 1887, the diner sign flickers.", false, false},
        {"int the back, a cook sings.", false, false},
    };
    const QString capitals = u"INT. DINER - DAY\n\nShe pours.\n\n%1\n\nEXT. ROAD - NIGHT\n\nRain.\n"_qs;
    const QString mixedCase = u"Int. diner - day\n\nShe pours.\n\n%1\n\nExt. road - night\n\nRain.\n"_qs;
    for (const Case &c : cases) {
        for (const auto &[script, heading] : {std::pair{capitals, c.headingInCapitalsScript},
                                              std::pair{mixedCase, c.headingInMixedCaseScript}}) {
            const QString text = script.arg(QString::fromUtf8(c.line));
            SCOPED_TRACE(text.toStdString());
            const ParsedFountain parsed = FountainParser::parse(text);
            // A heading, "She pours.", then the line's own element.
            ASSERT_GE(parsed.elements.size(), 3U);
            const FountainElementType type = parsed.elements[2].type;
            EXPECT_EQ(type == FountainElementType::sceneHeading, heading);
            EXPECT_EQ(type == FountainElementType::action, !heading);
            EXPECT_EQ(FountainLineClassifier::classify(text)[4] == LineType::scene, heading);
        }
    }
}

TEST(HeadingCaseEvidence, TellsWhetherTheScriptWritesItsHeadingsInCapitals)
{
    struct Case
    {
        const char *name;
        QString script;
        bool capitals;
    };
    const Case cases[] = {
        {"headings in capitals", u"INT. A - DAY\n\nOne.\n\nEXT. B\n\nTwo.\n"_qs, true},
        {"a forced heading in lower case beside them", u"INT. A - DAY\n\n.the beach\n\nTwo.\n"_qs, true},
        {"a heading word before prose beside them", u"INT. A - DAY\n\nInt. affairs called.\n"_qs, true},
        {"one heading in mixed case among them", u"INT. A - DAY\n\nInt. b - night\n\nTwo.\n"_qs, false},
        {"headings in lower case", u"int. a - day\n\nOne.\n"_qs, false},
        {"no heading", u"Int. affairs called twice.\n\nRain.\n"_qs, false},
        {"only forced headings", u".A\n\nOne.\n"_qs, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(evidenceOf(c.script).writesHeadingsInCapitals(), c.capitals) << c.name;
}

TEST(HeadingCaseEvidence, PartsAddUpToTheWholeAndTellWhenAReadingChanges)
{
    const QString first = u"INT. A - DAY\n\nInt. affairs called twice.\n\n"_qs;
    const QString second = u"Int. b - night\n\nTwo.\n"_qs;
    HeadingCaseEvidence parts = evidenceOf(first);
    const HeadingCaseEvidence before = parts;
    EXPECT_TRUE(parts.writesHeadingsInCapitals());
    const HeadingCaseEvidence secondPart = evidenceOf(second);
    parts.add(secondPart);
    EXPECT_FALSE(parts.writesHeadingsInCapitals());
    EXPECT_EQ(parts.writesHeadingsInCapitals(), evidenceOf(first + second).writesHeadingsInCapitals());
    EXPECT_FALSE(parts.readsAlike(before));
    parts.remove(secondPart);
    EXPECT_TRUE(parts.readsAlike(before));
    // Another heading in capitals changes no reading.
    HeadingCaseEvidence more = before;
    more.add(evidenceOf(u"EXT. C\n"_qs));
    EXPECT_TRUE(more.readsAlike(before));
}

// The walk reads a heading by the script's case wherever it meets one: after the "*/" that
// closes a boneyard on the line, and under a transition, which stands only above a blank line or
// a heading.
TEST(HeadingCaseEvidence, EveryPlaceTheWalkMeetsAHeadingReadsItByTheScriptsCase)
{
    struct Case
    {
        const char *name;
        const char *lines;
        std::vector<FountainElementType> inCapitals;
        std::vector<FountainElementType> inMixedCase;
    };
    using T = FountainElementType;
    const Case cases[] = {
        {"after a boneyard closed on its line", "/* old\nscene */Int. affairs called twice.",
         {T::boneyard, T::action}, {T::boneyard, T::sceneHeading}},
        {"after a closing mark alone", "*/Est. cost: forty dollars a head.", {T::boneyard, T::action},
         {T::boneyard, T::sceneHeading}},
        {"a heading after a boneyard in any script", "/* old */INT. PARK - NIGHT", {T::boneyard, T::sceneHeading},
         {T::boneyard, T::sceneHeading}},
        {"under a transition", "CUT TO:\nInt. affairs called twice.", {T::action},
         {T::transition, T::sceneHeading}},
        {"a heading under a transition in any script", "CUT TO:\nINT. PARK - NIGHT", {T::transition, T::sceneHeading},
         {T::transition, T::sceneHeading}},
    };
    const QString capitals = u"INT. DINER - DAY\n\nShe pours.\n\n%1\n\nEXT. ROAD - NIGHT\n\nRain.\n"_qs;
    const QString mixedCase = u"Int. diner - day\n\nShe pours.\n\n%1\n\nExt. road - night\n\nRain.\n"_qs;
    for (const Case &c : cases) {
        for (const auto &[script, expected] : {std::pair{capitals, c.inCapitals}, std::pair{mixedCase, c.inMixedCase}}) {
            const QString text = script.arg(QString::fromUtf8(c.lines));
            SCOPED_TRACE(text.toStdString());
            const ParsedFountain parsed = FountainParser::parse(text);
            // A heading and "She pours." above the lines, a heading and "Rain." below them.
            ASSERT_EQ(parsed.elements.size(), expected.size() + 4) << c.name;
            std::vector<FountainElementType> types;
            for (size_t i = 2; i < parsed.elements.size() - 2; ++i)
                types.push_back(parsed.elements[i].type);
            EXPECT_EQ(types, expected) << c.name;
        }
    }
}

// The evidence carried through an edit by the lines it touches is the evidence of the text the
// edit makes: a heading typed, taken away, split or joined across lines, a CR LF pair cut apart.
TEST(HeadingCaseEvidence, AnEditCarriesTheEvidenceByTheLinesItTouches)
{
    struct Case
    {
        const char *name;
        QString before;
        qsizetype from;
        qsizetype removed;
        QString inserted;
    };
    const QString script = u"INT. A - DAY\n\nInt. affairs called twice.\n\nEXT. B\n"_qs;
    const Case cases[] = {
        {"a heading in mixed case typed", script, script.size(), 0, u"\nInt. c - night\n"_qs},
        {"a letter typed in a heading", script, 5, 0, u"x"_qs},
        {"a heading's line joined to the prose below it", script, 12, 2, QString()},
        {"a heading split off a line", u"He reads INT. C - DAY\n"_qs, 9, 0, u"\n"_qs},
        {"the prose made a heading in mixed case", script, 14, 26, u"Int. kitchen - day"_qs},
        {"the one heading in capitals taken away", u"INT. A - DAY\n\nInt. affairs.\n"_qs, 0, 14, QString()},
        {"a line put between a CR LF pair", u"EXT. B\r\nInt. c - day\r\n"_qs, 7, 0, u"INT. D"_qs},
        {"at the end of a byte order mark", u"\uFEFFINT. A - DAY\n"_qs, 1, 0, u"Int. b - day\n"_qs},
    };
    for (const Case &c : cases) {
        QString after = c.before;
        after.replace(c.from, c.removed, c.inserted);
        HeadingCaseEvidence evidence = HeadingCaseEvidence::ofText(c.before);
        evidence.followEdit(c.before, after, c.from, c.removed, c.inserted.size());
        EXPECT_EQ(evidence, HeadingCaseEvidence::ofText(after)) << c.name;
        EXPECT_EQ(evidence, evidenceOf(after)) << c.name;
    }
}
