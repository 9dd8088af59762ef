#include "app/kit/menu_commands.h"
#include "app/menus/action_registry.h"
#include "app/menus/focused_state.h"

#include "app_test_support.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

namespace tolvex {
namespace {

using testing::AppTest;

TEST(MenuCommandsTest, VocabularyNamesAreDistinct)
{
    // Which names have a menu item, and which reach the bus, is checked through the menu bar.
    const QStringList &names = Commands::all();
    ASSERT_FALSE(names.isEmpty());
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());
    for (const QString &name : names)
        EXPECT_TRUE(name.startsWith(QStringLiteral("tolvex."))) << name.toStdString();
}

TEST(MenuCommandsTest, TabNamesRoundTrip)
{
    EXPECT_EQ(notificationName(AppTab::titlepage), QStringLiteral("tolvex.showTitlePageTab"));
    EXPECT_EQ(notificationName(AppTab::checkup), QStringLiteral("tolvex.showCheckupTab"));
    for (AppTab tab : allAppTabs()) {
        EXPECT_TRUE(Commands::all().contains(notificationName(tab)));
        EXPECT_EQ(appTabForNotificationName(notificationName(tab)), tab);
    }
    EXPECT_FALSE(appTabForNotificationName(QStringLiteral("tolvex.exportPDF")).has_value());
}

TEST(MenuEnablementTest, RulesReadTheFocusedValues)
{
    const FocusedValues none;
    FocusedValues writing;
    writing.activeDocument = ActiveDocumentInfo{false};
    writing.activeTab = AppTab::write;
    FocusedValues casting = writing;
    casting.activeTab = AppTab::cast;
    FocusedValues linked = writing;
    linked.activeDocument = ActiveDocumentInfo{true};
    FocusedValues noTab = writing;
    noTab.activeTab.reset();

    using R = EnablementRule;
    const struct {
        const char *name;
        R rule;
        FocusedValues values;
        bool deepRead;
        bool enabled;
    } cases[] = {
        {"always without a document", R::always, none, false, true},
        {"document command without one", R::needsDocument, none, false, false},
        {"document command with one", R::needsDocument, linked, false, true},
        {"edit on a linked document", R::needsEditableDocument, linked, false, false},
        {"edit on an own document", R::needsEditableDocument, casting, false, true},
        {"format while writing", R::needsWriteTab, writing, false, true},
        {"format on the cast tab", R::needsWriteTab, casting, false, false},
        {"format on a linked document", R::needsWriteTab, linked, false, false},
        {"format without a tab", R::needsWriteTab, noTab, false, false},
        {"find in a linked script", R::needsScriptView, linked, false, true},
        {"find on the cast tab", R::needsScriptView, casting, false, false},
        {"find without a document", R::needsScriptView, none, false, false},
        {"deep read switched off", R::needsDeepRead, writing, false, false},
        {"deep read switched on", R::needsDeepRead, writing, true, true},
        {"deep read without a document", R::needsDeepRead, none, true, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isEnabled(c.rule, c.values, c.deepRead), c.enabled) << c.name;
}

class MenuBarTest : public AppTest
{
protected:
    void TearDown() override { FocusedState::instance().withdraw(&publisher); }

    /// Publishes `values` for a window that carries out every command unless it says otherwise.
    void publish(FocusedValues values, std::optional<QStringList> windowCommands = std::nullopt)
    {
        values.windowCommands = windowCommands.value_or(values.activeDocument ? Commands::all() : QStringList{});
        FocusedState::instance().publish(&publisher, values);
    }

    QObject publisher;
    ActionRegistry &registry = ActionRegistry::instance();
};

TEST_F(MenuBarTest, ItemsCarryTheirExactTitlesAndShortcuts)
{
    const struct { const char *id; const char *title; const char *shortcut; } cases[] = {
        {"tolvex.printScreenplay", "Print...", "Ctrl+P"},
        {"tolvex.openCoverage", "Script Report…", ""},
        {"tolvex.exportCastingBreakdownPDFSubmission", "Casting Breakdown — Submission (PDF)...", ""},
        {"tolvex.showTitlePageTab", "Show Title Page", "Ctrl+3"},
        {"tolvex.showCheckupTab", "Show Checkup", "Ctrl+9"},
        {"tolvex.formatCenter", "Center", "Ctrl+>"},
        {"tolvex.zoomIn", "Zoom In", "Ctrl++"},
        {"tolvex.openDocumentSettings", "Document Settings...", "Ctrl+Shift+D"},
        {"app.importScreenplay", "Import Screenplay...", "Ctrl+Shift+I"},
        {"tolvex.toggleReference", "Reference", "Ctrl+Alt+R"},
    };
    for (const auto &c : cases) {
        QAction *action = registry.action(QString::fromUtf8(c.id));
        ASSERT_NE(action, nullptr) << c.id;
        EXPECT_EQ(action->text(), QString::fromUtf8(c.title)) << c.id;
        EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromUtf8(c.shortcut))) << c.id;
    }
}

