// Starts Tolvex: the application object, its look, the launch sequence and any files named on
// the command line. When Tolvex already runs, the files go to that instance and this one ends.
#include "app/dialogs/dialog_prompts.h"
#include "app/dialogs/notice_board.h"
#include "app/kit/app_theme.h"
#include "app/kit/background_call.h"
#include "app/kit/freed_memory.h"
#include "app/kit/theme_style.h"
#include "app/shell/app_delegate.h"
#include "app/shell/launch_log.h"
#include "app/shell/single_instance.h"
#include "app/shell/termination_signals.h"
#include "core/private_temporary_folder.h"
#include "document/held_files.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr char applicationId[] = "com.tolvex.Tolvex";
/// How long a quit waits for the pools' work before it ends the process under it.
constexpr int kQuitGraceMilliseconds = 300;

QIcon applicationIcon()
{
    // The installed theme icon where there is one; the copy built into the program otherwise
    // (a run from the build folder).
    return QIcon::fromTheme(QLatin1String(applicationId), QIcon(QStringLiteral(":/icons/tolvex.png")));
}

/// Everything the application does between its start and its quit; returns the exit code.
int run()
{
    QStringList files;
    for (const QString &argument : QApplication::arguments().mid(1))
        files << tolvex::SingleInstance::absoluteArgumentPath(argument);

    tolvex::SingleInstance instance;
    switch (instance.handOverOrListen(files)) {
    case tolvex::SingleInstance::Launch::handedOver:
        return 0;
    case tolvex::SingleInstance::Launch::unanswered: {
        // Never a second Tolvex on the same documents. Said in a notice, which takes no key: the
        // writer may be typing on in the Tolvex that was too busy to answer, and an alert would
        // take those keys, a space pressing its OK unseen. This launch ends when it is closed.
        tolvex::Notice unanswered;
        unanswered.message = QStringLiteral("Tolvex is already running but did not answer. Try again in a moment.");
        tolvex::NoticeBoard::instance().show(unanswered);
        (void)QApplication::exec();
        return 1;
    }
    case tolvex::SingleInstance::Launch::alone:
        qCWarning(lcLaunch) << "could not listen on" << instance.serverName()
                            << "; later launches will start their own Tolvex";
        break;
    case tolvex::SingleInstance::Launch::listening:
        break;
    }

    tolvex::logFirstWindowPaints();
    QApplication::setStyle(tolvex::createAppStyle());
    QApplication::setWindowIcon(applicationIcon());
    (void)tolvex::ThemeManager::instance();   // takes the system palette before any theme

    tolvex::DialogPrompts prompts;
    tolvex::AppDelegate delegate(prompts);
    QObject::connect(&instance, &tolvex::SingleInstance::launched, &delegate, [&delegate](const QStringList &paths) {
        if (paths.isEmpty())
            delegate.reopen();
        else
            delegate.open(paths);
    });
    // Asked to stop (logout, shutdown, kill), Tolvex keeps the unsaved work in its recovery copies
    // and the notices still unread for the next start, and quits as it would from the menu,
    // without a question: nobody may be there to answer.
    tolvex::TerminationSignals::install(&delegate, [&delegate] { delegate.keepForNextStart(); });
    delegate.finishLaunching();
    if (!files.isEmpty())
        delegate.open(files);
    // Private folders of earlier runs that were killed are cleared once the window is up, off the
    // launch's path.
    QTimer::singleShot(std::chrono::seconds(2), &delegate, [] { tolvex::PrivateTemporaryFolder::removeStaleFolders(); });
    return QApplication::exec();
}

} // namespace

int main(int argc, char **argv)
{
    tolvex::FreedMemory::keepForReuse();
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tolvex"));
    QApplication::setApplicationName(QStringLiteral("Tolvex"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tolvex"));
    QApplication::setApplicationVersion(QStringLiteral(TOLVEX_VERSION));
    QGuiApplication::setDesktopFileName(QLatin1String(applicationId));

    const int code = run();
    // Every document is closed: a copy of a removed material's bytes, kept aside for its Undo,
    // has no reader left, and one of gigabytes would hold the end of the process for nobody. It
    // stops and leaves nothing beside its package.
    const bool copiesStopped = tolvex::HeldFiles::letCopiesGo(kQuitGraceMilliseconds);
    // Work still running on the application's pools (an export or preview still drawing, given up
    // as the quit began; a reading made ahead for keys no one will type) has nothing left to write:
    // any file an export was writing is complete. The process ends now rather than tear the fonts
    // and painters that work uses from under it. A preview's private folder then goes with the
    // next launch, as a killed run's does. The last window's script is still being let go of on a
    // pool thread as the quit begins, which takes moments: it is given those, so that quitting
    // after it still ends the usual way, the clipboard handed to the desktop included.
    if (!tolvex::applicationPoolsDone(kQuitGraceMilliseconds) || !copiesStopped) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
