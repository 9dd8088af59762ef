// The review comments panel: notes grouped under their scenes, hand-written notes edited in
// place, and each edit one undoable change of the document; imported notes and jumps in a window.
#include "app/comments/comment_groups.h"
#include "app/comments/comment_row.h"
#include "app/comments/comments_actions.h"
#include "app/comments/comments_panel.h"
#include "app/kit/menu_commands.h"
#include "app/window/toolbar_items.h"
#include "app/workspace/editor_view_model.h"
#include "output/review_pdf_field_scheme.h"

#include "export_test_support.h"
#include "../output/review_pdf_fixture.h"
#include "wait_for.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

namespace tolvex {
namespace {

SceneKey key(const char *heading, qint64 occurrence = 0)
{
    return SceneKey{QString::fromUtf8(heading), std::nullopt, occurrence};
}

ReviewComment note(std::optional<SceneKey> scene, const char *body,
                   ReviewComment::Source source = ReviewComment::Source::imported)
{
    ReviewComment comment;
    comment.sceneKey = std::move(scene);
    comment.body = QString::fromUtf8(body);
    comment.source = source;
    comment.createdAt = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    return comment;
}

const QList<ReviewScene> threeScenes = {{key("INT. HOUSE - DAY"), QStringLiteral("Sc. 1 — HOUSE")},
                                        {key("EXT. YARD - NIGHT"), QStringLiteral("Sc. 2 — YARD")},
                                        {key("INT. HOUSE - DAY", 1), QStringLiteral("Sc. 3 — HOUSE")}};

struct GroupingCase
{
    const char *name;
    QList<std::optional<SceneKey>> notes;   ///< each note's scene, in list order
    QList<ReviewScene> scenes;
    QList<QPair<QString, QList<int>>> expected;   ///< group id and positions
};

TEST(CommentGrouping, ScenesInScriptOrderThenGeneralThenOrphans)
{
    const QList<GroupingCase> cases = {
        {"no notes, no groups", {}, threeScenes, {}},
        {"scene groups follow the script, not the list, and skip scenes without notes",
         {key("INT. HOUSE - DAY", 1), key("INT. HOUSE - DAY"), key("INT. HOUSE - DAY", 1)},
         threeScenes,
         {{QStringLiteral("scene-Sc. 1 — HOUSE"), {1}}, {QStringLiteral("scene-Sc. 3 — HOUSE"), {0, 2}}}},
        {"general after the scenes, orphans last",
         {std::nullopt, key("INT. GONE"), key("EXT. YARD - NIGHT"), std::nullopt},
         threeScenes,
         {{QStringLiteral("scene-Sc. 2 — YARD"), {2}}, {QStringLiteral("general"), {0, 3}},
          {QStringLiteral("orphans"), {1}}}},
        {"the occurrence tells two scenes with one heading apart",
         {key("INT. HOUSE - DAY", 2)},
         threeScenes,
         {{QStringLiteral("orphans"), {0}}}},
        {"a key named twice keeps its notes in the first group",
         {key("A")},
         {{key("A"), QStringLiteral("first")}, {key("A"), QStringLiteral("second")}},
         {{QStringLiteral("scene-first"), {0}}}},
        {"scenes that share a label get distinct ids",
         {key("A"), key("B")},
         {{key("A"), QStringLiteral("Sc. 1 — X")}, {key("B"), QStringLiteral("Sc. 1 — X")}},
         {{QStringLiteral("scene-Sc. 1 — X"), {0}}, {QStringLiteral("scene-Sc. 1 — X #2"), {1}}}},
    };
    for (const GroupingCase &c : cases) {
        SCOPED_TRACE(c.name);
        QList<ReviewComment> items;
        for (const auto &scene : c.notes)
            items << note(scene, "n");
        QList<QPair<QString, QList<int>>> actual;
        for (const CommentGroup &group : CommentGrouping::groups(items, c.scenes))
            actual.append({group.id, group.indices});
        EXPECT_EQ(actual, c.expected);
    }
    const auto groups = CommentGrouping::groups({note(std::nullopt, "g"), note(key("Z"), "o")}, threeScenes);
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].title, QStringLiteral("Overall & general"));
    EXPECT_FALSE(groups[0].key);
    EXPECT_EQ(groups[1].title, QStringLiteral("Other (scene not found)"));
}