TEST_F(MenuBarTest, EveryPostedCommandReachesTheBusByItsName)
{
    QStringList posted;
    const auto connection = QObject::connect(&CommandBus::instance(), &CommandBus::posted,
                                             [&posted](const QString &name) { posted << name; });
    publish({ActiveDocumentInfo{false}, AppTab::write, true, std::nullopt, {}, {}, {}});
    QSettings().setValue(QLatin1String(ActionRegistry::deepReadEnabledKey), true);
    registry.refresh();
    QStringList withItem, withoutItem;
    for (const QString &name : Commands::all()) {
        QAction *action = registry.action(name);
        if (!action) {
            withoutItem << name;
            continue;
        }
        withItem << name;
        action->trigger();
    }
    QObject::disconnect(connection);
    EXPECT_EQ(posted, withItem);
    // Read aloud's play commands and its exports come from the player and sheets, never from a
    // menu item; every other name has its item.
    EXPECT_EQ(withoutItem.join(u' ').toStdString(),
              "tolvex.readAloudPlay tolvex.readAloudPlayFromCurrentScene tolvex.exportReadAloudFile "
              "tolvex.openSelfTapeExport");
}

TEST_F(MenuBarTest, FocusedValuesEnableAndTitleTheItems)
{
    publish({});
    EXPECT_FALSE(registry.action(QStringLiteral("tolvex.exportPDF"))->isEnabled());
    EXPECT_TRUE(registry.action(QStringLiteral("tolvex.showWriteTab"))->isEnabled());
    EXPECT_EQ(registry.action(QStringLiteral("tolvex.toggleSidebar"))->text(), QStringLiteral("Show Sidebar"));

    publish({ActiveDocumentInfo{true}, AppTab::write, true, std::nullopt, {}, {}, {}});
    EXPECT_TRUE(registry.action(QStringLiteral("tolvex.exportPDF"))->isEnabled());
    EXPECT_FALSE(registry.action(QStringLiteral("tolvex.editTitlePage"))->isEnabled());
    EXPECT_FALSE(registry.action(QStringLiteral("tolvex.addSceneNumbers"))->isEnabled());
    EXPECT_FALSE(registry.action(QStringLiteral("tolvex.formatBold"))->isEnabled());
    EXPECT_EQ(registry.action(QStringLiteral("tolvex.toggleSidebar"))->text(), QStringLiteral("Hide Sidebar"));

    publish({ActiveDocumentInfo{false}, AppTab::write, false, std::nullopt, {}, {}, {}});
    EXPECT_TRUE(registry.action(QStringLiteral("tolvex.editTitlePage"))->isEnabled());
    EXPECT_TRUE(registry.action(QStringLiteral("tolvex.formatBold"))->isEnabled());
    EXPECT_EQ(registry.action(QStringLiteral("tolvex.toggleSidebar"))->text(), QStringLiteral("Show Sidebar"));

    // A command the key window does not carry out is never offered; tabs and zoom always are.
    publish({ActiveDocumentInfo{false}, AppTab::write, false, std::nullopt, {}, {}, {}}, QStringList{QStringLiteral("tolvex.formatBold")});
    EXPECT_FALSE(registry.action(QStringLiteral("tolvex.editTitlePage"))->isEnabled());
    EXPECT_TRUE(registry.action(QStringLiteral("tolvex.formatBold"))->isEnabled());
    EXPECT_TRUE(registry.action(QStringLiteral("tolvex.showCastTab"))->isEnabled());
    EXPECT_TRUE(registry.action(QStringLiteral("tolvex.zoomIn"))->isEnabled());
}

TEST_F(MenuBarTest, MarkdownThemePickerChecksTheStoredThemeOrNone)
{
    registry.refresh();
    EXPECT_TRUE(registry.action(QStringLiteral("markdownTheme.report"))->isChecked());
    EXPECT_EQ(registry.action(QStringLiteral("markdownTheme.typewriter"))->text(), QStringLiteral("Typewriter"));

    registry.action(QStringLiteral("markdownTheme.clean"))->trigger();
    EXPECT_EQ(QSettings().value(QLatin1String(ActionRegistry::markdownThemeKey)).toString(), QStringLiteral("clean"));
    EXPECT_FALSE(registry.action(QStringLiteral("markdownTheme.report"))->isChecked());

    QSettings().setValue(QLatin1String(ActionRegistry::markdownThemeKey), QStringLiteral("Clean"));
    registry.refresh();
    for (const char *id : {"report", "clean", "manuscript", "typewriter"})
        EXPECT_FALSE(registry.action(QStringLiteral("markdownTheme.") + QLatin1String(id))->isChecked()) << id;
}

