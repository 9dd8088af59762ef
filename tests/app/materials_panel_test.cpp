// The supporting materials panel: files become tiles with their text, and adding, renaming and
// removing are each one undoable change of the document.
#include "app/document/document.h"
#include "app/document/document_controller.h"
#include "app/materials/materials_panel.h"
#include "app/window/document_window.h"
#include "app_test_support.h"

#include <QImage>
#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTextBrowser>
#include <QUndoStack>

using namespace tolvex;
using namespace tolvex::testing;

namespace {

class MaterialsPanelTest : public AppTest
{
protected:
    void TearDown() override
    {
        if (window) {
            window->document()->undoStack()->setClean();
            delete window.data();
        }
        AppTest::TearDown();
    }
    QByteArray png() const
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
    ScriptedPrompts prompts;
    DocumentController controller{prompts};
    QPointer<DocumentWindow> window;
};

} // namespace

TEST(MaterialKind, ByExtensionIgnoringCase)
{
    EXPECT_EQ(materialKind(QStringLiteral("JPG")), Attachment::Kind::image);
    EXPECT_EQ(materialKind(QStringLiteral("webm")), Attachment::Kind::video);
    EXPECT_EQ(materialKind(QStringLiteral("Mp3")), Attachment::Kind::audio);
    EXPECT_EQ(materialKind(QStringLiteral("pdf")), Attachment::Kind::pdf);
    EXPECT_EQ(materialKind(QStringLiteral("docx")), Attachment::Kind::other);
    EXPECT_EQ(materialKind(QString()), Attachment::Kind::other);
}

TEST_F(MaterialsPanelTest, FilesBecomeTilesWithTheirTextAndEachChangeUndoes)
{
    Document *document = controller.newDocument();
    window = new DocumentWindow(document, &controller);
    auto *panel = window->findChild<MaterialsPanel *>();
    ASSERT_NE(panel, nullptr);

    const QStringList paths = {writeFile(QStringLiteral("brief.html"), "<p>Act <b>one</b></p>"),
                               writeFile(QStringLiteral("poster.png"), png()),
                               QDir(scratch.path()).filePath(QStringLiteral("missing.pdf")),
                               writeFile(QStringLiteral("broken.docx"), "PK not a zip"),
                               writeFile(QStringLiteral("poster.png"), png())};
    EXPECT_EQ(panel->addFiles(paths), 4);
    const Attachments &items = document->value().attachments;
    ASSERT_EQ(items.items.size(), 4u);
    EXPECT_EQ(items.items[0].renditionMarkdown, QStringLiteral("Act **one**"));
    EXPECT_EQ(items.items[1].category, Attachment::Category::reference);
    EXPECT_EQ(items.items[3].filename, QStringLiteral("poster-2.png"));
    // The damaged document is kept without text, and both problems are said.
    EXPECT_FALSE(items.items[2].renditionMarkdown);
    EXPECT_TRUE(panel->message()->text().contains(QStringLiteral("missing.pdf")));
    EXPECT_TRUE(panel->message()->text().contains(QStringLiteral("broken.docx")));
    EXPECT_TRUE(document->value().assetFiles.count(QStringLiteral("poster-2.png")));
    EXPECT_EQ(panel->tiles()->count(), 4);

    panel->select(items.items[0].id);
    EXPECT_TRUE(panel->textView()->toPlainText().contains(QStringLiteral("Act one")));
    panel->titleField()->setText(QStringLiteral("Brief"));
    emit panel->titleField()->editingFinished();
    EXPECT_EQ(document->value().attachments.items[0].title, QStringLiteral("Brief"));
    document->undoStack()->undo();
    EXPECT_EQ(document->value().attachments.items[0].title, QString());

    panel->select(document->value().attachments.items[3].id);
    panel->removeSelected();
    EXPECT_EQ(document->value().attachments.items.size(), 3u);
    EXPECT_FALSE(document->value().assetFiles.count(QStringLiteral("poster-2.png")));
    EXPECT_EQ(panel->tiles()->count(), 3);
    document->undoStack()->undo();
    EXPECT_EQ(document->value().attachments.items.size(), 4u);
    EXPECT_TRUE(document->value().assetFiles.count(QStringLiteral("poster-2.png")));
    EXPECT_EQ(panel->tiles()->count(), 4);
}
