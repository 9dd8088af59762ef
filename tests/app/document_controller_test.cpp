/*
 * Drives DocumentController through importing, opening, saving, closing and recovering scripts,
 * using real files on disk. A ScriptedPrompts object stands in for the person: a test queues
 * answers in it before the call that asks, then reads back the errors, questions and suggested
 * names it recorded. Results are checked first on the Document the controller hands back and,
 * where saving matters, again on a package reopened from disk. Queue order and setup order
 * therefore matter: an answer pushed after the call comes too late, and a file changed before the
 * document has been read tests something else.
 */
#include "app/document/document_controller.h"

#include "app/document/document.h"
#include "core/private_temporary_folder.h"
#include "document/disk_file.h"
#include "document/content_type.h"
#include "document/file_limits.h"
#include "document/recovery_copy.h"
#include "document/script_counts.h"
#include "document/source_link.h"
#include "document/tolvex_document.h"

#include "app_test_support.h"
#include "material_on_disk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QUuid>

#include <functional>
#include <optional>

#include <new>
#include <stdexcept>

namespace tolvex {
namespace {

using testing::AppTest;
using testing::ScriptedPrompts;

// Gathers the names of temporary packages from both the shared and the private folder. Tests take
// the list before and after an operation and compare the two, so entries that were already there
// do not fail them. The shared folder is looked up at each call, so the answer follows the TMPDIR
// value of that moment.
QStringList leftoverPackages()
{
    QStringList found;
    for (const QString &folder : {QDir::tempPath(), PrivateTemporaryFolder::path()})
        found += QDir(folder).entryList({QStringLiteral("quendrel-*")}, QDir::AllEntries | QDir::NoDotAndDotDot);
    return found;
}

// The blank line after the title ends the Fountain title page, so "Harbour" becomes the title and
// the body starts at the scene heading. Tests rely on both: the imported text must begin with
// "INT. DOCK - NIGHT", not with the title line.
const QByteArray fountainScript = "Title: Harbour\n\nINT. DOCK - NIGHT\n\nWaves.\n\nMARA\nCold out.\n";

// The native extensions, an unknown one and the empty string must all give no format, so a caller
// has to handle nullopt before importing. The mixed-case rows, such as "Md" and "Highland", fail
// if the lookup compares the extension as typed.
TEST(ImportFormatTest, ExtensionsMapWithoutRegardToCase)
{
    const struct { const char *extension; std::optional<ImportFormat> format; } cases[] = {
        {"fdx", ImportFormat::fdx},           {"FDX", ImportFormat::fdx},
        {"Highland", ImportFormat::highland}, {"fountain", ImportFormat::fountain},
        {"TXT", ImportFormat::fountain},      {"Md", ImportFormat::fountain},
        {"qndl", std::nullopt},               {"tolvex", std::nullopt},
        {"pdf", std::nullopt},                {"", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(importFormat(QString::fromUtf8(c.extension)), c.format) << c.extension;
}

TEST_F(AppTest, FountainImportOpensAnUntitledCopyNamedAfterTheSourceAndLeavesNothingBehind)
{
    const QString source = writeFile(QStringLiteral("Harbour.fountain"), fountainScript);
    // Taken before the import, so the later comparison sees only what the import itself left
    // behind.
    const QStringList before = leftoverPackages();
    DocumentController controller(prompts);

    Document *document = controller.importAsNewDocument(source, ImportFormat::fountain);

    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->isUntitled());
    EXPECT_FALSE(document->isModified());
    EXPECT_EQ(document->displayName(), QStringLiteral("Harbour (Fountain Imported)"));
    // The decoration is the window's alone: saving and exporting name the script "Harbour".
    EXPECT_EQ(document->value().suggestedSaveName, QStringLiteral("Harbour"));
    EXPECT_EQ(document->value().titlePage.title, QStringLiteral("Harbour"));
    EXPECT_TRUE(document->value().text.startsWith(QStringLiteral("INT. DOCK - NIGHT")));
    // A Fountain import is a free copy: it has no link to its source and can be edited at once.
    // The Final Draft import below expects the opposite on both points.
    EXPECT_FALSE(document->value().sourceLink.has_value());
    EXPECT_FALSE(document->isLinkedReadOnly());
    EXPECT_EQ(controller.documents(), QList<Document *>{document});
    EXPECT_EQ(leftoverPackages(), before);
    // The source is read again and compared byte for byte, because an import must not rewrite or
    // normalise the file it came from.
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), fountainScript);
}

// "(Fountain Imported)" once went into the offered save name, so the saved file kept it.
TEST_F(AppTest, ImportDecorationStaysOutOfTheSavedName)
{
    const QString source = writeFile(QStringLiteral("Harbour.fountain"), fountainScript);
    DocumentController controller(prompts);
    Document *document = controller.importAsNewDocument(source, ImportFormat::fountain);
    ASSERT_NE(document, nullptr);
    const QString target = QDir(scratch.path()).filePath(QStringLiteral("Harbour.qndl"));
    // Queued before saveAs, which asks for the location while it runs.
    prompts.saveLocations.push_back(target);

    ASSERT_TRUE(controller.saveAs(document));

    // Checks the name offered to the person, not only the outcome: the queued target would give
    // the right file name even if the suggestion still carried the decoration. After the save the
    // window name comes without the decoration too.
    EXPECT_EQ(prompts.saveSuggestions, QStringList{QStringLiteral("Harbour")});
    EXPECT_EQ(document->displayName(), QStringLiteral("Harbour"));
}

// Regression: a Fountain file at the script limit whose title page's values are indented with
// tabs was refused at the import with a size the file does not have and no word of why: its title
// page was measured as Tolvex writes one, indented with spaces. The block is kept as the file has
// it, and the imported script saves to a file of the source's size.
TEST_F(AppTest, AFountainFileWithinTheLimitWhoseTitlePageIsIndentedWithTabsImportsAndSavesAsLong)
{
    // The title has two tab-indented lines, which must come out as one value joined by a line
    // break, with the tabs removed from the value but kept in the saved text.
    QByteArray script = "Title:\n\tTHE LONG\n\tNIGHT\nAuthor: Ana Ruiz\n\nINT. S - DAY\n\nRain.\n\n";
    const qint64 limit = FileLimits::maximumDocumentScriptSize;
    // Fills the script to exactly the limit. Whole lines of 1000 bytes go in while they fit, which
    // leaves fewer than 1000 bytes for the last append. With a limit of 2500, the 63-byte opening
    // grows to 1063 and then 2063; another line would reach 3063, so the loop stops and 437 bytes
    // complete it.
    while (script.size() + 1000 <= limit)
        script += QByteArray(999, 'w') + '\n';
    script += QByteArray(limit - script.size(), 'w');
    const QString source = writeFile(QStringLiteral("Night.fountain"), script);
    DocumentController controller(prompts);

    Document *document = controller.importAsNewDocument(source, ImportFormat::fountain);

    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->value().titlePage.title, QStringLiteral("THE LONG\nNIGHT"));
    const QString target = QDir(scratch.path()).filePath(QStringLiteral("Night.qndl"));
    prompts.saveLocations.push_back(target);
    ASSERT_TRUE(controller.saveAs(document));
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
    QFile text(target + QStringLiteral("/Document.textbundle/text.md"));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    // With the source already at the limit, one extra byte of indentation would make the saved
    // text too long. The exact size and the tabbed opening lines together show that the title
    // block was written back unchanged.
    EXPECT_EQ(text.size(), limit);
    EXPECT_TRUE(text.read(30).startsWith("Title:\n\tTHE LONG\n\tNIGHT\n"));
    // Opening the result shows that a file saved right at the limit is still accepted when it is
    // read back.
    EXPECT_NO_THROW((void)TolvexDocument::open(target));
}