TEST_F(MenuBarTest, MenuBarHoldsTheSixMenusInOrder)
{
    QMenuBar bar;
    registry.populate(&bar);
    QStringList titles;
    for (QAction *menu : bar.actions())
        titles << menu->text().remove(QLatin1Char('&'));
    EXPECT_EQ(titles, (QStringList{QStringLiteral("File"), QStringLiteral("Edit"), QStringLiteral("View"),
                                   QStringLiteral("Format"), QStringLiteral("Tools"), QStringLiteral("Reports")}));
}

// Format, Tools and Reports had no Alt key: Alt+T and Alt+R typed a letter into the script
// instead of opening the menu.
TEST_F(MenuBarTest, EveryMenuOpensWithItsOwnAltKey)
{
    QMenuBar bar;
    registry.populate(&bar);
    QSet<QKeySequence> keys;
    for (QAction *menu : bar.actions()) {
        const QKeySequence key = QKeySequence::mnemonic(menu->text());
        EXPECT_FALSE(key.isEmpty()) << menu->text().toStdString();
        EXPECT_FALSE(keys.contains(key)) << menu->text().toStdString() << " shares its key";
        keys.insert(key);
    }
}

// Zoom In listed both Ctrl++ and Ctrl+Shift+=. On X11 the one press of Ctrl+Shift+= matches both,
// Qt reports the key as ambiguous, and nothing zooms. Read every shortcut as the keys a person
// presses on a US layout, where each symbol below is Shift plus the key beside it.
TEST_F(MenuBarTest, NoTwoShortcutsAreOnePressOfTheKeys)
{
    const QHash<int, int> unshifted{
        {Qt::Key_Plus, Qt::Key_Equal},           {Qt::Key_Underscore, Qt::Key_Minus},
        {Qt::Key_Greater, Qt::Key_Period},       {Qt::Key_Less, Qt::Key_Comma},
        {Qt::Key_Question, Qt::Key_Slash},       {Qt::Key_Colon, Qt::Key_Semicolon},
        {Qt::Key_QuoteDbl, Qt::Key_Apostrophe},  {Qt::Key_BraceLeft, Qt::Key_BracketLeft},
        {Qt::Key_BraceRight, Qt::Key_BracketRight}, {Qt::Key_Bar, Qt::Key_Backslash},
        {Qt::Key_AsciiTilde, Qt::Key_QuoteLeft}, {Qt::Key_Exclam, Qt::Key_1},
        {Qt::Key_At, Qt::Key_2},                 {Qt::Key_NumberSign, Qt::Key_3},
        {Qt::Key_Dollar, Qt::Key_4},             {Qt::Key_Percent, Qt::Key_5},
        {Qt::Key_AsciiCircum, Qt::Key_6},        {Qt::Key_Ampersand, Qt::Key_7},
        {Qt::Key_Asterisk, Qt::Key_8},           {Qt::Key_ParenLeft, Qt::Key_9},
        {Qt::Key_ParenRight, Qt::Key_0},
    };
    const auto press = [&](QKeyCombination combination) {
        const int key = int(combination.key());
        Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
        if (!unshifted.contains(key))
            return QKeyCombination(modifiers, combination.key());
        return QKeyCombination(modifiers | Qt::ShiftModifier, Qt::Key(unshifted.value(key)));
    };
    QHash<QKeyCombination, QString> owners;
    for (const QString &id : registry.ids()) {
        QAction *action = registry.action(id);
        if (!action)
            continue;
        for (const QKeySequence &sequence : action->shortcuts()) {
            if (sequence.isEmpty())
                continue;
            const QKeyCombination keys = press(sequence[0]);
            const QString owner = id + QStringLiteral(" (") + sequence.toString() + QLatin1Char(')');
            EXPECT_FALSE(owners.contains(keys))
                << owner.toStdString() << " is the same press as " << owners.value(keys).toStdString();
            owners.insert(keys, owner);
        }
    }
    // The table reads Zoom In's keys as a person types them: Ctrl+= and Ctrl+Shift+=.
    EXPECT_TRUE(owners.contains(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Equal)));
    EXPECT_TRUE(owners.contains(QKeyCombination(Qt::ControlModifier, Qt::Key_Equal)));
}

} // namespace
} // namespace tolvex
