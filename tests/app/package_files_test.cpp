// What a save finds of the writer's files wherever they went while the document was open: a
// material taken away, saved without and put back; a package renamed, moved or put in the trash by
// a file manager; files another program put inside the package, rewrote in it, or replaced by a
// link. Each is walked as a writer does it, one save and one reopen further, and every file is
// found where the writer left it, and every file of another program's where that program left it.
#include "app/document/document.h"
#include "app/document/document_controller.h"
#include "app/drafts/draft_actions.h"
#include "app/drafts/drafts_view.h"
#include "app/kit/toast.h"
#include "app/materials/material_tile.h"
#include "app/materials/materials_grid.h"
#include "app/materials/materials_panel.h"
#include "app/menus/action_registry.h"
#include "app/kit/menu_commands.h"
#include "app/shell/app_delegate.h"
#include "app/window/document_window.h"
#include "app/materials/material_edits.h"
#include "document/material_text_rendition.h"
#include "production/review_comments.h"
#include "document/disk_file.h"
#include "document/file_limits.h"
#include "document/followed_folder.h"
#include "document/held_files.h"
#include "document/holder_mark.h"
#include "document/tolvex_document.h"

#include "app_test_support.h"
#include "material_on_disk.h"
#include "open_document_windows.h"
#include "read_only_folders.h"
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
#include <QUndoStack>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <unistd.h>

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

