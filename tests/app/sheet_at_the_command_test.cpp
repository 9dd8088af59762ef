// A command whose sheet reads the caches, chosen while they are rebuilt elsewhere, opens a sheet
// at the command that says it is being prepared and takes the writer's keys then, pressing
// nothing with them, and gives way to the command's own sheet once the caches land; no sheet
// opens by itself seconds later over the script the writer went on typing in. Cancelled, or its
// window closed, it takes the command with it.
#include "app/drafts/draft_actions.h"
#include "app/drafts/drafts_view.h"
#include "app/drafts/script_diff_view.h"
#include "app/kit/menu_commands.h"
#include "app/kit/script_read_pool.h"
#include "app/sheets/pdf_export_sheet.h"
#include "app/window/sheet_presenter.h"
#include "app/window/toolbar_items.h"

#include "derived_rebuild_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <functional>
#include <optional>

namespace tolvex {
namespace {

class SheetAtTheCommandTest : public testing::DerivedRebuildTest
{
protected:
    [[nodiscard]] const QString &scriptText() const override { return shortScript; }
    static inline const QString shortScript = testing::longScript(300);

    void SetUp() override
    {
        DerivedRebuildTest::SetUp();
        ASSERT_TRUE(writeInScript());
    }

    /// The writer is at the script, typing.
    [[nodiscard]] bool writeInScript()
    {
        window->activateWindow();
        window->editor()->setFocus();
        return QTest::qWaitFor([this] { return QApplication::focusWidget() == window->editor(); }, 5000);
    }

    /// Where a key the writer presses now goes: the widget with the keyboard, else the window
    /// that is active.
    [[nodiscard]] static QWidget *keyTarget()
    {
        QWidget *target = QApplication::focusWidget();
        return target ? target : QApplication::activeWindow();
    }
    /// Presses `key` as the writer would, where the keyboard is.
    static void press(Qt::Key key)
    {
        if (QWidget *target = keyTarget())
            QTest::keyClick(target, key);
    }
    [[nodiscard]] QDialog *sheet() const { return window ? window->sheets()->current() : nullptr; }
    [[nodiscard]] QString heading() const { return WindowToolbar::of(*window)->heading()->accessibleDescription(); }
};

struct SheetCase
{
    const char *label;
    std::function<void(DocumentWindow &)> choose;
    /// The sheet or window the command opens, once it has opened it.
    std::function<QDialog *(DocumentWindow &)> opened;
};

DraftActions &drafts(DocumentWindow &w)
{
    return *w.findChild<DraftActions *>(QStringLiteral("draftActions"));
}

const SheetCase sheetCases[] = {
    {"Export PDF", [](DocumentWindow &w) { w.handleCommand(QLatin1String(Commands::exportPDF)); },
     [](DocumentWindow &w) -> QDialog * { return w.findChild<PdfExportSheet *>(); }},
    {"View Changes", [](DocumentWindow &w) { drafts(w).viewChanges(); },
     [](DocumentWindow &w) -> QDialog * { return drafts(w).changesView(); }},
    {"Timeline", [](DocumentWindow &w) { drafts(w).openTimeline(); },
     [](DocumentWindow &w) -> QDialog * { return drafts(w).timeline(); }},
};

// Regression: the PDF sheet, the timeline and the changes waited for the caches with nothing on
// screen; the writer went on typing, and a second later the sheet opened by itself and took the
// next keys (a Space or Return pressing its button).
TEST_F(SheetAtTheCommandTest, ASheetWaitingForTheCachesOpensAtTheCommandAndKeysTypedBeforeItsContentPressNothing)
{
    for (const SheetCase &c : sheetCases) {
        SCOPED_TRACE(c.label);
        type(QStringLiteral("\nEXT. ROOF - DAY\n\nEVE\nUp here.\n"));
        ASSERT_TRUE(window->hasPendingRebuild());
        const QString chosen = document->value().text;
        QString preparingTitle;
        {
            testing::HeldPool held;
            c.choose(*window);
            ASSERT_EQ(c.opened(*window), nullptr) << "it read caches older than the command";
            QDialog *preparing = sheet();
            EXPECT_NE(preparing, nullptr) << "nothing opened at the command";
            EXPECT_EQ(heading(), QStringLiteral("Updating\u2026"));
            if (preparing) {
                preparingTitle = preparing->windowTitle();
                for (const QPushButton *button : preparing->findChildren<QPushButton *>())
                    EXPECT_FALSE(button->isDefault()) << qPrintable(button->text());
                ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == preparing; }, 5000));
            }
            // The writer's next keys, typed as the sheet is prepared, press nothing.
            press(Qt::Key_A);
            press(Qt::Key_Space);
            press(Qt::Key_Return);
            if (preparing) {
                EXPECT_EQ(sheet(), preparing) << "a key closed the sheet";
                EXPECT_TRUE(window->hasCommandsAwaitingCaches()) << "a key gave up the command";
            }
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.opened(*window) != nullptr; }, 20000));
        QDialog *opened = c.opened(*window);
        // It takes the place of the sheet opened at the command, and the keys with it.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return sheet() == opened && QApplication::activeWindow() == opened; }, 5000));
        for (const QDialog *other : window->findChildren<QDialog *>())
            EXPECT_TRUE(other == opened || !other->isVisible()) << "the sheet opened at the command stayed";
        EXPECT_TRUE(opened->isAncestorOf(keyTarget()) || keyTarget() == opened);
        EXPECT_EQ(preparingTitle, opened->windowTitle()) << "the sheet opened at the command named another";
        EXPECT_TRUE(document->value().text == chosen)
            << "keys typed after the command went into the script, and then the sheet took the keyboard by itself";
        EXPECT_NE(heading(), QStringLiteral("Updating\u2026"));
        opened->reject();
        ASSERT_TRUE(QTest::qWaitFor([&] { return sheet() == nullptr && c.opened(*window) == nullptr; }, 5000));
        ASSERT_TRUE(settles());
        // With the caches current it opens at once, as ever.
        c.choose(*window);
        EXPECT_NE(c.opened(*window), nullptr);
        EXPECT_EQ(sheet(), c.opened(*window));
        sheet()->reject();
        ASSERT_TRUE(QTest::qWaitFor([&] { return sheet() == nullptr && c.opened(*window) == nullptr; }, 5000));
        ASSERT_TRUE(writeInScript());
    }
}