/// A panel on its own, its edits written back into it as the window would.
class CommentsPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QObject::connect(&panel, &CommentsPanel::commentsEdited, &panel,
                         [this](const ReviewComments &comments, const QString &action) {
                             edits << action;
                             panel.setComments(comments);
                         });
        panel.setScenes(threeScenes);
    }
    [[nodiscard]] QStringList headerTexts() const
    {
        QStringList texts;
        for (const CommentGroup &group : panel.groups()) {
            QWidget *header = panel.groupHeader(group.id);
            if (auto *button = qobject_cast<QToolButton *>(header))
                texts << QStringLiteral("button:") + button->text();
            else if (auto *label = qobject_cast<QLabel *>(header))
                texts << QStringLiteral("label:") + label->text();
        }
        return texts;
    }

    CommentsPanel panel;
    QStringList edits;
};

TEST_F(CommentsPanelTest, EmptyListShowsTheEmptyStateAndAddingMakesAGeneralNote)
{
    EXPECT_TRUE(panel.showsEmptyState());
    EXPECT_TRUE(panel.countLabel()->isHidden());
    EXPECT_EQ(panel.addButton()->toolTip(), QStringLiteral("Add a note by hand"));

    panel.setComments({{note(key("EXT. YARD - NIGHT"), "Too dark.")}});
    EXPECT_FALSE(panel.showsEmptyState());
    EXPECT_EQ(panel.countLabel()->text(), QStringLiteral("1"));

    QTest::mouseClick(panel.addButton(), Qt::LeftButton);
    ASSERT_EQ(panel.comments().items.size(), 2);
    const ReviewComment &added = panel.comments().items[1];
    EXPECT_EQ(added.source, ReviewComment::Source::manual);
    EXPECT_FALSE(added.sceneKey);
    EXPECT_FALSE(added.prompt);
    EXPECT_TRUE(added.body.isEmpty());
    EXPECT_FALSE(added.resolved);
    EXPECT_TRUE(added.createdAt.isValid());
    EXPECT_EQ(edits, QStringList{QStringLiteral("Add Note")});
    EXPECT_EQ(panel.countLabel()->text(), QStringLiteral("2"));
    EXPECT_EQ(headerTexts(), (QStringList{QStringLiteral("button:Sc. 2 — YARD  →"),
                                          QStringLiteral("label:Overall & general")}));
    CommentRow *row = panel.row(1);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->bodyField()->isVisibleTo(row));
    EXPECT_EQ(row->bodyField()->placeholderText(), QStringLiteral("Note…"));
    EXPECT_EQ(row->reviewerField()->placeholderText(), QStringLiteral("Who"));
    EXPECT_EQ(row->sceneButton()->text(), QStringLiteral("General"));
}

TEST_F(CommentsPanelTest, ImportedNotesShowOnlyWhatTheyHave)
{
    ReviewComment full = note(std::nullopt, "Loved the ending.");
    full.prompt = QStringLiteral("What worked?");
    full.reviewer = QStringLiteral("Rae");
    ReviewComment bare = note(std::nullopt, "Shorter.");
    bare.prompt = QString();
    panel.setComments({{full, bare}});

    CommentRow *first = panel.row(0);
    CommentRow *second = panel.row(1);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->promptLabel()->isVisibleTo(first));
    EXPECT_EQ(first->promptLabel()->text(), QStringLiteral("What worked?"));
    EXPECT_EQ(first->bodyLabel()->text(), QStringLiteral("Loved the ending."));
    EXPECT_EQ(first->reviewerLabel()->text(), QStringLiteral("— Rae"));
    EXPECT_FALSE(first->bodyField()->isVisibleTo(first));
    EXPECT_FALSE(first->deleteButton()->isVisibleTo(first));
    EXPECT_FALSE(second->promptLabel()->isVisibleTo(second));
    EXPECT_FALSE(second->reviewerLabel()->isVisibleTo(second));
}

TEST_F(CommentsPanelTest, ResolvingDimsTheNoteAndKeepsItInItsGroupAndTheCount)
{
    panel.setComments({{note(key("INT. HOUSE - DAY"), "Cut the cat.")}});
    CommentRow *row = panel.row(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->resolveButton()->toolTip(), QStringLiteral("Mark resolved"));
    EXPECT_DOUBLE_EQ(row->opacity(), 1.0);

    QTest::mouseClick(row->resolveButton(), Qt::LeftButton);
    EXPECT_TRUE(panel.comments().items[0].resolved);
    EXPECT_EQ(panel.row(0), row);
    EXPECT_EQ(row->resolveButton()->toolTip(), QStringLiteral("Mark unresolved"));
    EXPECT_DOUBLE_EQ(row->opacity(), 0.55);
    EXPECT_EQ(panel.groups().size(), 1);
    EXPECT_EQ(panel.countLabel()->text(), QStringLiteral("1"));

    QTest::mouseClick(row->resolveButton(), Qt::LeftButton);
    EXPECT_FALSE(panel.comments().items[0].resolved);
    EXPECT_EQ(edits, (QStringList{QStringLiteral("Mark Resolved"), QStringLiteral("Mark Unresolved")}));
}

