// Autosave and recovery inside one process: when recovery copies are written and removed, which
// ones a later launch offers, and what restoring one gives.
#include "app/document/autosaver.h"
#include "app/document/document.h"
#include "app/document/document_controller.h"
#include "app/document/recovery_store.h"
#include "app/window/document_window.h"
#include "app/window/recovery_notice.h"
#include "document/content_type.h"
#include "document/file_limits.h"
#include "document/recovery_copy.h"
#include "document/tolvex_document.h"

#include "app_test_support.h"
#include "export_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>

namespace tolvex {
namespace {

class AutosaveTest : public testing::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        recoveryFolder = QDir(scratch.path()).filePath(QStringLiteral("Recovery"));
    }

    /// A controller as one launch of the application has it, with short autosave delays.
    std::unique_ptr<DocumentController> launch()
    {
        auto controller = std::make_unique<DocumentController>(prompts);
        controller->recoveryStore().setFolder(recoveryFolder);
        controller->setAutosaveDelays(40, 400);
        return controller;
    }

    QString savedPackage(const QString &name, const QString &text)
    {
        const QString path = QDir(scratch.path()).filePath(name);
        TolvexDocument::fromText(text).save(path);
        return QFileInfo(path).canonicalFilePath();
    }

    static QString copyOf(Document *document)
    {
        Autosaver *autosaver = DocumentController::autosaverOf(document);
        return autosaver ? autosaver->copyPath() : QString();
    }

    static bool waitForCopy(Document *document)
    {
        return QTest::qWaitFor([document] { return !copyOf(document).isEmpty(); }, 3000);
    }

    static QStringList index()
    {
        return QSettings().value(QLatin1String(RecoveryStore::indexKey)).toStringList();
    }

    QString recoveryFolder;
};

TEST_F(AutosaveTest, UntitledEditsGetACopyAfterAPauseThatSavingRemoves)
{
    auto controller = launch();
    Document *document = controller->newDocument();
    document->setTyping(QStringLiteral("INT. DINER - NIGHT\n\nRain."));
    EXPECT_TRUE(copyOf(document).isEmpty()) << "no copy before the pause";

    ASSERT_TRUE(waitForCopy(document));
    const QString copy = copyOf(document);
    EXPECT_EQ(QFileInfo(copy).path(), recoveryFolder);
    EXPECT_EQ(index(), QStringList{copy});
    const RecoveryCopy read = RecoveryCopy::readFrom(copy);
    EXPECT_TRUE(read.originalPath.isEmpty());
    EXPECT_EQ(read.displayName, QStringLiteral("Untitled"));
    EXPECT_EQ(TolvexDocument::read(ContentType::nativeDocument(), read.package).text, document->value().text);

    prompts.saveLocations.push_back(QDir(scratch.path()).filePath(QStringLiteral("Diner.qndl")));
    ASSERT_TRUE(controller->save(document));
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_TRUE(index().isEmpty());
}

TEST_F(AutosaveTest, SavedDocumentsCopyLivesBesideThePackageUntilUndoneOrDiscarded)
{
    const QString package = savedPackage(QStringLiteral("Ferry.qndl"), QStringLiteral("EXT. DECK - DAY\n"));
    auto controller = launch();
    Document *document = controller->openDocument(package);
    ASSERT_NE(document, nullptr);

    document->setTyping(QStringLiteral("EXT. DECK - DAY\n\nWaves."));
    ASSERT_TRUE(waitForCopy(document));
    const QString beside = QDir(scratch.path()).filePath(QStringLiteral(".Ferry.qndl.tolvex-recovery"));
    EXPECT_EQ(copyOf(document), beside);
    EXPECT_EQ(RecoveryCopy::readFrom(beside).originalPath, package);

    document->undoStack()->undo();   // back to the saved text: nothing left to recover
    EXPECT_FALSE(QFileInfo::exists(beside));

    document->setTyping(QStringLiteral("EXT. DECK - DAY\n\nGulls."));
    ASSERT_TRUE(waitForCopy(document));
    prompts.saveChoices.push_back(UserPrompts::SaveChoice::discard);
    ASSERT_TRUE(controller->closeDocument(document));
    EXPECT_FALSE(QFileInfo::exists(beside));
    EXPECT_EQ(TolvexDocument::open(package).text, QStringLiteral("EXT. DECK - DAY\n"));
    EXPECT_TRUE(index().isEmpty());
}

