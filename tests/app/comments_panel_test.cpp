// The review comments panel: notes grouped under their scenes, hand-written notes edited in
// place, and each edit one undoable change of the document; imported notes and jumps in a window.
#include "app/comments/comment_delegate.h"
#include "app/comments/comment_groups.h"
#include "app/comments/comment_list_model.h"
#include "app/comments/comment_row.h"
#include "app/comments/comments_actions.h"
#include "app/comments/comments_panel.h"
#include "app/kit/menu_commands.h"
#include "app/window/toolbar_items.h"
#include "app/workspace/editor_view_model.h"
#include "document/file_limits.h"
#include "output/review_pdf_field_scheme.h"

#include "export_test_support.h"
#include "four_kitchens.h"
#include "../output/review_pdf_fixture.h"
#include "wait_for.h"

#include <QLabel>
#include <QLocale>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include <functional>
#include <set>

namespace tolvex {
namespace {

// The occurrence counts from zero: key("INT. HOUSE - DAY", 1) names the second scene under that
// heading. The middle member stays unset throughout these tests, so heading and occurrence alone
// tell the keys made here apart.
SceneKey key(const char *heading, qint64 occurrence = 0)
{
    return SceneKey{QString::fromUtf8(heading), std::nullopt, occurrence};
}

// The creation time is fixed, so notes made here never differ by the clock. The id is left as
// ReviewComment makes it, and a copy of a note carries the same id; tests that must recognise a
// note later give it an id of their own.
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

// The first and third scenes share a heading and differ by occurrence, so a grouping that compared
// headings alone would merge them. The labels matter too: a scene group's id is "scene-" followed
// by its label.
const QList<ReviewScene> threeScenes = {{key("INT. HOUSE - DAY"), QStringLiteral("Sc. 1 — HOUSE")},
                                        {key("EXT. YARD - NIGHT"), QStringLiteral("Sc. 2 — YARD")},
                                        {key("INT. HOUSE - DAY", 1), QStringLiteral("Sc. 3 — HOUSE")}};

// One row of the grouping table. The numbers in `expected` are positions in `notes`, not in
// `scenes`, and within a group they keep the order of the list.
struct GroupingCase
{
    const char *name;
    QList<std::optional<SceneKey>> notes;   ///< each note's scene, in list order
    QList<ReviewScene> scenes;
    QList<QPair<QString, QList<int>>> expected;   ///< group id and positions
};

// Each case turns its scene keys into notes, groups them and compares ids and positions. The order
// wanted is scenes as the script has them, then notes about no scene, then notes whose key matches
// no scene given.
TEST(CommentGrouping, ScenesInScriptOrderThenGeneralThenOrphans)
{
    // In the second case positions 0 and 2 name the later HOUSE scene and position 1 the earlier,
    // so the result is Sc. 1 with {1}, then Sc. 3 with {0, 2}; YARD has no note and gets no group.
    // In the case of the shared label the second id takes the suffix " #2", since an id must find
    // one group.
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
        // Reduced to ids and positions, the groups compare with the table in one step; titles and
        // keys are checked once, below.
        QList<QPair<QString, QList<int>>> actual;
        for (const CommentGroup &group : CommentGrouping::groups(items, c.scenes))
            actual.append({group.id, group.indices});
        EXPECT_EQ(actual, c.expected);
    }
    // One note without a scene and one with an unknown key give exactly the two groups that no
    // scene names, whose titles are fixed texts. The general group must carry no key, as there is
    // no scene to jump to.
    const auto groups = CommentGrouping::groups({note(std::nullopt, "g"), note(key("Z"), "o")}, threeScenes);
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].title, QStringLiteral("Overall & general"));
    EXPECT_FALSE(groups[0].key);
    EXPECT_EQ(groups[1].title, QStringLiteral("Other (scene not found)"));
}

/// A panel on its own, shown, its edits written back into it as the window would.
class CommentsPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The panel and this handler share a thread, so the handler runs inside the click or call
        // that made the edit. That is why tests can read `panel.comments()` and `edits` on the
        // next line without running the event loop.
        QObject::connect(&panel, &CommentsPanel::commentsEdited, &panel,
                         [this](const ReviewComments &comments, const QString &action) {
                             edits << action;
                             panel.setComments(comments);
                         });
        // Here the scenes come before any notes. The opposite order, which takes another path
        // through the grouping, is covered by CommentsPanelFirstOpening.
        panel.setScenes(threeScenes);
        panel.resize(320, 600);
        // The panel must be shown at a real size: row rectangles, clicks and keyboard focus all
        // depend on the list being laid out.
        panel.show();
    }
    /// Each heading as the list shows it: "jump:" for one that takes the editor to its scene.
    [[nodiscard]] QStringList headerTexts() const
    {
        // Headings are read through the model by group id, in the order of `groups()`, so the
        // result checks both the order and the text drawn. A heading that jumps ends in an arrow,
        // which is part of its text, as in "jump:Sc. 2 — YARD  →".
        QStringList texts;
        for (const CommentGroup &group : panel.groups()) {
            const QModelIndex heading = panel.groupIndex(group.id);
            texts << (heading.data(CommentListModel::jumpsRole).toBool() ? QStringLiteral("jump:") : QStringLiteral("label:"))
                         + heading.data().toString();
        }
        return texts;
    }
    /// Clicks the list's row of `index`, away from a note's mark.
    void clickRow(const QModelIndex &index, int x = -1)
    {
        // Row rectangles are in the viewport's coordinates, so the click goes to the viewport and
        // not to the list itself. A negative `x` means the middle of the row; otherwise it counts
        // from the row's left edge.
        QAbstractItemView *list = panel.list();
        const QRect rect = list->visualRect(index);
        // An index that is not in the list has no valid rectangle. The assertion leaves this
        // helper alone, and the calling test runs on with a failure recorded.
        ASSERT_TRUE(rect.isValid());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          QPoint(x < 0 ? rect.center().x() : rect.left() + x, rect.center().y()));
    }
    void clickMark(int position)
    {
        // `position` is the note's place in the comments, not its row in the list, where headings
        // stand in between. The delegate works out the mark's rectangle from the row and the font,
        // so the click follows the mark if its size or place changes.
        QAbstractItemView *list = panel.list();
        const QRect rect = list->visualRect(panel.noteIndex(position));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          CommentDelegate::markRect(rect, list->font()).center());
    }

    CommentsPanel panel;
    // The action names of the edits made so far, oldest first; an empty list proves that a gesture
    // changed nothing.
    QStringList edits;
};