/// Bytes that differ from one megabyte to the next: a piece of a copy taken twice or left out
/// shows.
QByteArray patternedClip(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 seed = 7;
    for (char &byte : bytes)
        byte = char((seed = seed * 1664525u + 1013904223u) >> 24);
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

    /// Saves at `path` a package of a short script and the material "clip.mov" holding `clip`.
    static void saveFilmWithClip(const QString &path, const QByteArray &clip)
    {
        TolvexDocument value = TolvexDocument::fromText(QStringLiteral("INT. DOCK - NIGHT\n\nWaves.\n"));
        value.assetFiles[QStringLiteral("clip.mov")] = FileNode::file(clip, QStringLiteral("clip.mov"));
        value.attachments.items.push_back(testing::materialRecord(QStringLiteral("clip.mov")));
        value.save(path);
    }

    /// Moves the package at `from` to `to`, as a file manager does, making the folders it goes in.
    [[nodiscard]] static bool moveFolder(const QString &from, const QString &to)
    {
        return QDir().mkpath(QFileInfo(to).path()) && QDir().rename(from, to);
    }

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
        saveFilmWithClip(path, clip);
        DocumentWindow *window = openWindow(path);
        ASSERT_NE(window, nullptr);
        Document *document = window->document();
        DiskFile::waitForFingerprints();

        const QString moved = folder.filePath(QString::fromUtf8(c.movedTo));
        ASSERT_TRUE(moveFolder(path, moved));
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
    saveFilmWithClip(path, clip);
    DocumentWindow *window = openWindow(path);
    ASSERT_NE(window, nullptr);
    Document *document = window->document();
    DiskFile::waitForFingerprints();

    // The search reads the package's own folder and no more: a move into a folder beside it is
    // past its reach, as a move across a large disk is past the reach of a whole search.
    FollowedFolder::setMostFoldersSearched(1);
    const auto searchAsBefore = qScopeGuard([] { FollowedFolder::setMostFoldersSearched(0); });
    const QString moved = folder.filePath(QStringLiteral("Archive/Film.qndl"));
    ASSERT_TRUE(moveFolder(path, moved));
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


/// The materials of a document, by file name, with their bytes: what its package must hold.
using MaterialBytes = std::map<QString, QByteArray>;

MaterialBytes materialBytes(const TolvexDocument &value)
{
    MaterialBytes bytes;
    for (const Attachment &item : value.attachments.items)
        bytes[item.filename] = MaterialEdits::assetData(value, item.filename).value_or("<no file>");
    for (const auto &[name, node] : value.assetFiles)
        bytes.try_emplace(name, "<no record>");
    return bytes;
}

std::string described(const MaterialBytes &materials)
{
    std::string text;
    for (const auto &[name, bytes] : materials)
        text += name.toStdString() + " (" + std::to_string(bytes.size()) + " bytes) ";
    return text;
}

/// The package at `path`, reopened, holds exactly `materials`, each with its bytes.
void expectPackageHolds(const QString &path, const MaterialBytes &materials)
{
    const MaterialBytes reopened = materialBytes(TolvexDocument::open(path));
    EXPECT_TRUE(reopened == materials) << "the package holds " << described(reopened) << "where the document holds "
                                       << described(materials);
}

// A removal taken back and made again across saves, the window closed without saving and the
// package opened again: after every save, and at the reopen, the package holds exactly what the
// document said, each file with its bytes, and nothing is left beside it; nor while the document
// stands as last saved.
TEST_F(PackageFilesTest, ARemovalUndoneAndRedoneAcrossSavesLeavesThePackageAsTheDocumentSays)
{
    const QByteArray picture = largePicture();
    enum class Step { remove, save, undo, redo };
    const struct
    {
        const char *label;
        std::vector<Step> steps;
    } cases[] = {
        {"removed, saved, undone, redone, saved, undone, saved",
         {Step::remove, Step::save, Step::undo, Step::redo, Step::save, Step::undo, Step::save}},
        {"removed, saved, undone, saved, redone, saved, undone, saved",
         {Step::remove, Step::save, Step::undo, Step::save, Step::redo, Step::save, Step::undo, Step::save}},
        {"removed, saved, undone, saved, redone, unsaved",
         {Step::remove, Step::save, Step::undo, Step::save, Step::redo}},
        {"removed, saved, undone, unsaved", {Step::remove, Step::save, Step::undo}},
        {"removed, undone, removed, undone, unsaved", {Step::remove, Step::undo, Step::redo, Step::undo}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        prompts.errors.clear();
        prompts.errorDetails.clear();
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Film.qndl"));
        TolvexDocument value = TolvexDocument::fromText(QStringLiteral("INT. DOCK - NIGHT\n\nWaves.\n"));
        value.assetFiles[QStringLiteral("still.png")] = FileNode::file(picture, QStringLiteral("still.png"));
        Attachment record = testing::materialRecord(QStringLiteral("still.png"));
        record.kind = Attachment::Kind::image;
        value.attachments.items.push_back(record);
        value.assetFiles[QStringLiteral("note.md")] = FileNode::file("small", QStringLiteral("note.md"));
        value.attachments.items.push_back(testing::materialRecord(QStringLiteral("note.md")));
        value.save(path);
        MaterialBytes lastSaved = materialBytes(TolvexDocument::open(path));

        DocumentWindow *window = openWindow(path);
        ASSERT_NE(window, nullptr);
        Document *document = window->document();
        for (const Step step : c.steps) {
            switch (step) {
            case Step::remove:
                removeConfirmed(window, document->value().attachments.items[0].id);
                break;
            case Step::save:
                save();
                ASSERT_FALSE(document->isModified());
                lastSaved = materialBytes(document->value());
                expectPackageHolds(path, lastSaved);
                break;
            case Step::undo:
                CommandBus::instance().post(QLatin1String(StandardCommands::undo));
                break;
            case Step::redo:
                CommandBus::instance().post(QLatin1String(StandardCommands::redo));
                break;
            }
            QCoreApplication::processEvents();
            // Back before any save left it out, the material is the package's file again: nothing
            // is kept for it beside the package.
            if (step == Step::undo && !document->isModified())
                EXPECT_EQ(listing(folder.path()), QStringList{QStringLiteral("Film.qndl")});
        }
        EXPECT_TRUE(prompts.errors.isEmpty()) << said().toStdString();
        // Closed without saving.
        prompts.saveChoices = {UserPrompts::SaveChoice::discard};
        const bool edited = document->isModified();
        window->close();
        WAIT_FOR_TRUE(!controller.documents().contains(document), 10000);
        EXPECT_EQ(prompts.saveQuestions > 0, edited);
        prompts.saveQuestions = 0;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        expectPackageHolds(path, lastSaved);
        EXPECT_EQ(listing(folder.path()), QStringList{QStringLiteral("Film.qndl")});

        DocumentWindow *again = openWindow(path);
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(prompts.errors.isEmpty()) << said().toStdString();
        expectPackageHolds(path, materialBytes(again->document()->value()));
        delete again;
    }
}

// Regression: a package the writer made read-only (chmod -R a-w), saved while a removed material
// could still be brought back, was swapped for the new package all the same, and the old one,
// which could not be taken apart, stayed beside it under a hidden name with the removed
// material's file in it: the save said nothing, and the material the Undo brought back was saved
// as removed by another program, its bytes gone with the leftover at the next save. Such a
// package is not saved over: the save says why, the edits wait, and once the folders can be
// written again the save holds everything and leaves nothing beside the package. A read-only
// folder in which nothing has to change is saved around instead, and the save says it stays so.
TEST_F(PackageFilesTest, AReadOnlyPackageIsNotSavedOverAndKeepsARemovedMaterialForItsUndo)
{
    const QByteArray picture = largePicture();
    const struct
    {
        const char *label;
        const char *locked;   ///< in the package; empty for the package itself
        bool below;           ///< the folders below it too
        bool savedFirst;      ///< the removal saved before the folders were made read-only
        bool savedAround;     ///< nothing has to change in the folder: the rest is saved around it
    } cases[] = {
        {"the whole package, the removal unsaved", "", true, false, false},
        {"the whole package, the removal saved", "", true, true, false},
        {"its assets folder, the removal unsaved", "Document.textbundle/assets", false, false, false},
        {"its assets folder, the removal saved", "Document.textbundle/assets", false, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        prompts.errors.clear();
        prompts.errorDetails.clear();
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Film.qndl"));
        TolvexDocument value = TolvexDocument::fromText(QStringLiteral("INT. DOCK - NIGHT\n\nWaves.\n"));
        value.assetFiles[QStringLiteral("still.png")] = FileNode::file(picture, QStringLiteral("still.png"));
        value.attachments.items.push_back(testing::materialRecord(QStringLiteral("still.png")));
        value.save(path);
        DocumentWindow *window = openWindow(path);
        ASSERT_NE(window, nullptr);
        Document *document = window->document();
        MaterialsPanel *panel = materials(window);
        ASSERT_NE(panel, nullptr);
        panel->setUndoWindow(60000);
        removeConfirmed(window, document->value().attachments.items[0].id);
        if (c.savedFirst)
            save();
        const QStringList besideBefore = listing(folder.path());

        testing::ReadOnlyFolders readOnly;
        const QString locked = c.locked[0] ? path + u'/' + QString::fromUtf8(c.locked) : path;
        if (!readOnly.lock(locked, c.below))
            GTEST_SKIP() << "this process can change a read-only folder here";
        typeAtTheEnd(window, QStringLiteral("Rain."));
        save();
        if (c.savedAround) {
            EXPECT_TRUE(said().contains(QStringLiteral("The folder \u201c%1\u201d in \u201cFilm.qndl\u201d can\u2019t be changed")
                                            .arg(QString::fromUtf8(c.locked))))
                << said().toStdString();
            EXPECT_FALSE(said().contains(QStringLiteral("Could not save"))) << said().toStdString();
            EXPECT_FALSE(document->isModified());
            EXPECT_TRUE(TolvexDocument::open(path).text.contains(QStringLiteral("Rain.")));
        } else {
            EXPECT_TRUE(said().contains(QStringLiteral("Could not save"))) << said().toStdString();
            EXPECT_TRUE(said().contains(QStringLiteral("The copy saved there before is unchanged.")))
                << said().toStdString();
            EXPECT_TRUE(document->isModified());
            EXPECT_FALSE(TolvexDocument::open(path).text.contains(QStringLiteral("Rain.")));
        }
        EXPECT_EQ(listing(folder.path()), besideBefore);

        ASSERT_NE(panel->undoBanner(), nullptr);
        panel->undoBanner()->undoButton()->click();
        QCoreApplication::processEvents();
        ASSERT_EQ(document->value().attachments.items.size(), 1u);
        readOnly.release();
        prompts.errors.clear();
        prompts.errorDetails.clear();
        save();
        EXPECT_TRUE(prompts.errors.isEmpty()) << said().toStdString();
        EXPECT_FALSE(document->isModified());
        expectPackageHolds(path, MaterialBytes{{QStringLiteral("still.png"), picture}});
        EXPECT_TRUE(TolvexDocument::open(path).text.contains(QStringLiteral("Rain.")));
        delete window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(listing(folder.path()), QStringList{QStringLiteral("Film.qndl")});
    }
}

// The bytes of a large material kept beside the package while its removal can be undone, linked
// or, on a drive without hard links, copied, are kept exactly as long as that: an Undo before a
// save puts the material back in its package and they go; a close lets the removal go and they
// go; a Save As elsewhere keeps them for the Undo, which brings the material back into the copy.
// Nothing of them is left behind, and nothing of the writer's is lost on the way.
TEST_F(PackageFilesTest, WhatIsKeptBesideThePackageForAnUndoGoesOnceNothingCanBringItBack)
{
    const QByteArray picture = largePicture();
    enum class End { undoBeforeASave, closedUnsaved, savedElsewhereUndoneSaved, savedUndoneSaved };
    const struct
    {
        const char *label;
        bool linksRefused;
        End end;
    } cases[] = {
        {"Undo before a save", false, End::undoBeforeASave},
        {"Undo before a save, without hard links", true, End::undoBeforeASave},
        {"closed without saving", false, End::closedUnsaved},
        {"closed without saving, without hard links", true, End::closedUnsaved},
        {"saved elsewhere, undone, saved", false, End::savedElsewhereUndoneSaved},
        {"saved elsewhere, undone, saved, without hard links", true, End::savedElsewhereUndoneSaved},
        {"saved, undone, saved, without hard links", true, End::savedUndoneSaved},
    };
    const QString name = QStringLiteral("still.png");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        prompts.errors.clear();
        prompts.errorDetails.clear();
        HeldFiles::setLinksRefusedForTests(c.linksRefused);
        const auto linksAgain = qScopeGuard([] { HeldFiles::setLinksRefusedForTests(false); });
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Film.qndl"));
        TolvexDocument value = TolvexDocument::fromText(QStringLiteral("INT. DOCK - NIGHT\n\nWaves.\n"));
        value.assetFiles[name] = FileNode::file(picture, name);
        value.attachments.items.push_back(testing::materialRecord(name));
        value.save(path);
        DocumentWindow *window = openWindow(path);
        ASSERT_NE(window, nullptr);
        Document *document = window->document();
        materials(window)->setUndoWindow(60000);
        DiskFile::waitForFingerprints();

        removeConfirmed(window, document->value().attachments.items[0].id);
        HeldFiles::waitForCopies();
        EXPECT_EQ(listing(folder.path()).filter(QStringLiteral(".Film.qndl.held-")).size(), 1);
        const auto undo = [&] {
            CommandBus::instance().post(QLatin1String(StandardCommands::undo));
            QCoreApplication::processEvents();
            ASSERT_EQ(document->value().attachments.items.size(), 1u);
        };
        QString savedAt = path;
        switch (c.end) {
        case End::undoBeforeASave:
            undo();
            EXPECT_EQ(listing(folder.path()), QStringList{QStringLiteral("Film.qndl")});
            save();
            break;
        case End::closedUnsaved:
            break;
        case End::savedElsewhereUndoneSaved:
            savedAt = folder.filePath(QStringLiteral("Elsewhere/Copy.qndl"));
            ASSERT_TRUE(QDir().mkpath(QFileInfo(savedAt).path()));
            prompts.saveLocations.push_back(savedAt);
            ASSERT_TRUE(controller.saveAs(document)) << said().toStdString();
            undo();
            save();
            break;
        case End::savedUndoneSaved:
            save();
            undo();
            save();
            break;
        }
        EXPECT_TRUE(prompts.errors.isEmpty()) << said().toStdString();
        if (c.end != End::closedUnsaved) {
            EXPECT_FALSE(document->isModified());
            EXPECT_EQ(fileBytes(savedAt + QStringLiteral("/Document.textbundle/assets/") + name), picture);
            EXPECT_EQ(reopenedMaterial(savedAt, name), picture);
        }
        // Closed, the removal (when it was not saved) let go of.
        prompts.saveChoices = {UserPrompts::SaveChoice::discard};
        window->close();
        WAIT_FOR_TRUE(!controller.documents().contains(document), 10000);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        HeldFiles::waitForCopies();
        QStringList expected{QStringLiteral("Film.qndl")};
        if (savedAt != path)
            expected.prepend(QStringLiteral("Elsewhere"));
        EXPECT_EQ(listing(folder.path()), expected);
        // The package the removal was never saved in holds the material as it did.
        EXPECT_EQ(reopenedMaterial(path, name), picture);
    }
}

// Regression: a large material removed on a drive without hard links had its bytes copied aside
// for its Undo to the end, however long that took, after its window had closed or Tolvex had
// quit: the process stayed on with no window until a copy nobody could read any longer was made.
// The copy stops as soon as nothing can bring the removal back and leaves nothing beside the
// package; what another program keeps there, under a name like Tolvex's own, is left alone.
TEST_F(PackageFilesTest, ACopyOfARemovedMaterialStillUnderWayStopsOnceItsWindowClosesOrTolvexQuits)
{
    const QByteArray clip = patternedClip(qint64(3) * 1024 * 1024 + 10);
    enum class End { closed, quit };
    const struct
    {
        const char *label;
        End end;
        bool removalSaved;
    } cases[] = {
        {"the window closed without saving", End::closed, false},
        {"the window closed, the removal saved", End::closed, true},
        {"quit without saving", End::quit, false},
        {"quit, the removal saved", End::quit, true},
    };
    HeldFiles::setLinksRefusedForTests(true);
    HeldFiles::holdCopiesMidwayForTests(true);
    const auto restore = qScopeGuard([] {
        HeldFiles::holdCopiesMidwayForTests(false);
        HeldFiles::setLinksRefusedForTests(false);
    });
    const QByteArray others("another program's");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        prompts.errors.clear();
        prompts.errorDetails.clear();
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Film.qndl"));
        saveFilmWithClip(path, clip);
        const QString othersFolder = folder.filePath(QStringLiteral(".Film.qndl.held-other"));
        writeBytes(othersFolder + QStringLiteral("/1-clip.mov"), others);
        writeBytes(folder.filePath(QStringLiteral("Film.qndl.txt")), others);
        const QStringList before = listing(folder.path());
        AppDelegate delegate{prompts};
        delegate.open({path});
        QPointer<Document> document = delegate.controller().documentForPath(path);
        ASSERT_NE(document, nullptr);
        QPointer<DocumentWindow> window = delegate.windowsOf(document).value(0);
        ASSERT_NE(window, nullptr);
        window->setShowMaterials(true);
        materials(window)->setUndoWindow(60000);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, 30000));
        DiskFile::waitForFingerprints();

        removeConfirmed(window, document->value().attachments.items[0].id);
        WAIT_FOR_TRUE(HeldFiles::aCopyWaitsMidwayForTests(), 10000);
        if (c.removalSaved) {
            save();
            ASSERT_FALSE(document->isModified()) << said().toStdString();
        }
        prompts.saveChoices = {UserPrompts::SaveChoice::discard};
        if (c.end == End::closed)
            window->close();
        else
            EXPECT_TRUE(delegate.quit());
        WAIT_FOR_TRUE(!document, 10000);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // Still held mid-way, it ends by itself.
        EXPECT_TRUE(HeldFiles::copiesDoneWithin(10000)) << "the copy went on for nobody";
        EXPECT_EQ(listing(folder.path()), before);
        EXPECT_EQ(listing(othersFolder), QStringList{QStringLiteral("1-clip.mov")});
        EXPECT_EQ(fileBytes(othersFolder + QStringLiteral("/1-clip.mov")), others);
        EXPECT_EQ(fileBytes(folder.filePath(QStringLiteral("Film.qndl.txt"))), others);
        EXPECT_EQ(reopenedMaterial(path, QStringLiteral("clip.mov")),
                  c.removalSaved ? QByteArray("<not in the package>") : clip);
        EXPECT_TRUE(prompts.errors.isEmpty()) << said().toStdString();
        testing::deleteOpenDocumentWindows();
    }
}

