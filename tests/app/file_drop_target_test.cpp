// Files dropped on a document window: scripts and documents open, other files become materials,
// and what cannot be used is named in one alert without touching the document.
#include "app/window/file_drop_target.h"

#include "app/document/document.h"
#include "app/document/document_controller.h"
#include "app/window/document_window.h"
#include "app_test_support.h"

#include <QApplication>
#include <QBuffer>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QTextEdit>
#include <QUndoStack>

#include <sys/stat.h>

namespace tolvex {
namespace {

// Encodes a small red square in memory and returns the bytes, so the picture files the tests write
// hold real image data and no fixture file is needed.
QByteArray png()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Each test starts with one open document, holding a short scene, and its visible window. What the
// window tells the writer is collected in `prompts`, which comes from the base fixture and is
// handed to the controller.
class FileDropTest : public testing::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        document = controller.newDocument();
        TolvexDocument value = document->value();
        value.text = QStringLiteral("INT. ROOM - DAY\n\nA chair.\n");
        document->setValue(value);
        // Starts the tests from an empty undo stack, so a count taken after a drop covers just
        // what the drop added.
        document->undoStack()->clear();
        window = new DocumentWindow(document, &controller);
        window->resize(1000, 700);
        window->show();
        // Lets the pending show and layout events run, because `drop` aims at the centre of a
        // widget's current rectangle.
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The pointer is null when `SetUp` stopped before making the window, and this line
        // dereferences it; the `delete` below needs no such guard, since deleting null does
        // nothing.
        if (window)
            window->document()->undoStack()->setClean();
        delete window.data();
    }