// Goes from no notes to one imported note to a second made with the add button, which is appended
// and so stands at position 1.
TEST_F(CommentsPanelTest, EmptyListShowsTheEmptyStateAndAddingMakesAGeneralNote)
{
    // Nothing has been given to the panel yet: the empty state must hold from the start, with the
    // count hidden instead of showing a zero.
    EXPECT_TRUE(panel.showsEmptyState());
    EXPECT_TRUE(panel.countLabel()->isHidden());
    EXPECT_EQ(panel.addButton()->toolTip(), QStringLiteral("Add a note by hand"));

    panel.setComments({{note(key("EXT. YARD - NIGHT"), "Too dark.")}});
    EXPECT_FALSE(panel.showsEmptyState());
    EXPECT_EQ(panel.countLabel()->text(), QStringLiteral("1"));

    QTest::mouseClick(panel.addButton(), Qt::LeftButton);
    ASSERT_EQ(panel.comments().items.size(), 2);
    // A note made by hand starts with no scene, no question and no text, but with a valid creation
    // time.
    const ReviewComment &added = panel.comments().items[1];
    EXPECT_EQ(added.source, ReviewComment::Source::manual);
    EXPECT_FALSE(added.sceneKey);
    EXPECT_FALSE(added.prompt);
    EXPECT_TRUE(added.body.isEmpty());
    EXPECT_FALSE(added.resolved);
    EXPECT_TRUE(added.createdAt.isValid());
    EXPECT_EQ(edits, QStringList{QStringLiteral("Add Note")});
    EXPECT_EQ(panel.countLabel()->text(), QStringLiteral("2"));
    EXPECT_EQ(headerTexts(), (QStringList{QStringLiteral("jump:Sc. 2 — YARD  →"),
                                          QStringLiteral("label:Overall & general")}));
    // The new note's fields are open, laid over its row, ready for typing.
    CommentRow *row = panel.row(1);
    ASSERT_NE(row, nullptr);
    // The note at position 0 is imported, so it has no fields to open.
    EXPECT_EQ(panel.row(0), nullptr);
    EXPECT_TRUE(row->bodyField()->isVisibleTo(row));
    EXPECT_EQ(panel.focusWidget(), row->bodyField());
    // The fields are a widget laid over the list, not part of it, so their rectangle has to match
    // the row's exactly or the row drawn beneath would show at the edges.
    EXPECT_EQ(row->geometry(), panel.list()->visualRect(panel.noteIndex(1)));
    EXPECT_EQ(row->bodyField()->placeholderText(), QStringLiteral("Note…"));
    EXPECT_EQ(row->reviewerField()->placeholderText(), QStringLiteral("Who"));
    EXPECT_EQ(row->sceneButton()->text(), QStringLiteral("General"));
}

// Regression: the count of a long list of notes read "1234", where the other counts group their
// digits as the writer's locale does.
TEST_F(CommentsPanelTest, TheCountGroupsItsDigitsAsTheLocaleDoes)
{
    // A QLocale made without arguments takes the current default. It is kept to put back at the
    // end, because the default is shared by the whole process and later tests format numbers with
    // it.
    const QLocale previous;
    ReviewComments many;
    for (int index = 0; index < 1234; ++index) {
        ReviewComment comment = note(std::nullopt, "Tighten.");
        // Separate ids make these 1234 different notes, not copies of one.
        comment.id = QUuid::createUuid();
        many.items << comment;
    }
    const struct
    {
        QLocale locale;
        const char *count;
    } cases[] = {{QLocale(QLocale::English, QLocale::UnitedStates), "1,234"},
                 {QLocale(QLocale::German, QLocale::Germany), "1.234"}};
    for (const auto &c : cases) {
        QLocale::setDefault(c.locale);
        // Emptied first, so that the same 1234 notes arrive as a change and the count is written
        // again under the locale just set.
        panel.setComments({});
        panel.setComments(many);
        EXPECT_EQ(panel.countLabel()->text(), QString::fromLatin1(c.count));
    }
    // The checks above are expectations, not assertions, so this line is reached even when one of
    // them fails.
    QLocale::setDefault(previous);
}

TEST_F(CommentsPanelTest, ImportedNotesShowOnlyWhatTheyHaveAndAreNotEdited)
{
    ReviewComment full = note(std::nullopt, "Loved the ending.");
    full.prompt = QStringLiteral("What worked?");
    full.reviewer = QStringLiteral("Rae");
    ReviewComment bare = note(std::nullopt, "Shorter.");
    // This sets the question to an empty string, which is not the same as leaving it unset. The
    // panel must leave out the line in this case too.
    bare.prompt = QString();
    panel.setComments({{full, bare}});

    const QModelIndex first = panel.noteIndex(0);
    const QModelIndex second = panel.noteIndex(1);
    EXPECT_EQ(first.data(CommentListModel::promptRole).toString(), QStringLiteral("What worked?"));
    EXPECT_EQ(first.data().toString(), QStringLiteral("Loved the ending."));
    EXPECT_EQ(first.data(CommentListModel::reviewerRole).toString(), QStringLiteral("Rae"));
    // Without a question or a reviewer, their lines are left out: the body alone.
    QAbstractItemView *list = panel.list();
    // Heights are compared in lines of the list's own font, so the bounds hold whatever font the
    // machine has. The full note must be more than one line taller than the bare one, and the bare
    // one must stay under three lines with its padding.
    const int lineHeight = QFontMetrics(list->font()).lineSpacing();
    EXPECT_GT(list->visualRect(first).height(), list->visualRect(second).height() + lineHeight);
    EXPECT_LT(list->visualRect(second).height(), 3 * lineHeight);

    // The click makes the row current and does no more: no fields open and no edit is sent.
    clickRow(first);
    EXPECT_EQ(list->currentIndex(), first);
    EXPECT_EQ(panel.row(0), nullptr) << "a note read back from a review copy has no fields";
    EXPECT_TRUE(edits.isEmpty());
}