TEST_F(CommentsPanelTest, ChoosingASceneMovesAnOrphanedHandNote)
{
    panel.setComments({{note(key("INT. DELETED"), "Was good.", ReviewComment::Source::manual)}});
    EXPECT_EQ(panel.groups().constLast().id, QStringLiteral("orphans"));
    CommentRow *row = panel.row(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->sceneButton()->text(), QStringLiteral("General"));

    const QList<QAction *> items = row->sceneButton()->menu()->actions();
    ASSERT_EQ(items.size(), 2 + threeScenes.size());   // General, a divider, the scenes
    EXPECT_EQ(items[0]->text(), QStringLiteral("General"));
    EXPECT_TRUE(items[1]->isSeparator());
    items[4]->trigger();
    EXPECT_EQ(panel.comments().items[0].sceneKey, key("INT. HOUSE - DAY", 1));
    EXPECT_EQ(headerTexts(), QStringList{QStringLiteral("button:Sc. 3 — HOUSE  →")});
    EXPECT_EQ(row->sceneButton()->text(), QStringLiteral("Sc. 3 — HOUSE"));
    EXPECT_EQ(panel.row(0), row);

    row->sceneButton()->menu()->actions()[0]->trigger();
    EXPECT_FALSE(panel.comments().items[0].sceneKey);
    EXPECT_EQ(panel.groups().constFirst().id, QStringLiteral("general"));
}

// The quieter texts follow a change of theme: set once from a light palette, they stayed dark
// on the dark panel.
TEST(CommentsPanelTheme, QuietTextsFollowThePalette)
{
    QWidget host;
    auto *panel = new CommentsPanel(&host);
    ReviewComment note;
    note.prompt = QStringLiteral("What worked?");
    note.body = QStringLiteral("The ending.");
    note.reviewer = QStringLiteral("Rae");
    note.source = ReviewComment::Source::imported;
    panel->setComments({{note}});
    for (const QColor &text : {QColor(Qt::white), QColor(Qt::black)}) {
        QPalette palette = host.palette();
        palette.setColor(QPalette::WindowText, text);
        palette.setColor(QPalette::Window, text == Qt::white ? QColor(Qt::black) : QColor(Qt::white));
        host.setPalette(palette);
        SCOPED_TRACE(text.name().toStdString());
        const CommentRow *row = panel->row(0);
        for (const QWidget *quiet : {static_cast<const QWidget *>(panel->countLabel()),
                                     static_cast<const QWidget *>(panel->groupHeader(QStringLiteral("general"))),
                                     static_cast<const QWidget *>(row->promptLabel()),
                                     static_cast<const QWidget *>(row->reviewerLabel())}) {
            const QColor drawn = quiet->palette().color(QPalette::WindowText);
            EXPECT_EQ(drawn.rgb(), text.rgb()) << quiet->objectName().toStdString();
            EXPECT_LT(drawn.alphaF(), 1.0);
        }
    }
}

// A scene label as long as labels get used to push a hand note's controls out of the panel.
TEST_F(CommentsPanelTest, AHandNoteWithALongSceneLabelFitsTheNarrowestPanel)
{
    const ReviewScene longScene{key("INT. THE LONGEST PLACE NAME OF THEM ALL - DAY"),
                                QStringLiteral("Sc. 123 — THE LONGEST PLACE NAME O…")};
    panel.setScenes({longScene});
    panel.setComments({{note(longScene.key, "Long.", ReviewComment::Source::manual)}});
    panel.resize(panel.minimumWidth(), 400);
    panel.show();
    QCoreApplication::processEvents();
    CommentRow *row = panel.row(0);
    ASSERT_NE(row, nullptr);
    QWidget *header = panel.groupHeader(panel.groups()[0].id);
    ASSERT_NE(header, nullptr);
    for (QWidget *part : {header, static_cast<QWidget *>(row->deleteButton()),
                          static_cast<QWidget *>(row->sceneButton()), static_cast<QWidget *>(row->bodyField())}) {
        SCOPED_TRACE(part->objectName().toStdString());
        const QRect box(part->mapTo(&panel, QPoint(0, 0)), part->size());
        EXPECT_LE(box.right(), panel.width());
    }
    EXPECT_EQ(row->sceneButton()->toolTip(), longScene.label);
}

