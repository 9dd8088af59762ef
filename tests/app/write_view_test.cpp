// The Write tab: zoom controls, appearance choice, caret scene tracking and scroll requests.
#include "app/write/write_view.h"

#include "app/workspace/editor_view_model.h"
#include "app/write/fountain_text_editor.h"
#include "core/fountain_parser.h"

#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

const QString script = u"A cold open.\n\nINT. HALL - DAY\n\nOne.\n\nEXT. YARD - DAY\n\nTwo.\n\nINT. ATTIC - NIGHT\n\nThree."_qs;

std::vector<qsizetype> headingStarts(const QString &text)
{
    std::vector<qsizetype> starts;
    for (const FountainElement &element : FountainParser::parse(text).elements) {
        if (element.type == FountainElementType::sceneHeading && element.sourceRange)
            starts.push_back(element.sourceRange->start);
    }
    return starts;
}

class WriteViewTest : public ::testing::Test
{
protected:
    WriteViewTest()
        : view(&model, script)
    {
        view.setParsed(FountainParser::parse(script));
        view.setSceneBoundaries(headingStarts(script));
        view.resize(900, 500);
        view.show();
    }
    QToolButton *tool(const char *name) { return view.findChild<QToolButton *>(QString::fromLatin1(name)); }
    [[nodiscard]] int caret() const { return view.editor()->textView()->textCursor().position(); }

    EditorViewModel model;
    WriteView view;
};

