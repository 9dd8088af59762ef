// Revision marks: which current elements are new or changed against the reference draft.
#include "scriptci/revision_marks.h"

#include <gtest/gtest.h>

using namespace tolvex;
using Type = FountainElementType;

namespace {

FountainElement element(Type type, const char *text)
{
    return FountainElement(type, QString::fromUtf8(text));
}

std::vector<FountainElement> scene()
{
    return {element(Type::sceneHeading, "INT. KITCHEN - DAY"), element(Type::action, "Anna cooks."),
            element(Type::character, "ANNA"), element(Type::dialogue, "Hungry?"),
            element(Type::sceneHeading, "EXT. GARDEN - NIGHT"), element(Type::action, "Rain.")};
}

QSet<QUuid> ids(std::initializer_list<const FountainElement *> elements)
{
    QSet<QUuid> result;
    for (const FountainElement *e : elements)
        result.insert(e->id);
    return result;
}

} // namespace

TEST(RevisionMarks, NothingToMarkWithoutAReferenceOrChanges)
{
    const auto current = scene();
    EXPECT_TRUE(RevisionMarks::changedElementIDs({}, current).isEmpty());
    EXPECT_TRUE(RevisionMarks::changedElementIDs(current, {}).isEmpty());
    // Fresh ids on equal content: elements compare by type and text, never by id.
    EXPECT_TRUE(RevisionMarks::changedElementIDs(scene(), current).isEmpty());
}

TEST(RevisionMarks, MarksChangedAndInsertedElements)
{
    const auto reference = scene();

    auto edited = scene();
    edited[1].text = QStringLiteral("Anna cook.");
    EXPECT_EQ(RevisionMarks::changedElementIDs(reference, edited), ids({&edited[1]}));

    auto retyped = scene();
    retyped[1].type = Type::dialogue;   // same text, other type
    EXPECT_EQ(RevisionMarks::changedElementIDs(reference, retyped), ids({&retyped[1]}));

    auto inserted = scene();
    inserted.insert(inserted.begin() + 2, element(Type::action, "The kettle whistles."));
    EXPECT_EQ(RevisionMarks::changedElementIDs(reference, inserted), ids({&inserted[2]}));

    // Scene numbers are not part of what is compared.
    auto renumbered = scene();
    renumbered[0].sceneNumber = QStringLiteral("4");
    EXPECT_TRUE(RevisionMarks::changedElementIDs(reference, renumbered).isEmpty());
}

TEST(RevisionMarks, UniqueMovedElementIsNotMarked)
{
    const auto reference = scene();
    auto moved = scene();
    std::rotate(moved.begin() + 4, moved.begin() + 5, moved.end());   // heading after its action
    EXPECT_TRUE(RevisionMarks::changedElementIDs(reference, moved).isEmpty());
}

TEST(RevisionMarks, MovedAndCopiedElementIsMarkedTwice)
{
    // "Rain." leaves its place and comes back twice elsewhere: removed once, inserted twice, so no
    // insertion can claim to be the move.
    const std::vector<FountainElement> reference{element(Type::action, "Rain."), element(Type::action, "A"),
                                                 element(Type::action, "B")};
    const std::vector<FountainElement> current{element(Type::action, "A"), element(Type::action, "Rain."),
                                               element(Type::action, "B"), element(Type::action, "Rain.")};
    EXPECT_EQ(RevisionMarks::changedElementIDs(reference, current), ids({&current[1], &current[3]}));
}

TEST(RevisionMarks, ChangeInsideADualDialogueColumnIsNotMarked)
{
    FountainElement dual(Type::dualDialogue, QString());
    dual.left = std::vector<FountainElement>{element(Type::character, "ANNA"), element(Type::dialogue, "Yes.")};
    dual.right = std::vector<FountainElement>{element(Type::character, "BEN"), element(Type::dialogue, "No.")};
    FountainElement changed = dual;
    changed.id = QUuid::createUuid();
    (*changed.right)[1].text = QStringLiteral("Never.");
    EXPECT_TRUE(RevisionMarks::changedElementIDs({dual}, {changed}).isEmpty());
}
