// The settings window: the cloud opt-in with its model choice, saving, testing and removing the
// API key, and what it says when the key or the secret store refuses.
#include "app/menus/action_registry.h"
#include "app/shell/settings_window.h"
#include "reader_test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QScreen>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace tolvex;
using namespace tolvex::testing;

namespace {

class SettingsWindowTest : public ReaderTest
{
protected:
    template <typename T>
    T *find(SettingsWindow &window, const char *name)
    {
        T *widget = window.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    void typeAndSave(SettingsWindow &window, const QString &key)
    {
        find<QLineEdit>(window, "keyField")->setText(key);
        QPushButton *save = find<QPushButton>(window, "saveKey");
        ASSERT_TRUE(save->isEnabled());
        save->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return find<QLineEdit>(window, "keyField")->isEnabled(); }, 5000));
    }
};

} // namespace

TEST_F(SettingsWindowTest, OptInShowsTheModelAndKeyControlsAndEnablesTheCloudItems)
{
    SettingsWindow window;
    window.show();
    auto *toggle = find<QCheckBox>(window, "enableCloud");
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_FALSE(find<QComboBox>(window, "model")->isVisible());
    EXPECT_FALSE(find<QLineEdit>(window, "keyField")->isVisible());
    const int closedHeight = window.sizeHint().height();

    ActionRegistry &registry = ActionRegistry::instance();
    toggle->click();
    EXPECT_TRUE(AnalysisSettings::cloudEnabled());
    EXPECT_GT(window.sizeHint().height(), closedHeight);
    auto *model = find<QComboBox>(window, "model");
    EXPECT_TRUE(model->isVisible());
    EXPECT_EQ(model->currentText(), QStringLiteral("Claude Sonnet — recommended, balanced"));
    EXPECT_TRUE(find<QLineEdit>(window, "keyField")->isVisible());
    EXPECT_FALSE(find<QPushButton>(window, "saveKey")->isEnabled());
    find<QLineEdit>(window, "keyField")->setText(QStringLiteral(" \t "));
    EXPECT_FALSE(find<QPushButton>(window, "saveKey")->isEnabled());

    // The menu's cloud items follow the switch at once, given a document window in front.
    FocusedValues values;
    values.activeDocument = ActiveDocumentInfo{false};
    EXPECT_TRUE(isEnabled(EnablementRule::needsDeepRead, values, AnalysisSettings::cloudEnabled()));
    EXPECT_EQ(registry.action(QStringLiteral("app.settings"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+,")));

    model->setCurrentIndex(model->findData(QStringLiteral("claude-haiku-4-5-20251001")));
    emit model->activated(model->currentIndex());
    EXPECT_EQ(AnalysisSettings::modelRaw(), QStringLiteral("claude-haiku-4-5-20251001"));
    EXPECT_EQ(AnalysisSettings::model(), ClaudeModel::haiku);
}

// The opt-in note is the writer's one account of what leaves the machine: every feature that
// sends the script to the cloud is named in it.
TEST_F(SettingsWindowTest, TheOptInNoteNamesEveryCloudFeature)
{
    SettingsWindow window;
    QString note;
    for (const QLabel *label : window.findChildren<QLabel *>()) {
        if (label->text().startsWith(QStringLiteral("Off by default.")))
            note = label->text();
    }
    ASSERT_FALSE(note.isEmpty());
    for (const char *feature : {"Deep Read", "Reader", "AI Reports", "project brief"})
        EXPECT_TRUE(note.contains(QString::fromUtf8(feature))) << feature;
    EXPECT_FALSE(note.contains(QStringLiteral("both"))) << "more than two features send the script";
    // Switched off, the features stay in view, greyed (AI Reports lists its cloud reads): the
    // note said none of them appears.
    EXPECT_FALSE(note.contains(QStringLiteral("appear"))) << note.toStdString();
    EXPECT_TRUE(note.contains(QStringLiteral("nothing is sent"))) << note.toStdString();
}

TEST_F(SettingsWindowTest, SavedKeyIsTrimmedAndRemovable)
{
    enableCloud();
    SettingsWindow window;
    window.show();
    typeAndSave(window, QStringLiteral("  sk-ant-pasted\n"));
    EXPECT_TRUE(window.keyPresent());
    EXPECT_EQ(APIKeyStore(secrets).load(), QStringLiteral("sk-ant-pasted"));
    EXPECT_TRUE(find<QPushButton>(window, "testConnection")->isVisible());
    EXPECT_FALSE(find<QLineEdit>(window, "keyField")->isVisible());
    EXPECT_EQ(window.connectionMessage(), QString());

    find<QPushButton>(window, "removeKey")->click();
    EXPECT_FALSE(window.keyPresent());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !APIKeyStore(secrets).load().has_value(); }, 5000));
    EXPECT_TRUE(find<QLineEdit>(window, "keyField")->isVisible());
}