TEST_F(CommentsPanelTest, DeleteRemovesEveryNoteWithThatIdentifier)
{
    ReviewComment twice = note(std::nullopt, "dup", ReviewComment::Source::manual);
    ReviewComment other = note(std::nullopt, "keep", ReviewComment::Source::manual);
    panel.setComments({{twice, other, twice}});
    ASSERT_NE(panel.row(2), nullptr);
    EXPECT_NE(panel.row(0), panel.row(2));

    panel.deleteNote(7);
    EXPECT_TRUE(edits.isEmpty());
    QTest::mouseClick(panel.row(2)->deleteButton(), Qt::LeftButton);
    ASSERT_EQ(panel.comments().items.size(), 1);
    EXPECT_EQ(panel.comments().items[0].body, QStringLiteral("keep"));
    EXPECT_EQ(edits, QStringList{QStringLiteral("Delete Note")});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(panel.row(0)->bodyField()->toPlainText(), QStringLiteral("keep"));
}

TEST_F(CommentsPanelTest, HeadersAndNotesJumpToTheirSceneOnly)
{
    panel.setComments({{note(key("EXT. YARD - NIGHT"), "Yard."), note(key("INT. GONE"), "Gone.")}});
    QSignalSpy jumps(&panel, &CommentsPanel::jumpRequested);
    auto *header = qobject_cast<QToolButton *>(panel.groupHeader(QStringLiteral("scene-Sc. 2 — YARD")));
    ASSERT_NE(header, nullptr);
    QTest::mouseClick(header, Qt::LeftButton);
    QTest::mouseClick(panel.row(0)->bodyLabel(), Qt::LeftButton);
    QTest::mouseClick(panel.row(1)->bodyLabel(), Qt::LeftButton);   // its scene is gone
    ASSERT_EQ(jumps.size(), 2);
    EXPECT_EQ(jumps[0][0].value<SceneKey>(), key("EXT. YARD - NIGHT"));
    EXPECT_EQ(jumps[1][0].value<SceneKey>(), key("EXT. YARD - NIGHT"));
    EXPECT_FALSE(qobject_cast<QToolButton *>(panel.groupHeader(QStringLiteral("orphans"))));
}

using CommentsWindowTest = testing::SampleWindowTest;

CommentsPanel *panelOf(const DocumentWindow &window)
{
    return qobject_cast<CommentsPanel *>(window.sidePanel(SidePanel::comments));
}