TEST_F(AppTest, FinalDraftImportLinksToItsSourceByTheHashOfTheConvertedBody)
{
    const QString corpus = QStringLiteral(TOLVEX_CORPUS_DIR "/fdx/aw-test-note.fdx");
    // The copy gets an upper-case extension on purpose. The link must keep the file name as it
    // stands, "Note.FDX", while its format is recorded in lower case as "fdx".
    QFile::copy(corpus, QDir(scratch.path()).filePath(QStringLiteral("Note.FDX")));
    DocumentController controller(prompts);

    Document *document = controller.importAsNewDocument(QDir(scratch.path()).filePath(QStringLiteral("Note.FDX")),
                                                        ImportFormat::fdx);

    ASSERT_TRUE(document->value().sourceLink.has_value());
    EXPECT_EQ(document->value().sourceLink->format, QStringLiteral("fdx"));
    EXPECT_EQ(document->value().sourceLink->originalFilename, QStringLiteral("Note.FDX"));
    // The expected hash is computed from the document's converted text, not from the bytes of the
    // .fdx file. Hashing the source file instead would give a different value and break this
    // comparison.
    EXPECT_EQ(document->value().sourceLink->lastSyncedContentHash, SourceLink::contentHash(document->value().text));
    EXPECT_TRUE(document->isLinkedReadOnly());
}