// An Undo while a removed material's bytes are still being copied aside, before or after a save
// that left the material out, then a save: the material is in its package whole, and the copy,
// which nothing reads any longer, stops there and leaves nothing beside the package.
TEST_F(PackageFilesTest, ARemovalUndoneWhileItsBytesAreBeingCopiedAsideSavesTheMaterialWhole)
{
    const QByteArray clip = patternedClip(qint64(3) * 1024 * 1024 + 10);
    const struct
    {
        const char *label;
        bool removalSaved;
    } cases[] = {
        {"undone, saved", false},
        {"the removal saved, undone, saved", true},
    };
    HeldFiles::setLinksRefusedForTests(true);
    HeldFiles::holdCopiesMidwayForTests(true);
    const auto restore = qScopeGuard([] {
        HeldFiles::holdCopiesMidwayForTests(false);
        HeldFiles::setLinksRefusedForTests(false);
    });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        prompts.errors.clear();
        prompts.errorDetails.clear();
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Film.qndl"));
        saveFilmWithClip(path, clip);
        DocumentWindow *window = openWindow(path);
        ASSERT_NE(window, nullptr);
        Document *document = window->document();
        materials(window)->setUndoWindow(60000);
        DiskFile::waitForFingerprints();

        removeConfirmed(window, document->value().attachments.items[0].id);
        WAIT_FOR_TRUE(HeldFiles::aCopyWaitsMidwayForTests(), 10000);
        if (c.removalSaved) {
            save();
            EXPECT_EQ(reopenedMaterial(path, QStringLiteral("clip.mov")), QByteArray("<not in the package>"));
        }
        CommandBus::instance().post(QLatin1String(StandardCommands::undo));
        QCoreApplication::processEvents();
        ASSERT_EQ(document->value().attachments.items.size(), 1u);
        save();

        EXPECT_TRUE(prompts.errors.isEmpty()) << said().toStdString();
        EXPECT_FALSE(document->isModified());
        EXPECT_TRUE(fileBytes(path + QStringLiteral("/Document.textbundle/assets/clip.mov")) == clip)
            << "the material is not whole in its package";
        EXPECT_TRUE(HeldFiles::copiesDoneWithin(10000)) << "the copy went on after the Undo, for nobody";
        EXPECT_EQ(listing(folder.path()), QStringList{QStringLiteral("Film.qndl")});
        EXPECT_TRUE(reopenedMaterial(path, QStringLiteral("clip.mov")) == clip);
        delete window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A package renamed while open, then a material added and another removed, the document saved
// as a package elsewhere, the removal undone and the copy saved again: the copy holds both
// materials with their bytes, and the renamed package is left exactly as the writer last saved it.
TEST_F(PackageFilesTest, ARenamedPackageSavedElsewhereThenARemovalUndoneKeepsEveryMaterial)
{
    const QByteArray clip(qint64(1400) * 1024, 'c');
    const QByteArray picture = largePicture();
    QTemporaryDir pictures;
    const QString source = pictures.filePath(QStringLiteral("still.png"));
    writeBytes(source, picture);
    enum class SaveAs { beforeTheUndo, afterTheUndo };
    const struct
    {
        const char *label;
        const char *movedTo;
        SaveAs saveAs;
    } cases[] = {
        {"renamed, saved elsewhere, undone", "Film-renamed.qndl", SaveAs::beforeTheUndo},
        {"moved into another folder, saved elsewhere, undone", "Archive/Film.qndl", SaveAs::beforeTheUndo},
        {"renamed, undone, saved elsewhere", "Film-renamed.qndl", SaveAs::afterTheUndo},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        prompts.errors.clear();
        prompts.errorDetails.clear();
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Film.qndl"));
        saveFilmWithClip(path, clip);
        DocumentWindow *window = openWindow(path);
        ASSERT_NE(window, nullptr);
        Document *document = window->document();
        DiskFile::waitForFingerprints();

        const QString moved = folder.filePath(QString::fromUtf8(c.movedTo));
        ASSERT_TRUE(moveFolder(path, moved));
        ASSERT_EQ(materials(window)->addFiles({source}), 1);
        removeConfirmed(window, document->value().attachments.items[0].id);
        ASSERT_EQ(document->value().attachments.items.size(), 1u);

        const QString copy = folder.filePath(QStringLiteral("Elsewhere/Copy.qndl"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(copy).path()));
        const auto saveElsewhere = [&] {
            prompts.saveLocations.push_back(copy);
            ASSERT_TRUE(controller.saveAs(document)) << said().toStdString();
        };
        if (c.saveAs == SaveAs::beforeTheUndo)
            saveElsewhere();
        CommandBus::instance().post(QLatin1String(StandardCommands::undo));
        QCoreApplication::processEvents();
        ASSERT_EQ(document->value().attachments.items.size(), 2u);
        if (c.saveAs == SaveAs::afterTheUndo)
            saveElsewhere();
        else
            save();

        EXPECT_TRUE(prompts.errors.isEmpty()) << said().toStdString();
        EXPECT_FALSE(document->isModified());
        EXPECT_EQ(document->filePath(), copy);
        expectPackageHolds(copy, materialBytes(document->value()));
        EXPECT_EQ(reopenedMaterial(copy, QStringLiteral("clip.mov")), clip);
        EXPECT_EQ(reopenedMaterial(copy, QStringLiteral("still.png")), picture);
        // The renamed package was never saved: it holds what the open found.
        EXPECT_EQ(materialBytes(TolvexDocument::open(moved)),
                  (MaterialBytes{{QStringLiteral("clip.mov"), clip}}));
        EXPECT_FALSE(QFileInfo::exists(path));
        delete window;
    }
}

// Links and folders another program put in the package while it was open, in its assets or
// beside the script, are saved as they stand: a link stays a link to where it led, and what it
// leads to is neither copied into the package nor written.
TEST_F(PackageFilesTest, LinksAndFoldersAnotherProgramPutInThePackageAreKeptAsTheyStand)
{
    QTemporaryDir outside;
    const QString outsideFile = outside.filePath(QStringLiteral("poster.png"));
    writeBytes(outsideFile, QByteArray("the poster as another program keeps it"));
    const QString outsideFolder = outside.filePath(QStringLiteral("Renders"));
    writeBytes(outsideFolder + QStringLiteral("/take1.mov"), QByteArray(2000, 't'));
    const struct
    {
        const char *label;
        const char *inPackage;
        QString target;   ///< empty: a file of its own, "render" written in it
    } entries[] = {
        {"a link to a file in the assets", "Document.textbundle/assets/poster.png", outsideFile},
        {"a link to a folder in the assets", "Document.textbundle/assets/Renders", outsideFolder},
        {"a link that leads nowhere beside the script", "Document.textbundle/old-draft.fdx",
         outside.filePath(QStringLiteral("gone.fdx"))},
        {"a relative link in the package", "Document.textbundle/assets/latest.md", QStringLiteral("../text.md")},
        {"a file in a folder of the assets", "Document.textbundle/assets/boards/scene1.png", {}},
    };
    const QString path = QDir(scratch.path()).filePath(QStringLiteral("Film.qndl"));
    TolvexDocument::fromText(QStringLiteral("INT. DOCK - NIGHT\n\nWaves.\n")).save(path);
    DocumentWindow *window = openWindow(path);
    ASSERT_NE(window, nullptr);
    Document *document = window->document();
    for (const auto &entry : entries) {
        const QString at = path + u'/' + QString::fromUtf8(entry.inPackage);
        if (entry.target.isEmpty())
            writeBytes(at, QByteArray("render"));
        else
            ASSERT_TRUE(QFile::link(entry.target, at)) << at.toStdString();
    }
    typeAtTheEnd(window, QStringLiteral("Rain."));
    save();
    typeAtTheEnd(window, QStringLiteral(" Wind."));
    save();

    EXPECT_TRUE(prompts.errors.isEmpty()) << said().toStdString();
    EXPECT_FALSE(document->isModified());
    for (const auto &entry : entries) {
        SCOPED_TRACE(entry.label);
        const QFileInfo saved(path + u'/' + QString::fromUtf8(entry.inPackage));
        if (entry.target.isEmpty()) {
            EXPECT_EQ(fileBytes(saved.filePath()), "render");
            continue;
        }
        EXPECT_TRUE(saved.isSymLink());
        char target[4096] = {};
        const ssize_t length =
            ::readlink(QFile::encodeName(saved.filePath()).constData(), target, sizeof target - 1);
        EXPECT_EQ(QString::fromUtf8(target, length > 0 ? length : 0), entry.target);
    }
    EXPECT_EQ(fileBytes(outsideFile), "the poster as another program keeps it");
    EXPECT_EQ(listing(outsideFolder), QStringList{QStringLiteral("take1.mov")});
    EXPECT_EQ(fileBytes(outsideFolder + QStringLiteral("/take1.mov")), QByteArray(2000, 't'));
    EXPECT_TRUE(TolvexDocument::open(path).text.contains(QStringLiteral("Rain. Wind.")));
}

// A draft taken, the material removed and saved, the draft restored: the script is the draft's
// and the material stays removed until the Edit menu takes the steps back, when it comes back
// with its bytes and saves whole.
TEST_F(PackageFilesTest, ADraftRestoredAfterASavedRemovalLeavesTheMaterialToTheUndoHistory)
{
    const QByteArray picture = largePicture();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Film.qndl"));
    TolvexDocument value = TolvexDocument::fromText(QStringLiteral("INT. DOCK - NIGHT\n\nWaves.\n"));
    value.assetFiles[QStringLiteral("still.png")] = FileNode::file(picture, QStringLiteral("still.png"));
    Attachment record = testing::materialRecord(QStringLiteral("still.png"));
    record.kind = Attachment::Kind::image;
    value.attachments.items.push_back(record);
    value.save(path);
    DocumentWindow *window = openWindow(path);
    ASSERT_NE(window, nullptr);
    Document *document = window->document();
    auto *drafts = window->findChild<DraftActions *>(QStringLiteral("draftActions"));
    ASSERT_NE(drafts, nullptr);
    typeAtTheEnd(window, QStringLiteral("Gulls."));
    window->ensureDerivedCurrent();
    const QString drafted = document->value().text;
    drafts->takeSnapshot();
    WAIT_FOR_TRUE(!drafts->isMakingSnapshot(), 10000);
    ASSERT_EQ(document->value().draftHistory.entries.size(), 1u);

    typeAtTheEnd(window, QStringLiteral("Rain."));
    removeConfirmed(window, document->value().attachments.items[0].id);
    save();
    drafts->openTimeline();
    WAIT_FOR_TRUE(drafts->timeline() != nullptr, 10000);
    drafts->timeline()->restore(document->value().draftHistory.entries.front().id);
    EXPECT_EQ(document->value().text, drafted);
    EXPECT_TRUE(document->value().attachments.items.empty());
    drafts->timeline()->close();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, 30000));
    save();
    expectPackageHolds(path, {});

    while (document->value().attachments.items.empty() && document->undoStack()->canUndo()) {
        CommandBus::instance().post(QLatin1String(StandardCommands::undo));
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(document->value().attachments.items.size(), 1u);
    EXPECT_EQ(MaterialEdits::assetData(document->value(), QStringLiteral("still.png")), picture);
    save();
    EXPECT_TRUE(prompts.errors.isEmpty()) << said().toStdString();
    expectPackageHolds(path, MaterialBytes{{QStringLiteral("still.png"), picture}});
    delete window;
}