// Every note of a long list, and a note of any length, costs the panel only the rows on screen:
// a widget for each note made a document of a hundred thousand notes hold the window for a
// minute and more than a gigabyte, and so did one note of megabytes.
TEST_F(CommentsPanelTest, OnlyTheRowsOnScreenAreBuiltAndLongNotesAreCutInTheirRow)
{
    // The number of widgets before any note is there. The limit below is this number plus 40, far
    // under one widget for each of the 3000 notes.
    const QList<QWidget *> before = panel.findChildren<QWidget *>();
    for (const auto source : {ReviewComment::Source::imported, ReviewComment::Source::manual}) {
        SCOPED_TRACE(source == ReviewComment::Source::manual ? "hand-written" : "imported");
        ReviewComments many;
        for (int n = 0; n < 3000; ++n)
            many.items << note(n % 2 ? std::optional(key("EXT. YARD - NIGHT")) : std::nullopt, "A note.", source);
        panel.setComments(many);
        // Position 2999 is odd, so it belongs to YARD and is the last note of the first group,
        // well below the rows first on screen. Choosing it makes the list scroll, and may open
        // fields, before the widgets are counted.
        panel.chooseNote(2999);
        QCoreApplication::processEvents();
        EXPECT_LT(panel.findChildren<QWidget *>().size(), before.size() + 40);
        // The same choice opens fields for a hand-written note and none for an imported one.
        EXPECT_EQ(panel.row(2999) != nullptr, source == ReviewComment::Source::manual);
    }

    QAbstractItemView *list = panel.list();
    const int lineHeight = QFontMetrics(list->font()).lineSpacing();
    // Five characters at a time up to four million: 800,000 words in a single paragraph without a
    // line break.
    QString huge;
    while (huge.size() < 4'000'000)
        huge += QStringLiteral("word ");
    for (const auto source : {ReviewComment::Source::imported, ReviewComment::Source::manual}) {
        SCOPED_TRACE(source == ReviewComment::Source::manual ? "hand-written" : "imported");
        ReviewComment longNote = note(std::nullopt, "", source);
        longNote.body = huge;
        panel.setComments({{longNote}});
        // Three lines are allowed beyond the body's own limit, for padding and whatever else the
        // row draws.
        EXPECT_LE(list->visualRect(panel.noteIndex(0)).height(), (CommentDelegate::bodyLines + 3) * lineHeight);
        panel.chooseNote(0);
        QCoreApplication::processEvents();
        // Taken for the hand-written note; the imported one has no fields, and its check is the
        // size of the body at the end.
        if (CommentRow *row = panel.row(0)) {
            // Shown cut short, never edited: a field holding it would lay out megabytes.
            EXPECT_FALSE(row->bodyField()->isVisibleTo(row));
            EXPECT_LT(row->bodyLabel()->text().size(), 10000);
            EXPECT_LE(row->height(), 40 * lineHeight);
            // Flushing with nothing typed must not write the shortened text back over the note.
            // The size compared below would show it.
            row->flushEdits();
        }
        EXPECT_EQ(panel.comments().items[0].body.size(), huge.size()) << "nothing of the note is lost";
    }
}

/// The panel's delegate, noting each row it is asked to measure.
class MeasuringDelegate : public CommentDelegate
{
public:
    using CommentDelegate::CommentDelegate;
    // Passes the question on to the real delegate, so the list is laid out just as it would be
    // without the counting.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        measured.insert(index.row());
        return CommentDelegate::sizeHint(option, index);
    }
    // A set, so a row measured several times counts once. It is mutable because `sizeHint` is
    // const.
    mutable std::set<int> measured;
};

