// A key typed the moment a saved script opens, before its window has derived anything: the
// document is held to its limits by the counts the open took, and the key lands as any other.
#include "app/document/document.h"
#include "app/document/document_controller.h"
#include "app/window/document_window.h"
#include "document/file_limits.h"
#include "document/tolvex_document.h"

#include "app_test_support.h"
#include "open_document_windows.h"

#include <QDir>
#include <QTest>
#include <QTextEdit>
#include <QUndoStack>

namespace tolvex {
namespace {

using testing::AppTest;

const QString opening = QStringLiteral("INT. DOCK - NIGHT\n\nWaves break on the pilings.\n\nMARA\nCold out.\n");

/// `count` scenes of a heading each: with `opening`'s, a script at or near the most scenes a
/// document holds.
QString scenes(qsizetype count)
{
    return QStringLiteral("INT. ROOM - DAY\n\n").repeated(count);
}

class FirstKeyAfterOpenTest : public AppTest
{
protected:
    void TearDown() override { testing::deleteOpenDocumentWindows(); }

    /// The package `script` is saved as, opened through the controller, its window shown.
    DocumentWindow *openSaved(const QString &script)
    {
        path = QDir(scratch.path()).filePath(QStringLiteral("Opened.qndl"));
        TolvexDocument::fromText(script).save(path);
        document = controller.openDocument(path);
        if (!document)
            return nullptr;
        auto *window = new DocumentWindow(document, &controller);
        window->resize(700, 500);
        window->show();
        return window;
    }

    DocumentController controller{prompts};
    Document *document = nullptr;
    QString path;
};

TEST_F(FirstKeyAfterOpenTest, TheFirstKeyLandsOrIsRefusedByTheLimitsAsTheOpenCountedThem)
{
    const struct
    {
        const char *name;
        QString script;
        QString before;   ///< the key goes in before the first stretch of this
        QString key;
        bool refused;
    } cases[] = {
        {"a letter at the end of an action line", opening, QStringLiteral("\n\nMARA"), QStringLiteral("s"), false},
        {"a letter in a cue", opening, QStringLiteral("\nCold"), QStringLiteral("A"), false},
        {"a heading forced in a script one scene short of the most", scenes(FileLimits::maximumDocumentCounts.scenes - 2) + opening,
         QStringLiteral("Waves"), QStringLiteral("."), false},
        {"a heading forced in a script of the most scenes", scenes(FileLimits::maximumDocumentCounts.scenes - 1) + opening,
         QStringLiteral("Waves"), QStringLiteral("."), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DocumentWindow *window = openSaved(c.script);
        ASSERT_NE(window, nullptr);
        window->editor()->setFocus();
        const QString opened = document->value().text;
        const qsizetype at = opened.indexOf(c.before);
        ASSERT_GE(at, 0);
        ASSERT_TRUE(window->hasPendingRebuild()) << "the key comes before the window has counted anything";
        testing::typeAt(window->editor(), at, c.key);
        QString typed = opened;
        typed.insert(at, c.key);

        if (c.refused) {
            EXPECT_EQ(document->value().text, opened);
            EXPECT_EQ(document->undoStack()->count(), 0);
            EXPECT_EQ(window->editor()->toPlainText(), opened);
        } else {
            EXPECT_EQ(document->value().text, typed);
            document->undoStack()->undo();
            EXPECT_EQ(document->value().text, opened);
            document->undoStack()->redo();
            EXPECT_EQ(document->value().text, typed);
            EXPECT_EQ(window->editor()->toPlainText(), typed);
            ASSERT_TRUE(controller.save(document));
            EXPECT_EQ(TolvexDocument::open(path).text, typed) << "as saved";
        }
        delete window;
        ASSERT_TRUE(controller.closeDocument(document));
        prompts.errors.clear();
    }
}

} // namespace
} // namespace tolvex