// Regression: a package renamed or moved in a file manager while open, and the session ended
// before a save, came back from its recovery copy without its large materials, said to be removed
// by another program, under the name the package no longer had: the copy named their files where
// the package was. The restore finds the package where it went, whether it moved before the copy
// was taken or after, and the restored document saves there with every material.
TEST_F(PackageFilesTest, TheRecoveryCopyOfARenamedPackageRestoresItsMaterials)
{
    const QByteArray clip(qint64(1400) * 1024, 'c');
    enum class Moved { beforeTheCopy, afterTheCopy };
    const struct
    {
        const char *label;
        const char *movedTo;
        Moved moved;
        bool followed;   ///< restored where it went, under its new name
    } cases[] = {
        {"renamed, then copied", "Film-renamed.qndl", Moved::beforeTheCopy, true},
        {"moved into another folder, then copied", "Archive/Film.qndl", Moved::beforeTheCopy, true},
        {"copied, then renamed", "Film-renamed.qndl", Moved::afterTheCopy, true},
        {"copied, then put in the trash", "home/.local/share/Trash/files/Film.qndl", Moved::afterTheCopy, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        prompts.errors.clear();
        prompts.errorDetails.clear();
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Film.qndl"));
        const QString recovery = folder.filePath(QStringLiteral("Recovery"));
        saveFilmWithClip(path, clip);
        const QString moved = folder.filePath(QString::fromUtf8(c.movedTo));
        const auto move = [&] {
            ASSERT_TRUE(moveFolder(path, moved));
        };
        {
            DocumentController ended(prompts);
            ended.recoveryStore().setFolder(recovery);
            DocumentWindow *window = openWindow(path, &ended);
            ASSERT_NE(window, nullptr);
            DiskFile::waitForFingerprints();
            if (c.moved == Moved::beforeTheCopy)
                move();
            typeAtTheEnd(window, QStringLiteral("Rain."));
            ended.flushAutosaves();
            if (c.moved == Moved::afterTheCopy)
                move();
            delete window;
        }

        DocumentController next(prompts);
        next.recoveryStore().setFolder(recovery);
        const QList<RecoverableDocument> waiting = next.recoverableDocuments();
        ASSERT_EQ(waiting.size(), 1);
        Document *restored = next.restoreRecoveredDocument(waiting[0]);
        ASSERT_NE(restored, nullptr);
        EXPECT_TRUE(prompts.errors.isEmpty()) << said().toStdString();
        EXPECT_TRUE(restored->value().text.contains(QStringLiteral("Rain.")));
        ASSERT_EQ(restored->value().attachments.items.size(), 1u);
        EXPECT_EQ(MaterialEdits::assetData(restored->value(), QStringLiteral("clip.mov")), clip);
        const QString saved = c.followed ? moved : path;
        EXPECT_EQ(restored->filePath(), saved);
        EXPECT_TRUE(next.save(restored));
        EXPECT_TRUE(prompts.errors.isEmpty()) << said().toStdString();
        EXPECT_TRUE(TolvexDocument::open(saved).text.contains(QStringLiteral("Rain.")));
        EXPECT_EQ(reopenedMaterial(saved, QStringLiteral("clip.mov")), clip);
        EXPECT_EQ(QFileInfo::exists(path), !c.followed);
        if (!c.followed) {
            // The copy in the trash is left as it was put there.
            EXPECT_FALSE(TolvexDocument::open(moved).text.contains(QStringLiteral("Rain.")));
            EXPECT_EQ(reopenedMaterial(moved, QStringLiteral("clip.mov")), clip);
        }
    }
}

// Regression: a small material, which a document holds in memory, rewritten by another program
// while the document was open (a note edited in a text editor, a picture touched up) was written
// back over by the next save with the bytes read at the open, without a word, where a large one
// is saved as it now stands and said so. Small ones are taken as they now stand too, unless the
// writer changed the material in Tolvex since, whose change is what is saved.
TEST_F(PackageFilesTest, ASmallMaterialAnotherProgramRewroteWhileOpenIsSavedAsItNowStands)
{
    const QString name = QStringLiteral("notes.md");
    const QByteArray opened("notes as the writer left them");
    const struct
    {
        const char *label;
        QByteArray rewritten;        ///< what another program leaves in the file
        const char *typedInTolvex;   ///< the note's text changed in Tolvex as well, when given
        bool told;
    } cases[] = {
        {"rewritten at another size", "notes another program rewrote, longer", nullptr, true},
        {"rewritten at its size", "NOTES AS THE WRITER LEFT THEM", nullptr, true},
        {"grown past what is held in memory", QByteArray(FileLimits::maximumHeldCarriedFileSize + 10, 'n'), nullptr,
         true},
        {"touched, its bytes as they were", opened, nullptr, false},
        {"rewritten, and changed in Tolvex too", "notes another program rewrote", "notes the writer typed in Tolvex",
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        prompts.errors.clear();
        prompts.errorDetails.clear();
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Film.qndl"));
        const QString inPackage = path + QStringLiteral("/Document.textbundle/assets/") + name;
        TolvexDocument value = TolvexDocument::fromText(QStringLiteral("INT. DOCK - NIGHT\n\nWaves.\n"));
        value.assetFiles[name] = FileNode::file(opened, name);
        Attachment note = testing::materialRecord(name);
        note.renditionMarkdown = QString::fromUtf8(opened);
        value.attachments.items.push_back(note);
        value.save(path);
        DocumentWindow *window = openWindow(path);
        ASSERT_NE(window, nullptr);
        Document *document = window->document();

        writeBytes(inPackage, c.rewritten);
        testing::touchAnHourOn(inPackage);
        QByteArray saved = c.rewritten;
        if (c.typedInTolvex) {
            TolvexDocument edited = document->value();
            MaterialEdits::setRendition(edited, edited.attachments.items[0].id, QString::fromUtf8(c.typedInTolvex));
            MaterialEdits::syncNoteSource(edited, edited.attachments.items[0].id, QString::fromUtf8(c.typedInTolvex));
            document->setValue(edited, QStringLiteral("Edit Note"));
            saved = c.typedInTolvex;
        }
        typeAtTheEnd(window, QStringLiteral("Rain."));
        save();
        EXPECT_FALSE(document->isModified());
        EXPECT_EQ(fileBytes(inPackage), saved);
        EXPECT_EQ(MaterialEdits::assetData(document->value(), name), saved);
        if (saved.size() < 100) {
            // The note's text, shown and edited from its record, is the file's.
            EXPECT_EQ(document->value().attachments.items[0].renditionMarkdown, QString::fromUtf8(saved));
        }
        EXPECT_EQ(said().contains(name), c.told) << said().toStdString();
        EXPECT_FALSE(said().contains(QStringLiteral("removed"))) << said().toStdString();
        // The other program's rewrite of a note the writer changed too is kept beside it.
        const QString besideIt = QFileInfo(inPackage).path() + QStringLiteral("/notes-2.md");
        EXPECT_EQ(fileBytes(besideIt), c.typedInTolvex ? c.rewritten : QByteArray("<missing>"));

        // Said once: the next save finds the file as the last one left it.
        prompts.errors.clear();
        typeAtTheEnd(window, QStringLiteral(" Wind."));
        save();
        EXPECT_TRUE(prompts.errors.isEmpty()) << said().toStdString();
        EXPECT_EQ(reopenedMaterial(path, name), saved);
        EXPECT_TRUE(TolvexDocument::open(path).text.contains(QStringLiteral("Rain. Wind.")));
        delete window;
    }
}

// Regression: a file another program put in the package's assets under the name of a material
// the writer added meanwhile was kept, by the first save, beside it as "still.png.corrupt", then
// lost at the next save, which took the writer's material for the other program's file and wrote
// it in its place. Such a file is kept under a free name beside the material, said once, and
// every save after keeps both.
TEST_F(PackageFilesTest, AFileAnotherProgramPutInTheAssetsUnderAMaterialsNameIsKeptBesideIt)
{
    const struct
    {
        const char *label;
        QByteArray others;   ///< the other program's file
        bool addedFirst;     ///< the writer adds the material before the other program's file comes
    } cases[] = {
        {"a file put there, then a material of its name added", "another program's still", false},
        {"a material added, then a file of its name put there", "another program's still", true},
        {"a large file put there, then a material of its name added",
         QByteArray(FileLimits::maximumHeldCarriedFileSize + 10, 'o'), false},
    };
    QTemporaryDir pictures;
    const QString source = pictures.filePath(QStringLiteral("still.png"));
    writeBytes(source, "the writer's still");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        prompts.errors.clear();
        prompts.errorDetails.clear();
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Film.qndl"));
        const QString assets = path + QStringLiteral("/Document.textbundle/assets/");
        TolvexDocument::fromText(QStringLiteral("INT. DOCK - NIGHT\n\nWaves.\n")).save(path);
        DocumentWindow *window = openWindow(path);
        ASSERT_NE(window, nullptr);
        Document *document = window->document();
        if (c.addedFirst)
            ASSERT_EQ(materials(window)->addFiles({source}), 1);
        writeBytes(assets + QStringLiteral("still.png"), c.others);
        if (!c.addedFirst)
            ASSERT_EQ(materials(window)->addFiles({source}), 1);
        ASSERT_EQ(document->value().attachments.items[0].filename, QStringLiteral("still.png"));

        save();
        EXPECT_TRUE(said().contains(QStringLiteral("still-2.png"))) << said().toStdString();
        prompts.errors.clear();
        for (const char *words : {"Rain.", " Wind."}) {
            SCOPED_TRACE(words);
            EXPECT_EQ(fileBytes(assets + QStringLiteral("still.png")), "the writer's still");
            EXPECT_EQ(fileBytes(assets + QStringLiteral("still-2.png")), c.others);
            EXPECT_EQ(listing(assets), (QStringList{QStringLiteral("still-2.png"), QStringLiteral("still.png")}));
            typeAtTheEnd(window, QString::fromUtf8(words));
            save();
            EXPECT_TRUE(prompts.errors.isEmpty()) << said().toStdString();
        }
        EXPECT_EQ(reopenedMaterial(path, QStringLiteral("still.png")), "the writer's still");
        EXPECT_EQ(fileBytes(assets + QStringLiteral("still-2.png")), c.others);
        EXPECT_TRUE(TolvexDocument::open(path).text.contains(QStringLiteral("Rain. Wind.")));
        delete window;
    }
}

// Regression: a file another program put among the package's side files under the name of one
// Tolvex writes only once the document holds something for it (the draft history, review notes,
// the brief, the list of materials) was moved by the first save that wrote that file to
// "<name>.corrupt", read back as a damaged copy of it, and dropped by the save after. It is kept
// beside Tolvex's file under a free name, said once, and every save after keeps both.
TEST_F(PackageFilesTest, AFileAnotherProgramPutAmongTheSideFilesUnderANameTolvexFirstWritesIsKeptBesideIt)
{
    QTemporaryDir pictures;
    const QString still = pictures.filePath(QStringLiteral("still.png"));
    writeBytes(still, "the writer's still");
    const auto snapshot = [](DocumentWindow *window) {
        auto *drafts = window->findChild<DraftActions *>(QStringLiteral("draftActions"));
        ASSERT_NE(drafts, nullptr);
        window->ensureDerivedCurrent();
        drafts->takeSnapshot();
        WAIT_FOR_TRUE(!drafts->isMakingSnapshot(), 10000);
    };
    const auto reviewNote = [](DocumentWindow *window) {
        TolvexDocument value = window->document()->value();
        ReviewComment note;
        note.body = QStringLiteral("Tighten the dock scene.");
        note.createdAt = QDateTime::fromSecsSinceEpoch(1700000000).toUTC();
        value.comments.items.push_back(note);
        window->document()->setValue(value, QStringLiteral("Add Note"));
    };
    const auto brief = [](DocumentWindow *window) {
        TolvexDocument value = window->document()->value();
        value.projectBrief = QStringLiteral("A harbour story.");
        window->document()->setValue(value, QStringLiteral("Edit Brief"));
    };
    const auto material = [&still](DocumentWindow *window) { ASSERT_EQ(materials(window)->addFiles({still}), 1); };
    const struct
    {
        const char *label;
        const char *name;
        const char *kept;
        std::function<void(DocumentWindow *)> write;
        std::function<bool(const TolvexDocument &)> holds;
        bool carriedFirst;   ///< a save carries the other program's file before Tolvex writes its own
    } cases[] = {
        {"a draft snapshot", "history.json", "history-2.json", snapshot,
         [](const TolvexDocument &value) { return value.draftHistory.entries.size() == 1; }, false},
        {"a draft snapshot, the file carried by a save first", "history.json", "history-2.json", snapshot,
         [](const TolvexDocument &value) { return value.draftHistory.entries.size() == 1; }, true},
        {"a review note", "comments.json", "comments-2.json", reviewNote,
         [](const TolvexDocument &value) { return value.comments.items.size() == 1; }, false},
        {"a project brief", "projectbrief.md", "projectbrief-2.md", brief,
         [](const TolvexDocument &value) { return value.projectBrief == u"A harbour story."; }, false},
        {"a material added", "attachments.json", "attachments-2.json", material,
         [](const TolvexDocument &value) { return value.attachments.items.size() == 1; }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        prompts.errors.clear();
        prompts.errorDetails.clear();
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Film.qndl"));
        const QString resources = path + QStringLiteral("/Document.textbundle/resources/");
        const QString name = QString::fromUtf8(c.name);
        const QString kept = QString::fromUtf8(c.kept);
        const QByteArray others = "another program's " + QByteArray(c.name);
        TolvexDocument::fromText(QStringLiteral("INT. DOCK - NIGHT\n\nWaves.\n")).save(path);
        DocumentWindow *window = openWindow(path);
        ASSERT_NE(window, nullptr);

        writeBytes(resources + name, others);
        if (c.carriedFirst) {
            typeAtTheEnd(window, QStringLiteral("Gulls."));
            save();
            EXPECT_TRUE(prompts.errors.isEmpty()) << said().toStdString();
            EXPECT_EQ(fileBytes(resources + name), others);
        }
        c.write(window);
        save();
        EXPECT_TRUE(said().contains(kept)) << said().toStdString();
        EXPECT_EQ(prompts.errors.size(), 1) << said().toStdString();
        prompts.errors.clear();
        for (const char *words : {"Rain.", " Wind."}) {
            SCOPED_TRACE(words);
            EXPECT_EQ(fileBytes(resources + kept), others);
            EXPECT_NE(fileBytes(resources + name), others);
            EXPECT_FALSE(QFileInfo::exists(resources + name + QStringLiteral(".corrupt")));
            EXPECT_TRUE(c.holds(TolvexDocument::open(path)));
            typeAtTheEnd(window, QString::fromUtf8(words));
            save();
            EXPECT_TRUE(prompts.errors.isEmpty()) << said().toStdString();
        }
        EXPECT_EQ(fileBytes(resources + kept), others);
        const TolvexDocument reopened = TolvexDocument::open(path);
        EXPECT_TRUE(c.holds(reopened));
        EXPECT_TRUE(reopened.text.contains(QStringLiteral("Rain. Wind.")));
        EXPECT_TRUE(reopened.corruptResources.empty());
        delete window;
    }
}

/// A note's text past the size a document holds in memory, opening with the line `first`.
QByteArray largeNote(const QByteArray &first)
{
    QByteArray note = first + "\n\n";
    while (note.size() <= FileLimits::maximumHeldCarriedFileSize + 10)
        note += "The harbour lights go out one by one along the quay.\n";
    return note;
}

// Regression: a note past a megabyte, which a document leaves on disk, rewritten by another
// program while the document was open kept showing the text read at the open, and an edit of it
// in Tolvex wrote that text back over the other program's. The note follows its file as it now
// stands; when the writer changed it in Tolvex too, the writer's text is saved under its name
// and the other program's file kept beside it, said so.
TEST_F(PackageFilesTest, ALargeNoteAnotherProgramRewroteWhileOpenFollowsItsFile)
{
    const QString name = QStringLiteral("treatment.md");
    const QByteArray opened = largeNote("Treatment as the writer left it.");
    const QByteArray rewritten = largeNote("Treatment another program rewrote.");
    const auto rendition = [](const QByteArray &bytes) {
        return MaterialTextRendition::render(bytes, QStringLiteral("md")).markdown.value_or(QString());
    };
    const struct
    {
        const char *label;
        const char *typedInTolvex;   ///< the note's text changed in Tolvex before the save, when given
    } cases[] = {
        {"rewritten", nullptr},
        {"rewritten, and changed in Tolvex too", "The writer's own treatment."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        prompts.errors.clear();
        prompts.errorDetails.clear();
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Film.qndl"));
        const QString assets = path + QStringLiteral("/Document.textbundle/assets/");
        TolvexDocument value = TolvexDocument::fromText(QStringLiteral("INT. DOCK - NIGHT\n\nWaves.\n"));
        value.assetFiles[name] = FileNode::file(opened, name);
        Attachment note = testing::materialRecord(name);
        note.renditionMarkdown = rendition(opened);
        value.attachments.items.push_back(note);
        value.save(path);
        DocumentWindow *window = openWindow(path);
        ASSERT_NE(window, nullptr);
        Document *document = window->document();
        ASSERT_TRUE(document->value().assetFiles.at(name).isOnDisk());
        const QUuid id = document->value().attachments.items[0].id;
        const auto editNote = [&](const QString &text) {
            TolvexDocument edited = document->value();
            MaterialEdits::setRendition(edited, id, text);
            MaterialEdits::syncNoteSource(edited, id, text);
            document->setValue(edited, QStringLiteral("Edit Note"));
        };

        writeBytes(assets + name, rewritten);
        testing::touchAnHourOn(assets + name);
        if (c.typedInTolvex)
            editNote(QString::fromUtf8(c.typedInTolvex));
        typeAtTheEnd(window, QStringLiteral("Rain."));
        save();
        EXPECT_FALSE(document->isModified());
        EXPECT_TRUE(said().contains(name)) << said().toStdString();
        if (c.typedInTolvex) {
            EXPECT_EQ(fileBytes(assets + name), QByteArray(c.typedInTolvex));
            EXPECT_EQ(fileBytes(assets + QStringLiteral("treatment-2.md")), rewritten);
            EXPECT_TRUE(said().contains(QStringLiteral("treatment-2.md"))) << said().toStdString();
        } else {
            EXPECT_EQ(fileBytes(assets + name), rewritten);
            // Shown as the file now stands, and edited from there.
            EXPECT_EQ(document->value().attachments.items[0].renditionMarkdown, rendition(rewritten));
            editNote(document->value().attachments.items[0].renditionMarkdown.value_or(QString())
                     + QStringLiteral("\n\nA line added in Tolvex."));
        }

        prompts.errors.clear();
        typeAtTheEnd(window, QStringLiteral(" Wind."));
        save();
        EXPECT_TRUE(prompts.errors.isEmpty()) << said().toStdString();
        const QByteArray saved = reopenedMaterial(path, name);
        if (c.typedInTolvex) {
            EXPECT_EQ(saved, QByteArray(c.typedInTolvex));
            EXPECT_EQ(fileBytes(assets + QStringLiteral("treatment-2.md")), rewritten);
        } else {
            EXPECT_TRUE(saved.startsWith("Treatment another program rewrote.")) << saved.left(60).toStdString();
            EXPECT_TRUE(saved.endsWith("A line added in Tolvex.")) << saved.right(60).toStdString();
        }
        EXPECT_TRUE(TolvexDocument::open(path).text.contains(QStringLiteral("Rain. Wind.")));
        delete window;
    }
}

// Regression: a material another program replaced by a link while the document was open was not
// taken for a change: the next save wrote the bytes read at the open in the link's place (or,
// for a large one, took the material out as removed), deleting the link; a link replaced by a
// file was written back as the link, deleting the file. Each is taken as it now stands, as other
// rewrites are; when the writer changed the material in Tolvex too, the writer's is saved and the
// link kept beside it. A link is never written through: what it leads to outside the package stays
// as it was.
TEST_F(PackageFilesTest, AMaterialReplacedByALinkOrALinkByAFileWhileOpenIsTakenAsItStands)
{
    enum class Now { link, file };
    const struct
    {
        const char *label;
        const char *name;
        QByteArray opened;           ///< empty: the material is a link to the outside file at the open
        Now now;                     ///< what another program leaves under the material's name
        const char *typedInTolvex;   ///< the note changed in Tolvex as well, when given
    } cases[] = {
        {"a note replaced by a link", "notes.md", "notes as the writer left them", Now::link, nullptr},
        {"a large clip replaced by a link", "clip.mov", QByteArray(FileLimits::maximumHeldCarriedFileSize + 10, 'c'),
         Now::link, nullptr},
        {"a note replaced by a link, and changed in Tolvex too", "notes.md", "notes as the writer left them",
         Now::link, "notes the writer typed in Tolvex"},
        {"a link replaced by a file", "notes.md", QByteArray(), Now::file, nullptr},
    };
    const QByteArray outsideBytes("a file outside the package, which a link leads to");
    const QByteArray fileBytesNow("a file another program put in the link's place");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        prompts.errors.clear();
        prompts.errorDetails.clear();
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Film.qndl"));
        const QString outside = folder.filePath(QStringLiteral("Elsewhere/lead.md"));
        writeBytes(outside, outsideBytes);
        const QString name = QString::fromUtf8(c.name);
        const QString inPackage = path + QStringLiteral("/Document.textbundle/assets/") + name;
        TolvexDocument value = TolvexDocument::fromText(QStringLiteral("INT. DOCK - NIGHT\n\nWaves.\n"));
        value.assetFiles[name] =
            c.opened.isEmpty() ? FileNode::symbolicLink(outside, name) : FileNode::file(c.opened, name);
        value.attachments.items.push_back(testing::materialRecord(name));
        value.save(path);
        DocumentWindow *window = openWindow(path);
        ASSERT_NE(window, nullptr);
        Document *document = window->document();

        ASSERT_TRUE(QFile::remove(inPackage));
        if (c.now == Now::link) {
            ASSERT_TRUE(QFile::link(outside, inPackage));
        } else {
            writeBytes(inPackage, fileBytesNow);
        }
        if (c.typedInTolvex) {
            TolvexDocument edited = document->value();
            const QUuid id = edited.attachments.items[0].id;
            MaterialEdits::setRendition(edited, id, QString::fromUtf8(c.typedInTolvex));
            MaterialEdits::syncNoteSource(edited, id, QString::fromUtf8(c.typedInTolvex));
            document->setValue(edited, QStringLiteral("Edit Note"));
        }
        const auto expectAsTaken = [&] {
            EXPECT_EQ(fileBytes(outside), outsideBytes) << "written through a link";
            ASSERT_EQ(document->value().attachments.items.size(), 1u);
            const QFileInfo material(inPackage);
            if (c.typedInTolvex) {
                EXPECT_FALSE(material.isSymLink());
                EXPECT_EQ(fileBytes(inPackage), QByteArray(c.typedInTolvex));
                const QFileInfo beside(QFileInfo(inPackage).path() + QStringLiteral("/notes-2.md"));
                EXPECT_TRUE(beside.isSymLink());
                EXPECT_EQ(beside.symLinkTarget(), outside);
            } else if (c.now == Now::link) {
                EXPECT_TRUE(material.isSymLink());
                EXPECT_EQ(material.symLinkTarget(), outside);
            } else {
                EXPECT_FALSE(material.isSymLink());
                EXPECT_EQ(fileBytes(inPackage), fileBytesNow);
                EXPECT_EQ(MaterialEdits::assetData(document->value(), name), fileBytesNow);
            }
        };
        typeAtTheEnd(window, QStringLiteral("Rain."));
        save();
        EXPECT_FALSE(document->isModified());
        EXPECT_TRUE(said().contains(name)) << said().toStdString();
        EXPECT_FALSE(said().contains(QStringLiteral("removed"))) << said().toStdString();
        expectAsTaken();

        // Said once; the next save leaves it as the last one did.
        prompts.errors.clear();
        typeAtTheEnd(window, QStringLiteral(" Wind."));
        save();
        EXPECT_TRUE(prompts.errors.isEmpty()) << said().toStdString();
        expectAsTaken();
        const TolvexDocument reopened = TolvexDocument::open(path);
        EXPECT_TRUE(reopened.text.contains(QStringLiteral("Rain. Wind.")));
        EXPECT_EQ(reopened.attachments.items.size(), 1u);
        delete window;
    }
}


// Regression: a material removed and saved, whose name another program then gave a link of its
// own in the assets (to a file outside the package, say), came back with Undo under that name:
// the save took the link away from its name, as if the material had been there first. The link
// stays as the other program left it, nothing is written through it, and the material comes back
// beside it under a free name, which its record names; said once.
TEST_F(PackageFilesTest, AMaterialBroughtBackWhereAnotherProgramPutALinkGoesBesideTheLink)
{
    enum class Undo { editMenu, toast };
    const struct
    {
        const char *label;
        QByteArray bytes;
        Undo undo;
        bool savedBeforeTheUndo;   ///< a save carries the link before the material comes back
    } cases[] = {
        {"a note, Edit > Undo", "the writer's notes", Undo::editMenu, false},
        {"a note, the toast's Undo", "the writer's notes", Undo::toast, false},
        {"a note, the link saved before the Undo", "the writer's notes", Undo::editMenu, true},
        {"a large material, Edit > Undo", QByteArray(FileLimits::maximumHeldCarriedFileSize + 10, 'm'),
         Undo::editMenu, false},
        {"a large material, the link saved before the toast's Undo",
         QByteArray(FileLimits::maximumHeldCarriedFileSize + 10, 'm'), Undo::toast, true},
    };
    const QByteArray outsideBytes("a file outside the package, which the other program's link leads to");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        prompts.errors.clear();
        prompts.errorDetails.clear();
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Film.qndl"));
        const QString outside = folder.filePath(QStringLiteral("Elsewhere/notes.md"));
        writeBytes(outside, outsideBytes);
        const QString assets = path + QStringLiteral("/Document.textbundle/assets/");
        const QString name = QStringLiteral("notes.md");
        TolvexDocument value = TolvexDocument::fromText(QStringLiteral("INT. DOCK - NIGHT\n\nWaves.\n"));
        value.assetFiles[name] = FileNode::file(c.bytes, name);
        value.attachments.items.push_back(testing::materialRecord(name));
        value.save(path);
        DocumentWindow *window = openWindow(path);
        ASSERT_NE(window, nullptr);
        Document *document = window->document();
        MaterialsPanel *panel = materials(window);
        ASSERT_NE(panel, nullptr);
        panel->setUndoWindow(60000);

        removeConfirmed(window, document->value().attachments.items[0].id);
        save();
        ASSERT_FALSE(QFileInfo::exists(assets + name));
        ASSERT_TRUE(QFile::link(outside, assets + name));
        if (c.savedBeforeTheUndo) {
            typeAtTheEnd(window, QStringLiteral("Rain."));
            save();
            ASSERT_TRUE(QFileInfo(assets + name).isSymLink());
        }
        if (c.undo == Undo::editMenu) {
            // The typing first, when there was some, then the removal.
            for (int step = c.savedBeforeTheUndo ? 2 : 1; step > 0; --step) {
                CommandBus::instance().post(QLatin1String(StandardCommands::undo));
                QCoreApplication::processEvents();
            }
        } else {
            ASSERT_NE(panel->undoBanner(), nullptr);
            panel->undoBanner()->undoButton()->click();
        }
        QCoreApplication::processEvents();
        ASSERT_EQ(document->value().attachments.items.size(), 1u);
        prompts.errors.clear();
        prompts.errorDetails.clear();

        QString keptFirst;
        const auto expectBothKept = [&] {
            EXPECT_EQ(fileBytes(outside), outsideBytes) << "written through the link";
            const QFileInfo link(assets + name);
            EXPECT_TRUE(link.isSymLink());
            EXPECT_EQ(link.symLinkTarget(), outside);
            ASSERT_EQ(document->value().attachments.items.size(), 1u);
            const QString kept = document->value().attachments.items[0].filename;
            EXPECT_NE(kept, name);
            // The name it was given stays its name, save after save.
            if (keptFirst.isEmpty())
                keptFirst = kept;
            EXPECT_EQ(kept, keptFirst);
            EXPECT_FALSE(QFileInfo(assets + kept).isSymLink());
            EXPECT_EQ(fileBytes(assets + kept), c.bytes);
            EXPECT_EQ(MaterialEdits::assetData(document->value(), kept), c.bytes);
            const TolvexDocument reopened = TolvexDocument::open(path);
            ASSERT_EQ(reopened.attachments.items.size(), 1u);
            EXPECT_EQ(reopened.attachments.items[0].filename, kept);
            EXPECT_EQ(reopenedMaterial(path, kept), c.bytes);
        };
        save();
        EXPECT_FALSE(document->isModified());
        EXPECT_TRUE(said().contains(QStringLiteral("link"))) << said().toStdString();
        EXPECT_FALSE(said().contains(QStringLiteral("removed"))) << said().toStdString();
        expectBothKept();

        // Taken away and brought back once more with the Edit menu: the Undo history holds it
        // under the name it had, and the save puts it back under the one it was given.
        const char *steps[] = {StandardCommands::undo, StandardCommands::redo};
        if (c.undo == Undo::editMenu)
            std::swap(steps[0], steps[1]);
        for (const char *step : steps) {
            CommandBus::instance().post(QLatin1String(step));
            QCoreApplication::processEvents();
        }
        ASSERT_EQ(document->value().attachments.items.size(), 1u);
        save();
        expectBothKept();

        // Said once; the next save leaves both as the last one did.
        prompts.errors.clear();
        prompts.errorDetails.clear();
        typeAtTheEnd(window, QStringLiteral(" Wind."));
        save();
        EXPECT_TRUE(prompts.errors.isEmpty()) << said().toStdString();
        expectBothKept();
        EXPECT_TRUE(TolvexDocument::open(path).text.contains(QStringLiteral("Wind.")));

        delete window;
    }
}


// Regression: a material removed, a file another program then put in the package under its name
// (an export saved over it), and the removal undone before a save: the save took the other
// program's file for the material, rewritten, and saved it in the material's place, the writer's
// bytes lost (a large material's for good: its file in the package was the only copy); a save
// before the Undo deleted the other program's file without a word. The other program's file is
// kept as it stands, and the material brought back keeps its bytes and its name, the other
// program's file beside it, said once, as when the removal had been saved first. So too on a drive
// without hard links, and in a package moved before the removal, where nothing of a large
// material's bytes was kept aside and the other program's file took its only copy.
TEST_F(PackageFilesTest, AMaterialBroughtBackWhereAnotherProgramPutAFileKeepsItsBytes)
{
    enum class Undo { editMenu, toast };
    const struct
    {
        const char *label;
        QByteArray writers;        ///< the material's bytes
        Undo undo;
        bool savedBeforeTheFile;   ///< the removal saved before the other program's file came
        bool savedBeforeTheUndo;   ///< the removal and the other program's file saved before the Undo
        bool linksRefused = false;   ///< on a drive without hard links (FAT, exFAT)
        bool movedFirst = false;     ///< the package moved by a file manager before the removal
    } cases[] = {
        {"a note, the removal unsaved, the toast's Undo", "the writer's notes", Undo::toast, false, false},
        {"a note, the removal unsaved, Edit > Undo", "the writer's notes", Undo::editMenu, false, false},
        {"a note, the removal saved, Edit > Undo", "the writer's notes", Undo::editMenu, true, false},
        {"a note, the file saved with the removal, Edit > Undo", "the writer's notes", Undo::editMenu, false, true},
        {"a large material, the removal unsaved, the toast's Undo",
         QByteArray(FileLimits::maximumHeldCarriedFileSize + 10, 'm'), Undo::toast, false, false},
        {"a large material, the removal unsaved, Edit > Undo",
         QByteArray(FileLimits::maximumHeldCarriedFileSize + 10, 'm'), Undo::editMenu, false, false},
        {"a large material, the removal saved, the toast's Undo",
         QByteArray(FileLimits::maximumHeldCarriedFileSize + 10, 'm'), Undo::toast, true, false},
        {"a large material, the file saved with the removal, the toast's Undo",
         QByteArray(FileLimits::maximumHeldCarriedFileSize + 10, 'm'), Undo::toast, false, true},
        {"a large material without hard links, the removal unsaved, Edit > Undo",
         QByteArray(FileLimits::maximumHeldCarriedFileSize + 10, 'm'), Undo::editMenu, false, false, true},
        {"a large material without hard links, the file saved with the removal, the toast's Undo",
         QByteArray(FileLimits::maximumHeldCarriedFileSize + 10, 'm'), Undo::toast, false, true, true},
        {"a large material in a package moved before the removal, the removal unsaved, Edit > Undo",
         QByteArray(FileLimits::maximumHeldCarriedFileSize + 10, 'm'), Undo::editMenu, false, false, false, true},
        {"a large material in a package moved before the removal, the file saved with the removal, Edit > Undo",
         QByteArray(FileLimits::maximumHeldCarriedFileSize + 10, 'm'), Undo::editMenu, false, true, false, true},
    };
    const QByteArray others("another program's export");
    const QString name = QStringLiteral("notes.md");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        prompts.errors.clear();
        prompts.errorDetails.clear();
        QTemporaryDir folder;
        const QString opened = folder.filePath(QStringLiteral("Film.qndl"));
        const QString path = c.movedFirst ? folder.filePath(QStringLiteral("Moved/Film.qndl")) : opened;
        const QString assets = path + QStringLiteral("/Document.textbundle/assets/");
        HeldFiles::setLinksRefusedForTests(c.linksRefused);
        const auto linksAgain = qScopeGuard([] { HeldFiles::setLinksRefusedForTests(false); });
        TolvexDocument value = TolvexDocument::fromText(QStringLiteral("INT. DOCK - NIGHT\n\nWaves.\n"));
        value.assetFiles[name] = FileNode::file(c.writers, name);
        value.attachments.items.push_back(testing::materialRecord(name));
        value.save(opened);
        DocumentWindow *window = openWindow(opened);
        ASSERT_NE(window, nullptr);
        Document *document = window->document();
        MaterialsPanel *panel = materials(window);
        ASSERT_NE(panel, nullptr);
        panel->setUndoWindow(60000);
        DiskFile::waitForFingerprints();
        if (c.movedFirst)
            ASSERT_TRUE(moveFolder(opened, path));

        removeConfirmed(window, document->value().attachments.items[0].id);
        // Its bytes are kept aside off the window's thread.
        HeldFiles::waitForCopies();
        if (c.savedBeforeTheFile)
            save();
        // Written beside and renamed over the name, as a program saving an export does.
        writeBytes(assets + name + QStringLiteral(".export"), others);
        ASSERT_EQ(std::rename(QFile::encodeName(assets + name + QStringLiteral(".export")).constData(),
                              QFile::encodeName(assets + name).constData()),
                  0);
        if (c.savedBeforeTheUndo) {
            // The material stays removed meanwhile: the other program's file is kept as it stands.
            save();
            EXPECT_TRUE(said().contains(QStringLiteral("kept as it stands"))) << said().toStdString();
            EXPECT_EQ(fileBytes(assets + name), others);
            EXPECT_EQ(listing(assets), QStringList{name});
            prompts.errors.clear();
            prompts.errorDetails.clear();
        }
        if (c.undo == Undo::editMenu) {
            CommandBus::instance().post(QLatin1String(StandardCommands::undo));
        } else {
            ASSERT_NE(panel->undoBanner(), nullptr);
            panel->undoBanner()->undoButton()->click();
        }
        QCoreApplication::processEvents();
        ASSERT_EQ(document->value().attachments.items.size(), 1u);

        const auto expectBothKept = [&] {
            ASSERT_EQ(document->value().attachments.items.size(), 1u);
            EXPECT_EQ(document->value().attachments.items[0].filename, name);
            EXPECT_EQ(MaterialEdits::assetData(document->value(), name), c.writers);
            EXPECT_EQ(fileBytes(assets + name), c.writers);
            EXPECT_EQ(fileBytes(assets + QStringLiteral("notes-2.md")), others);
            EXPECT_EQ(listing(assets), (QStringList{QStringLiteral("notes-2.md"), name}));
            EXPECT_EQ(reopenedMaterial(path, name), c.writers);
        };
        save();
        EXPECT_FALSE(document->isModified());
        EXPECT_TRUE(said().contains(QStringLiteral("notes-2.md"))) << said().toStdString();
        EXPECT_FALSE(said().contains(QStringLiteral("saved as it now stands"))) << said().toStdString();
        expectBothKept();

        // Said once; the next save leaves both as the last one did.
        prompts.errors.clear();
        prompts.errorDetails.clear();
        typeAtTheEnd(window, QStringLiteral("Rain."));
        save();
        EXPECT_TRUE(prompts.errors.isEmpty()) << said().toStdString();
        expectBothKept();
        delete window;
    }
}

