#include "app/dialogs/dialog_prompts.h"

#include "document/tolvex_document.h"

#include "app_test_support.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace tolvex {
namespace {

using testing::AppTest;

/// The file panel on screen, or null when none is shown yet.
QFileDialog *shownFilePanel()
{
    QFileDialog *panel = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible())
            panel = dialog;
    }
    return panel;
}

// A saved document is a folder; the open panel must take it as the choice rather than step
// into it, or no saved document could ever be opened from the panel.
TEST_F(AppTest, OpenPanelChoosesANativePackageFolder)
{
    const QString path = QDir(scratch.path()).filePath(QStringLiteral("Kept.qndl"));
    TolvexDocument::fromText(QStringLiteral("INT. ROOM - DAY\n")).save(path);
    QTimer::singleShot(100, [&path] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QFileDialog *>(widget);
            if (!dialog)
                continue;
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path);
            QMetaObject::invokeMethod(dialog, "accept");
        }
    });
    DialogPrompts dialogs;
    const auto chosen = dialogs.chooseFilesToOpen(QStringLiteral("Open"), {ContentType::nativeDocument(),
                                                                            ContentType::legacyNativeDocument()});
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, QStringList{path});
}

// Open lists Tolvex documents first and Import every kind it imports (".txt" and ".md" hold
// Fountain too); a panel that first offers "All Files" shows the writer everything but the
// files it is for.
TEST_F(AppTest, OpenAndImportPanelsOfferTheirOwnKindsFirst)
{
    const struct
    {
        const char *title;
        QList<ContentType> types;
        QStringList filters;
    } cases[] = {
        {"Open", {ContentType::nativeDocument(), ContentType::legacyNativeDocument()},
         {QStringLiteral("Tolvex Documents (*.qndl *.tolvex)"), QStringLiteral("All Files (*)")}},
        {"Import Screenplay", {ContentType::highland(), ContentType::fountain(), ContentType::fdx()},
         {QStringLiteral("Screenplays (*.highland *.fountain *.txt *.md *.fdx)")}},
    };
    for (const auto &c : cases) {
        QStringList offered;
        QTimer::singleShot(100, [&offered] {
            if (QFileDialog *panel = shownFilePanel()) {
                offered = panel->nameFilters();
                panel->reject();
            }
        });
        DialogPrompts dialogs;
        EXPECT_FALSE(dialogs.chooseFilesToOpen(QString::fromUtf8(c.title), c.types).has_value()) << c.title;
        EXPECT_EQ(offered, c.filters) << c.title;
    }
}

// The question before the writer's own script is replaced: only the named button goes ahead;
// Return and Escape, pressed without reading, keep what is there.
TEST_F(AppTest, QuestionGoesAheadOnlyOnItsAcceptButton)
{
    const struct
    {
        const char *answer;
        bool goesAhead;
    } cases[] = {{"Return", false}, {"Escape", false}, {"Replace", true}, {"Keep My Version", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        const QString answer = QString::fromLatin1(c.answer);
        QTimer::singleShot(100, [&answer] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(widget);
                if (!box || !box->isVisible())
                    continue;
                if (answer == QLatin1String("Return"))
                    QTest::keyClick(box, Qt::Key_Return);
                else if (answer == QLatin1String("Escape"))
                    QTest::keyClick(box, Qt::Key_Escape);
                for (QAbstractButton *button : box->buttons()) {
                    if (button->text() == answer)
                        button->click();
                }
            }
        });
        DialogPrompts dialogs;
        EXPECT_EQ(dialogs.ask({QStringLiteral("The script was changed."), QStringLiteral("Replace it?"),
                               QStringLiteral("Replace"), QStringLiteral("Keep My Version")}),
                  c.goesAhead);
    }
}

struct PanelRun
{
    std::optional<QString> chosen;
    QStringList questions;
};

