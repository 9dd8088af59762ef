// What a save has to say reaches the writer: one notice a document, in words still true, each in
// sight beside the others, named after its document, and read before Tolvex ends.
#include "app/dialogs/kept_notices.h"
#include "app/dialogs/notice_board.h"
#include "app/document/document.h"
#include "app/kit/menu_commands.h"
#include "app/readaloud/read_aloud_controller.h"
#include "app/shell/app_delegate.h"
#include "app/shell/settings_window.h"
#include "app/window/document_window.h"
#include "document/disk_file.h"
#include "speech/system_speech_queue.h"
#include "speech/system_speech_synthesizer.h"
#include "speech/tts_player.h"

#include "app_test_support.h"
#include "material_on_disk.h"
#include "open_document_windows.h"
#include "real_notices.h"
#include "wait_for.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

namespace tolvex {
namespace {

using testing::AppTest;
using testing::shownNotices;

/// Every line as a short tone.
class ToneSynthesizer : public SystemSpeechSynthesizer
{
public:
    void render(const QString &, const std::optional<SystemVoice> &, double, const Delivery &deliver) override
    {
        deliver({16000, 1, std::vector<float>(1600, 0.3f)});
    }
};

/// No device behind it: nothing can be heard.
class NoDeviceSink : public PcmSink
{
public:
    bool play(const std::vector<float> &, int) override { return false; }
    void discard() override {}
};

class SaveNoticeTest : public AppTest
{
protected:
    void TearDown() override
    {
        testing::closeNotices();
        testing::deleteOpenDocumentWindows();
    }

    /// A film named `name` saved with a material left on disk, open in its own active window
    /// with a word typed at the script's end.
    Document *openFilm(const QString &name)
    {
        const QString path = QDir(scratch.path()).filePath(name + QStringLiteral(".qndl"));
        testing::saveWithClipOnDisk(path, QStringLiteral("INT. DOCK - NIGHT\n\nWaves."));
        delegate.open({path});
        Document *document = delegate.controller().documentForPath(path);
        if (!document) {
            ADD_FAILURE() << "did not open " << path.toStdString();
            return nullptr;
        }
        typeInto(document, QStringLiteral(" ONE"));
        DiskFile::waitForFingerprints();
        return document;
    }

    DocumentWindow *windowOf(Document *document) { return delegate.windowsOf(document).value(0); }

    /// Plays the script of `document` aloud where no sound can be heard, until the notice saying
    /// so is up.
    void readWithNoDevice(Document *document)
    {
        DocumentWindow *window = windowOf(document);
        ASSERT_NE(window, nullptr);
        ReadAloudController *reading = nullptr;
        for (WindowActionGroup *group : window->actionGroups()) {
            if (auto *readAloud = qobject_cast<ReadAloudController *>(group))
                reading = readAloud;
        }
        ASSERT_NE(reading, nullptr);
        reading->setSpeechQueue(
            std::make_unique<SystemSpeechQueue>(std::make_unique<ToneSynthesizer>(), std::make_unique<NoDeviceSink>()));
        window->handleCommand(Commands::readAloudPlay);
        WAIT_FOR_TRUE(!shownNotices().isEmpty() && shownNotices().back()->text() == TTSPlayer::noAudioDeviceMessage(),
                      10000);
    }

    void typeInto(Document *document, const QString &letters)
    {
        DocumentWindow *window = windowOf(document);
        ASSERT_NE(window, nullptr);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, 30000))
            << document->displayName().toStdString() << " under "
            << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString() : "none");
        window->editor()->setFocus();
        window->editor()->moveCursor(QTextCursor::End);
        QTest::keyClicks(window->editor(), letters);
    }

    static QString clipOf(const Document *document)
    {
        return document->filePath() + QStringLiteral("/Document.textbundle/assets/clip.mov");
    }

    testing::RealNotices notices;
    AppDelegate delegate{notices};
};