// Review notes read back from a filled review copy appear under their scenes; the panel is
// switched on by the import and off by its close button.
TEST_F(CommentsWindowTest, ImportedReviewNotesAppearUnderTheirScenes)
{
    CommentsPanel *panel = panelOf(*window);
    ASSERT_NE(panel, nullptr);
    QToolButton *toggle = WindowToolbar::of(*window)->panelToggle(SidePanel::comments);
    EXPECT_TRUE(toggle->isEnabled());
    EXPECT_FALSE(panel->isVisible());

    const QString copy = path(QStringLiteral("copy.pdf"));
    prompts.exportLocations.push_back(copy);
    window->handleCommand(QString::fromLatin1(Commands::exportReviewPDF));
    const QList<ReviewScene> scenes = CommentsActions::reviewScenes(window->derived());
    ASSERT_GE(scenes.size(), 2);
    const QString filled = path(QStringLiteral("filled.pdf"));
    ASSERT_TRUE(testing::fillIn(copy, filled,
                                {{ReviewField::reviewerName(), QStringLiteral("Rae")},
                                 {testing::noteField(copy, scenes[1].key), QStringLiteral("Slower here.")},
                                 {ReviewField::overallName(ReviewField::overallPrompts()[0].slug),
                                  QStringLiteral("A fine draft.")}}));
    prompts.filesToRead.push_back(filled);
    importReviewNotes();
    ASSERT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();

    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(toggle->isChecked());
    ASSERT_EQ(panel->groups().size(), 2);
    EXPECT_EQ(panel->groups()[0].title, scenes[1].label);
    EXPECT_EQ(panel->groups()[1].id, QStringLiteral("general"));
    const CommentRow *sceneNote = panel->row(panel->groups()[0].indices[0]);
    ASSERT_NE(sceneNote, nullptr);
    EXPECT_EQ(sceneNote->bodyLabel()->text(), QStringLiteral("Slower here."));
    EXPECT_EQ(sceneNote->reviewerLabel()->text(), QStringLiteral("— Rae"));
    const CommentRow *overall = panel->row(panel->groups()[1].indices[0]);
    EXPECT_EQ(overall->promptLabel()->text(), ReviewField::overallPrompts()[0].prompt);

    // The header takes the editor to the scene.
    window->setActiveTab(AppTab::cast);
    QTest::mouseClick(qobject_cast<QToolButton *>(panel->groupHeader(panel->groups()[0].id)), Qt::LeftButton);
    EXPECT_EQ(window->activeTab(), AppTab::write);
    EXPECT_EQ(window->editorViewModel()->activeSceneIndex(), 1);
    // Asked again after the editor may have scrolled away, the jump scrolls back to the heading.
    QSignalSpy scrolls(window->editorViewModel(), &EditorViewModel::pendingNavigatorScrollChanged);
    QTest::mouseClick(qobject_cast<QToolButton *>(panel->groupHeader(panel->groups()[0].id)), Qt::LeftButton);
    ASSERT_FALSE(scrolls.isEmpty());
    const auto request = scrolls[0][0].value<std::optional<TextRange>>();
    ASSERT_TRUE(request);
    const QString &text = document->value().text;
    EXPECT_TRUE(QStringView(text).mid(request->location).startsWith(window->derived().scenes[1].heading))
        << text.mid(request->location, 40).toStdString();

    // Undoing the import empties the panel again.
    document->undoStack()->undo();
    EXPECT_TRUE(panel->showsEmptyState());

    QTest::mouseClick(panel->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(window->showComments());
    EXPECT_FALSE(panel->isVisible());
}

// Typing a hand-written note reaches the document once the typing pauses, as one step that
// undo takes back, and the field being typed in survives the document's answer.
TEST_F(CommentsWindowTest, EachEditOfAHandNoteIsOneUndoableChange)
{
    window->setShowComments(true);
    CommentsPanel *panel = panelOf(*window);
    ASSERT_NE(panel, nullptr);
    QUndoStack *undo = document->undoStack();
    const int start = undo->count();

    QTest::mouseClick(panel->addButton(), Qt::LeftButton);
    ASSERT_EQ(document->value().comments.items.size(), 1);
    EXPECT_EQ(undo->count(), start + 1);
    EXPECT_EQ(undo->undoText(), QStringLiteral("Add Note"));

    CommentRow *row = panel->row(0);
    ASSERT_NE(row, nullptr);
    QPlainTextEdit *body = row->bodyField();
    body->setFocus();
    QTest::keyClicks(body, QStringLiteral("Trim the opening"));
    EXPECT_TRUE(document->value().comments.items[0].body.isEmpty());   // still typing
    WAIT_FOR_EQ(document->value().comments.items[0].body, QStringLiteral("Trim the opening"), 5000);
    EXPECT_EQ(undo->count(), start + 2);
    EXPECT_EQ(panel->row(0), row);
    QTest::keyClicks(row->reviewerField(), QStringLiteral("Sam"));
    row->flushEdits();
    EXPECT_EQ(document->value().comments.items[0].reviewer, QStringLiteral("Sam"));
    EXPECT_EQ(undo->count(), start + 3);

    QTest::mouseClick(row->resolveButton(), Qt::LeftButton);
    EXPECT_TRUE(document->value().comments.items[0].resolved);
    EXPECT_EQ(undo->count(), start + 4);

    const QList<ReviewScene> scenes = CommentsActions::reviewScenes(window->derived());
    row->sceneButton()->menu()->actions()[3]->trigger();
    EXPECT_EQ(document->value().comments.items[0].sceneKey, scenes[1].key);

    QTest::mouseClick(row->deleteButton(), Qt::LeftButton);
    EXPECT_TRUE(document->value().comments.items.isEmpty());
    EXPECT_TRUE(panel->showsEmptyState());

    // Back through the delete, the scene, the resolve and the reviewer.
    for (int step = 0; step < 4; ++step)
        undo->undo();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(panel->comments().items.size(), 1);
    const ReviewComment &restored = document->value().comments.items[0];
    EXPECT_EQ(restored.body, QStringLiteral("Trim the opening"));
    EXPECT_TRUE(restored.reviewer.isEmpty());
    EXPECT_FALSE(restored.resolved);
    EXPECT_EQ(panel->row(0)->bodyField()->toPlainText(), QStringLiteral("Trim the opening"));
    EXPECT_TRUE(panel->row(0)->reviewerField()->text().isEmpty());
    document->undoStack()->setClean();
}

} // namespace
} // namespace tolvex
