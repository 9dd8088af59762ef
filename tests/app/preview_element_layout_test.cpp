// Placement of every element type on a preview page, measured in page points.
#include "app/preview/preview_element_layout.h"

#include <gtest/gtest.h>

namespace tolvex::preview {
namespace {

using Type = FountainElementType;

// Expected positions below are points on this one geometry: a 612 point wide page whose text area
// runs from 108 to 540, so it is 432 wide, with its first element at 72 from the top.
const PageGeometry &standard() { return PageGeometry::standard(); }

// Leaving out the scene index is itself a case: a heading laid out without one must come back with
// no anchor.
PreviewElementLayout laidOut(const FountainElement &element, std::optional<int> sceneIndex = std::nullopt)
{
    // Built on the first call and then shared by the later ones, so the layouts in these tests are
    // all measured with the same fonts.
    static const PreviewFonts fonts = PreviewFonts::of(standard());
    return layoutPreviewElement(element, sceneIndex, standard(), fonts);
}

FountainElement make(Type type, const QString &text)
{
    return FountainElement(type, text);
}

// Positions are absolute, with the left margin already added, while the case names give offsets
// inside the text area: a cue at 168 lands at 108 + 168 = 276.
struct PlacementCase
{
    const char *name;
    Type type;
    QString text;
    QString drawn;
    double x;        // left edge of the text block on the page
    double width;    // the width its lines wrap in
    // Space above the first line. It counts towards the element's height, so the block starts this
    // far below the element's top.
    double gap;
};

TEST(PreviewElementLayout, EachTypeIsSetInItsOwnColumnWithItsOwnGap)
{
    // Action and cues wrap at the right edge of the text area, as 540 - 276 = 264 for a cue.
    // Dialogue is narrower than the room it has: it starts at 180 and ends at 180 + 264 = 444.
    const PlacementCase cases[] = {
        {"action keeps case, styled", Type::action, "She *runs*.", "She runs.", 108, 432, 12},
        {"character upper-cased at 168", Type::character, "mary", "MARY", 276, 264, 12},
        {"dialogue at 72, 264 wide", Type::dialogue, "Hello **there**", "Hello there", 180, 264, 0},
        {"parenthetical keeps markers", Type::parenthetical, "(*beat*)", "(*beat*)", 228, 144, 0},
        {"lyrics like dialogue", Type::lyrics, "La _la_", "La la", 180, 264, 0},
        {"more at the cue column", Type::more, "ignored", "(MORE)", 276, 264, 0},
    };
    for (const PlacementCase &c : cases) {
        SCOPED_TRACE(c.name);
        const PreviewElementLayout layout = laidOut(make(c.type, c.text));
        // Stops the test here when nothing was drawn, because front() on an empty vector is
        // undefined.
        ASSERT_EQ(layout.texts.size(), 1u);
        const PlacedText &block = layout.texts.front();
        EXPECT_EQ(block.text.text, c.drawn);
        EXPECT_DOUBLE_EQ(block.origin.x(), c.x);
        EXPECT_DOUBLE_EQ(block.width, c.width);
        EXPECT_DOUBLE_EQ(block.origin.y(), c.gap);
        // The height must cover the text as well as the gap, or the next element on the page would
        // be drawn over this one.
        EXPECT_GT(layout.height, c.gap);
    }
}

TEST(PreviewElementLayout, ElementsThatAreNotPrintedTakeNoSpace)
{
    for (Type type : {Type::section, Type::synopsis, Type::boneyard, Type::pageBreak}) {
        const PreviewElementLayout layout = laidOut(make(type, "Anything"));
        EXPECT_TRUE(layout.texts.empty()) << rawValue(type).toStdString();
        EXPECT_EQ(layout.height, 0) << rawValue(type).toStdString();
    }
}

TEST(PreviewElementLayout, SceneHeadingPutsItsNumberInBothMarginsAndCarriesTheAnchor)
{
    // The asterisks must survive in the expected text: a heading is upper-cased as plain text and
    // its emphasis markers are not interpreted, unlike those in action.
    FountainElement heading = make(Type::sceneHeading, "int. kitchen - *day*");
    heading.sceneNumber = QStringLiteral("12A");
    const PreviewElementLayout layout = laidOut(heading, 4);
    // The order is fixed: the heading, then the left number, then the right one. The checks below
    // rely on these indexes.
    ASSERT_EQ(layout.texts.size(), 3u);
    EXPECT_EQ(layout.texts[0].text.text, "INT. KITCHEN - *DAY*");
    EXPECT_DOUBLE_EQ(layout.texts[0].origin.x(), 108);
    EXPECT_EQ(layout.texts[1].text.text, "12A");
    EXPECT_DOUBLE_EQ(layout.texts[1].origin.x(), 36);
    EXPECT_EQ(layout.texts[2].text.text, "12A");
    // The right number is aligned by its right edge, at 576, which mirrors the 36 points on the
    // left. Its origin therefore moves with the width of the number.
    EXPECT_NEAR(layout.texts[2].origin.x() + layout.texts[2].width, 612 - 36, 0.01);
    EXPECT_EQ(layout.anchor, QStringLiteral("scene-4"));
    EXPECT_GE(layout.texts[0].origin.y(), 12);
}

TEST(PreviewElementLayout, HeadingWithoutNumberOrIndexDrawsOnlyTheHeadingAndNoAnchor)
{
    const PreviewElementLayout layout = laidOut(make(Type::sceneHeading, "EXT. ROAD"));
    ASSERT_EQ(layout.texts.size(), 1u);
    EXPECT_DOUBLE_EQ(layout.texts[0].origin.x(), 108);
    EXPECT_FALSE(layout.anchor);
    // An index alone is not enough. The action is given index 3 and still gets no anchor.
    EXPECT_FALSE(laidOut(make(Type::action, "EXT. ROAD"), 3).anchor) << "only headings are anchors";
}

TEST(PreviewElementLayout, TransitionIsPushedAgainstTheRightMarginAndCenteredTextIsCentred)
{
    // The block is copied, since the layout it comes from is a temporary that is gone at the end
    // of this statement.
    const PlacedText transition = laidOut(make(Type::transition, "cut to:")).texts.at(0);
    EXPECT_EQ(transition.text.text, "CUT TO:");
    EXPECT_NEAR(transition.origin.x() + transition.width, 540, 0.01);
    // Shows that the block is only as wide as its words. A block filling the whole column would
    // also end at 540, but it would start at 108.
    EXPECT_GT(transition.origin.x(), 400);

    const PlacedText centered = laidOut(make(Type::centered, "THE _END_")).texts.at(0);
    EXPECT_EQ(centered.text.text, "THE END");
    const double middle = centered.origin.x() + centered.width / 2;
    // Half of the 432 point text area is 216, so the middle of the text belongs at 324.
    EXPECT_NEAR(middle, 108 + 216, 0.5);
}

TEST(PreviewElementLayout, NoteIsBracketedItalicOnAYellowBoxWithoutGap)
{
    const PreviewElementLayout layout = laidOut(make(Type::note, "fix **this**"));
    ASSERT_EQ(layout.texts.size(), 1u);
    const PlacedText &note = layout.texts.front();
    EXPECT_EQ(note.text.text, "[[ fix **this** ]]");
    EXPECT_TRUE(note.text.formats.first().format.font().italic());
    ASSERT_TRUE(note.background);
    EXPECT_NEAR(note.background->alphaF(), 0.25, 0.01);
    // The box starts at the element's very top, which is how the missing gap shows.
    EXPECT_DOUBLE_EQ(note.backgroundRect.top(), 0);
    EXPECT_DOUBLE_EQ(note.backgroundRect.left(), 108);
    // The text is inset 4 points from the box's left edge at 108, and the same padding on the
    // right makes the box 8 points wider than the text.
    EXPECT_DOUBLE_EQ(note.origin.x(), 112);
    EXPECT_NEAR(note.backgroundRect.width(), note.width + 8, 0.01);
    EXPECT_LT(note.backgroundRect.width(), 432) << "the box hugs a short note";
}

TEST(PreviewElementLayout, StyledTextDropsInlineNotes)
{
    EXPECT_EQ(laidOut(make(Type::action, "He waits.[[cut?]]")).texts.at(0).text.text, "He waits.");
    // A cue is drawn as plain text, so its note stays and is upper-cased with the rest.
    EXPECT_EQ(laidOut(make(Type::character, "BOB [[x]]")).texts.at(0).text.text, "BOB [[X]]");
}

TEST(PreviewElementLayout, LongDialogueWrapsInsideItsBoxAndGrowsTaller)
{
    const double oneLine = laidOut(make(Type::dialogue, "Short.")).height;
    // Replacing two of the 60 letters by spaces leaves words of 10, 19 and 29 letters, which gives
    // the wrapping places to break.
    const double wrapped = laidOut(make(Type::dialogue, QString(60, u'a').replace(10, 1, u' ').replace(30, 1, u' '))).height;
    // Dialogue has no gap above it, so its height is that of its lines alone and a second line
    // about doubles it.
    EXPECT_GT(wrapped, oneLine * 1.5);
}

TEST(PreviewElementLayout, DualDialogueSharesTheTextAreaInTwoColumns)
{
    FountainElement dual = make(Type::dualDialogue, QString());
    dual.left = std::vector<FountainElement>{make(Type::character, "ann"), make(Type::parenthetical, "(soft)"),
                                             make(Type::dialogue, "Yes."), make(Type::transition, "CUT TO:")};
    dual.right = std::vector<FountainElement>{make(Type::character, "bo"), make(Type::lyrics, "La.")};
    const PreviewElementLayout layout = laidOut(dual);
    // Three blocks come from the left column and two from the right, with the left column listed
    // first.
    ASSERT_EQ(layout.texts.size(), 5u) << "the transition in a column draws nothing";
    EXPECT_EQ(layout.texts[0].text.text, "ANN");
    EXPECT_DOUBLE_EQ(layout.texts[0].origin.x(), 108 + 36);
    EXPECT_DOUBLE_EQ(layout.texts[0].origin.y(), 12);
    EXPECT_DOUBLE_EQ(layout.texts[1].origin.x(), 108 + 24);
    EXPECT_DOUBLE_EQ(layout.texts[2].origin.x(), 108);
    // Two columns of 204 with 24 between them fill the 432 point text area.
    EXPECT_DOUBLE_EQ(layout.texts[2].width, 204);
    EXPECT_EQ(layout.texts[3].text.text, "BO");
    // The right column starts at 108 + 204 + 24 = 336, and the cue is indented 36 inside it,
    // giving 372.
    EXPECT_DOUBLE_EQ(layout.texts[3].origin.x(), 108 + 204 + 24 + 36);
    EXPECT_DOUBLE_EQ(layout.texts[4].origin.x(), 108 + 204 + 24);
    EXPECT_TRUE(layout.texts[4].text.formats.first().format.font().italic());

    FountainElement oneSided = make(Type::dualDialogue, QString());
    oneSided.right = std::vector<FountainElement>{make(Type::dialogue, "Only me.")};
    const PreviewElementLayout right = laidOut(oneSided);
    ASSERT_EQ(right.texts.size(), 1u);
    // With no left side set, the right column still keeps its own place and width and does not
    // spread over the free space.
    EXPECT_DOUBLE_EQ(right.texts[0].origin.x(), 108 + 228);
    EXPECT_DOUBLE_EQ(right.texts[0].width, 204);
}

TEST(PreviewPageLayout, ItemsStackFromTheTopMarginAndAnchorsMarkTheirHeadings)
{
    PaginatedPage page;
    page.items.push_back({freshUuid(), make(Type::sceneHeading, "INT. A"), 0});
    page.items.push_back({freshUuid(), make(Type::action, "One."), std::nullopt});
    page.items.push_back({freshUuid(), make(Type::section, "Act"), std::nullopt});
    page.items.push_back({freshUuid(), make(Type::sceneHeading, "INT. B"), 1});
    const PreviewPageLayout layout = layoutPreviewPage(page, 3, standard());
    // The default of -1 makes a missing anchor fail the comparison, as no real position is
    // negative.
    EXPECT_DOUBLE_EQ(layout.anchors.value("scene-0", -1), 72);
    ASSERT_EQ(layout.texts.size(), 3u);
    const double actionTop = layout.texts[1].origin.y();
    EXPECT_GT(actionTop, 72 + 12);
    const double headingB = layout.anchors.value("scene-1", -1);
    EXPECT_GT(headingB, actionTop);
    // An anchor marks the top of the heading element, gap included, so the heading's text stands
    // 12 points below it.
    EXPECT_DOUBLE_EQ(layout.texts[2].origin.y(), headingB + 12) << "the section adds no space";

    EXPECT_EQ(layout.pageNumber.text.text, "3.");
    EXPECT_DOUBLE_EQ(layout.pageNumber.origin.y(), 36);
    EXPECT_NEAR(layout.pageNumber.origin.x() + layout.pageNumber.width, 540, 0.01);
}

TEST(PreviewPageLayout, EmptyPageShowsOnlyItsNumber)
{
    const PreviewPageLayout layout = layoutPreviewPage(PaginatedPage{}, 1, standard());
    EXPECT_TRUE(layout.texts.empty());
    EXPECT_EQ(layout.pageNumber.text.text, "1.");
}

} // namespace
} // namespace tolvex::preview