// Regression: three saves each finding the material changed opened three notices at exactly one
// place; only the top one showed, and the one below, uncovered, named sizes no longer true. A
// later save's notice about the same document takes the earlier one's place; notices about
// different documents stand apart, each in sight and named, and say that there are more.
TEST_F(SaveNoticeTest, LaterSavesReplaceTheirDocumentsNoticeAndNoticesOfOthersStandApart)
{
    Document *film = openFilm(QStringLiteral("Film"));
    ASSERT_NE(film, nullptr);
    const qint64 size = QFileInfo(clipOf(film)).size();
    for (int save = 1; save <= 3; ++save) {
        SCOPED_TRACE(save);
        testing::replaceBySparseFile(clipOf(film), size + save * 1000);
        typeInto(film, QStringLiteral("!"));
        ASSERT_TRUE(delegate.controller().save(film));
        ASSERT_EQ(notices.errors.size(), save) << "each save has its say";
    }
    const QList<QMessageBox *> shown = shownNotices();
    ASSERT_EQ(shown.size(), 1) << "the earlier notices stayed under the last one";
    EXPECT_EQ(shown[0]->informativeText(), notices.errorDetails.back()) << "the sizes told are the last save's";
    EXPECT_TRUE(shown[0]->windowTitle().contains(QLatin1String("Film"))) << shown[0]->windowTitle().toStdString();

    Document *reel = openFilm(QStringLiteral("Reel"));
    ASSERT_NE(reel, nullptr);
    testing::rewriteAtItsSize(clipOf(reel));
    ASSERT_TRUE(delegate.controller().save(reel));
    const QList<QMessageBox *> both = shownNotices();
    ASSERT_EQ(both.size(), 2);
    EXPECT_TRUE(both[0]->windowTitle().contains(QLatin1String("Film")));
    EXPECT_TRUE(both[1]->windowTitle().contains(QLatin1String("Reel")));
    for (QMessageBox *notice : both) {
        SCOPED_TRACE(notice->windowTitle().toStdString());
        EXPECT_TRUE(notice->windowTitle().contains(QLatin1String(" of 2"))) << "nothing says there is another";
        // The window system adds the application's name to a title that does not end with it:
        // after the count, the notice's title bar named Tolvex twice.
        EXPECT_TRUE(notice->windowTitle().endsWith(QApplication::applicationDisplayName()))
            << notice->windowTitle().toStdString();
        EXPECT_EQ(notice->windowTitle().count(QApplication::applicationDisplayName()), 1)
            << notice->windowTitle().toStdString();
    }
    const QRect under = both[0]->frameGeometry();
    const QRect over = both[1]->frameGeometry();
    EXPECT_FALSE(over.contains(under.topLeft()) && over.contains(under.topRight()))
        << "the notice below is hidden under the other: " << under.x() << "," << under.y() << " and " << over.x()
        << "," << over.y();
    EXPECT_EQ(QApplication::activeWindow(), windowOf(reel)) << "the keyboard stays with the script";
}

// Regression: a save's notice that came once the writer had gone to another document's window
// stood over that window, kept above it: it hid the script being typed there and spoke of a
// document not in sight.
TEST_F(SaveNoticeTest, ANoticeStandsOverItsOwnDocumentsWindowNotTheOneTheWriterWentTo)
{
    Document *film = openFilm(QStringLiteral("Film"));
    Document *reel = openFilm(QStringLiteral("Reel"));
    ASSERT_TRUE(film && reel);
    ASSERT_EQ(QApplication::activeWindow(), windowOf(reel));
    testing::rewriteAtItsSize(clipOf(film));
    ASSERT_TRUE(delegate.controller().save(film));

    QMessageBox *notice = testing::shownNotice();
    ASSERT_NE(notice, nullptr);
    ASSERT_NE(notice->windowHandle(), nullptr);
    const QWindow *over = notice->windowHandle()->transientParent();
    EXPECT_EQ(over, windowOf(film)->windowHandle())
        << "the notice about Film stands over " << (over ? over->title().toStdString() : "nothing");
    EXPECT_EQ(QApplication::activeWindow(), windowOf(reel)) << "the keyboard stays with the script typed in";
}