/// Opens a save panel with `open`, types `typed` (if any) into its name field and presses Save; a
/// replace question that comes up is answered with `answer`. A panel still open afterwards is
/// cancelled.
PanelRun runSavePanel(const std::function<std::optional<QString>()> &open, const QString &typed,
                      QMessageBox::StandardButton answer)
{
    PanelRun run;
    QTimer::singleShot(100, [&] {
        QFileDialog *panel = shownFilePanel();
        if (!panel)
            return;
        QTimer::singleShot(100, [&run, answer] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(widget);
                if (!box || !box->isVisible())
                    continue;
                run.questions << box->text();
                box->button(answer)->click();
            }
        });
        QTimer::singleShot(300, panel, [panel] {
            if (panel->isVisible())
                panel->reject();
        });
        if (!typed.isEmpty())
            panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(typed);
        QMetaObject::invokeMethod(panel, "accept");
    });
    run.chosen = open();
    return run;
}

// The extension is added to a bare name before anything else, so the replace question is asked
// for the file that would be written: a package "Pilot.qndl" is never replaced by a Save As
// typed as "Pilot" without asking, nor "Draft.pdf" by an export typed as "Draft".
TEST_F(AppTest, SavePanelsAskBeforeReplacingTheFinalName)
{
    const QDir dir(scratch.path());
    TolvexDocument::fromText(QStringLiteral("INT. ROOM - DAY\n")).save(dir.filePath(QStringLiteral("Pilot.qndl")));
    QFile existing(dir.filePath(QStringLiteral("Draft.pdf")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("%PDF-1.4\n");
    existing.close();

    DialogPrompts dialogs;
    const auto saveAs = [&dialogs] { return dialogs.chooseSaveLocation(QStringLiteral("Pilot")); };
    // Save As of the saved document offers its own path: the panel must open beside the package,
    // never inside it, or saving would put a package inside the package.
    const auto saveAsSaved = [&dialogs, &dir] { return dialogs.chooseSaveLocation(dir.filePath(QStringLiteral("Pilot.qndl"))); };
    const auto exportPdf = [&dialogs] {
        const auto choice = dialogs.chooseExportLocation(
            {QStringLiteral("Export PDF"), QStringLiteral("Draft.pdf"), QStringLiteral("pdf"), QStringLiteral("PDF document"), {}, false, {}});
        return choice ? std::optional<QString>(choice->path) : std::nullopt;
    };
    const struct
    {
        const char *name;
        std::function<std::optional<QString>()> open;
        const char *typed;
        QMessageBox::StandardButton answer;
        const char *askedAbout;   // the file the replace question names; none when not asked
        const char *chosen;       // none when the panel ends cancelled
    } cases[] = {
        {"save as, bare name, keep", saveAs, "Pilot", QMessageBox::No, "Pilot.qndl", nullptr},
        {"save as, bare name, replace", saveAs, "Pilot", QMessageBox::Yes, "Pilot.qndl", "Pilot.qndl"},
        {"save as, full name, keep", saveAs, "Pilot.qndl", QMessageBox::No, "Pilot.qndl", nullptr},
        {"save as, new name", saveAs, "Other", QMessageBox::No, nullptr, "Other.qndl"},
        {"save as the saved document, keep", saveAsSaved, "", QMessageBox::No, "Pilot.qndl", nullptr},
        {"save as the saved document, replace", saveAsSaved, "", QMessageBox::Yes, "Pilot.qndl", "Pilot.qndl"},
        {"export, bare name, keep", exportPdf, "Draft", QMessageBox::No, "Draft.pdf", nullptr},
        {"export, bare name, replace", exportPdf, "Draft", QMessageBox::Yes, "Draft.pdf", "Draft.pdf"},
        {"export, new name", exportPdf, "Fresh", QMessageBox::No, nullptr, "Fresh.pdf"},
    };
    for (const auto &c : cases) {
        const QString typed = *c.typed ? dir.filePath(QString::fromUtf8(c.typed)) : QString();
        const PanelRun run = runSavePanel(c.open, typed, c.answer);
        const std::optional<QString> chosen =
            c.chosen ? std::optional<QString>(dir.filePath(QString::fromUtf8(c.chosen))) : std::nullopt;
        EXPECT_EQ(run.chosen, chosen) << c.name;
        ASSERT_EQ(run.questions.size(), c.askedAbout ? 1 : 0) << c.name;
        if (c.askedAbout) {
            EXPECT_TRUE(run.questions.first().contains(QString::fromUtf8(c.askedAbout))) << c.name;
        }
    }
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("Pilot.qndl"))).isDir());
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("Draft.pdf"))).size(), 9);
}