TEST_F(AppTest, OpenPanelImportsEachFileAndShowsOneAlertPerFailure)
{
    const QString first = writeFile(QStringLiteral("One.fountain"), fountainScript);
    const QString broken = writeFile(QStringLiteral("Two.fdx"), QByteArray("<not xml"));
    const QString third = writeFile(QStringLiteral("Three.txt"), fountainScript);
    // The broken file sits between two good ones, so the test fails if the first error ends the
    // loop or if a failed import leaves a document in the list.
    prompts.filesToOpen.push_back({first, broken, third});
    DocumentController controller(prompts);

    // The result is true although one of the files failed; a cancelled panel gives false, as the
    // next test shows. Failures are reported through the prompts instead.
    EXPECT_TRUE(controller.presentOpenPanel(QStringLiteral("Import Screenplay"), {ContentType::fountain()}));

    ASSERT_EQ(controller.documents().size(), 2);
    EXPECT_EQ(controller.documents()[0]->displayName(), QStringLiteral("One (Fountain Imported)"));
    EXPECT_EQ(controller.documents()[1]->displayName(), QStringLiteral("Three (Fountain Imported)"));
    EXPECT_EQ(prompts.errors.size(), 1);
}

TEST_F(AppTest, CancelledOpenPanelOpensNothing)
{
    // No files are queued in the prompts, which counts as cancelling the panel.
    DocumentController controller(prompts);
    EXPECT_FALSE(controller.presentOpenPanel(QStringLiteral("Open"), {ContentType::nativeDocument()}));
    EXPECT_TRUE(controller.documents().isEmpty());
}

TEST_F(AppTest, FileOpenWaitsForTheLaunchToSettle)
{
    // Declared before the controller because the controller keeps the pointer: setting the flag
    // further down changes how the next command behaves. It must outlive the controller.
    LaunchState launch;
    DocumentController controller(prompts);
    controller.setLaunchState(&launch);

    controller.openDocumentCommand();
    EXPECT_TRUE(prompts.openPanelTitles.isEmpty());

    launch.launchCompleted = true;
    controller.openDocumentCommand();
    // Two commands were given but one panel title is recorded, so the command given too early was
    // not held back and run along with the second.
    EXPECT_EQ(prompts.openPanelTitles, QStringList{QStringLiteral("Open")});
}

TEST_F(AppTest, ImportAndSampleNeverWriteToTheSharedTemporaryFolder)
{
    // Regression: the package an import or the sample passes through was written to the shared
    // temporary folder, under a name another user could take first. With no usable shared
    // folder at all (its path names a file) both still open.
    const QString source = writeFile(QStringLiteral("Harbour.fountain"), fountainScript);
    // Checked while TMPDIR still has its usual value, so that a missing private folder is reported
    // as such and not as a failed import.
    ASSERT_FALSE(PrivateTemporaryFolder::path().isEmpty());
    const QString notAFolder = writeFile(QStringLiteral("tmp-is-a-file"), "x");
    const QByteArray previous = qgetenv("TMPDIR");
    qputenv("TMPDIR", notAFolder.toLocal8Bit());
    DocumentController controller(prompts);
    const Document *imported = nullptr;
    const Document *sample = nullptr;
    // EXPECT rather than ASSERT: an ASSERT would return from the test on a throw and leave TMPDIR
    // pointing at a file for the tests after it. On a throw the pointer stays null, and the checks
    // below report it.
    EXPECT_NO_THROW(imported = controller.importAsNewDocument(source, ImportFormat::fountain));
    EXPECT_NO_THROW(sample = controller.openSampleDocument(DocumentController::samplePayload(), QStringLiteral("Sample Feature")));
    // Restored before leftoverPackages() runs, since QDir::tempPath() reads TMPDIR on Unix and
    // would otherwise search a path that is not a folder.
    qputenv("TMPDIR", previous);
    EXPECT_NE(imported, nullptr);
    EXPECT_NE(sample, nullptr);
    EXPECT_TRUE(leftoverPackages().isEmpty());
}