TEST_F(AutosaveTest, ACopyThatCannotGoBesideThePackageGoesToTheDataFolder)
{
    auto controller = launch();
    QDir(scratch.path()).mkdir(QStringLiteral("Drive"));
    const QString package = savedPackage(QStringLiteral("Drive/Script.qndl"), QStringLiteral("INT. A - DAY"));
    Document *document = controller->openDocument(package);
    ASSERT_NE(document, nullptr);
    document->setTyping(QStringLiteral("INT. A - DAY\n\nOne."));
    ASSERT_TRUE(waitForCopy(document));
    ASSERT_EQ(copyOf(document), RecoveryStore::copyPathBeside(package));

    // The drive goes away (a file now stands where its folder was): the copy still gets written.
    QDir(QDir(scratch.path()).filePath(QStringLiteral("Drive"))).removeRecursively();
    QFile stub(QDir(scratch.path()).filePath(QStringLiteral("Drive")));
    ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
    stub.close();
    Autosaver *autosaver = DocumentController::autosaverOf(document);
    QStringList failures;
    QObject::connect(autosaver, &Autosaver::copyFailed, [&failures](const QString &reason) { failures << reason; });
    document->setTyping(QStringLiteral("INT. A - DAY\n\nTwo."));
    EXPECT_TRUE(autosaver->saveNow());
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_EQ(QFileInfo(copyOf(document)).path(), recoveryFolder);
    EXPECT_EQ(index(), QStringList{copyOf(document)});
    EXPECT_EQ(RecoveryCopy::readFrom(copyOf(document)).originalPath, package);
}