// Regression: a notice standing over its own script's window while the writer was in another
// window (another script's, the Preferences) handed the keyboard to its own script's window
// whenever the platform made the notice active (as many do with every window they show): the keys
// typed on went into the script out of sight, and the window typed in lost the keyboard.
TEST_F(SaveNoticeTest, ANoticeOverAScriptOutOfSightLeavesTheKeysWhereTheWriterTypes)
{
    Document *film = openFilm(QStringLiteral("Film"));
    Document *reel = openFilm(QStringLiteral("Reel"));
    ASSERT_TRUE(film && reel);
    const auto closeSettings = qScopeGuard([] {
        if (SettingsWindow *settings = SettingsWindow::shared())
            settings->close();
    });
    const struct
    {
        const char *label;
        std::function<QWidget *()> goThere;   ///< takes the writer there; the window typed in
        QString typedThere;                    ///< what the script there then ends with
    } cases[] = {
        {"another script's window",
         [&]() -> QWidget * {
             typeInto(reel, QString());
             return windowOf(reel);
         },
         QStringLiteral(" ONE TWO")},
        {"the Preferences window",
         [] { return static_cast<QWidget *>(SettingsWindow::showShared()); }, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QWidget *typedIn = c.goThere();
        ASSERT_NE(typedIn, nullptr);
        typedIn->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(typedIn, 30000));
        const QString filmText = film->value().text;
        // Another program's render of the material at a size of its own: a save has that to say.
        testing::replaceBySparseFile(clipOf(film), QFileInfo(clipOf(film)).size() + 1000);
        ASSERT_TRUE(delegate.controller().save(film));
        QMessageBox *notice = testing::shownNotice();
        ASSERT_NE(notice, nullptr);

        // Keys the platform hands the notice while it holds the keyboard go on where the writer is.
        QTest::keyClicks(notice, QStringLiteral(" TWO"));
        if (!c.typedThere.isEmpty())
            EXPECT_TRUE(reel->value().text.endsWith(c.typedThere)) << reel->value().text.right(20).toStdString();
        EXPECT_EQ(film->value().text.toStdString(), filmText.toStdString());
        notice->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == typedIn; }, 5000))
            << "the keyboard went to "
            << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString() : "nothing");
        EXPECT_EQ(testing::shownNotice(), notice);
        testing::closeNotices();
    }
}

// Regression: a second save finding the material changed again said it had changed "after the
// document was opened", with the size it had at the first save as its size "then": a size the
// file never had at the open.
TEST_F(SaveNoticeTest, AChangeFoundAfterASaveIsToldAgainstThatSave)
{
    Document *film = openFilm(QStringLiteral("Film"));
    ASSERT_NE(film, nullptr);
    const qint64 opened = QFileInfo(clipOf(film)).size();
    const qint64 firstSave = opened + 1000;
    const qint64 secondSave = opened + 2000;

    testing::replaceBySparseFile(clipOf(film), firstSave);
    ASSERT_TRUE(delegate.controller().save(film));
    ASSERT_EQ(notices.errorDetails.size(), 1);
    const QString first = notices.errorDetails.back();
    EXPECT_TRUE(first.contains(QLatin1String("opened"))) << first.toStdString();
    EXPECT_TRUE(first.contains(FileLimits::sizeText(opened, firstSave) + QLatin1String(" then")))
        << first.toStdString();

    testing::replaceBySparseFile(clipOf(film), secondSave);
    typeInto(film, QStringLiteral("!"));
    ASSERT_TRUE(delegate.controller().save(film));
    ASSERT_EQ(notices.errorDetails.size(), 2);
    const QString second = notices.errorDetails.back();
    EXPECT_FALSE(second.contains(QLatin1String("opened"))) << second.toStdString();
    EXPECT_TRUE(second.contains(QLatin1String("last saved"))) << second.toStdString();
    EXPECT_TRUE(second.contains(FileLimits::sizeText(firstSave, secondSave) + QLatin1String(" then")))
        << second.toStdString();
    ASSERT_NE(testing::shownNotice(), nullptr);
    EXPECT_EQ(testing::shownNotice()->informativeText(), second) << "the notice on screen says the first save's words";
}

