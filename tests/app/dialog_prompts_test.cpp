#include "app/document/user_prompts.h"

#include "document/tolvex_document.h"

#include "app_test_support.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace tolvex {
namespace {

using testing::AppTest;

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

} // namespace
} // namespace tolvex