    /// Drags `mime` over `target` and drops it there, as a person would; returns whether the
    /// window took the drop. The dropped files are opened on the next turn of the event loop.
    bool drop(QWidget *target, QMimeData *mime)
    {
        // In the target's own coordinates, as the events are sent straight to that widget and not
        // routed through the screen.
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent dropped(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        // Runs the queued opening before returning, so callers can check documents and alerts at
        // once. It also happens while the caller's `mime`, a local variable, is still alive.
        QApplication::processEvents();
        // Both steps must be accepted: a target that takes the drag but refuses the drop counts as
        // not having taken it.
        return enter.isAccepted() && dropped.isAccepted();
    }
    bool dropFiles(const QStringList &paths, QWidget *target = nullptr)
    {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls << QUrl::fromLocalFile(path);
        mime.setUrls(urls);
        // Without a target the files land on the editor's viewport, the child widget of a text
        // edit that receives its mouse and drop events.
        return drop(target ? target : window->editor()->viewport(), &mime);
    }

    DocumentController controller{prompts};
    Document *document = nullptr;
    // Becomes null by itself if the window is destroyed during a test, so `TearDown` does not
    // delete it twice.
    QPointer<DocumentWindow> window;
};

TEST_F(FileDropTest, OtherFilesBecomeMaterialsInsteadOfText)
{
    const QStringList files{writeFile(QStringLiteral("poster.png"), png()),
                            writeFile(QStringLiteral("notes.html"), "<p>The <b>cellar</b> is cold.</p>"),
                            writeFile(QStringLiteral("treatment.pdf"), "%PDF-1.4\n%%EOF\n")};
    const QString textBefore = window->editor()->toPlainText();

    EXPECT_TRUE(dropFiles(files));

    const auto &items = document->value().attachments.items;
    // Stops the test here on a wrong count, because the lines below index into the list.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].filename, QStringLiteral("poster.png"));
    // The HTML file's bold word must come out as Markdown, `<b>cellar</b>` as `**cellar**`. A
    // missing rendition reads as an empty string and fails the check.
    EXPECT_TRUE(items[1].renditionMarkdown.value_or(QString()).contains(QStringLiteral("**cellar**")))
        << items[1].renditionMarkdown.value_or(QString()).toStdString();
    EXPECT_EQ(document->value().assetFiles.size(), 3u);
    EXPECT_TRUE(window->showMaterials()) << "the new tiles are shown";
    EXPECT_EQ(window->editor()->toPlainText(), textBefore) << "no path was typed into the script";
    EXPECT_TRUE(prompts.errors.isEmpty());
    // Three files give three entries, so one undo takes back one material and not the whole drop.
    EXPECT_EQ(document->undoStack()->count(), 3) << "each material is its own undoable change";
}

TEST_F(FileDropTest, AScriptOrDocumentOpensAndOnlyTheFirstOfThem)
{
    const QString first = writeFile(QStringLiteral("First.fountain"), "INT. FIRST - DAY\n\nOne.\n");
    const QString second = writeFile(QStringLiteral("Second.fountain"), "INT. SECOND - DAY\n\nTwo.\n");
    const QString poster = writeFile(QStringLiteral("poster.png"), png());

    // The picture comes first in the list, so "first" has to mean the first script, not the first
    // file.
    EXPECT_TRUE(dropFiles({poster, first, second}));

    // The window's own document plus First.fountain; a third would mean Second.fountain had opened
    // too.
    ASSERT_EQ(controller.documents().size(), 2);
    Document *imported = controller.documents().last();
    EXPECT_TRUE(imported->value().text.contains(QStringLiteral("INT. FIRST - DAY")));
    EXPECT_FALSE(document->value().text.contains(QStringLiteral("FIRST"))) << "the window's own script stays";
    EXPECT_EQ(document->value().attachments.items.size(), 1u) << "the picture beside it is still a material";

    // A native document, a package folder, opens as itself.
    const QString package = scratch.filePath(QStringLiteral("Saved.qndl"));
    imported->saveTo(package);
    // Closed before its package is dropped, so the drop has to open it afresh. The count is taken
    // after this, 1, and must then reach 2; `imported` is not used again.
    controller.closeDocument(imported);
    const qsizetype open = controller.documents().size();
    EXPECT_TRUE(dropFiles({package}));
    ASSERT_EQ(controller.documents().size(), open + 1);
    // The canonical path has symbolic links resolved, which matters where the scratch folder is
    // reached through one.
    EXPECT_EQ(controller.documents().last()->filePath(), QFileInfo(package).canonicalFilePath());
}

TEST_F(FileDropTest, WhatCannotBeUsedIsNamedAndTheDocumentStaysAsItWas)
{
    QDir(scratch.path()).mkdir(QStringLiteral("Research"));
    const QString fifo = scratch.filePath(QStringLiteral("pipe.txt"));
    // A named pipe has a name and an ordinary extension but no contents: a plain blocking open for
    // reading would wait for a writer and hang the test.
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString huge = scratch.filePath(QStringLiteral("footage.mov"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte over the limit, the smallest size that must be refused.
        ASSERT_TRUE(file.resize(FileDropTarget::maximumFileBytes + 1));   // sparse: costs no disk
    }
    const struct
    {
        const char *what;
        QString path;
        QString message;
    } cases[] = {
        {"folder", scratch.filePath(QStringLiteral("Research")),
         QStringLiteral("“Research” is a folder. Drop the files in it instead.")},
        {"not a regular file", fifo, QStringLiteral("“pipe.txt” could not be read.")},
        {"too large", huge, QStringLiteral("“footage.mov” is too large (256 MiB); a dropped file can be at most 256 MiB.")},
        {"gone", scratch.filePath(QStringLiteral("vanished.png")), QStringLiteral("“vanished.png” is no longer there.")},
    };
    const TolvexDocument before = document->value();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The alerts pile up across cases, so they are emptied for the count of one below to
        // belong to this case.
        prompts.errors.clear();
        prompts.errorDetails.clear();
        // The drop is accepted even though the file is refused: the refusal is told afterwards, in
        // the alert.
        EXPECT_TRUE(dropFiles({c.path}));
        ASSERT_EQ(prompts.errors.size(), 1);
        // For the large file just the start of the message is compared, up to the bracket, leaving
        // the printed size open. `std::string` makes this a comparison of characters, not of
        // pointers.
        if (std::string(c.what) != "too large")
            EXPECT_EQ(prompts.errors.front(), c.message);
        else
            EXPECT_TRUE(prompts.errors.front().startsWith(QStringLiteral("“footage.mov” is too large (")))
                << prompts.errors.front().toStdString();
        EXPECT_EQ(document->value(), before);
        EXPECT_EQ(controller.documents().size(), 1);
    }

    // Several at once: one alert lists them, and the usable file is still added.
    prompts.errors.clear();
    prompts.errorDetails.clear();
    EXPECT_TRUE(dropFiles({cases[0].path, cases[1].path, writeFile(QStringLiteral("still.png"), png())}));
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_EQ(prompts.errors.front(), QStringLiteral("2 dropped items were not used."));
    // The details repeat, one per line and in the order dropped, the same sentences each item gets
    // when dropped alone.
    EXPECT_EQ(prompts.errorDetails.front(), cases[0].message + u'\n' + cases[1].message);
    // The cases above added nothing, so the single material is still.png.
    EXPECT_EQ(document->value().attachments.items.size(), 1u);
}

TEST_F(FileDropTest, TheMaterialsPanelKeepsWhateverIsDroppedOnIt)
{
    window->setShowMaterials(true);
    // The panel has to be laid out and visible before a drop can be aimed at its centre.
    QApplication::processEvents();
    QWidget *panel = window->sidePanel(SidePanel::materials);
    ASSERT_TRUE(panel && panel->isVisible());

    // The same kind of file opens as a script when dropped on the editor; here the target alone
    // makes it a material.
    EXPECT_TRUE(dropFiles({writeFile(QStringLiteral("Draft.fountain"), "INT. DRAFT - DAY\n")}, panel));

    EXPECT_EQ(controller.documents().size(), 1) << "not opened as a script";
    ASSERT_EQ(document->value().attachments.items.size(), 1u);
    EXPECT_EQ(document->value().attachments.items.front().filename, QStringLiteral("Draft.fountain"));
}

TEST_F(FileDropTest, AFailedImportShowsTheImportersMessage)
{
    // The content is cut off inside a tag, so it is not well-formed XML and the import fails.
    EXPECT_TRUE(dropFiles({writeFile(QStringLiteral("Broken.fdx"), "<broken")}));

    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_EQ(prompts.errors.front(), QStringLiteral("Import Error"));
    EXPECT_FALSE(prompts.errorDetails.front().isEmpty());
    // The window keeps the same text the alert gave as its details, so the two cannot disagree.
    EXPECT_EQ(window->importError(), prompts.errorDetails.front());
    EXPECT_EQ(controller.documents().size(), 1);
}

TEST_F(FileDropTest, ADragWithoutFilesIsLeftToWhatIsUnderThePointer)
{
    QMimeData text;
    text.setText(QStringLiteral("EXT. DROPPED - DAY"));
    // Sent to the window and not to the editor, since a text edit accepts dropped text on its own.
    EXPECT_FALSE(drop(window, &text)) << "the window itself takes no text";

    QMimeData web;
    // A web address is a URL but not a local file, so having URLs in the drag is not enough for
    // the window to take it.
    web.setUrls({QUrl(QStringLiteral("https://example.org/poster.png"))});
    EXPECT_FALSE(drop(window, &web));
    EXPECT_TRUE(document->value().attachments.items.empty());
    EXPECT_EQ(controller.documents().size(), 1);
    EXPECT_TRUE(prompts.errors.isEmpty());
}

} // namespace
} // namespace tolvex
