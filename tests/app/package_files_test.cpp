// What a save finds of the writer's files wherever they went while the document was open: a
// material taken away, saved without and put back; a package renamed, moved or put in the trash by
// a file manager; files another program put inside the package. Each is walked as a writer does it,
// one save and one reopen further, and every file is found where the writer left it.
#include "app/document/document.h"
#include "app/document/document_controller.h"
#include "app/kit/toast.h"
#include "app/materials/material_tile.h"
#include "app/materials/materials_grid.h"
#include "app/materials/materials_panel.h"
#include "app/menus/action_registry.h"
#include "app/kit/menu_commands.h"
#include "app/window/document_window.h"
#include "app/materials/material_edits.h"
#include "document/disk_file.h"
#include "document/file_limits.h"
#include "document/followed_folder.h"
#include "document/holder_mark.h"
#include "document/tolvex_document.h"

#include "app_test_support.h"
#include "material_on_disk.h"
#include "open_document_windows.h"
#include "wait_for.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

namespace tolvex {
namespace {

using testing::AppTest;

/// A picture of noise, so that its PNG bytes run past what a document holds in memory: an open,
/// and a save after it is added, leave it on disk.
QByteArray largePicture()
{
    QImage noise(760, 760, QImage::Format_RGB32);
    quint32 seed = 11;
    for (int y = 0; y < noise.height(); ++y) {
        auto *row = reinterpret_cast<quint32 *>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x)
            row[x] = seed = seed * 1664525u + 1013904223u;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    noise.save(&buffer, "PNG");
    return bytes;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QStringList listing(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

/// The bytes of the material `name` of the package at `path` as an open reads them.
QByteArray reopenedMaterial(const QString &path, const QString &name)
{
    const TolvexDocument reopened = TolvexDocument::open(path);
    const auto file = reopened.assetFiles.find(name);
    if (file == reopened.assetFiles.end())
        return QByteArray("<not in the package>");
    return file->second.readContents();
}

class PackageFilesTest : public AppTest
{
protected:
    void TearDown() override { testing::deleteOpenDocumentWindows(); }

    /// A window on the package at `path`, in front, its materials panel shown; opened by `by`,
    /// or by the test's controller.
    DocumentWindow *openWindow(const QString &path, DocumentController *by = nullptr)
    {
        DocumentController &opener = by ? *by : controller;
        Document *document = opener.openDocument(path);
        if (!document)
            return nullptr;
        auto *window = new DocumentWindow(document, &opener);
        window->resize(900, 600);
        window->show();
        window->setShowMaterials(true);
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window, 30000))
            return nullptr;
        return window;
    }

    static MaterialsPanel *materials(DocumentWindow *window)
    {
        return qobject_cast<MaterialsPanel *>(window->sidePanel(SidePanel::materials));
    }

    static void typeAtTheEnd(DocumentWindow *window, const QString &text)
    {
        window->editor()->setFocus();
        window->editor()->moveCursor(QTextCursor::End);
        QTest::keyClicks(window->editor(), text);
    }

    /// File › Save, as Ctrl+S sends it to the window in front.
    static void save()
    {
        CommandBus::instance().post(QLatin1String(StandardCommands::save));
        QCoreApplication::processEvents();
    }

    /// The tile's "Remove…" and the confirmation's "Remove".
    static void removeConfirmed(DocumentWindow *window, const QUuid &id)
    {
        materials(window)->requestRemoval(id);
        auto *confirmation = window->findChild<QMessageBox *>(QStringLiteral("removeMaterialConfirmation"));
        ASSERT_NE(confirmation, nullptr);
        confirmation->findChild<QPushButton *>(QStringLiteral("confirmRemove"))->click();
        QCoreApplication::processEvents();
        // The menus act on the window in front again once the confirmation has gone.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, 30000));
    }

    /// Every notice and alert shown so far, with its details.
    [[nodiscard]] QString said() const
    {
        QStringList all;
        for (qsizetype i = 0; i < prompts.errors.size(); ++i)
            all << prompts.errors[i] + u'\n' + prompts.errorDetails.value(i);
        return all.join(u'\n');
    }

    DocumentController controller{prompts};
};

// Regression: a material past a megabyte removed, saved, and put back with Undo (the Edit menu's
// or the toast's) came back without its picture, and the next save dropped it for good, saying
// another program had removed it: the save that left it out had deleted its file with the package
// it replaced, while the undo step still named it. Its bytes are kept while the removal can be
// undone, and the material saves whole.
TEST_F(PackageFilesTest, ARemovedMaterialSavedAndPutBackSavesWithItsBytes)
{
    const QByteArray picture = largePicture();
    ASSERT_GT(picture.size(), FileLimits::maximumHeldCarriedFileSize);
    QTemporaryDir pictures;
    const QString source = pictures.filePath(QStringLiteral("still.png"));
    writeBytes(source, picture);

    enum class Since { addedAndSaved, theOpen };
    enum class Undo { editMenu, toast };
    const struct
    {
        const char *label;
        Since since;
        Undo undo;
    } cases[] = {
        {"added, saved, Edit > Undo", Since::addedAndSaved, Undo::editMenu},
        {"added, saved, the toast's Undo", Since::addedAndSaved, Undo::toast},
        {"on disk since the open, Edit > Undo", Since::theOpen, Undo::editMenu},
        {"on disk since the open, the toast's Undo", Since::theOpen, Undo::toast},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        prompts.errors.clear();
        prompts.errorDetails.clear();
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Film.qndl"));
        TolvexDocument value = TolvexDocument::fromText(QStringLiteral("INT. DOCK - NIGHT\n\nWaves.\n"));
        if (c.since == Since::theOpen) {
            value.assetFiles[QStringLiteral("still.png")] = FileNode::file(picture, QStringLiteral("still.png"));
            Attachment record = testing::materialRecord(QStringLiteral("still.png"));
            record.kind = Attachment::Kind::image;
            value.attachments.items.push_back(record);
        }
        value.save(path);
        DocumentWindow *window = openWindow(path);
        ASSERT_NE(window, nullptr);
        Document *document = window->document();
        MaterialsPanel *panel = materials(window);
        ASSERT_NE(panel, nullptr);
        panel->setUndoWindow(60000);
        if (c.since == Since::addedAndSaved) {
            ASSERT_EQ(panel->addFiles({source}), 1);
            save();
        }
        ASSERT_EQ(document->value().attachments.items.size(), 1u);
        const QUuid id = document->value().attachments.items[0].id;
        ASSERT_TRUE(document->value().assetFiles.at(QStringLiteral("still.png")).isOnDisk());

        removeConfirmed(window, id);
        ASSERT_TRUE(document->value().attachments.items.empty());
        save();
        if (c.undo == Undo::editMenu) {
            CommandBus::instance().post(QLatin1String(StandardCommands::undo));
        } else {
            ASSERT_NE(panel->undoBanner(), nullptr);
            panel->undoBanner()->undoButton()->click();
        }
        QCoreApplication::processEvents();
        ASSERT_EQ(document->value().attachments.items.size(), 1u);
        MaterialTile *tile = panel->grid()->tile(document->value().attachments.items[0].id);
        ASSERT_NE(tile, nullptr);
        EXPECT_TRUE(tile->showsPicture());

        save();
        EXPECT_TRUE(prompts.errors.isEmpty()) << said().toStdString();
        EXPECT_FALSE(document->isModified());
        ASSERT_EQ(document->value().attachments.items.size(), 1u);
        EXPECT_EQ(fileBytes(path + QStringLiteral("/Document.textbundle/assets/still.png")), picture);
        EXPECT_EQ(reopenedMaterial(path, QStringLiteral("still.png")), picture);

        // Back in the package, nothing of it stays beside the package.
        EXPECT_EQ(listing(folder.path()), QStringList{QStringLiteral("Film.qndl")});
        delete window;
    }
}

// Regression: a material put back with Undo after the save that left it out stood in a folder the
// session keeps beside the package, and the recovery copy only named it there. A logout or a
// signal took that folder with the session, a kill or a crash left it for the next save to tidy
// away: the restored document came back without the material, said to be removed by another
// program, or could not be saved. The copy holds such a file's bytes itself.
TEST_F(PackageFilesTest, AMaterialPutBackAfterASavedRemovalIsRestoredWhateverEndedTheSession)
{
    const QByteArray picture = largePicture();
    ASSERT_GT(picture.size(), FileLimits::maximumHeldCarriedFileSize);
    enum class End { signal, kill };
    const struct
    {
        const char *label;
        End end;
    } cases[] = {
        {"ended by a signal, its folders going with it", End::signal},
        {"killed, its folders left behind it", End::kill},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        prompts.errors.clear();
        prompts.errorDetails.clear();
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Film.qndl"));
        const QString recovery = folder.filePath(QStringLiteral("Recovery"));
        TolvexDocument value = TolvexDocument::fromText(QStringLiteral("INT. DOCK - NIGHT\n\nWaves.\n"));
        value.assetFiles[QStringLiteral("still.png")] = FileNode::file(picture, QStringLiteral("still.png"));
        Attachment record = testing::materialRecord(QStringLiteral("still.png"));
        record.kind = Attachment::Kind::image;
        value.attachments.items.push_back(record);
        value.save(path);

        // A killed session leaves its held folder, marked with a holder no longer running.
        std::shared_ptr<DiskFile> leftBehind;
        {
            DocumentController ended(prompts);
            ended.recoveryStore().setFolder(recovery);
            DocumentWindow *window = openWindow(path, &ended);
            ASSERT_NE(window, nullptr);
            Document *document = window->document();
            removeConfirmed(window, document->value().attachments.items[0].id);
            save();
            ASSERT_FALSE(document->isModified());
            CommandBus::instance().post(QLatin1String(StandardCommands::undo));
            QCoreApplication::processEvents();
            ASSERT_EQ(document->value().attachments.items.size(), 1u);
            ASSERT_TRUE(document->isModified());
            ended.flushAutosaves();
            if (c.end == End::kill) {
                const DiskFile *held = document->value().assetFiles.at(QStringLiteral("still.png")).diskFile();
                ASSERT_NE(held, nullptr);
                ASSERT_TRUE(held->isHeld());
                leftBehind = std::const_pointer_cast<DiskFile>(held->shared_from_this());
                const QString heldFolder = QFileInfo(held->path()).absolutePath();
                std::optional<HolderMark::Holder> holder = HolderMark::thisProcess(heldFolder);
                ASSERT_TRUE(holder);
                holder->started += '0';
                QFile mark(heldFolder + QStringLiteral("/.tolvex-holder"));
                ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
                mark.write(HolderMark::encode(*holder));
            }
            delete window;
        }

        // The next launch restores the copy, and the writer saves.
        DocumentController next(prompts);
        next.recoveryStore().setFolder(recovery);
        const QList<RecoverableDocument> waiting = next.recoverableDocuments();
        ASSERT_EQ(waiting.size(), 1);
        Document *restored = next.restoreRecoveredDocument(waiting[0]);
        ASSERT_NE(restored, nullptr);
        EXPECT_TRUE(prompts.errors.isEmpty()) << said().toStdString();
        ASSERT_EQ(restored->value().attachments.items.size(), 1u);
        EXPECT_EQ(MaterialEdits::assetData(restored->value(), QStringLiteral("still.png")), picture);
        EXPECT_TRUE(next.save(restored));
        EXPECT_TRUE(prompts.errors.isEmpty()) << said().toStdString();
        EXPECT_FALSE(restored->isModified());
        EXPECT_EQ(reopenedMaterial(path, QStringLiteral("still.png")), picture);
        leftBehind.reset();
    }
}

// Regression: a package renamed or moved in a file manager while open lost its materials at the
// next save: a new package was written under the old name without them, the panel emptied, and
// the notice blamed another program. The save follows the package to where it went and writes it
// there with everything it holds; one put in the trash is written again where it was.
TEST_F(PackageFilesTest, APackageRenamedOrMovedWhileOpenIsSavedWithEverythingItHeld)
{
    const QByteArray clip(qint64(1400) * 1024, 'c');
    const struct
    {
        const char *label;
        const char *movedTo;   ///< in the test's folder
        bool followed;         ///< saved where it went, under its new name
    } cases[] = {
        {"renamed", "Film-renamed.qndl", true},
        {"moved to another folder", "elsewhere/Film.qndl", true},
        {"put in the trash", "home/.local/share/Trash/files/Film.qndl", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        prompts.errors.clear();
        prompts.errorDetails.clear();
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Film.qndl"));
        TolvexDocument value = TolvexDocument::fromText(QStringLiteral("INT. DOCK - NIGHT\n\nWaves.\n"));
        value.assetFiles[QStringLiteral("clip.mov")] = FileNode::file(clip, QStringLiteral("clip.mov"));
        value.attachments.items.push_back(testing::materialRecord(QStringLiteral("clip.mov")));
        value.save(path);
        DocumentWindow *window = openWindow(path);
        ASSERT_NE(window, nullptr);
        Document *document = window->document();
        DiskFile::waitForFingerprints();

        const QString moved = folder.filePath(QString::fromUtf8(c.movedTo));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(moved).path()));
        ASSERT_TRUE(QDir().rename(path, moved));
        typeAtTheEnd(window, QStringLiteral("Rain."));
        save();

        EXPECT_FALSE(said().contains(QStringLiteral("removed"))) << said().toStdString();
        EXPECT_FALSE(document->isModified());
        ASSERT_EQ(document->value().attachments.items.size(), 1u);
        const QString saved = c.followed ? moved : path;
        EXPECT_EQ(document->filePath(), saved);
        EXPECT_EQ(QFileInfo::exists(path), !c.followed);
        EXPECT_TRUE(TolvexDocument::open(saved).text.contains(QStringLiteral("Rain.")));
        EXPECT_EQ(reopenedMaterial(saved, QStringLiteral("clip.mov")), clip);
        if (!c.followed) {
            // The copy in the trash is left as it was put there.
            EXPECT_FALSE(TolvexDocument::open(moved).text.contains(QStringLiteral("Rain.")));
            EXPECT_EQ(reopenedMaterial(moved, QStringLiteral("clip.mov")), clip);
        }
        // The next save finds the package where the last one wrote it.
        typeAtTheEnd(window, QStringLiteral(" Wind."));
        save();
        EXPECT_TRUE(TolvexDocument::open(saved).text.contains(QStringLiteral("Rain. Wind.")));
        EXPECT_EQ(reopenedMaterial(saved, QStringLiteral("clip.mov")), clip);
        delete window;
    }
}

// Regression: a package moved farther than the search for it reaches counted as removed: the save
// wrote a new package where it was and said another program had removed its materials, which
// stood whole in the moved package. The save still writes the writer's edits where the package
// was, and says plainly that the package was moved where Tolvex could not follow it, naming each
// material it could not carry and where that remains.
TEST_F(PackageFilesTest, APackageMovedBeyondTheSearchIsNotTakenForRemoved)
{
    const QByteArray clip(qint64(1400) * 1024, 'c');
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Film.qndl"));
    TolvexDocument value = TolvexDocument::fromText(QStringLiteral("INT. DOCK - NIGHT\n\nWaves.\n"));
    value.assetFiles[QStringLiteral("clip.mov")] = FileNode::file(clip, QStringLiteral("clip.mov"));
    value.attachments.items.push_back(testing::materialRecord(QStringLiteral("clip.mov")));
    value.save(path);
    DocumentWindow *window = openWindow(path);
    ASSERT_NE(window, nullptr);
    Document *document = window->document();
    DiskFile::waitForFingerprints();

    // The search reads the package's own folder and no more: a move into a folder beside it is
    // past its reach, as a move across a large disk is past the reach of a whole search.
    FollowedFolder::setMostFoldersSearched(1);
    const auto searchAsBefore = qScopeGuard([] { FollowedFolder::setMostFoldersSearched(0); });
    const QString moved = folder.filePath(QStringLiteral("Archive/Film.qndl"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(moved).path()));
    ASSERT_TRUE(QDir().rename(path, moved));
    typeAtTheEnd(window, QStringLiteral("Rain."));
    save();

    EXPECT_FALSE(said().contains(QStringLiteral("removed"))) << said().toStdString();
    EXPECT_TRUE(said().contains(QStringLiteral("moved by another program"))) << said().toStdString();
    EXPECT_TRUE(said().contains(QStringLiteral("\u201cclip.mov\u201d could not be carried"))) << said().toStdString();
    EXPECT_TRUE(said().contains(QStringLiteral("Document.textbundle/assets/clip.mov"))) << said().toStdString();
    EXPECT_FALSE(document->isModified());
    EXPECT_EQ(document->filePath(), path);
    EXPECT_TRUE(TolvexDocument::open(path).text.contains(QStringLiteral("Rain.")));
    // The moved package is left whole, its material with it.
    EXPECT_FALSE(TolvexDocument::open(moved).text.contains(QStringLiteral("Rain.")));
    EXPECT_EQ(reopenedMaterial(moved, QStringLiteral("clip.mov")), clip);
    delete window;
}

// Regression: a file another program put inside the package while the document was open (notes
// dropped in beside the script, a render saved into its assets) was deleted by the next save
// without a word. Such files are kept by every save, as the files of other tools are, until
// their program takes them away.
TEST_F(PackageFilesTest, FilesAnotherProgramPutInThePackageWhileItWasOpenAreKept)
{
    const struct
    {
        const char *label;
        const char *inPackage;
        qint64 size;
    } files[] = {
        {"notes beside the script", "notes.txt", 200},
        {"a render in the assets", "Document.textbundle/assets/render.mov", FileLimits::maximumHeldCarriedFileSize + 5},
        {"a folder of another tool", "Document.textbundle/other-tool/plan/board.json", 40},
        {"a file among the side files", "Document.textbundle/resources/tool-cache.bin", 60},
    };
    const QString path = QDir(scratch.path()).filePath(QStringLiteral("Film.qndl"));
    TolvexDocument::fromText(QStringLiteral("INT. DOCK - NIGHT\n\nWaves.\n")).save(path);
    DocumentWindow *window = openWindow(path);
    ASSERT_NE(window, nullptr);
    Document *document = window->document();

    for (const auto &file : files) {
        QByteArray bytes(file.size, 'x');
        bytes.replace(0, qsizetype(qstrlen(file.label)), file.label);
        writeBytes(path + u'/' + QString::fromUtf8(file.inPackage), bytes);
    }
    typeAtTheEnd(window, QStringLiteral("Rain."));
    save();
    typeAtTheEnd(window, QStringLiteral(" Wind."));
    save();

    EXPECT_TRUE(prompts.errors.isEmpty()) << said().toStdString();
    EXPECT_FALSE(document->isModified());
    for (const auto &file : files) {
        SCOPED_TRACE(file.label);
        const QByteArray bytes = fileBytes(path + u'/' + QString::fromUtf8(file.inPackage));
        EXPECT_EQ(bytes.size(), file.size);
        EXPECT_TRUE(bytes.startsWith(file.label));
    }
    const TolvexDocument reopened = TolvexDocument::open(path);
    EXPECT_TRUE(reopened.text.contains(QStringLiteral("Rain. Wind.")));
    EXPECT_NE(reopened.preservedEntries.entry(QStringLiteral("notes.txt")), nullptr);

    // Taken away by its program, a file is not put back by the next save.
    ASSERT_TRUE(QFile::remove(path + QStringLiteral("/notes.txt")));
    typeAtTheEnd(window, QStringLiteral(" Dusk."));
    save();
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("/notes.txt")));
    EXPECT_TRUE(QFileInfo::exists(path + QStringLiteral("/Document.textbundle/other-tool/plan/board.json")));
}

} // namespace
} // namespace tolvex