TEST(WriteViewRulesTest, ThemeDecidesTheEditorAppearance)
{
    struct Case
    {
        AppTheme theme;
        bool prefersDark;
        bool systemDark;
        bool dark;
    };
    const std::vector<Case> cases{
        {AppTheme::warm, true, true, false},     {AppTheme::warmDark, false, false, true},
        {AppTheme::system, false, false, false}, {AppTheme::system, false, true, true},
        {AppTheme::system, true, false, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WriteView::editorIsDark(c.theme, c.prefersDark, c.systemDark), c.dark)
            << rawValue(c.theme).toStdString() << c.prefersDark << c.systemDark;
}

TEST_F(WriteViewTest, ZoomControlsDriveTheEditorFontAndPageWidth)
{
    EXPECT_EQ(view.editor()->fontSize(), 14);
    view.zoomPicker()->activated(view.zoomPicker()->findData(150));
    EXPECT_EQ(model.zoom(), 150);
    EXPECT_EQ(view.editor()->fontSize(), 21);
    EXPECT_EQ(view.editor()->textView()->width(), 756);

    QSignalSpy zoomChanges(&model, &EditorViewModel::zoomChanged);
    tool("zoomResetButton")->click();
    tool("zoomResetButton")->click();
    EXPECT_EQ(zoomChanges.count(), 1) << "Reset at 100 changes nothing";
    model.setZoom(60);
    tool("zoomOutButton")->click();
    EXPECT_EQ(model.zoom(), 60);
    EXPECT_EQ(view.editor()->fontSize(), 8.4);
    model.setZoom(200);
    tool("zoomInButton")->click();
    EXPECT_EQ(model.zoom(), 200);
    EXPECT_EQ(view.zoomPicker()->currentData().toInt(), 200);
}

TEST_F(WriteViewTest, WarmThemesOverrideTheSystemAppearance)
{
    view.setAppearance(AppTheme::warm, true);
    EXPECT_FALSE(view.editor()->isDarkMode());
    view.setAppearance(AppTheme::warmDark, false);
    EXPECT_TRUE(view.editor()->isDarkMode());
    view.setAppearance(AppTheme::system, false);
    EXPECT_FALSE(view.editor()->isDarkMode());
    model.setPrefersDarkMode(true);
    EXPECT_TRUE(view.editor()->isDarkMode());
}

// A window under a dark theme made its editor light and then restyled the whole script dark as
// it opened: made in the appearance it shows, the editor has nothing to restyle when the window
// applies its theme.
TEST(WriteViewAppearanceTest, AnEditorMadeInItsAppearanceIsNotRestyledWhenTheWindowAppliesIt)
{
    for (const auto &[theme, systemIsDark] : {std::pair{AppTheme::warmDark, false}, std::pair{AppTheme::system, true},
                                               std::pair{AppTheme::warm, true}}) {
        SCOPED_TRACE(rawValue(theme).toStdString() + (systemIsDark ? " on a dark system" : ""));
        EditorViewModel model;
        WriteView view(&model, script, nullptr, theme, systemIsDark);
        view.resize(900, 500);
        view.show();
        view.editor()->flushPendingRestyle();
        EXPECT_EQ(view.editor()->isDarkMode(), WriteView::editorIsDark(theme, false, systemIsDark));
        QSignalSpy layoutPasses(view.editor()->textView()->document()->documentLayout(),
                                &QAbstractTextDocumentLayout::update);
        view.setAppearance(theme, systemIsDark);
        EXPECT_EQ(layoutPasses.count(), 0);
    }
}

TEST_F(WriteViewTest, CaretReportsSetTheCaretScene)
{
    struct Case
    {
        const char *name;
        qsizetype location;
        std::optional<int> scene;
    };
    const std::vector<Case> cases{
        {"before the first heading", 3, std::nullopt},
        {"inside the third scene", script.indexOf(u"Three"), 2},
        {"on the first heading itself", script.indexOf(u"INT. HALL"), 0},
    };
    for (const Case &c : cases) {
        emit view.editor()->cursorChanged(c.location);
        EXPECT_EQ(model.cursorLocation(), c.location) << c.name;
        EXPECT_EQ(model.cursorSceneIndex(), c.scene) << c.name;
    }

    emit view.editor()->cursorChanged(script.indexOf(u"Two"));
    EXPECT_EQ(model.cursorSceneIndex(), 1);
    // A scene was added above: the scene is found again from the stored caret, without a click.
    const QString longer = u"INT. NEW - DAY\n\n"_qs + script;
    view.setSceneBoundaries(headingStarts(longer));
    EXPECT_EQ(model.cursorSceneIndex(), 2);

    view.setSceneBoundaries({});
    emit view.editor()->cursorChanged(2);
    EXPECT_EQ(model.cursorSceneIndex(), 2) << "a script without scenes leaves the scene as it was";
}

TEST_F(WriteViewTest, ChosenScenesScrollTheEditorOnce)
{
    model.setActiveSceneIndex(2);
    const qsizetype attic = script.indexOf(u"INT. ATTIC");
    EXPECT_EQ(caret(), attic);
    ASSERT_TRUE(view.scrollTarget());
    EXPECT_EQ(view.scrollTarget()->location, attic);
    QTest::qWait(0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.scrollTarget()) << "the request clears after use";

    view.editor()->textView()->setTextCursor(QTextCursor(view.editor()->textView()->document()));
    model.setActiveSceneIndex(7);
    EXPECT_EQ(caret(), 0) << "an index out of range does not scroll";
    EXPECT_FALSE(view.scrollTarget());
}

TEST_F(WriteViewTest, NavigatorRequestsAreCarriedOutAndCleared)
{
    const qsizetype two = script.indexOf(u"Two");
    model.setPendingNavigatorScroll(TextRange{two, 0});
    EXPECT_EQ(caret(), two);
    EXPECT_TRUE(model.pendingNavigatorScroll());
    QCoreApplication::processEvents();
    EXPECT_FALSE(model.pendingNavigatorScroll());
}

TEST_F(WriteViewTest, EditsInTheEditorReachTheTab)
{
    QSignalSpy edits(&view, &WriteView::textEdited);
    QTextCursor cursor = view.editor()->textView()->textCursor();
    cursor.setPosition(0);
    view.editor()->textView()->setTextCursor(cursor);
    QTest::keyClicks(view.editor()->textView(), u"X"_qs);
    ASSERT_EQ(edits.count(), 1);
    EXPECT_EQ(edits.last().at(0).toString(), u"X"_qs + script);
}

} // namespace
} // namespace tolvex
