// What takes no place on the page.
#include "core/pagination/takes_no_place.h"

#include "core/pagination_engine.h"
#include "page_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tolvex;
using namespace tolvex::pagetest;

// Takes one element of each kind that can be left out, beside one action. Section, synopsis and
// boneyard stay out in both runs; the flag given to paginate changes the answer for the note
// alone.
TEST(TakesNoPlace, SkipsOutlineAndBoneyardAndPlacesNotesOnlyWhenAsked)
{
    const std::vector<FountainElement> script = {
        element(Type::section, QStringLiteral("Act One")), element(Type::synopsis, QStringLiteral("They meet.")),
        element(Type::boneyard, QStringLiteral("cut")),     element(Type::action, QStringLiteral("Rain.")),
        element(Type::note, QStringLiteral("fix this")),
    };
    EXPECT_EQ(texts(paginate(script).at(0)), QStringList{QStringLiteral("Rain.")});
    // The list has a comma, and braces do not hide a comma from the preprocessor, so the extra
    // parentheses keep it one macro argument.
    EXPECT_EQ(texts(paginate(script, true).at(0)), (QStringList{QStringLiteral("Rain."), QStringLiteral("fix this")}));
}

TEST(TakesNoPlace, WhatPrintsNothingTakesNoPlaceAndWhatPrintsBlanksKeepsItsLines)
{
    struct Case
    {
        const char *name;
        FountainElement element;
        bool includeNotes;
        bool placed;
        bool takesNoPlace;
    };
    // Each row gives the element, whether notes are asked for, then the two answers expected. An
    // element that is never placed is not said to take no place, so takesNoPlace is true only in
    // rows where placed is true as well. An empty action prints nothing, while three spaces still
    // hold a line.
    const Case cases[] = {
        {"an action of notes alone", element(Type::action, QStringLiteral("[[check this]]")), false, true, true},
        {"notes over several lines", element(Type::action, QStringLiteral("[[one]]\n[[two]]")), false, true, true},
        {"an empty action", element(Type::action, QString()), false, true, true},
        {"a transition of a note", element(Type::transition, QStringLiteral("[[later]]")), false, true, true},
        // Placed, and taking its place.
        {"a paragraph of spaces", element(Type::action, QStringLiteral("   ")), false, true, false},
        {"a line of no-break spaces", element(Type::action, QStringLiteral("\u00A0\u00A0")), false, true, false},
        {"words beside a note", element(Type::action, QStringLiteral("Rain. [[more?]]")), false, true, false},
        {"a heading of a note", element(Type::sceneHeading, QStringLiteral("[[where?]]")), false, true, false},
        {"a note asked for", element(Type::note, QStringLiteral("fix this")), true, true, false},
        // Never placed.
        {"a note not asked for", element(Type::note, QStringLiteral("fix this")), false, false, false},
        {"a section", element(Type::section, QStringLiteral("Act One")), true, false, false},
        {"a synopsis", element(Type::synopsis, QStringLiteral("They meet.")), true, false, false},
        {"the boneyard", element(Type::boneyard, QStringLiteral("cut")), true, false, false},
        {"a page break", element(Type::pageBreak, QString()), true, false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(pagination::isPlaced(c.element, c.includeNotes), c.placed) << c.name;
        const pagination::PlacedMeasure measure = pagination::placedMeasure(c.element, c.includeNotes);
        EXPECT_EQ(measure.takesNoPlace, c.takesNoPlace) << c.name;
        // An element that is not placed must also measure as zero, so that summing heights adds
        // nothing for it.
        if (!c.placed) {
            EXPECT_EQ(measure.height, 0) << c.name;
        }
    }

    // What takes no place leaves no line, not even the blank one above it.
    const auto pages = paginate({element(Type::action, QStringLiteral("One.")),
                                 element(Type::action, QStringLiteral("[[a note]]")),
                                 element(Type::action, QStringLiteral("Two."))});
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(texts(pages[0]), (QStringList{QStringLiteral("One."), QStringLiteral("Two.")}));
    // "One." takes 12 with no spacing above it; "Two." takes 12 of spacing and 12 of text: 36. Had
    // the note between them kept a blank line of its own, the sum would be 48.
    EXPECT_EQ(usedHeight(pages[0]), 36);
}