// Adding a note (it is scrolled into view at the end) or pressing End over a hundred thousand
// notes measured every row between the top of the list and the note: the window was held for
// seconds. Only the rows that come into view are measured, and the note is in view.
TEST_F(CommentsPanelTest, GoingToANoteFarDownMeasuresOnlyTheRowsThatComeIntoView)
{
    // With alternating scenes the list holds two groups of 50,000 notes, those about YARD first
    // and the general ones after them. The same panel goes through every case, so each one starts
    // from where the last left the view.
    ReviewComments many;
    for (int n = 0; n < 100000; ++n)
        many.items << note(n % 2 ? std::optional(key("EXT. YARD - NIGHT")) : std::nullopt, "A note.");
    panel.setComments(many);
    QCoreApplication::processEvents();
    QAbstractItemView *list = panel.list();
    list->setFocus();
    // A view does not take ownership of its delegate, so the panel is made its parent.
    auto *delegate = new MeasuringDelegate(&panel);
    list->setItemDelegate(delegate);
    // Changing the delegate makes the list measure rows again. That is let through here, before
    // the first case clears the record.
    QCoreApplication::processEvents();
    // The whole row has to be inside the viewport; a row cut off at an edge does not count as in
    // view.
    const auto inView = [list](const QModelIndex &index) {
        const QRect rect = list->visualRect(index);
        return rect.isValid() && list->viewport()->rect().contains(rect);
    };

    // Each `go` makes the move and returns the row that should then be in view. The added note is
    // about no scene, so it ends up last in the list as well as last in the comments. Position
    // 50000 is even, so that note is in the general group, below all the YARD notes.
    const struct
    {
        const char *name;
        std::function<QModelIndex()> go;
    } cases[] = {
        {"End", [list] { QTest::keyClick(list, Qt::Key_End); return list->currentIndex(); }},
        {"Home", [list] { QTest::keyClick(list, Qt::Key_Home); return list->currentIndex(); }},
        {"a note added with +",
         [this] {
             panel.findChild<QToolButton *>(QStringLiteral("add"))->click();
             return panel.noteIndex(int(panel.comments().items.size()) - 1);
         }},
        {"a note chosen in the middle", [this] { panel.chooseNote(50000); return panel.noteIndex(50000); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        delegate->measured.clear();
        const QModelIndex shown = c.go();
        // Scrolling and layout may be finished by posted events, so these run before the measured
        // rows are counted.
        QCoreApplication::processEvents();
        ASSERT_TRUE(shown.isValid());
        EXPECT_TRUE(inView(shown));
        // A viewport of at most 600 pixels shows far fewer than 200 rows, while walking from one
        // end of the list to the other would measure about 100,000.
        EXPECT_LT(delegate->measured.size(), 200u);
    }
    // The last case chose this note, and it has to be the current row as well as a visible one.
    EXPECT_EQ(list->currentIndex(), panel.noteIndex(50000));
}

// The Comments panel's first opening over a hundred thousand notes held the window about 14 s:
// the notes come before the scenes, and where the scenes left every group as it was (notes
// about no scene, or about scenes the script no longer has) the whole list was told it changed,
// and every row was measured. Only the rows in view are.
TEST(CommentsPanelFirstOpening, ScenesArrivingAfterManyNotesMeasureOnlyTheRowsInView)
{
    // In each case the notes fall into one group, general or orphans, and stay in it when the
    // scenes come: "INT. GONE - DAY" is in no list of scenes, neither the empty one nor
    // `threeScenes`.
    const struct
    {
        const char *name;
        std::optional<SceneKey> scene;
        ReviewComment::Source source;
    } cases[] = {
        {"imported notes about no scene", std::nullopt, ReviewComment::Source::imported},
        {"hand-written notes about no scene", std::nullopt, ReviewComment::Source::manual},
        {"notes about a scene the script lacks", key("INT. GONE - DAY"), ReviewComment::Source::imported},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new panel for each case, since what is tested is the first arrival of the scenes.
        CommentsPanel panel;
        panel.resize(320, 600);
        panel.show();
        auto *delegate = new MeasuringDelegate(&panel);
        panel.list()->setItemDelegate(delegate);
        ReviewComments many;
        many.items.reserve(100000);
        for (int n = 0; n < 100000; ++n)
            many.items << note(c.scene, "A note.", c.source);
        panel.setComments(many);
        QCoreApplication::processEvents();
        // Forgets the rows measured while the notes were set, so that the count below belongs to
        // `setScenes` alone.
        delegate->measured.clear();

        panel.setScenes(threeScenes);
        QCoreApplication::processEvents();
        EXPECT_LT(delegate->measured.size(), 200u);
        // Guards against passing for the wrong reason: a list that laid out nothing would also
        // measure few rows.
        EXPECT_FALSE(panel.list()->visualRect(panel.noteIndex(0)).isEmpty()) << "the first notes are in view";
    }
}

// Calls the wrapping on its own, with a limit of four lines, and checks the number of lines, their
// width and the closing ellipsis.
TEST(CommentDelegateText, LongTextIsCutToItsLinesWithAnEllipsis)
{
    const QFont font;
    const int width = 200;
    // `lines` is how many lines should come back, and `cut` whether the last of them should end in
    // an ellipsis.
    struct Case
    {
        const char *name;
        QString text;
        int lines;
        bool cut;
    };
    // Six short lines come back as four with the last one cut, while three come back whole. The
    // unbroken word has no space to wrap at, so it must be broken inside the word to keep to the
    // width.
    const QList<Case> cases = {
        {"empty", QString(), 0, false},
        {"one short line", QStringLiteral("Slower."), 1, false},
        {"line breaks are kept", QStringLiteral("one\ntwo\nthree"), 3, false},
        {"more lines than shown", QStringLiteral("1\n2\n3\n4\n5\n6"), 4, true},
        {"one long paragraph", QStringLiteral("word ").repeated(2000), 4, true},
        {"one unbroken word", QString(100000, u'x'), 4, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList lines = CommentDelegate::wrappedLines(c.text, font, width, 4);
        EXPECT_EQ(lines.size(), c.lines);
        // The last line is measured with its ellipsis, so room for the ellipsis has to come out of
        // the same 200 pixels.
        for (const QString &line : lines)
            EXPECT_LE(QFontMetrics(font).horizontalAdvance(line), width);
        // Empty text gives no lines at all, and `last()` must not be called on an empty list.
        EXPECT_EQ(!lines.isEmpty() && lines.last().endsWith(QChar(0x2026)), c.cut);
    }
}

TEST_F(CommentsPanelTest, ResolvingDimsTheNoteAndKeepsItInItsGroupAndTheCount)
{
    // Both notes are about one scene, so a resolved note that was moved or dropped would show in
    // the number of groups or in the count.
    panel.setComments({{note(key("INT. HOUSE - DAY"), "Cut the cat."),
                        note(key("INT. HOUSE - DAY"), "Mine.", ReviewComment::Source::manual)}});
    // An imported note by the mark drawn in its row.
    clickMark(0);
    EXPECT_TRUE(panel.comments().items[0].resolved);
    EXPECT_TRUE(panel.noteIndex(0).data(CommentListModel::resolvedRole).toBool());
    EXPECT_EQ(panel.groups().size(), 1);
    EXPECT_EQ(panel.countLabel()->text(), QStringLiteral("2"));
    // The same mark works both ways: a second click takes the resolved state off again.
    clickMark(0);
    EXPECT_FALSE(panel.comments().items[0].resolved);

    // A hand-written one by its fields' button.
    panel.chooseNote(1);
    CommentRow *row = panel.row(1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->resolveButton()->toolTip(), QStringLiteral("Mark resolved"));
    EXPECT_DOUBLE_EQ(row->opacity(), 1.0);
    QTest::mouseClick(row->resolveButton(), Qt::LeftButton);
    EXPECT_TRUE(panel.comments().items[1].resolved);
    // The edit went out to the handler and came back through `setComments`, and the fields are
    // still the same widget. Were they built anew, `row` would be stale for the lines that follow.
    EXPECT_EQ(panel.row(1), row);
    EXPECT_EQ(row->resolveButton()->toolTip(), QStringLiteral("Mark unresolved"));
    EXPECT_DOUBLE_EQ(row->opacity(), 0.55);
    // Two clicks on the drawn mark and one on the button: both ways of resolving send the same
    // named actions.
    EXPECT_EQ(edits, (QStringList{QStringLiteral("Mark Resolved"), QStringLiteral("Mark Unresolved"),
                                  QStringLiteral("Mark Resolved")}));
}

TEST_F(CommentsPanelTest, ChoosingASceneMovesAnOrphanedHandNote)
{
    // "INT. DELETED" is not among the three scenes, so the note keeps its key but is listed with
    // the orphans.
    panel.setComments({{note(key("INT. DELETED"), "Was good.", ReviewComment::Source::manual)}});
    EXPECT_EQ(panel.groups().constLast().id, QStringLiteral("orphans"));
    EXPECT_EQ(panel.row(0), nullptr);
    clickRow(panel.noteIndex(0));
    CommentRow *row = panel.row(0);
    ASSERT_NE(row, nullptr);
    // The button reads "General" although the note still has a key, because there is no label for
    // a scene that is not in the list.
    EXPECT_EQ(row->sceneButton()->text(), QStringLiteral("General"));

    const QList<QAction *> items = row->sceneButton()->menu()->actions();
    ASSERT_EQ(items.size(), 2 + threeScenes.size());   // General, a divider, the scenes
    EXPECT_EQ(items[0]->text(), QStringLiteral("General"));
    EXPECT_TRUE(items[1]->isSeparator());
    // Positions 0 and 1 are General and the divider, so position 4 is the third scene: the HOUSE
    // scene with occurrence 1, not the first one with the same heading.
    items[4]->trigger();
    EXPECT_EQ(panel.comments().items[0].sceneKey, key("INT. HOUSE - DAY", 1));
    EXPECT_EQ(headerTexts(), QStringList{QStringLiteral("jump:Sc. 3 — HOUSE  →")});
    EXPECT_EQ(row->sceneButton()->text(), QStringLiteral("Sc. 3 — HOUSE"));
    EXPECT_EQ(panel.row(0), row) << "the fields being used stay open as their note moves";
    // The note now stands under another heading, so its row has moved. The events let the list lay
    // itself out before the fields are compared with the row.
    QCoreApplication::processEvents();
    EXPECT_EQ(row->geometry(), panel.list()->visualRect(panel.noteIndex(0)));

    // The menu is asked for its actions again instead of using `items`, which was read before the
    // note moved.
    row->sceneButton()->menu()->actions()[0]->trigger();
    EXPECT_FALSE(panel.comments().items[0].sceneKey);
    EXPECT_EQ(panel.groups().constFirst().id, QStringLiteral("general"));
}

/// How far the strongest pixel of `area` in `image` stands from `background`, 0 to 1.
double strongestContrast(const QImage &image, const QRect &area, const QColor &background)
{
    // Both colours are turned into greys from 0 to 255 and the largest distance is kept. White
    // text drawn at half strength on black gives a grey near 128, so about 0.5; full strength
    // gives 1. Taking the strongest pixel leaves out the soft edges of the letters.
    double strongest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            strongest = std::max(strongest, std::abs(qGray(pixel.rgb()) - qGray(background.rgb())) / 255.0);
        }
    }
    return strongest;
}

// The quieter texts follow a change of theme: set once from a light palette, they stayed dark
// on the dark panel.
TEST(CommentsPanelTheme, QuietTextsFollowThePalette)
{
    // The palette is set on the parent and reaches the panel by inheritance, as a change of theme
    // in a window would.
    QWidget host;
    host.resize(320, 400);
    auto *panel = new CommentsPanel(&host);
    panel->resize(320, 400);
    ReviewComment quiet;   // a question and a reviewer, both quiet, and no body
    quiet.prompt = QStringLiteral("What worked?");
    quiet.reviewer = QStringLiteral("Rae");
    quiet.source = ReviewComment::Source::imported;
    // The two rows divide the texts: the first has nothing but quiet ones, the second nothing but
    // a body, so the strongest pixel of a row speaks for one kind of text.
    ReviewComment loud = quiet;
    loud.prompt.reset();
    loud.reviewer.clear();
    loud.body = QStringLiteral("The ending.");
    panel->setComments({{quiet, loud}});
    host.show();
    // White on black first, then black on white. With both directions in one panel, colours kept
    // from an earlier palette would fail in the second round.
    for (const QColor &text : {QColor(Qt::white), QColor(Qt::black)}) {
        const QColor background = text == Qt::white ? QColor(Qt::black) : QColor(Qt::white);
        QPalette palette = host.palette();
        palette.setColor(QPalette::WindowText, text);
        palette.setColor(QPalette::Window, background);
        host.setPalette(palette);
        QCoreApplication::processEvents();
        SCOPED_TRACE(text.name().toStdString());
        // The count is made quieter by transparency, not by another colour: the red, green and
        // blue must equal the text's while the alpha is below 1.
        const QColor drawn = panel->countLabel()->palette().color(QPalette::WindowText);
        EXPECT_EQ(drawn.rgb(), text.rgb());
        EXPECT_LT(drawn.alphaF(), 1.0);

        QAbstractItemView *list = panel->list();
        // The viewport is grabbed, not the list, because the row rectangles are measured from the
        // viewport's corner.
        const QImage image = list->viewport()->grab().toImage();
        const double heading = strongestContrast(image, list->visualRect(panel->groupIndex(QStringLiteral("general"))), background);
        const double quietNote = strongestContrast(image, list->visualRect(panel->noteIndex(0)), background);
        const double body = strongestContrast(image, list->visualRect(panel->noteIndex(1)), background);
        // The lower bound proves that something was drawn at all, and the upper one that it is
        // quieter than the body, which must pass 0.9.
        EXPECT_GT(heading, 0.3) << "the heading is drawn, in the text colour";
        EXPECT_LT(heading, 0.8) << "quieter than the text";
        EXPECT_GT(quietNote, 0.3);
        EXPECT_LT(quietNote, 0.8);
        EXPECT_GT(body, 0.9) << "a note's body at the text's full strength";
    }
}

// A scene label as long as labels get used to push a hand note's controls out of the panel.
TEST_F(CommentsPanelTest, AHandNoteWithALongSceneLabelFitsTheNarrowestPanel)
{
    // The label is already shortened with an ellipsis, yet still wider than the narrowest panel
    // leaves room for beside the other controls.
    const ReviewScene longScene{key("INT. THE LONGEST PLACE NAME OF THEM ALL - DAY"),
                                QStringLiteral("Sc. 123 — THE LONGEST PLACE NAME O…")};
    panel.setScenes({longScene});
    panel.setComments({{note(longScene.key, "Long.", ReviewComment::Source::manual)}});
    // Narrowed and laid out before the note is chosen, so the fields open at the smallest width
    // and are not merely shrunk to it.
    panel.resize(panel.minimumWidth(), 400);
    QCoreApplication::processEvents();
    panel.chooseNote(0);
    QCoreApplication::processEvents();
    CommentRow *row = panel.row(0);
    ASSERT_NE(row, nullptr);
    QAbstractItemView *list = panel.list();
    EXPECT_LE(list->visualRect(panel.groupIndex(panel.groups()[0].id)).right(), list->viewport()->width());
    // The casts give the two kinds of control one pointer type, which the list in braces needs.
    for (QWidget *part : {static_cast<QWidget *>(row->deleteButton()), static_cast<QWidget *>(row->sceneButton()),
                          static_cast<QWidget *>(row->bodyField())}) {
        SCOPED_TRACE(part->objectName().toStdString());
        // The controls sit inside the row, so their corners are mapped into the panel before being
        // compared with its width.
        const QRect box(part->mapTo(&panel, QPoint(0, 0)), part->size());
        EXPECT_LE(box.right(), panel.width());
    }
    // A label too long for the button can still be read in its tooltip.
    EXPECT_EQ(row->sceneButton()->toolTip(), longScene.label);
}

TEST_F(CommentsPanelTest, DeleteRemovesEveryNoteWithThatIdentifier)
{
    // `twice` is put into the list two times and so gives two notes with one id, at positions 0
    // and 2; `other` stands between them.
    ReviewComment twice = note(std::nullopt, "dup", ReviewComment::Source::manual);
    ReviewComment other = note(std::nullopt, "keep", ReviewComment::Source::manual);
    panel.setComments({{twice, other, twice}});
    panel.chooseNote(2);
    ASSERT_NE(panel.row(2), nullptr);
    // Open fields belong to a position, not to an id, or choosing the second copy would open the
    // first one too.
    EXPECT_EQ(panel.row(0), nullptr) << "the first copy is another note";

    // There are three notes, so position 7 does not exist. The call must leave the list alone and
    // send no edit.
    panel.deleteNote(7);
    EXPECT_TRUE(edits.isEmpty());
    // Deleting goes by id: both copies leave at once, three notes become one, and it is still a
    // single edit.
    QTest::mouseClick(panel.row(2)->deleteButton(), Qt::LeftButton);
    ASSERT_EQ(panel.comments().items.size(), 1);
    EXPECT_EQ(panel.comments().items[0].body, QStringLiteral("keep"));
    EXPECT_EQ(edits, QStringList{QStringLiteral("Delete Note")});
    // Widgets released with `deleteLater` go when this event is delivered, so it is sent by hand
    // before looking for leftover fields.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(panel.row(0), nullptr);
    panel.chooseNote(0);
    ASSERT_NE(panel.row(0), nullptr);
    // The note that was at position 1 is now at 0. Its fields must hold its own text, not that of
    // the deleted note which had this position before.
    EXPECT_EQ(panel.row(0)->bodyField()->toPlainText(), QStringLiteral("keep"));
}

TEST_F(CommentsPanelTest, HeadersAndNotesJumpToTheirSceneOnly)
{
    panel.setComments({{note(key("EXT. YARD - NIGHT"), "Yard."), note(key("INT. GONE"), "Gone.")}});
    // A jump carries three values: the scene's key, the note's id (null for a heading) and whether
    // the note is listed without its scene.
    QSignalSpy jumps(&panel, &CommentsPanel::jumpRequested);
    clickRow(panel.groupIndex(QStringLiteral("scene-Sc. 2 — YARD")));
    clickRow(panel.noteIndex(0));
    clickRow(panel.noteIndex(1));   // its scene is gone: the window says so
    clickRow(panel.groupIndex(QStringLiteral("orphans")));
    // Four clicks give three jumps. The orphans heading stands for no single scene, so clicking it
    // asks for nothing.
    ASSERT_EQ(jumps.size(), 3);
    EXPECT_EQ((QList<bool>{jumps[0][2].toBool(), jumps[1][2].toBool(), jumps[2][2].toBool()}),
              (QList<bool>{false, false, true}))
        << "only the note listed under \"Other (scene not found)\" is sent up as listed without its scene";
    EXPECT_EQ(jumps[0][0].value<SceneKey>(), key("EXT. YARD - NIGHT"));
    EXPECT_TRUE(jumps[0][1].value<QUuid>().isNull()) << "a heading names a scene, not a note";
    EXPECT_EQ(jumps[1][0].value<SceneKey>(), key("EXT. YARD - NIGHT"));
    EXPECT_EQ(jumps[1][1].value<QUuid>(), panel.comments().items[0].id);
    EXPECT_EQ(jumps[2][0].value<SceneKey>(), key("INT. GONE"));
    EXPECT_EQ(jumps[2][1].value<QUuid>(), panel.comments().items[1].id);
    EXPECT_FALSE(panel.groupIndex(QStringLiteral("orphans")).data(CommentListModel::jumpsRole).toBool());
    EXPECT_TRUE(edits.isEmpty()) << "a click beside the mark resolves nothing";

    // From the keyboard: Return jumps, Space resolves.
    panel.list()->setFocus();
    // The current row is set directly, without a click, so the one further jump counted below
    // comes from the Return key.
    panel.list()->setCurrentIndex(panel.noteIndex(0));
    QTest::keyClick(panel.list(), Qt::Key_Return);
    EXPECT_EQ(jumps.size(), 4);
    QTest::keyClick(panel.list(), Qt::Key_Space);
    EXPECT_TRUE(panel.comments().items[0].resolved);
}

// Regression: the list made anew (a note moving to another group, one taken out) forgot its
// current row, and the note the writer had chosen was no longer shown chosen.
TEST_F(CommentsPanelTest, TheChosenNoteStaysChosenWhenTheListIsMadeAnew)
{
    // With ids of their own, the notes can be told apart after the whole list has been replaced.
    const auto withId = [](ReviewComment comment) {
        comment.id = QUuid::createUuid();
        return comment;
    };
    const ReviewComments notes{{withId(note(key("EXT. YARD - NIGHT"), "Yard.")), withId(note(key("INT. GONE"), "Gone.")),
                                withId(note(std::nullopt, "General."))}};
    // At the start the groups are YARD {0}, general {2} and orphans {1}, and the note chosen is
    // the orphan. The first change moves that note into a scene group, the second shifts it from
    // position 1 to 0, and the third sends the YARD note in beside it, giving orphans {0, 1}.
    const struct
    {
        const char *name;
        std::function<void(CommentsPanel &)> change;
    } cases[] = {
        {"its scene comes into the list",
         [](CommentsPanel &p) { p.setScenes(threeScenes + QList<ReviewScene>{{key("INT. GONE"), QStringLiteral("Sc. 4 — GONE")}}); }},
        {"a note above it taken out",
         [&notes](CommentsPanel &p) { p.setComments({notes.items.mid(1)}); }},
        {"another note moved to another group",
         [](CommentsPanel &p) { p.setScenes(threeScenes.mid(0, 1)); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both are set again for each case, which undoes the change made by the one before.
        panel.setComments(notes);
        panel.setScenes(threeScenes);
        clickRow(panel.noteIndex(1));
        ASSERT_EQ(panel.list()->currentIndex().data().toString(), QStringLiteral("Gone."));
        const QList<CommentGroup> before = panel.groups();
        c.change(panel);
        // Makes sure the case does what it is for: if the groups came out the same, the check
        // below would prove nothing.
        ASSERT_NE(panel.groups(), before) << "the list was made anew";
        // Compared by text, because the note's position and row may both have changed.
        EXPECT_EQ(panel.list()->currentIndex().data().toString(), QStringLiteral("Gone."));
    }
}

using CommentsWindowTest = testing::SampleWindowTest;

CommentsPanel *panelOf(const DocumentWindow &window)
{
    // The cast gives null if the window has no such panel or it is of another type, so callers
    // check the result before using it.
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
    // The answer to the file prompt is queued before the export that asks for it; the import
    // further down is prepared in the same way.
    prompts.exportLocations.push_back(copy);
    ASSERT_TRUE(exportReviewPDF());
    const QList<ReviewScene> scenes = CommentsActions::reviewScenes(window->derived());
    // The note is written on the second scene, `scenes[1]`, so that a jump can be told from
    // staying at the first.
    ASSERT_GE(scenes.size(), 2);
    const QString filled = path(QStringLiteral("filled.pdf"));
    // Fills three fields of the exported copy: the reviewer's name, a note on the second scene,
    // and an answer to the first overall question. The name belongs to the whole copy and must
    // turn up on the scene's note.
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
    // The overall answer has no scene, so it forms the general group, after the one scene that has
    // a note.
    ASSERT_EQ(panel->groups().size(), 2);
    EXPECT_EQ(panel->groups()[0].title, scenes[1].label);
    EXPECT_EQ(panel->groups()[1].id, QStringLiteral("general"));
    // A group's `indices` are positions in the comments, which is what `noteIndex` takes.
    const QModelIndex sceneNote = panel->noteIndex(panel->groups()[0].indices[0]);
    EXPECT_EQ(sceneNote.data().toString(), QStringLiteral("Slower here."));
    EXPECT_EQ(sceneNote.data(CommentListModel::reviewerRole).toString(), QStringLiteral("Rae"));
    const QModelIndex overall = panel->noteIndex(panel->groups()[1].indices[0]);
    EXPECT_EQ(overall.data(CommentListModel::promptRole).toString(), ReviewField::overallPrompts()[0].prompt);

    // The header takes the editor to the scene.
    window->setActiveTab(AppTab::cast);
    QAbstractItemView *list = panel->list();
    const QPoint heading = list->visualRect(panel->groupIndex(panel->groups()[0].id)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, heading);
    EXPECT_EQ(window->activeTab(), AppTab::write);
    EXPECT_EQ(window->editorViewModel()->activeSceneIndex(), 1);
    // Asked again after the editor may have scrolled away, the jump scrolls back to the heading.
    QSignalSpy scrolls(window->editorViewModel(), &EditorViewModel::pendingNavigatorScrollChanged);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, heading);
    ASSERT_FALSE(scrolls.isEmpty());
    const auto request = scrolls[0][0].value<std::optional<TextRange>>();
    ASSERT_TRUE(request);
    const QString &text = document->value().text;
    // The range asked for must begin at the scene's heading in the text, not just somewhere within
    // the scene.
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
    // Counted from here, so that steps already on the stack do not matter.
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
    // Sixteen characters have been typed and none has reached the document: the fields hold them
    // until the typing pauses.
    EXPECT_TRUE(document->value().comments.items[0].body.isEmpty());   // still typing
    WAIT_FOR_EQ(document->value().comments.items[0].body, QStringLiteral("Trim the opening"), 5000);
    // The whole phrase is one step, not one for each key.
    EXPECT_EQ(undo->count(), start + 2);
    // The change came back from the document into the panel, and the fields must be the same
    // widget or the cursor would be lost in the middle of typing.
    EXPECT_EQ(panel->row(0), row);
    QTest::keyClicks(row->reviewerField(), QStringLiteral("Sam"));
    // Sends what is typed at once, without waiting for the pause.
    row->flushEdits();
    EXPECT_EQ(document->value().comments.items[0].reviewer, QStringLiteral("Sam"));
    EXPECT_EQ(undo->count(), start + 3);

    QTest::mouseClick(row->resolveButton(), Qt::LeftButton);
    EXPECT_TRUE(document->value().comments.items[0].resolved);
    EXPECT_EQ(undo->count(), start + 4);

    const QList<ReviewScene> scenes = CommentsActions::reviewScenes(window->derived());
    // Position 3 is the second scene: General, the divider and the first scene come before it.
    row->sceneButton()->menu()->actions()[3]->trigger();
    EXPECT_EQ(document->value().comments.items[0].sceneKey, scenes[1].key);

    QTest::mouseClick(row->deleteButton(), Qt::LeftButton);
    EXPECT_TRUE(document->value().comments.items.isEmpty());
    EXPECT_TRUE(panel->showsEmptyState());

    // Back through the delete, the scene, the resolve and the reviewer.
    for (int step = 0; step < 4; ++step)
        undo->undo();
    // The fields of the deleted note are cleared away first, so the row looked at below is one
    // opened for the restored note.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Six steps were made and four undone, which leaves the adding of the note and its body. So
    // the text is there, while the reviewer, the resolved mark and the scene are gone.
    ASSERT_EQ(panel->comments().items.size(), 1);
    panel->chooseNote(0);
    ASSERT_NE(panel->row(0), nullptr);
    const ReviewComment &restored = document->value().comments.items[0];
    EXPECT_EQ(restored.body, QStringLiteral("Trim the opening"));
    EXPECT_TRUE(restored.reviewer.isEmpty());
    EXPECT_FALSE(restored.resolved);
    EXPECT_EQ(panel->row(0)->bodyField()->toPlainText(), QStringLiteral("Trim the opening"));
    EXPECT_TRUE(panel->row(0)->reviewerField()->text().isEmpty());
    // Marks the present step as the clean one, so the stack no longer reports unsaved changes when
    // the test ends.
    document->undoStack()->setClean();
}


// Regression: a click on a note listed under "Other (scene not found)" raised a notice that its
// scene wasn't shown, at every click, telling the writer what the list already says. The click
// chooses the note (a hand note opens its fields) without a word, and still takes the editor to
// its scene when the writer has just written that scene in and the list has not caught up.
TEST_F(CommentsWindowTest, ANoteListedWithoutItsSceneIsChosenWithoutANotice)
{
    struct Case
    {
        const char *name;
        ReviewComment::Source source;
        bool sceneWrittenIn;   ///< the note's scene typed in after the list was made
    };
    // The first two cases differ in whether fields open. The third has the scene in the text while
    // the list still shows the note as an orphan.
    const QList<Case> cases = {
        {"an imported note whose scene is gone", ReviewComment::Source::imported, false},
        {"a hand note whose scene is gone", ReviewComment::Source::manual, false},
        {"a note whose scene was just written in", ReviewComment::Source::imported, true},
    };
    const QString sample = document->value().text;
    const QString withLighthouse = sample + QStringLiteral("\n\nINT. LIGHTHOUSE - NIGHT\n\nKEEPER\nThe lamp is out.\n");
    // The key is worked out from the text that holds the scene, so it matches once that text is
    // typed in and matches nothing in the sample.
    const std::optional<SceneKey> lighthouse = testing::kitchens::keyOfSceneWith(withLighthouse, QStringLiteral("The lamp is out."));
    ASSERT_TRUE(lighthouse);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Text and notes are both put back for each case, since the last one leaves the lighthouse
        // scene in the document.
        TolvexDocument value = document->value();
        value.text = sample;
        ReviewComment lost = note(lighthouse, "Brighter.", c.source);
        lost.id = QUuid::createUuid();
        value.comments.items = {lost};
        document->setValue(value);
        window->setActiveTab(AppTab::write);
        window->ensureDerivedCurrent();
        // Starts at the first scene, so a jump to the lighthouse shows as a change and no jump as
        // a 0.
        window->editorViewModel()->setActiveSceneIndex(0);
        window->setShowComments(true);
        CommentsPanel *panel = panelOf(*window);
        ASSERT_NE(panel, nullptr);
        QApplication::processEvents();
        // With no scenes in the panel any note would be an orphan. This makes sure the note is one
        // because its scene is truly absent.
        ASSERT_FALSE(panel->scenes().isEmpty());
        ASSERT_EQ(panel->groups().size(), 1);
        ASSERT_EQ(panel->groups()[0].id, QStringLiteral("orphans"));
        if (c.sceneWrittenIn) {
            // Typing leaves the rebuild of the scene list for later, and the click has to come
            // within that gap. The assertion stops the test if the gap has already closed.
            document->setTyping(withLighthouse);
            ASSERT_TRUE(window->hasPendingRebuild()) << "the list was made again before the click";
        }
        prompts.errors.clear();

        QAbstractItemView *list = panel->list();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(panel->noteIndex(0)).center());
        // A jump to a scene the list does not know yet may wait for the rebuild, so the results
        // are read after both the rebuild and the waiting commands are done.
        WAIT_FOR_TRUE(!window->hasPendingRebuild() && !window->hasCommandsAwaitingCaches(), 20000);
        QApplication::processEvents();

        EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u" | ").toStdString();
        EXPECT_EQ(list->currentIndex(), panel->noteIndex(0)) << "the note chosen stays chosen as the list catches up";
        EXPECT_EQ(panel->row(0) != nullptr, c.source == ReviewComment::Source::manual);
        // The lighthouse was added at the end of the text, so it is the last scene.
        const int lighthouseScene = int(window->derived().scenes.size()) - 1;
        EXPECT_EQ(window->editorViewModel()->activeSceneIndex(), c.sceneWrittenIn ? lighthouseScene : 0);
        window->setShowComments(false);
        // The panel is closed and its discarded fields deleted, so the next case does not find
        // fields left open by this one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    document->undoStack()->setClean();
}