TEST_F(AppTest, SampleOpensAsAnUntitledSampleFeatureWithFreshIdentity)
{
    DocumentController controller(prompts);
    const QStringList before = leftoverPackages();
    Document *first = controller.openSampleDocument(DocumentController::samplePayload(), QStringLiteral("Sample Feature"));
    // Opened twice from the same payload so that the two document identifiers can be compared.
    // They must differ, so the identifier cannot simply be the one carried in the payload.
    Document *second = controller.openSampleDocument(DocumentController::samplePayload(), QStringLiteral("Sample Feature"));

    EXPECT_EQ(first->displayName(), QStringLiteral("Sample Feature"));
    EXPECT_TRUE(first->isUntitled());
    const TolvexDocument &value = first->value();
    EXPECT_EQ(value.titlePage.title, QStringLiteral("Sample Feature"));
    EXPECT_EQ(value.titlePage.author, QStringLiteral("The Tolvex Team"));
    // Splitting yields one piece more than there are line breaks, so 63 pieces mean 62 breaks. A
    // trailing break would add an empty piece, which is why the next line rules one out.
    EXPECT_EQ(value.text.split(QLatin1Char('\n')).size(), 63);
    EXPECT_FALSE(value.text.endsWith(QLatin1Char('\n')));
    EXPECT_EQ(value.castProfiles.value(QStringLiteral("AVA")).tier, CastingTier::lead);
    EXPECT_EQ(value.castProfiles.value(QStringLiteral("BEN")).tier, CastingTier::supporting);
    ASSERT_EQ(value.schedule.days.size(), 2);
    EXPECT_EQ(value.schedule.days[0].sceneRefs.size(), 2);
    EXPECT_EQ(value.schedule.days[1].sceneRefs[1].heading, QStringLiteral("INT. WAREHOUSE - CONTINUOUS"));
    EXPECT_EQ(value.sidesHighlightColorHex, QStringLiteral("#FFCC0040"));
    EXPECT_NE(first->value().documentId, second->value().documentId);
    EXPECT_EQ(leftoverPackages(), before);
}

TEST_F(AppTest, FirstSaveAsksWhereAndJoinsTheRecentList)
{
    DocumentController controller(prompts);
    Document *document = controller.newDocument();
    TolvexDocument edited = document->value();
    edited.text = QStringLiteral("INT. ROOM - DAY\n");
    // Changing the copy has no effect on the document until it is handed back through setValue,
    // which is also what marks the document as modified.
    document->setValue(edited);
    ASSERT_TRUE(document->isModified());

    // Given without an extension, so the save has to add ".qndl" itself; the display name then
    // leaves it off again.
    const QString target = QDir(scratch.path()).filePath(QStringLiteral("Draft"));
    prompts.saveLocations.push_back(target);
    ASSERT_TRUE(controller.save(document));

    EXPECT_EQ(document->filePath(), target + QStringLiteral(".qndl"));
    EXPECT_FALSE(document->isModified());
    EXPECT_EQ(document->displayName(), QStringLiteral("Draft"));
    // The recent list holds the canonical path, so the expected value is resolved the same way;
    // the two could differ if the scratch folder is reached through a symbolic link.
    EXPECT_EQ(controller.recentDocumentPaths().value(0), QFileInfo(target + QStringLiteral(".qndl")).canonicalFilePath());

    // Opening the saved package again shows the open document rather than reading it twice.
    EXPECT_EQ(controller.openDocument(target + QStringLiteral(".qndl")), document);
    EXPECT_EQ(controller.documents().size(), 1);
}