// Regression: a save that failed left its notice up through the save after it that went through:
// the writer was told the work could not be saved when it had been. The failure goes as the
// document is saved under the name it names; a failed Save As to another name, and another
// document's failure, still true, stay.
TEST_F(SaveNoticeTest, ASaveThatGoesThroughTakesAwayTheFailureBeforeIt)
{
    const QString drafts = QDir(scratch.path()).filePath(QStringLiteral("Drafts"));
    const auto openInDrafts = [&](const QString &name) -> Document * {
        EXPECT_TRUE(QDir().mkpath(drafts));
        const QString path = drafts + u'/' + name + QStringLiteral(".qndl");
        TolvexDocument::fromText(QStringLiteral("INT. DOCK - NIGHT\n\nWaves.")).save(path);
        delegate.open({path});
        Document *film = delegate.controller().documentForPath(path);
        if (film)
            typeInto(film, QStringLiteral(" ONE"));
        return film;
    };
    const auto refusedSaveAs = [&](const QString &path) {
        return [this, path](Document *film) {
            notices.saveLocations.push_back(path);
            return delegate.controller().saveAs(film);
        };
    };
    const auto save = [this](Document *film) { return delegate.controller().save(film); };
    struct Case
    {
        const char *name;
        /// A document whose next save, made by `refusedSave`, is refused.
        std::function<Document *()> open;
        std::function<bool(Document *)> refusedSave;
        /// Lets the document's next save go through.
        std::function<void()> mend;
        bool failureStays;
    };
    const Case cases[] = {
        {"its folder replaced by a file, then put back",
         [&]() -> Document * {
             Document *film = openInDrafts(QStringLiteral("Film"));
             EXPECT_TRUE(QDir(drafts).removeRecursively());
             QFile file(drafts);
             EXPECT_TRUE(file.open(QIODevice::WriteOnly));
             return film;
         },
         save,
         [&] {
             EXPECT_TRUE(QFile::remove(drafts));
             EXPECT_TRUE(QDir().mkpath(drafts));
         },
         false},
        {"a new document saved into a folder that refuses every write, then into one that takes it",
         [&]() -> Document * {
             Document *film = delegate.controller().newDocument();
             film->setTyping(QStringLiteral("INT. DOCK - NIGHT\n\nWaves."));
             return film;
         },
         refusedSaveAs(QStringLiteral("/proc/Film.qndl")),
         [&] { notices.saveLocations.push_back(QDir(scratch.path()).filePath(QStringLiteral("Film.qndl"))); },
         false},
        {"a Save As to another name refused, then a save under the document's own name",
         [&] { return openInDrafts(QStringLiteral("Reel")); },
         refusedSaveAs(QStringLiteral("/proc/Copy.qndl")), [] {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Document *other = delegate.controller().newDocument();
        other->setTyping(QStringLiteral("INT. MILL - DAY"));
        notices.saveLocations.push_back(QStringLiteral("/proc/Other.qndl"));
        ASSERT_FALSE(delegate.controller().save(other));
        Document *film = c.open();
        ASSERT_NE(film, nullptr);

        ASSERT_FALSE(c.refusedSave(film));
        ASSERT_EQ(shownNotices().size(), 2) << "the failures are not told";
        const QString failure = shownNotices()[1]->text();
        c.mend();
        ASSERT_TRUE(delegate.controller().save(film)) << notices.errors.back().toStdString();
        EXPECT_FALSE(film->isModified());

        QStringList shown;
        for (const QMessageBox *notice : shownNotices())
            shown << notice->text();
        const QStringList expected =
            c.failureStays ? QStringList{notices.errors.front(), failure} : QStringList{notices.errors.front()};
        EXPECT_EQ(shown, expected);
        testing::closeNotices();
        testing::deleteOpenDocumentWindows();
        QDir(drafts).removeRecursively();
        notices.errors.clear();
        notices.errorDetails.clear();
    }
}

// Regression: a notice about a closed document stayed over the next document's window, titled
// only "Tolvex", as if it spoke of that one. It stays to be read, and says whose it is.
TEST_F(SaveNoticeTest, ANoticeOutlivingItsDocumentSaysWhichDocumentItSpeaksOf)
{
    Document *film = openFilm(QStringLiteral("Film"));
    ASSERT_NE(film, nullptr);
    testing::rewriteAtItsSize(clipOf(film));
    ASSERT_TRUE(delegate.controller().save(film));
    QPointer<QMessageBox> notice = testing::shownNotice();
    ASSERT_NE(notice, nullptr);
    Document *reel = openFilm(QStringLiteral("Reel"));
    ASSERT_NE(reel, nullptr);

    windowOf(film)->close();
    WAIT_FOR_TRUE(!delegate.controller().documents().contains(film) && notice
                      && notice->windowTitle().contains(QLatin1String("closed")),
                  5000);
    EXPECT_TRUE(notice->isVisible()) << "closed unread with its document";
    EXPECT_TRUE(notice->windowTitle().contains(QLatin1String("Film"))) << notice->windowTitle().toStdString();
    EXPECT_TRUE(notice->text().contains(QLatin1String("Film")));

    // A notice about the open document names that one, apart from the closed one's.
    testing::rewriteAtItsSize(clipOf(reel));
    typeInto(reel, QStringLiteral("!"));
    ASSERT_TRUE(delegate.controller().save(reel));
    ASSERT_EQ(shownNotices().size(), 2);
    EXPECT_TRUE(shownNotices()[1]->windowTitle().contains(QLatin1String("Reel")));
    EXPECT_FALSE(shownNotices()[1]->windowTitle().contains(QLatin1String("closed")));
}

// Regression: the notice of a save made on closing the last window, or at quit, went with the
// application, so a file changed or set aside was never told. The application ends once the
// writer has read what the save said.
TEST_F(SaveNoticeTest, WhatASaveAtTheLastCloseOrAtQuitSaysIsReadBeforeTolvexEnds)
{
    const struct
    {
        const char *name;
        std::function<void(DocumentWindow &window, AppDelegate &delegate)> close;
    } cases[] = {
        {"the last window closed", [](DocumentWindow &window, AppDelegate &) { window.close(); }},
        {"quit", [](DocumentWindow &, AppDelegate &delegate) { EXPECT_TRUE(delegate.quit()); }},
    };
    const bool quitOnLastWindowClosed = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(true);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Document *film = openFilm(QStringLiteral("Film"));
        ASSERT_NE(film, nullptr);
        testing::rewriteAtItsSize(clipOf(film));
        notices.saveChoices = {UserPrompts::SaveChoice::save};
        QPointer<DocumentWindow> window = windowOf(film);

        // Whether the application was told to end while a notice was still unread.
        struct QuitWatch : QObject
        {
            bool quit = false;
            qsizetype unreadThen = 0;
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::Quit && !quit) {
                    quit = true;
                    unreadThen = shownNotices().size();
                }
                return false;
            }
        } watch;
        qApp->installEventFilter(&watch);
        QString read;
        bool endedByItself = true;
        // What is queued here goes with the case, whether it has run or not.
        QObject steps;
        QTimer::singleShot(0, &steps, [&] {
            c.close(*window, delegate);
            // The writer reads the notice, after anything the close set going has happened.
            QMetaObject::invokeMethod(
                &steps,
                [&] {
                    if (watch.quit)
                        return;
                    ASSERT_EQ(shownNotices().size(), 1);
                    read = shownNotices()[0]->informativeText();
                    shownNotices()[0]->button(QMessageBox::Ok)->click();
                },
                Qt::QueuedConnection);
        });
        // Only a safety net: the application ends at once when right.
        QTimer net;
        net.setSingleShot(true);
        QObject::connect(&net, &QTimer::timeout, qApp, [&] {
            endedByItself = false;
            QCoreApplication::exit(1);
        });
        net.start(30000);
        QApplication::exec();
        qApp->removeEventFilter(&watch);

        EXPECT_EQ(watch.unreadThen, 0) << "Tolvex ended with the notice unread";
        EXPECT_TRUE(read.contains(QLatin1String("clip.mov"))) << "no notice was there to read: " << read.toStdString();
        EXPECT_TRUE(endedByItself) << "Tolvex stayed once the notice was read and no window was left";
        EXPECT_TRUE(delegate.controller().documents().isEmpty());
        EXPECT_TRUE(TolvexDocument::open(QDir(scratch.path()).filePath(QStringLiteral("Film.qndl")))
                        .text.endsWith(QLatin1String("Waves. ONE")));
        testing::closeNotices();
        testing::deleteOpenDocumentWindows();
    }
    QGuiApplication::setQuitOnLastWindowClosed(quitOnLastWindowClosed);
}