// Regression: a large material removed after its package was moved in a file manager, whose file
// another program then replaced, and the removal undone: the save said both that the material
// brought back was saved with its own bytes, the other program's file kept beside it, and that
// the material was saved as the other program left it, which is what it did: its bytes had no
// other copy. The save says what it did, once. (Nothing of them could be kept beside the package
// here: the folder it was moved into took no new entry while the removal was made.)
TEST_F(PackageFilesTest, AMaterialWhoseOnlyFileWasReplacedWhileItWasRemovedIsToldAsItIsSaved)
{
    const QByteArray clip(FileLimits::maximumHeldCarriedFileSize + 10, 'm');
    const QByteArray others("another program's export");
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Film.qndl"));
    saveFilmWithClip(path, clip);
    DocumentWindow *window = openWindow(path);
    ASSERT_NE(window, nullptr);
    Document *document = window->document();
    MaterialsPanel *panel = materials(window);
    ASSERT_NE(panel, nullptr);
    panel->setUndoWindow(60000);
    DiskFile::waitForFingerprints();

    const QString moved = folder.filePath(QStringLiteral("Archive/Film.qndl"));
    ASSERT_TRUE(moveFolder(path, moved));
    testing::ReadOnlyFolders readOnly;
    if (!readOnly.lock(QFileInfo(moved).path(), false))
        GTEST_SKIP() << "this process can change a read-only folder here";
    removeConfirmed(window, document->value().attachments.items[0].id);
    HeldFiles::waitForCopies();
    const QString assets = moved + QStringLiteral("/Document.textbundle/assets/");
    writeBytes(assets + QStringLiteral("clip.export"), others);
    ASSERT_EQ(std::rename(QFile::encodeName(assets + QStringLiteral("clip.export")).constData(),
                          QFile::encodeName(assets + QStringLiteral("clip.mov")).constData()),
              0);
    readOnly.release();
    ASSERT_NE(panel->undoBanner(), nullptr);
    panel->undoBanner()->undoButton()->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(document->value().attachments.items.size(), 1u);
    save();

    EXPECT_EQ(said().count(QStringLiteral("assets/clip.mov")), 1) << said().toStdString();
    EXPECT_TRUE(said().contains(QStringLiteral("it is saved as it now stands"))) << said().toStdString();
    EXPECT_EQ(listing(assets), QStringList{QStringLiteral("clip.mov")});
    EXPECT_EQ(reopenedMaterial(moved, QStringLiteral("clip.mov")), others);
    delete window;
}

} // namespace
} // namespace tolvex