// Picking a saved document package in the Save panel relabelled its button "Open", as for any
// folder, though pressing it saves over the package.
TEST_F(AppTest, SavePanelKeepsSaveOnAPickedPackage)
{
    const QDir dir(scratch.path());
    TolvexDocument::fromText(QStringLiteral("INT. ROOM - DAY\n")).save(dir.filePath(QStringLiteral("Pilot.qndl")));
    ASSERT_TRUE(dir.mkdir(QStringLiteral("Folder")));
    QStringList labels;
    QTimer::singleShot(100, [&] {
        QFileDialog *panel = shownFilePanel();
        if (!panel)
            return;
        QPushButton *save = panel->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Save);
        for (const char *picked : {"Pilot.qndl", "Folder"}) {
            panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(dir.filePath(QString::fromUtf8(picked)));
            QApplication::processEvents();
            labels << save->text().remove(u'&');
        }
        panel->reject();
    });
    DialogPrompts dialogs;
    EXPECT_EQ(dialogs.chooseSaveLocation(dir.filePath(QStringLiteral("Other.qndl"))), std::nullopt);
    EXPECT_EQ(labels, QStringList({QStringLiteral("Save"), QStringLiteral("Open")})) << labels.join(u',').toStdString();
}

// Save As of a saved document opens the panel on its own package, picked. The panel reads the
// folder once shown, picks the name again and named its button "Open".
TEST_F(AppTest, SaveAsOfASavedPackageOpensOnSave)
{
    const QDir dir(scratch.path());
    const QString pilot = dir.filePath(QStringLiteral("Pilot.qndl"));
    TolvexDocument::fromText(QStringLiteral("INT. ROOM - DAY\n")).save(pilot);
    QString label;
    bool listed = false;
    QTimer::singleShot(0, [&] {
        QFileDialog *panel = shownFilePanel();
        if (!panel)
            return;
        // Until the folder is read and the package is listed, plus the turn the panel takes after.
        auto *model = panel->findChild<QFileSystemModel *>();
        listed = QTest::qWaitFor([&] { return model && model->index(pilot).isValid() && model->rowCount(model->index(scratch.path())) > 0; }, 10000);
        for (int turn = 0; turn < 5; ++turn)
            QApplication::processEvents();
        label = panel->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Save)->text().remove(u'&');
        panel->reject();
    });
    DialogPrompts dialogs;
    EXPECT_EQ(dialogs.chooseSaveLocation(pilot), std::nullopt);
    EXPECT_TRUE(listed) << "the panel never listed the package";
    EXPECT_EQ(label, QStringLiteral("Save"));
}

// The relink panel's message stood as the label of its folder box and squeezed the box to a sliver.
TEST_F(AppTest, OpenPanelMessageLeavesTheFolderBoxItsRoom)
{
    const QString message = QStringLiteral("Choose the Highland file to link this document to.");
    int folderBoxWidth = 0;
    int panelWidth = 0;
    QStringList labels;
    QTimer::singleShot(100, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QFileDialog *>(widget);
            if (!dialog || !dialog->isVisible())
                continue;
            dialog->resize(700, 450);
            QApplication::processEvents();
            panelWidth = dialog->width();
            folderBoxWidth = dialog->findChild<QComboBox *>(QStringLiteral("lookInCombo"))->width();
            for (QLabel *label : dialog->findChildren<QLabel *>())
                if (label->isVisible())
                    labels << label->text();
            dialog->reject();
        }
    });
    DialogPrompts dialogs;
    EXPECT_EQ(dialogs.chooseFileToOpen({QStringLiteral("Relink to Source"), message, {QStringLiteral("fountain")},
                                        QStringLiteral("Fountain"), scratch.path()}),
              std::nullopt);
    EXPECT_TRUE(labels.contains(message)) << labels.join(u'|').toStdString();
    EXPECT_GE(folderBoxWidth, panelWidth / 2) << folderBoxWidth << " of " << panelWidth;
}

} // namespace
} // namespace tolvex