// Regression: a notice still unread when Tolvex was made to end (a logout while the notice of a
// save made at quit waited to be read) was never told. The next start shows it once, naming its
// document, without taking the keys typed into the window that start opens; the start after
// shows it no more.
TEST_F(SaveNoticeTest, ANoticeUnreadWhenTolvexWasMadeToEndIsShownOnceAtTheNextStart)
{
    Document *film = openFilm(QStringLiteral("Film"));
    ASSERT_NE(film, nullptr);
    testing::rewriteAtItsSize(clipOf(film));
    ASSERT_TRUE(delegate.controller().save(film));
    ASSERT_NE(testing::shownNotice(), nullptr);
    const QString told = testing::shownNotice()->informativeText();
    ASSERT_TRUE(told.contains(QLatin1String("clip.mov")));

    delegate.keepForNextStart();
    // The run ends: its windows and notices go with it.
    testing::closeNotices();
    testing::deleteOpenDocumentWindows();

    {
        AppDelegate next{notices};
        next.finishLaunching();
        WAIT_FOR_TRUE(next.launchState().launchCompleted, 30000);
        ASSERT_EQ(shownNotices().size(), 1);
        QPointer<QMessageBox> notice = shownNotices().front();
        EXPECT_TRUE(notice->windowTitle().contains(QLatin1String("Film"))) << notice->windowTitle().toStdString();
        EXPECT_TRUE(notice->text().contains(QLatin1String("Film"))) << notice->text().toStdString();
        EXPECT_EQ(notice->informativeText(), told);

        // The window the start opened keeps the keyboard; a space or a Return typed on, even
        // where a platform hands it to the notice, presses nothing there.
        ASSERT_NE(next.startWindow(), nullptr);
        next.startWindow()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(next.startWindow(), 30000));
        for (QWidget *typedInto : {static_cast<QWidget *>(next.startWindow()), static_cast<QWidget *>(notice.data())}) {
            QTest::keyClick(typedInto, Qt::Key_Space);
            QTest::keyClick(typedInto, Qt::Key_Return);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_FALSE(notice.isNull()) << "a key typed on closed the notice";
            EXPECT_TRUE(notice->isVisible());
        }
        EXPECT_NE(QApplication::activeWindow(), notice.data());
        testing::closeNotices();
    }
    {
        AppDelegate after{notices};
        after.finishLaunching();
        WAIT_FOR_TRUE(after.launchState().launchCompleted, 30000);
        EXPECT_TRUE(shownNotices().isEmpty()) << "shown again at the start after";
    }
}

