// A Tolvex session for the kill test: opens an untitled document in a real window and types a
// scene into its editor, line after line, until it is killed. After each recovery copy is
// written it prints "SAVED " and the Base64 of the script text that copy holds; first of all it
// prints "FOLDER " and the Base64 of its private temporary folder's path.
//
// Arguments: organisation name, application name, settings folder, recovery folder, and a
// document to open at launch, whose alerts then wait for an answer ("ALERT" is printed).
#include "app/document/autosaver.h"
#include "app/document/document.h"
#include "app/document/document_controller.h"
#include "app/document/user_prompts.h"
#include "app/shell/app_delegate.h"
#include "app/shell/termination_signals.h"
#include "app/window/document_window.h"
#include "app/write/fountain_text_editor.h"
#include "core/private_temporary_folder.h"
#include "document/recovery_copy.h"
#include "document/tolvex_document.h"

#include <QApplication>
#include <QEventLoop>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <iterator>

namespace {

class NoPrompts : public tolvex::UserPrompts
{
public:
    std::optional<QStringList> chooseFilesToOpen(const QString &, const QList<tolvex::ContentType> &) override
    {
        return std::nullopt;
    }
    std::optional<QString> chooseSaveLocation(const QString &) override { return std::nullopt; }
    SaveChoice askToSaveChanges(const QString &) override { return SaveChoice::cancel; }
    void showError(const QString &message, const QString &) override
    {
        std::fprintf(stderr, "alert: %s\n", qPrintable(message));
        if (!waitsOnAlerts)
            return;
        // As a modal alert nobody answers: events go on being handled under it.
        std::printf("ALERT\n");
        std::fflush(stdout);
        QEventLoop answer;
        answer.exec();
    }

    bool waitsOnAlerts = false;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 5 && arguments.size() != 6) {
        std::fprintf(stderr, "usage: autosave_child ORGANISATION APPLICATION SETTINGS_DIR RECOVERY_DIR [DOCUMENT]\n");
        return 2;
    }
    QApplication::setOrganizationName(arguments[1]);
    QApplication::setApplicationName(arguments[2]);
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, arguments[3]);

    NoPrompts prompts;
    tolvex::AppDelegate delegate(prompts);
    delegate.controller().recoveryStore().setFolder(arguments[4]);
    delegate.controller().setAutosaveDelays(100, 400);
    // Stopped as the program is, and telling where its private folder is, so that a test can
    // see that folder go.
    tolvex::TerminationSignals::install(&delegate, [&delegate] { delegate.keepForNextStart(); });
    std::printf("FOLDER %s\n", tolvex::PrivateTemporaryFolder::path().toUtf8().toBase64().constData());
    std::fflush(stdout);
    tolvex::Document *document = delegate.controller().newDocument();
    // The text the copy holds, read back: typing goes on while a copy is written, so the
    // document may be ahead of it by then.
    QObject::connect(tolvex::DocumentController::autosaverOf(document), &tolvex::Autosaver::copyWritten,
                     [](const QString &path) {
                         const tolvex::TolvexDocument copied = tolvex::TolvexDocument::read(
                             tolvex::ContentType::nativeDocument(), tolvex::RecoveryCopy::readFrom(path).package);
                         std::printf("SAVED %s\n", copied.text.toUtf8().toBase64().constData());
                         std::fflush(stdout);
                     });
    const QList<tolvex::DocumentWindow *> windows = delegate.windowsOf(document);
    auto *editor = windows.isEmpty() ? nullptr : windows.first()->findChild<tolvex::FountainTextView *>();
    if (!editor) {
        std::fprintf(stderr, "no editor\n");
        return 1;
    }

    const char *lines[] = {"INT. LAUNDROMAT - NIGHT", "", "Dryers thump. MAYA (30s) folds a red shirt.", "",
                           "MAYA", "Whose is this?", "", "A dryer door swings open by itself."};
    // Typed from the event loop, as a person types, so that the session ends as the program does.
    int round = 0;
    std::size_t next = 0;
    std::function<void()> typeNext = [&] {
        const char *line = lines[next];
        QTest::keyClicks(editor, QString::fromLatin1(line));
        QTest::keyClick(editor, Qt::Key_Return);
        // Short and long pauses: some let a copy be written, some do not.
        const int pause = (round * 7 + int(qstrlen(line))) % 3 == 0 ? 250 : 20;
        if (++next == std::size(lines)) {
            next = 0;
            ++round;
        }
        QTimer::singleShot(pause, &app, typeNext);
    };
    QTimer::singleShot(0, &app, typeNext);
    if (arguments.size() == 6) {
        // Opened as a document given at launch is, before the event loop runs: what it tells of
        // its opening waits for an answer that never comes.
        prompts.waitsOnAlerts = true;
        delegate.open({arguments[5]});
    }
    return QApplication::exec();
}