// Regression: a large material another program touched (a sync client, a backup) or changed (an
// image editor) while the document was open failed every save, and Quit offered only that save,
// Discard or Cancel. Closing with Save now saves the writer's edits with the file as it stands,
// or without it when it went, and says which file.
TEST_F(AppTest, SavingOnCloseKeepsTheEditsWhateverAnotherProgramDidToAMaterial)
{
    // Above the size up to which a carried file is held in memory, so the opened document refers
    // to the material on disk. A smaller file would be held in memory, and another program's
    // change would not matter to the save.
    const qint64 size = FileLimits::maximumHeldCarriedFileSize + 4096;
    const QByteArray original(size, 'o');
    QByteArray edited = original;
    // Seven bytes replace seven, so the size stays the same and a check of the file size alone
    // would miss the change.
    edited.replace(100, 7, "changed");
    struct Case
    {
        const char *name;
        std::function<void(const QString &)> change;
        std::optional<QByteArray> saved;   ///< the material's bytes after the save; nothing when gone
        bool told;
    };
    // The touched case expects the same bytes and no message, so a newer time alone must not be
    // reported. The other two cases must tell the writer, whether the material is saved as it now
    // stands or left out.
    const Case cases[] = {
        {"touched", testing::touchAnHourOn, original, false},
        {"changed",
         [&edited](const QString &file) {
             QFile changed(file);
             // An ASSERT inside a lambda returns from the lambda alone. The test is marked as
             // failed but still carries on with the close.
             ASSERT_TRUE(changed.open(QIODevice::WriteOnly | QIODevice::Truncate));
             changed.write(edited);
         },
         edited, true},
        {"removed", [](const QString &file) { ASSERT_TRUE(QFile::remove(file)); }, std::nullopt, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder. It is declared before the controller, so it is deleted
        // after the controller and its document are gone.
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Harbour.qndl"));
        TolvexDocument value = TolvexDocument::fromText(QStringLiteral("INT. DOCK - NIGHT\n\nWaves.\n"));
        // A material has two parts: the bytes under its name in assetFiles, and an entry in the
        // attachments list with the same filename. Both are set here because the removed case
        // checks that both disappear together.
        value.assetFiles[QStringLiteral("still.png")] = FileNode::file(original, QStringLiteral("still.png"));
        Attachment still;
        still.id = QUuid::createUuid();
        still.filename = QStringLiteral("still.png");
        still.kind = Attachment::Kind::image;
        still.addedAt = QDateTime::currentDateTimeUtc();
        value.attachments.items.push_back(still);
        value.save(path);

        ScriptedPrompts answers;
        answers.saveChoices.push_back(UserPrompts::SaveChoice::save);
        DocumentController controller(answers);
        Document *document = controller.openDocument(path);
        ASSERT_NE(document, nullptr);
        // Typing makes the document modified, so closing asks the save question and uses the
        // queued answer. It also gives the reopened package a line to look for.
        document->setTyping(document->value().text + QStringLiteral("\nMARA\nCold out.\n"));
        const QString material = path + QStringLiteral("/Document.textbundle/assets/still.png");
        // The open reads a large file for its fingerprint in the background; the other program
        // comes after that.
        DiskFile::waitForFingerprints();
        c.change(material);

        EXPECT_TRUE(controller.closeDocument(document));
        if (c.told) {
            ASSERT_EQ(answers.errors.size(), 1);
            EXPECT_EQ(answers.errors[0],
                      QStringLiteral("\u201cHarbour\u201d was saved with its files as they now stand on disk."));
            EXPECT_TRUE(answers.errorDetails[0].contains(material)) << answers.errorDetails[0].toStdString();
        } else {
            EXPECT_TRUE(answers.errors.isEmpty()) << answers.errors.join(u'\n').toStdString();
        }
        // Read afresh from disk, so the checks cover what was written rather than what the closed
        // document held.
        const TolvexDocument reopened = TolvexDocument::open(path);
        EXPECT_TRUE(reopened.text.contains(QStringLiteral("Cold out.")));
        if (c.saved) {
            // An ASSERT, because at() on the next line would throw if the material were missing.
            ASSERT_EQ(reopened.assetFiles.count(QStringLiteral("still.png")), 1u);
            EXPECT_EQ(reopened.assetFiles.at(QStringLiteral("still.png")).readContents(), *c.saved);
            EXPECT_EQ(reopened.attachments.items.size(), 1u);
        } else {
            EXPECT_EQ(reopened.assetFiles.count(QStringLiteral("still.png")), 0u);
            EXPECT_TRUE(reopened.attachments.items.empty()) << "the list still names the material that went";
        }
    }
}

// Regression: after a crash, opening the file directly (from the file manager, or File > Open)
// opened it as last saved and said nothing of the newer recovery copy; only the Start window of a
// later launch offered it. The open asks; the copy stays when the writer opens the saved file.
TEST_F(AppTest, OpeningAFileWhoseRecoveryCopyIsNewerOffersTheCopy)
{
    for (const bool restore : {true, false}) {
        SCOPED_TRACE(restore ? "restored" : "opened as saved");
        // Settings outlast one pass of the loop, so they are cleared to keep what the first pass
        // stored away from the second.
        QSettings().clear();
        QTemporaryDir folder;
        const QString path = QFileInfo(folder.filePath(QStringLiteral("Harbour.qndl"))).absoluteFilePath();
        TolvexDocument saved = TolvexDocument::fromText(QStringLiteral("INT. DOCK - NIGHT\n\nWaves.\n"));
        saved.save(path);
        // The unsaved version is a copy of the saved one with added text, so the two share
        // everything else and the text alone tells which was opened.
        TolvexDocument unsaved = saved;
        unsaved.text += QStringLiteral("\nMARA\nCold out.\n");
        const QString copyPath = testing::writeNewerRecoveryCopy(path, unsaved);

        ScriptedPrompts answers;
        answers.answers.push_back(restore);
        DocumentController controller(answers);
        controller.recoveryStore().remember(copyPath);
        Document *document = controller.openDocument(path);
        ASSERT_NE(document, nullptr);
        ASSERT_EQ(answers.questions.size(), 1u);
        EXPECT_TRUE(answers.questions[0].message.contains(QStringLiteral("Harbour")));
        EXPECT_EQ(document->value().text, restore ? unsaved.text : saved.text);
        // A restored copy differs from the file on disk and must count as modified, or it could be
        // closed without a question. In both cases the document keeps the original path, so a save
        // goes to the writer's file and not to the copy.
        EXPECT_EQ(document->isModified(), restore);
        EXPECT_EQ(QFileInfo(document->filePath()).canonicalFilePath(), QFileInfo(path).canonicalFilePath());
        EXPECT_TRUE(QFileInfo::exists(copyPath)) << "the unsaved work is kept until it is saved or discarded";
        controller.closeDocument(document);
    }
}

// Regression: restoring a recovery copy left out a large material another program had removed
// meanwhile, but the list of materials still named it, and every later save wrote that record.
TEST_F(AppTest, ARestoreWithoutARemovedMaterialLeavesItOffTheList)
{
    QTemporaryDir folder;
    const QString path = QFileInfo(folder.filePath(QStringLiteral("Harbour.qndl"))).absoluteFilePath();
    TolvexDocument value = TolvexDocument::fromText(QStringLiteral("INT. DOCK - NIGHT\n\nWaves.\n"));
    // Two materials, of which one is removed later, so the test also fails if the restore drops
    // the whole list instead of the missing entry.
    for (const QString &name : {QStringLiteral("still.png"), QStringLiteral("map.png")}) {
        value.assetFiles[name] = FileNode::file(QByteArray(FileLimits::maximumHeldCarriedFileSize + 4096, 's'), name);
        Attachment attachment;
        attachment.id = QUuid::createUuid();
        attachment.filename = name;
        attachment.kind = Attachment::Kind::image;
        attachment.addedAt = QDateTime::currentDateTimeUtc();
        value.attachments.items.push_back(attachment);
    }
    value.save(path);
    TolvexDocument opened = TolvexDocument::open(path);
    // The test depends on this: bytes held in memory would go into the recovery copy and survive
    // the removal of the file.
    ASSERT_TRUE(opened.assetFiles.at(QStringLiteral("still.png")).isOnDisk());
    opened.text += QStringLiteral("\nMARA\nCold out.\n");
    RecoveryCopy copy;
    copy.originalPath = QFileInfo(path).canonicalFilePath();
    copy.displayName = QStringLiteral("Harbour");
    // A minute ahead, so the copy is newer than the package just saved even where file times are
    // coarse.
    copy.savedAt = QDateTime::currentDateTimeUtc().addSecs(60);
    copy.package = opened.fileNode(std::nullopt);
    const QString copyPath = RecoveryStore::copyPathBeside(path);
    copy.writeTo(copyPath);
    // Removed only after the copy is written, so the copy still names a material that is gone by
    // the time it is restored.
    ASSERT_TRUE(QFile::remove(path + QStringLiteral("/Document.textbundle/assets/still.png")));

    DocumentController controller(prompts);
    Document *restored =
        controller.restoreRecoveredDocument({copyPath, copy.originalPath, copy.displayName, copy.savedAt, {}});
    ASSERT_NE(restored, nullptr);
    EXPECT_TRUE(restored->value().text.contains(QStringLiteral("Cold out.")));
    ASSERT_EQ(restored->value().attachments.items.size(), 1u);
    EXPECT_EQ(restored->value().attachments.items[0].filename, QStringLiteral("map.png"));
    // The restored value was already checked in memory. Saving and reopening shows that the
    // missing entry stays out of the package too, and that the other material is still carried
    // over.
    ASSERT_TRUE(controller.save(restored));
    const TolvexDocument reopened = TolvexDocument::open(path);
    ASSERT_EQ(reopened.attachments.items.size(), 1u);
    EXPECT_EQ(reopened.attachments.items[0].filename, QStringLiteral("map.png"));
    EXPECT_EQ(reopened.assetFiles.count(QStringLiteral("map.png")), 1u);
}

TEST_F(AppTest, ClosingAnEditedDocumentAsksFirst)
{
    const struct {
        const char *name;
        UserPrompts::SaveChoice choice;
        bool closed;
    } cases[] = {
        {"cancel keeps it open", UserPrompts::SaveChoice::cancel, false},
        {"discard closes it", UserPrompts::SaveChoice::discard, true},
        {"save without a location keeps it open", UserPrompts::SaveChoice::save, false},
    };
    for (const auto &c : cases) {
        // New prompts for each case, so the question count starts from zero and no unused answer
        // passes to the next case.
        ScriptedPrompts answers;
        answers.saveChoices.push_back(c.choice);
        DocumentController controller(answers);
        Document *document = controller.newDocument();
        document->setTyping(QStringLiteral("Words."));
        EXPECT_EQ(controller.closeDocument(document), c.closed) << c.name;
        EXPECT_EQ(controller.documents().size(), c.closed ? 0 : 1) << c.name;
        EXPECT_EQ(answers.saveQuestions, 1) << c.name;
    }
    DocumentController controller(prompts);
    // A new document without edits closes without asking, even though it was never saved.
    EXPECT_TRUE(controller.closeDocument(controller.newDocument()));
    EXPECT_EQ(prompts.saveQuestions, 0);
}

TEST_F(AppTest, FilesReachedThroughSymbolicLinksOpenAndImport)
{
    DocumentController controller(prompts);
    QDir store(scratch.path());
    store.mkdir(QStringLiteral("store"));
    // The targets have other names than the links, and two have other extensions: a.txt is reached
    // as Harbour.fountain and b.xml as Deck.fdx. The expected display names can therefore only
    // come from the links.
    const QString fountain = writeFile(QStringLiteral("store/a.txt"), fountainScript);
    const QString fdx = writeFile(QStringLiteral("store/b.xml"),
                                  "<FinalDraft><Content><Paragraph Type=\"Scene Heading\"><Text>INT. DECK - DAY</Text>"
                                  "</Paragraph></Content></FinalDraft>");
    const QString package = store.filePath(QStringLiteral("store/c.qndl"));
    TolvexDocument::fromText(QStringLiteral("EXT. PIER - DAY\n")).save(package);

    const struct { const char *link; QString target; QString firstLine; } cases[] = {
        {"Harbour.fountain", fountain, QStringLiteral("INT. DOCK - NIGHT")},
        {"Deck.fdx", fdx, QStringLiteral(".INT. DECK - DAY")},
        {"Pier.qndl", package, QStringLiteral("EXT. PIER - DAY")},
    };
    for (const auto &c : cases) {
        const QString link = store.filePath(QString::fromUtf8(c.link));
        ASSERT_TRUE(QFile::link(c.target, link)) << c.link;
        Document *document = controller.openOrImportDocument(link);
        // A null result is no failure by itself: an imported file comes back as a document, while
        // a native package gives null here and is looked up by its path. The lookup must work with
        // the link path as well as with the package's own.
        if (document) {
            // Imported: an untitled copy named as the link the person chose.
            EXPECT_TRUE(document->displayName().startsWith(QFileInfo(link).completeBaseName()))
                << document->displayName().toStdString();
        } else {
            // Opened: the document is the package the link stands for, so a save goes there.
            document = controller.documentForPath(link);
            ASSERT_NE(document, nullptr) << c.link << ": " << prompts.errors.join(u' ').toStdString();
            EXPECT_EQ(document->filePath(), QFileInfo(c.target).canonicalFilePath());
        }
        EXPECT_TRUE(document->value().text.trimmed().startsWith(c.firstLine)) << c.link;
    }
    EXPECT_TRUE(prompts.errors.isEmpty());
}

TEST_F(AppTest, NativeOpenFailureIsShownAndOpensNothing)
{
    DocumentController controller(prompts);
    // A native document is a folder, so a plain file with the native extension has to be refused
    // with one error.
    const QString notAPackage = writeFile(QStringLiteral("Broken.qndl"), QByteArray("plain bytes"));
    EXPECT_EQ(controller.openDocument(notAPackage), nullptr);
    EXPECT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(controller.documents().isEmpty());
}

TEST_F(AppTest, OversizedFilesAreRefusedForTheirSizeAndNoRawErrorTextIsShown)
{
    // Regression: a 3 GB Fountain file was read whole before "Unsupported file format.", and a
    // failure of no known kind showed its raw text ("std::bad_alloc").
    const QString huge = writeFile(QStringLiteral("Huge.fountain"), QByteArray());
    QFile sparse(huge);
    // The cast makes the whole product 64-bit: 3 GiB is 3,221,225,472 bytes, more than a 32-bit
    // int can hold.
    ASSERT_TRUE(sparse.resize(qint64(3) * 1024 * 1024 * 1024));   // sparse: costs no disk
    prompts.filesToOpen.push_back({huge});
    DocumentController controller(prompts);
    EXPECT_TRUE(controller.presentOpenPanel(QStringLiteral("Import Screenplay"), {ContentType::fountain()}));
    EXPECT_TRUE(controller.documents().isEmpty());
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].contains(QStringLiteral("too large to be a screenplay"))) << prompts.errors[0].toStdString();
    EXPECT_TRUE(prompts.errors[0].contains(QStringLiteral("up to 8 MB"))) << prompts.errors[0].toStdString();

    // Cleared so that the indexes below count from the first of the two errors shown directly.
    prompts.errors.clear();
    controller.showError(std::bad_alloc());
    controller.showError(std::runtime_error("QPDF::processFile: xref not found at offset 12"));
    ASSERT_EQ(prompts.errors.size(), 2);
    EXPECT_EQ(prompts.errors[0], QStringLiteral("There is not enough memory for this file."));
    EXPECT_EQ(prompts.errors[1], QStringLiteral("The operation could not be completed."));
}