TEST_F(SettingsWindowTest, RefusedKeyAndFailedSaveKeepTheKeyThereAndSaySo)
{
    enableCloud();
    SettingsWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([] { return ApiKeyState::instance().isKnown(); }, 5000));

    // The secret store refuses the write (locked, absent): nothing is stored and the window says so.
    secrets->setRefusesWrites(true);
    typeAndSave(window, QStringLiteral("sk-new"));
    EXPECT_FALSE(window.keyPresent());
    EXPECT_TRUE(window.connectionMessage().contains(QLatin1String("Check that the keyring is unlocked")));

    // A key stored meanwhile (another window, another run) survives a failed save.
    secrets->setRefusesWrites(false);
    ASSERT_TRUE(APIKeyStore(secrets).save(QStringLiteral("sk-old")).ok());
    secrets->setRefusesWrites(true);
    typeAndSave(window, QStringLiteral("sk-new"));
    EXPECT_EQ(APIKeyStore(secrets).load(), QStringLiteral("sk-old"));
    EXPECT_TRUE(window.keyPresent());
    EXPECT_TRUE(window.connectionMessage().contains(QLatin1String("the key stored before is kept")));
    secrets->setRefusesWrites(false);

    // A key with a line break inside is refused with its reason, and nothing is stored.
    find<QPushButton>(window, "removeKey")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !APIKeyStore(secrets).load().has_value(); }, 5000));
    typeAndSave(window, QStringLiteral("sk-a\nx-injected: yes"));
    EXPECT_EQ(APIKeyStore(secrets).load(), std::nullopt);
    EXPECT_FALSE(window.keyPresent());
    EXPECT_TRUE(window.connectionMessage().contains(QLatin1String("line break")));
}

TEST_F(SettingsWindowTest, TestConnectionWordsEachOutcome)
{
    using KS = ClaudeBackend::KeyStatus;
    enableCloud(QStringLiteral("claude-unknown-9"));
    storeKey(QStringLiteral("sk-stored"));
    SettingsWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.keyPresent(); }, 5000));
    auto *test = find<QPushButton>(window, "testConnection");

    const struct
    {
        KS status;
        QString message;
    } cases[] = {
        {KS{KS::Case::ok, {}}, QStringLiteral("✓ Connected — your account has credit.")},
        {KS{KS::Case::outOfCredits, {}},
         QStringLiteral("Key works, but your account has no credit — top up in the Anthropic Console.")},
        {KS{KS::Case::invalidKey, {}}, QStringLiteral("That key was rejected. Check it and re-save.")},
        {KS{KS::Case::error, QStringLiteral("Network problem: refused")}, QStringLiteral("Network problem: refused")},
    };
    for (const auto &c : cases) {
        cloud->keyStatus = [status = c.status] { return status; };
        cloud->hold();
        test->click();
        EXPECT_EQ(test->text(), QStringLiteral("Testing…"));
        EXPECT_FALSE(test->isEnabled());
        cloud->release();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isTesting(); }, 5000));
        EXPECT_EQ(window.connectionMessage(), c.message);
    }
    // An unknown model setting is tested as Sonnet, with the stored key.
    EXPECT_EQ(cloud->calls().back().model, ClaudeModel::sonnet);
    EXPECT_EQ(cloud->calls().back().apiKey, QStringLiteral("sk-stored"));

    // The key vanished by other means while the row still shows it.
    ASSERT_TRUE(APIKeyStore(secrets).remove());
    test->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isTesting(); }, 5000));
    EXPECT_EQ(window.connectionMessage(), QStringLiteral("Save a key first."));
}

TEST_F(SettingsWindowTest, EscapeAndControlWCloseTheWindow)
{
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        SettingsWindow window;
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 30000));
        QTest::keySequence(&window, keys);
        EXPECT_FALSE(window.isVisible()) << keys.toString().toStdString();
    }
}


// Settings opens centred in front of the window it was asked from, or on the screen when none is
// active (a few pixels of frame rounding aside), and never narrower than its title.
TEST_F(SettingsWindowTest, OpensCentredOnTheWindowItWasAskedFrom)
{
    QWidget opener;
    opener.setWindowTitle(QStringLiteral("Start"));
    opener.setGeometry(60, 80, 520, 580);
    opener.show();
    opener.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&opener, 30000));
    SettingsWindow *settings = SettingsWindow::showShared();
    ASSERT_TRUE(settings);
    const QPoint offset = settings->frameGeometry().center() - opener.frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 6) << offset.x() << "," << offset.y();
    settings->close();
    opener.close();
    QApplication::processEvents();

    settings = SettingsWindow::showShared();
    ASSERT_TRUE(settings);
    const QRect screen = settings->screen()->availableGeometry();
    const QPoint fromCentre = settings->frameGeometry().center() - screen.center();
    EXPECT_LE(fromCentre.manhattanLength(), 6) << fromCentre.x() << "," << fromCentre.y();
    EXPECT_GE(settings->minimumWidth(), settings->fontMetrics().horizontalAdvance(settings->windowTitle()) + 72);
    settings->close();
    QApplication::processEvents();
}