TEST_F(AutosaveTest, AFullDiskSaysCrashProtectionIsOffAndSaysWhenItIsBack)
{
    // Regression: on a full disk the copy was silently not written; nothing told the writer.
    auto controller = launch();
    Document *document = controller->newDocument();
    auto *window = new DocumentWindow(document, controller.get());
    window->resize(900, 700);
    window->show();
    auto *notice = window->findChild<RecoveryNotice *>(QStringLiteral("recoveryNotice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->isVisible());
    Autosaver *autosaver = DocumentController::autosaverOf(document);

    {
        const testing::FileSizeLimit fullDisk(512);   // every file past 512 bytes fails as on a full disk
        document->setTyping(QStringLiteral("INT. DINER - NIGHT\n\n") + QString(4000, u'x'));
        EXPECT_FALSE(autosaver->saveNow());
    }
    EXPECT_TRUE(autosaver->isFailing());
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(notice->text().startsWith(QStringLiteral("Crash protection is off"))) << notice->text().toStdString();
    EXPECT_TRUE(copyOf(document).isEmpty());
    // Nothing half-written was left to be offered later as a copy.
    EXPECT_TRUE(QDir(recoveryFolder).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // Room again: the retry (or the next change) writes the copy and says so.
    EXPECT_TRUE(autosaver->hasPendingChanges());
    EXPECT_TRUE(autosaver->saveNow());
    EXPECT_FALSE(autosaver->isFailing());
    EXPECT_TRUE(notice->text().startsWith(QStringLiteral("Crash protection is back on"))) << notice->text().toStdString();
    EXPECT_FALSE(copyOf(document).isEmpty());
    notice->dismissButton()->click();
    EXPECT_FALSE(notice->isVisible());
    delete window;
}

TEST_F(AutosaveTest, SteadyTypingStillGetsACopyWithinTheLongestWait)
{
    auto controller = launch();
    controller->setAutosaveDelays(200, 500);
    Document *document = controller->newDocument();
    QString text;
    bool copiedWhileTyping = false;
    for (int i = 0; i < 40 && !copiedWhileTyping; ++i) {   // a keystroke every 50 ms for 2 s
        text += QLatin1Char('a');
        document->setTyping(text);
        QTest::qWait(50);
        copiedWhileTyping = !copyOf(document).isEmpty();
    }
    EXPECT_TRUE(copiedWhileTyping);
}

TEST_F(AutosaveTest, NextLaunchOffersOnlyReadableCopiesNewerThanTheirDocuments)
{
    const QString kept = savedPackage(QStringLiteral("Kept.qndl"), QStringLiteral("INT. ONE - DAY\n"));
    const QString resaved = savedPackage(QStringLiteral("Resaved.qndl"), QStringLiteral("INT. TWO - DAY\n"));
    QString damagedCopy;
    {
        auto crashed = launch();
        Document *untitled = crashed->newDocument();
        untitled->setTyping(QStringLiteral("Lost words."));
        Document *keptDocument = crashed->openDocument(kept);
        keptDocument->setTyping(QStringLiteral("INT. ONE - DAY\n\nMore."));
        Document *resavedDocument = crashed->openDocument(resaved);
        resavedDocument->setTyping(QStringLiteral("INT. TWO - DAY\n\nOld edit."));
        Document *damaged = crashed->newDocument();
        damaged->setTyping(QStringLiteral("Will be damaged."));
        crashed->flushAutosaves();
        damagedCopy = copyOf(damaged);
        ASSERT_FALSE(damagedCopy.isEmpty());
        // The session ends here without closing anything, as a crash would end it.
    }
    // Saved again (by another copy of the application) after the copy was taken.
    TolvexDocument::fromText(QStringLiteral("INT. TWO - DAY\n\nNewer.")).save(resaved);
    QFile damaged(damagedCopy);
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    damaged.seek(damaged.size() / 2);
    damaged.write("garbage");
    damaged.close();

    auto next = launch();
    const QList<RecoverableDocument> offered = next->recoverableDocuments();
    QStringList names;
    for (const RecoverableDocument &recovered : offered)
        names << recovered.displayName;
    names.sort();
    EXPECT_EQ(names, (QStringList{"Kept", "Untitled"}));
    EXPECT_FALSE(QFileInfo::exists(QDir(scratch.path()).filePath(QStringLiteral(".Resaved.qndl.tolvex-recovery"))));
    EXPECT_FALSE(QFileInfo::exists(damagedCopy));
    EXPECT_TRUE(QFileInfo::exists(damagedCopy + QLatin1String(RecoveryStore::damagedSuffix)));
    EXPECT_EQ(index().size(), 2);
    EXPECT_EQ(TolvexDocument::open(kept).text, QStringLiteral("INT. ONE - DAY\n")) << "the package is never touched";
}

TEST_F(AutosaveTest, RestoringACopyGivesAnEditedDocumentThatSavesOverItsPackage)
{
    const QString package = savedPackage(QStringLiteral("Act One.qndl"), QStringLiteral("INT. HALL - DAY\n"));
    {
        auto crashed = launch();
        crashed->openDocument(package)->setTyping(QStringLiteral("INT. HALL - DAY\n\nFootsteps."));
        crashed->newDocument()->setTyping(QStringLiteral("Never saved."));
        crashed->flushAutosaves();
    }

    auto next = launch();
    QList<RecoverableDocument> offered = next->recoverableDocuments();
    ASSERT_EQ(offered.size(), 2);
    std::sort(offered.begin(), offered.end(),
              [](const auto &a, const auto &b) { return a.originalPath > b.originalPath; });

    Document *restored = next->restoreRecoveredDocument(offered[0]);
    EXPECT_EQ(restored->filePath(), package);
    EXPECT_TRUE(restored->isModified());
    EXPECT_EQ(restored->value().text, QStringLiteral("INT. HALL - DAY\n\nFootsteps."));
    EXPECT_EQ(TolvexDocument::open(package).text, QStringLiteral("INT. HALL - DAY\n"));
    EXPECT_TRUE(next->recoverableDocuments().size() == 1) << "a restored copy is this session's own";

    ASSERT_TRUE(next->save(restored));
    EXPECT_EQ(TolvexDocument::open(package).text, QStringLiteral("INT. HALL - DAY\n\nFootsteps."));
    EXPECT_FALSE(QFileInfo::exists(offered[0].copyPath));

    Document *untitled = next->restoreRecoveredDocument(offered[1]);
    EXPECT_TRUE(untitled->isUntitled());
    EXPECT_TRUE(untitled->isModified());
    EXPECT_EQ(untitled->value().text, QStringLiteral("Never saved."));
    next->discardRecoveredDocument(offered[1]);
    EXPECT_TRUE(next->recoverableDocuments().isEmpty());
}

TEST_F(AutosaveTest, TheCopyOfADocumentOpenAgainComesBackAsAnUntitledRecoveredOne)
{
    const QString package = savedPackage(QStringLiteral("Twice.qndl"), QStringLiteral("INT. A - DAY\n"));
    {
        auto crashed = launch();
        crashed->openDocument(package)->setTyping(QStringLiteral("INT. A - DAY\n\nRecovered line."));
        crashed->flushAutosaves();
    }
    auto next = launch();
    const QList<RecoverableDocument> offered = next->recoverableDocuments();
    ASSERT_EQ(offered.size(), 1);
    Document *open = next->openDocument(package);
    open->setTyping(QStringLiteral("INT. A - DAY\n\nThis session's line."));
    next->flushAutosaves();
    EXPECT_NE(copyOf(open), offered[0].copyPath) << "a copy left to offer is never overwritten";

    Document *restored = next->restoreRecoveredDocument(offered[0]);
    EXPECT_TRUE(restored->isUntitled());
    EXPECT_EQ(restored->displayName(), QStringLiteral("Twice (Recovered)"));
    EXPECT_EQ(restored->value().text, QStringLiteral("INT. A - DAY\n\nRecovered line."));
    EXPECT_FALSE(copyOf(restored).isEmpty());
    EXPECT_NE(copyOf(restored), copyOf(open));
}

// Regression: each launch that answered the question about a copy with "Open Saved File" and
// then ended unsaved in turn left one copy more of the same script: the Start window listed it
// once per such launch and the strip in its window counted them all. One copy per document is
// offered, the one holding what the writer went on with; one that opened the file as saved and
// left nothing newer (no typing, or typing it discarded) leaves the copy it was offered.
TEST_F(AutosaveTest, OpeningTheSavedFileInsteadOfItsCopyKeepsOneCopyOfTheScript)
{
    enum class Then { typesAndEnds, typesNothing, discardsWhatItTyped };
    const struct
    {
        const char *name;
        Then then;
    } cases[] = {
        {"typed on, then ended unsaved", Then::typesAndEnds},
        {"typed nothing", Then::typesNothing},
        {"typed, then closed without saving", Then::discardsWhatItTyped},
    };
    const QString package = savedPackage(QStringLiteral("Harbour.qndl"), QStringLiteral("INT. QUAY - DAY\n"));
    QString lastKept = QStringLiteral("INT. QUAY - DAY\n\nFirst session.");
    {
        auto crashed = launch();
        crashed->openDocument(package)->setTyping(lastKept);
        crashed->flushAutosaves();
    }
    const auto copiesOnDisk = [&] {
        QStringList copies;
        const QString pattern = QLatin1Char('*') + QLatin1String(RecoveryStore::copySuffix);
        for (const QString &folder : {scratch.path(), recoveryFolder}) {
            for (const QString &name : QDir(folder).entryList({pattern}, QDir::Files | QDir::Hidden))
                copies << QDir(folder).filePath(name);
        }
        return copies;
    };
    int session = 1;
    for (int round = 0; round < 2; ++round) {
        for (const auto &c : cases) {
            SCOPED_TRACE(::testing::Message() << c.name << ", round " << round);
            ++session;
            const QString typed = QStringLiteral("INT. QUAY - DAY\n\nSession %1.").arg(session);
            {
                auto next = launch();
                prompts.answers = {false};   // Open Saved File
                Document *opened = next->openDocument(package);
                ASSERT_NE(opened, nullptr);
                ASSERT_EQ(opened->value().text, QStringLiteral("INT. QUAY - DAY\n"));
                if (c.then != Then::typesNothing) {
                    opened->setTyping(typed);
                    next->flushAutosaves();
                }
                if (c.then == Then::discardsWhatItTyped)
                    next->closeUnasked(opened);
                // Ends here, unsaved, as a crash ends it.
            }
            if (c.then == Then::typesAndEnds)
                lastKept = typed;
            auto after = launch();
            const QList<RecoverableDocument> offered = after->recoverableDocuments();
            ASSERT_EQ(offered.size(), 1) << "the script is offered more than once";
            const RecoveryCopy copy = RecoveryCopy::readFrom(offered[0].copyPath);
            EXPECT_EQ(TolvexDocument::read(ContentType::nativeDocument(), copy.package, std::nullopt).text, lastKept)
                << "the copy offered is not the newest";
            EXPECT_EQ(copiesOnDisk(), QStringList{offered[0].copyPath});
            EXPECT_EQ(index(), QStringList{offered[0].copyPath});
        }
    }
}

TEST_F(AutosaveTest, ACopyDamagedAfterItWasOfferedIsSetAsideNotOpened)
{
    {
        auto crashed = launch();
        crashed->newDocument()->setTyping(QStringLiteral("Words."));
        crashed->flushAutosaves();
    }
    auto next = launch();
    const QList<RecoverableDocument> offered = next->recoverableDocuments();
    ASSERT_EQ(offered.size(), 1);
    QFile copy(offered[0].copyPath);
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly | QIODevice::Truncate));
    copy.write("TOLVEX-RCV1\n");
    copy.close();

    EXPECT_THROW(next->restoreRecoveredDocument(offered[0]), RecoveryCopyError);
    EXPECT_TRUE(next->documents().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(offered[0].copyPath + QLatin1String(RecoveryStore::damagedSuffix)));
    EXPECT_TRUE(next->recoverableDocuments().isEmpty());
}

TEST_F(AutosaveTest, ACopyDueAfterAPauseIsWrittenInTheBackgroundOneAtATime)
{
    // Regression: the copy was written on the interface thread, materials and all (300 MB of
    // them held the window half a second at every pause in the typing). In the background, a
    // second copy must never run beside the first, and a save or a quit must never leave an
    // older copy behind or go before the copy being written is done.
    const QString package = savedPackage(QStringLiteral("Reel.qndl"), QStringLiteral("INT. BOOTH - DAY\n"));
    {
        QFile material(package + QStringLiteral("/Document.textbundle/assets/take.mov"));
        ASSERT_TRUE(material.open(QIODevice::WriteOnly));
        ASSERT_TRUE(material.resize(96 * 1024 * 1024));
    }
    auto controller = launch();
    Document *document = controller->openDocument(package);
    ASSERT_NE(document, nullptr);
    Autosaver *autosaver = DocumentController::autosaverOf(document);
    const auto copiedText = [autosaver] {
        return TolvexDocument::read(ContentType::nativeDocument(), RecoveryCopy::readFrom(autosaver->copyPath()).package)
            .text;
    };
    const auto typeUntilWriting = [&](const QString &text) {
        document->setTyping(text);
        return QTest::qWaitFor([autosaver] { return autosaver->isWriting(); }, 3000);
    };

    // Typing on while a copy is written gets a copy of its own once that one is done.
    ASSERT_TRUE(typeUntilWriting(QStringLiteral("INT. BOOTH - DAY\n\nOne.")));
    document->setTyping(QStringLiteral("INT. BOOTH - DAY\n\nOne. Two."));
    ASSERT_TRUE(QTest::qWaitFor([autosaver] { return !autosaver->isWriting() && !autosaver->hasPendingChanges(); }, 5000));
    EXPECT_EQ(copiedText(), QStringLiteral("INT. BOOTH - DAY\n\nOne. Two."));

    // A quit while a copy is written waits for it, then writes the changes since.
    ASSERT_TRUE(typeUntilWriting(QStringLiteral("INT. BOOTH - DAY\n\nThree.")));
    document->setTyping(QStringLiteral("INT. BOOTH - DAY\n\nThree. Four."));
    controller->flushAutosaves();
    EXPECT_FALSE(autosaver->isWriting());
    EXPECT_EQ(copiedText(), QStringLiteral("INT. BOOTH - DAY\n\nThree. Four."));

    // A save while a copy is written leaves no copy behind, then or later.
    const QString copy = autosaver->copyPath();
    ASSERT_TRUE(typeUntilWriting(QStringLiteral("INT. BOOTH - DAY\n\nFive.")));
    ASSERT_TRUE(controller->save(document));
    ASSERT_TRUE(QTest::qWaitFor([autosaver] { return !autosaver->isWriting(); }, 5000));
    EXPECT_TRUE(autosaver->copyPath().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_TRUE(index().isEmpty());
}

TEST_F(AutosaveTest, ASaveDoesNotWaitForTheCopyBeingWrittenWhichGoesOnceDone)
{
    // Regression: a save waited for the recovery copy being written before it let the window go
    // (3.5 s at the largest documents, the keys typed meanwhile held). The copy, taken before
    // the save, must still be removed once written, and typing on after the save gets a copy of
    // its own.
    const QString package = savedPackage(QStringLiteral("Reel.qndl"), QStringLiteral("INT. BOOTH - DAY\n"));
    auto controller = launch();
    Document *document = controller->openDocument(package);
    ASSERT_NE(document, nullptr);
    Autosaver *autosaver = DocumentController::autosaverOf(document);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    autosaver->setBeforeWriting([released] { released.wait_for(std::chrono::seconds(10)); });
    const QStringList copiesBefore = QDir(recoveryFolder).entryList(QDir::Files);

    document->setTyping(QStringLiteral("INT. BOOTH - DAY\n\nOne."));
    ASSERT_TRUE(QTest::qWaitFor([autosaver] { return autosaver->isWriting(); }, 3000));
    ASSERT_TRUE(controller->save(document));
    EXPECT_TRUE(autosaver->isWriting()) << "the save waited for the copy";
    EXPECT_FALSE(document->isModified());
    release.set_value();
    ASSERT_TRUE(QTest::qWaitFor([autosaver] { return !autosaver->isWriting(); }, 15000));
    EXPECT_TRUE(autosaver->copyPath().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(RecoveryStore::copyPathBeside(package)));
    EXPECT_EQ(QDir(recoveryFolder).entryList(QDir::Files), copiesBefore);
    EXPECT_TRUE(index().isEmpty());

    // Typed on after a save whose copy was still being written: the next copy holds it.
    std::promise<void> releaseAgain;
    released = releaseAgain.get_future().share();
    autosaver->setBeforeWriting([released] { released.wait_for(std::chrono::seconds(10)); });
    document->setTyping(QStringLiteral("INT. BOOTH - DAY\n\nOne. Two."));
    ASSERT_TRUE(QTest::qWaitFor([autosaver] { return autosaver->isWriting(); }, 3000));
    ASSERT_TRUE(controller->save(document));
    document->setTyping(QStringLiteral("INT. BOOTH - DAY\n\nOne. Two. Three."));
    releaseAgain.set_value();
    ASSERT_TRUE(QTest::qWaitFor([autosaver] {
        return !autosaver->isWriting() && !autosaver->hasPendingChanges() && !autosaver->copyPath().isEmpty();
    }, 5000));
    const RecoveryCopy copy = RecoveryCopy::readFrom(autosaver->copyPath());
    EXPECT_EQ(TolvexDocument::read(ContentType::nativeDocument(), copy.package).text,
              QStringLiteral("INT. BOOTH - DAY\n\nOne. Two. Three."));
    EXPECT_EQ(index(), QStringList{autosaver->copyPath()});
}

TEST_F(AutosaveTest, AQuitWritesTheCopyWithTheWindowsEventsTurningAndLosesNothingTyped)
{
    // Regression: a quit wrote the recovery copy on the window's thread, which stood still for
    // seconds at the largest documents, not even repainting. The copy is written elsewhere while
    // the window's events turn, and is whole on disk, with everything typed, once the quit goes
    // on: what the next launch offers.
    const QString package = savedPackage(QStringLiteral("Quit.qndl"), QStringLiteral("INT. BOOTH - DAY\n"));
    const QString typed = QStringLiteral("INT. BOOTH - DAY\n\nTyped just before quitting.");
    {
        auto quitting = launch();
        quitting->setAutosaveDelays(60000, 60000);   // typed just before the quit: no copy due yet
        Document *document = quitting->openDocument(package);
        ASSERT_NE(document, nullptr);
        Autosaver *autosaver = DocumentController::autosaverOf(document);
        // The writer goes on once the window's events have turned, or after ten seconds.
        std::promise<void> turn;
        const std::shared_future<void> turned = turn.get_future().share();
        autosaver->setBeforeWriting([turned] { turned.wait_for(std::chrono::seconds(10)); });
        bool turnedWhileQuitting = false;
        QTimer tick;
        tick.setSingleShot(true);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            turnedWhileQuitting = true;
            turn.set_value();
        });
        tick.start(0);

        document->setTyping(typed);
        quitting->flushAutosaves();
        EXPECT_TRUE(turnedWhileQuitting) << "the window's events stood still while the copy was written";
        EXPECT_FALSE(autosaver->isWriting());
        ASSERT_FALSE(copyOf(document).isEmpty());
        EXPECT_EQ(TolvexDocument::read(ContentType::nativeDocument(), RecoveryCopy::readFrom(copyOf(document)).package).text,
                  typed);
        // The process ends here, with the question to save left unanswered.
    }
    auto next = launch();
    const QList<RecoverableDocument> offered = next->recoverableDocuments();
    ASSERT_EQ(offered.size(), 1);
    EXPECT_EQ(next->restoreRecoveredDocument(offered[0])->value().text, typed);
}