TEST_F(AppTest, AScriptOfMoreScenesThanTheWindowCanListIsRefusedBeforeAWindowIsMade)
{
    // Regression: a script of a scene every two lines opened with one sidebar row per scene,
    // taking seconds and hundreds of megabytes for a file of half a megabyte.
    QByteArray text;
    // The bound is inclusive, so the script has one scene more than allowed: with a limit of
    // 20,000, i runs from 0 to 20,000 and writes 20,001 headings, the number the message must
    // name.
    for (qsizetype i = 0; i <= FileLimits::maximumScriptCounts.scenes; ++i)
        text += "INT. ROOM " + QByteArray::number(i) + " - DAY\n\n";
    prompts.filesToOpen.push_back({writeFile(QStringLiteral("Tiny Scenes.fountain"), text)});
    DocumentController controller(prompts);
    EXPECT_TRUE(controller.presentOpenPanel(QStringLiteral("Import Screenplay"), {ContentType::fountain()}));
    EXPECT_TRUE(controller.documents().isEmpty());
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_EQ(prompts.errors[0], QStringLiteral("\u201cTiny Scenes.fountain\u201d holds 20,001 scenes. Tolvex opens scripts "
                                                "of up to 20,000 scenes."));
}

TEST_F(AppTest, RecentListKeepsTheNewestTenWithoutDuplicates)
{
    DocumentController controller(prompts);
    // Twelve notes leave doc11 down to doc2, as doc0 and doc1 fall off the end. Noting doc5 again
    // moves it to the front instead of adding it twice, giving 5, 11, 10, 9, 8, 7, 6, 4, 3, 2. The
    // paths do not exist, so the list must not depend on the files being there.
    for (int i = 0; i < 12; ++i)
        controller.noteNewRecentDocument(QStringLiteral("/nowhere/doc%1.qndl").arg(i));
    controller.noteNewRecentDocument(QStringLiteral("/nowhere/doc5.qndl"));
    const QStringList recent = controller.recentDocumentPaths();
    EXPECT_EQ(recent.size(), DocumentController::maximumRecentDocuments);
    EXPECT_EQ(recent.first(), QStringLiteral("/nowhere/doc5.qndl"));
    EXPECT_EQ(recent.count(QStringLiteral("/nowhere/doc5.qndl")), 1);
    EXPECT_FALSE(recent.contains(QStringLiteral("/nowhere/doc0.qndl")));
}

} // namespace
} // namespace tolvex