// Regression: every notice still unread when Tolvex was made to end came back at the next start,
// one about a reading nobody could hear ("No audio output device…") too, though the window it
// spoke of had gone and nothing it said was true any longer. What a save did to the files on disk
// stays true once Tolvex has ended and comes back; what a window was doing goes with the session.
TEST_F(SaveNoticeTest, OnlyWhatStaysTrueOnceTolvexHasEndedComesBackAtTheNextStart)
{
    Document *film = openFilm(QStringLiteral("Film"));
    ASSERT_NE(film, nullptr);
    testing::rewriteAtItsSize(clipOf(film));
    ASSERT_TRUE(delegate.controller().save(film));
    ASSERT_EQ(shownNotices().size(), 1);
    const QString told = shownNotices()[0]->informativeText();
    Document *reel = openFilm(QStringLiteral("Reel"));
    ASSERT_NE(reel, nullptr);
    ASSERT_NO_FATAL_FAILURE(readWithNoDevice(reel));
    ASSERT_EQ(shownNotices().size(), 2);

    delegate.keepForNextStart();
    // The run ends: its windows and notices go with it.
    testing::closeNotices();
    testing::deleteOpenDocumentWindows();

    AppDelegate next{notices};
    next.finishLaunching();
    WAIT_FOR_TRUE(next.launchState().launchCompleted, 30000);
    QStringList shown;
    for (const QMessageBox *notice : shownNotices())
        shown << notice->text();
    ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
    EXPECT_TRUE(shown[0].contains(QLatin1String("Film"))) << shown[0].toStdString();
    EXPECT_EQ(shownNotices()[0]->informativeText(), told);
    testing::closeNotices();
}