TEST_F(AutosaveTest, AQuitStartsEveryDocumentsCopyAtOnceAndEndsOnceAllAreDone)
{
    // Regression: a quit wrote the copies of its documents one after another, so that three of
    // the largest took the sum of their times. Every copy must be under way before any is done,
    // whatever state its document was in when the quit came, and the quit must end only once
    // each is whole on disk or has failed, leaving the copy before it whole.
    enum class First { edited, copyUnderWay, closedMeanwhile, failing };
    struct Case
    {
        const char *name;
        First first;
    };
    const Case cases[] = {
        {"both edited", First::edited},
        {"the first's copy already written by its timer", First::copyUnderWay},
        {"the first closed while the copies are written", First::closedMeanwhile},
        {"the first's copy failing on a full disk", First::failing},
    };
    // Past the limit the failing case sets, below it every other copy.
    QString longText = QStringLiteral("INT. HALL - DAY\n\n");
    for (int line = 0; line < 4000; ++line)
        longText += QStringLiteral("Line %1 of a long scene.\n").arg(line);
    constexpr rlim_t fullDisk = 48 * 1024;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QSettings().remove(QLatin1String(RecoveryStore::indexKey));
        QDir(recoveryFolder).removeRecursively();
        const QString firstPackage = savedPackage(QStringLiteral("First.qndl"), QStringLiteral("INT. HALL - DAY\n"));
        const QString secondPackage = savedPackage(QStringLiteral("Second.qndl"), QStringLiteral("EXT. YARD - DAY\n"));
        auto controller = launch();
        controller->setAutosaveDelays(60000, 60000);   // no copy due before the quit but by choice
        QPointer<Document> first = controller->openDocument(firstPackage);
        Document *second = controller->openDocument(secondPackage);
        ASSERT_TRUE(first && second);
        Autosaver *firstSaver = DocumentController::autosaverOf(first);
        Autosaver *secondSaver = DocumentController::autosaverOf(second);

        QString earlierCopy;
        if (c.first == First::failing) {
            first->setTyping(QStringLiteral("INT. HALL - DAY\n\nKept."));
            ASSERT_TRUE(firstSaver->saveNow());
            earlierCopy = copyOf(first);
        }

        // Every copy's writer waits until two are under way at once, or five seconds.
        struct Gate
        {
            std::atomic<int> entered = 0;
            std::atomic<bool> heldTooLong = false;
            std::promise<void> release;
            std::shared_future<void> released = release.get_future().share();
        };
        const auto gate = std::make_shared<Gate>();
        const auto held = [gate] {
            ++gate->entered;
            if (gate->released.wait_for(std::chrono::seconds(5)) == std::future_status::timeout)
                gate->heldTooLong = true;
        };
        firstSaver->setBeforeWriting(held);
        secondSaver->setBeforeWriting(held);

        QString firstTyped = QStringLiteral("INT. HALL - DAY\n\nOne.");
        if (c.first == First::copyUnderWay) {
            firstSaver->setDelays(0, 0);
            first->setTyping(firstTyped);
            ASSERT_TRUE(QTest::qWaitFor([firstSaver] { return firstSaver->isWriting(); }, 3000));
            firstSaver->setDelays(60000, 60000);
            firstTyped += QStringLiteral(" Two.");   // typed after that copy was taken
        } else if (c.first == First::failing) {
            firstTyped = longText;
        }
        first->setTyping(firstTyped);
        const QString secondTyped = QStringLiteral("EXT. YARD - DAY\n\nTyped just before quitting.");
        second->setTyping(secondTyped);

        QTimer watch;
        watch.setInterval(1);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (gate->entered < 2)
                return;
            watch.stop();
            if (c.first == First::closedMeanwhile) {
                prompts.saveChoices.push_back(UserPrompts::SaveChoice::discard);
                EXPECT_TRUE(controller->closeDocument(first));
            }
            gate->release.set_value();
        });
        watch.start();
        {
            std::optional<testing::FileSizeLimit> limit;
            if (c.first == First::failing)
                limit.emplace(fullDisk);
            controller->flushAutosaves();
        }
        EXPECT_FALSE(gate->heldTooLong) << "a copy waited for another before it started";
        EXPECT_FALSE(secondSaver->isWriting());
        ASSERT_FALSE(copyOf(second).isEmpty());
        EXPECT_EQ(TolvexDocument::read(ContentType::nativeDocument(), RecoveryCopy::readFrom(copyOf(second)).package).text,
                  secondTyped);

        QStringList expectedIndex{copyOf(second)};
        switch (c.first) {
        case First::edited:
        case First::copyUnderWay:
            ASSERT_FALSE(copyOf(first).isEmpty());
            EXPECT_FALSE(firstSaver->isWriting());
            EXPECT_EQ(TolvexDocument::read(ContentType::nativeDocument(), RecoveryCopy::readFrom(copyOf(first)).package).text,
                      firstTyped);
            expectedIndex << copyOf(first);
            break;
        case First::closedMeanwhile:
            ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->recoveryStore().isWriting(); }, 5000));
            EXPECT_FALSE(QFileInfo::exists(RecoveryStore::copyPathBeside(firstPackage)));
            break;
        case First::failing:
            // Said as any failed copy is; the copy before it is still whole and still offered.
            EXPECT_TRUE(firstSaver->isFailing());
            EXPECT_EQ(copyOf(first), earlierCopy);
            EXPECT_EQ(TolvexDocument::read(ContentType::nativeDocument(), RecoveryCopy::readFrom(earlierCopy).package).text,
                      QStringLiteral("INT. HALL - DAY\n\nKept."));
            expectedIndex << earlierCopy;
            break;
        }
        QStringList listed = index();
        listed.sort();
        expectedIndex.sort();
        EXPECT_EQ(listed, expectedIndex);
        EXPECT_EQ(launch()->recoverableDocuments().size(), expectedIndex.size());
        if (first)
            firstSaver->discard();
        secondSaver->discard();
    }
}