// Regression: a command that runs a dialog of its own (Print) ran it while the window still said
// it was updating, under the sheet standing in for it.
TEST_F(SheetAtTheCommandTest, ADialogTheCommandRunsItselfTakesThePlaceOfTheSheetOpenedAtTheCommand)
{
    type(QStringLiteral("\nEXT. ROOF - DAY\n\nEVE\nUp here.\n"));
    ASSERT_TRUE(window->hasPendingRebuild());
    std::optional<QString> headingWhilePrinting;
    QDialog *sheetWhilePrinting = nullptr;
    prompts.whilePrinting = [&] {
        headingWhilePrinting = heading();
        sheetWhilePrinting = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    };
    {
        testing::HeldPool held;
        window->handleCommand(QLatin1String(Commands::printScreenplay));
        ASSERT_NE(sheet(), nullptr) << "nothing opened at the command";
        EXPECT_EQ(sheet()->windowTitle(), QStringLiteral("Print"));
        EXPECT_TRUE(prompts.printTitles.isEmpty());
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompts.printTitles.isEmpty(); }, 20000));
    ASSERT_TRUE(headingWhilePrinting.has_value());
    EXPECT_TRUE(*headingWhilePrinting != QStringLiteral("Updating\u2026"))
        << "the window said it was updating behind it";
    EXPECT_EQ(sheetWhilePrinting, nullptr) << "the sheet opened at the command stood over the print dialog";
    EXPECT_EQ(sheet(), nullptr);
}

// The sheet opened at the command goes with the command: cancelled, with its button or Escape,
// or with its window closed, nothing opens when the caches land and nothing says it is updating.
TEST_F(SheetAtTheCommandTest, CancellingTheSheetOpenedAtTheCommandOrClosingItsWindowDropsTheCommand)
{
    struct Case
    {
        const char *label;
        std::function<void(QDialog &preparing)> giveUp;
    };
    const Case cases[] = {
        {"Cancel", [](QDialog &preparing) {
             for (QPushButton *button : preparing.findChildren<QPushButton *>())
                 button->click();
         }},
        {"Escape", [](QDialog &preparing) { QTest::keyClick(&preparing, Qt::Key_Escape); }},
        {"the window closes", [this](QDialog &) {
             prompts.saveChoices.push_back(UserPrompts::SaveChoice::discard);
             window->close();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        if (!window)
            break;
        type(QStringLiteral("\nINT. HALL - NIGHT\n\nDANA\nLate again.\n"));
        ASSERT_TRUE(window->hasPendingRebuild());
        {
            testing::HeldPool held;
            window->handleCommand(QLatin1String(Commands::exportPDF));
            QDialog *preparing = sheet();
            ASSERT_NE(preparing, nullptr) << "nothing opened at the command";
            c.giveUp(*preparing);
            if (window) {
                EXPECT_FALSE(window->hasCommandsAwaitingCaches());
                EXPECT_NE(heading(), QStringLiteral("Updating\u2026"));
            }
        }
        ASSERT_TRUE(QTest::qWaitFor([] { return scriptReadPool().activeThreadCount() == 0; }, 20000));
        QCoreApplication::processEvents();
        if (window) {
            ASSERT_TRUE(settles());
        }
        QCoreApplication::processEvents();
        const QWidgetList widgets = QApplication::allWidgets();
        const auto isPdfSheet = [](QWidget *w) { return qobject_cast<PdfExportSheet *>(w) != nullptr; };
        EXPECT_TRUE(std::none_of(widgets.begin(), widgets.end(), isPdfSheet))
            << "the sheet opened after it was given up";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

} // namespace
} // namespace tolvex
