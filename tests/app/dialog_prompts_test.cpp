#include "app/document/user_prompts.h"

#include "document/tolvex_document.h"

#include "app_test_support.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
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

} // namespace
} // namespace tolvex