// Regression: a note added with "+" went into the document uncounted, and the save wrote a note
// past what an open takes, so the next open set every note aside. The "+" is refused in the
// open's words, the document and the panel stay as they were (while the refusal is up the panel
// counted the note refused), and the saved document opens with every note.
TEST_F(CommentsWindowTest, ANoteAddedPastTheLimitIsRefusedAndEveryNoteStaysReadable)
{
    // The document is filled exactly to the limit, which is still allowed; one note more is the
    // first that must be refused.
    TolvexDocument value = document->value();
    ReviewComment earlier = note(std::nullopt, "Earlier.", ReviewComment::Source::manual);
    value.comments.items.reserve(FileLimits::maximumReviewNotes);
    for (qsizetype index = 0; index < FileLimits::maximumReviewNotes; ++index) {
        earlier.id = QUuid::createUuid();
        value.comments.items.push_back(earlier);
    }
    document->setValue(value);
    window->setShowComments(true);
    CommentsPanel *panel = panelOf(*window);
    ASSERT_NE(panel, nullptr);
    const int steps = document->undoStack()->count();
    // The refusal's details are compared in the system's number format, while the panel's count
    // below uses the default locale.
    const QLocale locale = QLocale::system();
    // Behind the refusal, the panel's count is the document's, not one more.
    QString countBehindTheAlert;
    // Runs while the refusal is up, the one moment when the panel could show a count that the
    // document does not have.
    prompts.whileAlerting = [&] { countBehindTheAlert = panel->countLabel()->text(); };

    QTest::mouseClick(panel->addButton(), Qt::LeftButton);
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_EQ(countBehindTheAlert, QLocale().toString(FileLimits::maximumReviewNotes));
    EXPECT_EQ(prompts.errors[0], QStringLiteral("The note wasn\u2019t added: with it, the document would be past a limit."));
    // The details name the number the document would have had, one past the limit, and then the
    // limit itself.
    EXPECT_TRUE(prompts.errorDetails[0].contains(
        QStringLiteral("holds %1 review notes. Tolvex opens documents of up to %2 review notes.")
            .arg(locale.toString(FileLimits::maximumReviewNotes + 1), locale.toString(FileLimits::maximumReviewNotes))))
        << prompts.errorDetails[0].toStdString();
    EXPECT_EQ(document->value().comments.items.size(), FileLimits::maximumReviewNotes);
    // The refused note leaves no step behind, so undo still takes back whatever came before it.
    EXPECT_EQ(document->undoStack()->count(), steps);
    EXPECT_EQ(panel->comments(), document->value().comments);

    const QString saved = path(QStringLiteral("Notes.qndl"));
    document->saveTo(saved);
    const TolvexDocument reopened = TolvexDocument::open(saved);
    // Reading back is the real proof: a file with one note too many would have its notes set aside
    // and named here.
    EXPECT_TRUE(reopened.setAside.isEmpty()) << reopened.setAside.join(u'\n').toStdString();
    EXPECT_EQ(reopened.comments.items.size(), FileLimits::maximumReviewNotes);
    document->undoStack()->setClean();
}

} // namespace
} // namespace tolvex