// Regression: Ctrl+Q with a notice up about a reading nobody could hear closed every window but
// that notice, and Tolvex stayed on, windowless, until it was read, for a reading gone with its
// window. Only what a save had to say holds the end of Tolvex until it is read.
TEST_F(SaveNoticeTest, AQuitIsHeldOnlyByWhatASaveHadToSay)
{
    const struct
    {
        const char *name;
        bool saveToldSomething;
    } cases[] = {
        {"a reading's notice alone", false},
        {"a reading's notice and a save's", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.saveToldSomething) {
            Document *film = openFilm(QStringLiteral("Film"));
            ASSERT_NE(film, nullptr);
            testing::rewriteAtItsSize(clipOf(film));
            ASSERT_TRUE(delegate.controller().save(film));
            ASSERT_EQ(shownNotices().size(), 1);
        }
        Document *reel = openFilm(QStringLiteral("Reel"));
        ASSERT_NE(reel, nullptr);
        ASSERT_NO_FATAL_FAILURE(readWithNoDevice(reel));

        notices.saveChoices = {UserPrompts::SaveChoice::discard, UserPrompts::SaveChoice::discard};
        EXPECT_TRUE(delegate.quit());
        QCoreApplication::processEvents();

        // Tolvex ends as its last window goes: what is still on screen holds it.
        QStringList left;
        for (const QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible())
                left << widget->windowTitle() + QStringLiteral(": ")
                            + (NoticeBoard::isNotice(widget) ? static_cast<const QMessageBox *>(widget)->text()
                                                             : QStringLiteral("a window"));
        }
        if (c.saveToldSomething) {
            ASSERT_EQ(left.size(), 1) << left.join(u'\n').toStdString();
            EXPECT_TRUE(left[0].contains(QLatin1String("Film"))) << left[0].toStdString();
        } else {
            EXPECT_TRUE(left.isEmpty()) << "Tolvex stayed on for " << left.join(u'\n').toStdString();
        }
        testing::closeNotices();
        testing::deleteOpenDocumentWindows();
    }
}

// Regression: a notice kept from the last session came at the start before the window the start
// brought up had the keyboard, so it stood on its own, and that window, coming up over it, hid it
// whole: the Start window, or the script named at the launch.
TEST_F(SaveNoticeTest, ANoticeKeptFromTheLastSessionStandsOverTheWindowTheStartBringsUp)
{
    const QString script = QDir(scratch.path()).filePath(QStringLiteral("Reel.qndl"));
    TolvexDocument::fromText(QStringLiteral("INT. DOCK - NIGHT\n\nWaves.")).save(script);
    const struct {
        const char *name;
        QStringList named;   ///< the files the launch names
    } cases[] = {
        {"a start naming nothing, the Start window up", {}},
        {"a start naming a script", {script}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        KeptNotices::keep({Notice{QStringLiteral("\u201cFilm\u201d was saved with its files as they now stand on disk."),
                                  QStringLiteral("clip.mov was changed by another program."), nullptr, {},
                                  QStringLiteral("Film")}});
        AppDelegate next{notices};
        next.finishLaunching();
        if (!row.named.isEmpty())
            next.open(row.named);
        WAIT_FOR_TRUE(next.launchState().launchCompleted && !shownNotices().isEmpty(), 30000);
        QWidget *broughtUp = row.named.isEmpty()
                                 ? static_cast<QWidget *>(next.startWindow())
                                 : next.windowsOf(next.controller().documentForPath(row.named.front())).value(0);
        ASSERT_NE(broughtUp, nullptr);
        // A platform that activates every window shown hands the keyboard back from the notice.
        WAIT_FOR_TRUE(QApplication::activeWindow() == broughtUp, 30000);

        ASSERT_EQ(shownNotices().size(), 1);
        QMessageBox *notice = shownNotices().front();
        ASSERT_NE(notice->windowHandle(), nullptr);
        const QWindow *over = notice->windowHandle()->transientParent();
        EXPECT_EQ(over, broughtUp->windowHandle())
            << "the notice stands over " << (over ? over->title().toStdString() : "nothing, under the window");
        testing::closeNotices();
        testing::deleteOpenDocumentWindows();
    }
}

} // namespace
} // namespace tolvex