TEST_F(AutosaveTest, ADocumentGoingWhileItsCopyIsWrittenDoesNotWaitAndLeavesTheStoreWhole)
{
    // Regression: closing a window waited for the recovery copy being written (seconds at the
    // largest documents, the window thread held). Closing must return while the copy's writer is
    // still at work; once it is done, a closed document leaves no copy (whole or half written)
    // and nothing in the index, and one that goes still edited (as the documents do when the
    // application ends) leaves its copy listed, for the next launch to offer.
    struct Case
    {
        const char *name;
        bool untitled;
        bool closed;   ///< closed by the writer, its edits discarded; else it goes still edited
    };
    const Case cases[] = {
        {"saved, closed", false, true},
        {"untitled, closed", true, true},
        {"saved, still edited", false, false},
        {"untitled, still edited", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QSettings().remove(QLatin1String(RecoveryStore::indexKey));
        QDir(recoveryFolder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(recoveryFolder));
        const QString package = savedPackage(QStringLiteral("Reel.qndl"), QStringLiteral("INT. BOOTH - DAY\n"));
        const QStringList filesBefore = QDir(scratch.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        auto controller = launch();
        QPointer<Document> document = c.untitled ? controller->newDocument() : controller->openDocument(package);
        ASSERT_NE(document, nullptr);
        Autosaver *autosaver = DocumentController::autosaverOf(document);

        // A copy is there already; the next one is held until released.
        document->setTyping(QStringLiteral("INT. BOOTH - DAY\n\nOne."));
        ASSERT_TRUE(waitForCopy(document));
        const QString older = copyOf(document);
        std::promise<void> release;
        const std::shared_future<void> released = release.get_future().share();
        const auto writerHeld = std::make_shared<std::atomic<bool>>(true);
        autosaver->setBeforeWriting([released, writerHeld] {
            released.wait_for(std::chrono::seconds(10));
            *writerHeld = false;
        });
        document->setTyping(QStringLiteral("INT. BOOTH - DAY\n\nOne. Two."));
        ASSERT_TRUE(QTest::qWaitFor([autosaver] { return autosaver->isWriting(); }, 3000));

        if (c.closed) {
            prompts.saveChoices.push_back(UserPrompts::SaveChoice::discard);
            ASSERT_TRUE(controller->closeDocument(document));
            ASSERT_TRUE(QTest::qWaitFor([&document] { return document.isNull(); }, 3000));
        } else {
            delete document.data();   // as the controller does with the documents open when it goes
        }
        EXPECT_TRUE(*writerHeld) << "the document waited for its copy's writer";
        EXPECT_TRUE(controller->recoveryStore().isWriting());

        release.set_value();
        ASSERT_TRUE(QTest::qWaitFor([&controller] { return !controller->recoveryStore().isWriting(); }, 5000));
        EXPECT_FALSE(controller->recoveryStore().isLive(older));
        if (c.closed) {
            EXPECT_TRUE(index().isEmpty());
            EXPECT_EQ(QDir(scratch.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      filesBefore);
            EXPECT_TRUE(QDir(recoveryFolder).entryList(QDir::Files | QDir::Hidden).isEmpty());
            EXPECT_TRUE(launch()->recoverableDocuments().isEmpty());
        } else {
            EXPECT_EQ(index(), QStringList{older});
            const RecoveryCopy copy = RecoveryCopy::readFrom(older);
            EXPECT_EQ(TolvexDocument::read(ContentType::nativeDocument(), copy.package).text,
                      QStringLiteral("INT. BOOTH - DAY\n\nOne. Two."));
            const QList<RecoverableDocument> offered = launch()->recoverableDocuments();
            ASSERT_EQ(offered.size(), 1);
            EXPECT_EQ(offered.front().copyPath, older);
            controller->recoveryStore().remove(older);
        }
    }
}

TEST_F(AutosaveTest, TheCopyDueAfterAPauseIsMadeOffTheInterfaceThread)
{
    // Regression: the copy's package was made on the interface thread, only its bytes written on
    // another: every note of a document of a hundred thousand encoded there held the window for
    // seconds after every pause in the typing.
    auto controller = launch();
    Document *document = controller->newDocument();
    document->setTyping(QStringLiteral("INT. DINER - NIGHT\n\nRain."));
    const quint64 here = TextBundlePackage::writesOnThisThread();

    ASSERT_TRUE(waitForCopy(document));
    EXPECT_EQ(TextBundlePackage::writesOnThisThread(), here);
    const RecoveryCopy copy = RecoveryCopy::readFrom(copyOf(document));
    EXPECT_EQ(TolvexDocument::read(ContentType::nativeDocument(), copy.package).text, document->value().text);
}

TEST_F(AutosaveTest, ASetAsideFileTravelsThroughSavesTheCopyAndTheRestore)
{
    // The manifest past its limit stays on disk while the document is open: the save in place
    // replaces the file it was read from, so the copy written after it, and the save after the
    // restore, take its bytes from where that save put them.
    const QString package = savedPackage(QStringLiteral("Large.qndl"), QStringLiteral("INT. HALL - DAY\n"));
    QByteArray manifest(qsizetype(FileLimits::maximumManifestSize + 512), 'm');
    for (qsizetype i = 0; i < manifest.size(); i += 997)
        manifest[i] = char('a' + i % 26);
    {
        QFile file(package + QStringLiteral("/Document.textbundle/info.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(manifest), manifest.size());
    }
    const QString kept = package + QStringLiteral("/Document.textbundle/resources/info.json.corrupt");
    const auto keptBytes = [&kept] {
        QFile file(kept);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    {
        auto crashed = launch();
        Document *document = crashed->openDocument(package);
        ASSERT_NE(document, nullptr);
        document->setTyping(QStringLiteral("INT. HALL - DAY\n\nFootsteps."));
        ASSERT_TRUE(crashed->save(document));
        EXPECT_EQ(keptBytes(), manifest);
        document->setTyping(QStringLiteral("INT. HALL - DAY\n\nFootsteps. A door."));
        ASSERT_TRUE(DocumentController::autosaverOf(document)->saveNow());
        // The copy names the set-aside file instead of holding its bytes.
        EXPECT_LT(QFileInfo(copyOf(document)).size(), 64 * 1024);
    }
    // The open said the manifest was set aside, in a notice: nothing to decide.
    EXPECT_EQ(prompts.errors, QStringList{QStringLiteral("Part of \u201cLarge\u201d was set aside.")});
    EXPECT_EQ(std::exchange(prompts.notices, 0), 1);
    prompts.errors.clear();

    auto next = launch();
    const QList<RecoverableDocument> offered = next->recoverableDocuments();
    ASSERT_EQ(offered.size(), 1);
    Document *restored = next->restoreRecoveredDocument(offered[0]);
    EXPECT_EQ(restored->value().text, QStringLiteral("INT. HALL - DAY\n\nFootsteps. A door."));
    EXPECT_TRUE(restored->value().corruptResources.at(QStringLiteral("info.json")).isOnDisk());
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
    ASSERT_TRUE(next->save(restored));
    EXPECT_EQ(keptBytes(), manifest);
    EXPECT_EQ(TolvexDocument::open(package).text, QStringLiteral("INT. HALL - DAY\n\nFootsteps. A door."));
}

TEST_F(AutosaveTest, ARestoreWhoseSetAsideFileIsGoneOpensTheEditsAndNamesWhatIsMissing)
{
    const QString package = savedPackage(QStringLiteral("Large.qndl"), QStringLiteral("INT. HALL - DAY\n"));
    const QString manifest = package + QStringLiteral("/Document.textbundle/info.json");
    {
        QFile file(manifest);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_TRUE(file.resize(FileLimits::maximumManifestSize + 512));
    }
    {
        auto crashed = launch();
        Document *document = crashed->openDocument(package);
        ASSERT_NE(document, nullptr);
        prompts.errors.clear();
        prompts.errorDetails.clear();
        prompts.notices = 0;
        document->setTyping(QStringLiteral("INT. HALL - DAY\n\nFootsteps."));
        crashed->flushAutosaves();
    }
    ASSERT_TRUE(QFile::remove(manifest));

    auto next = launch();
    const QList<RecoverableDocument> offered = next->recoverableDocuments();
    ASSERT_EQ(offered.size(), 1);
    Document *restored = next->restoreRecoveredDocument(offered[0]);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->value().text, QStringLiteral("INT. HALL - DAY\n\nFootsteps."));
    EXPECT_TRUE(restored->value().corruptResources.empty());
    ASSERT_EQ(prompts.errors, QStringList{QStringLiteral("Part of \u201cLarge\u201d could not be recovered as it was.")});
    EXPECT_TRUE(prompts.errorDetails[0].contains(manifest)) << prompts.errorDetails[0].toStdString();
    EXPECT_EQ(prompts.notices, 1) << "nothing to decide: told without taking the writer's keys";

    ASSERT_TRUE(next->save(restored));
    EXPECT_EQ(TolvexDocument::open(package).text, QStringLiteral("INT. HALL - DAY\n\nFootsteps."));
}

} // namespace
} // namespace tolvex
