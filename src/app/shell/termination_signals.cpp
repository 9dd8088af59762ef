// A signal handler may do next to nothing: it writes one byte into a pipe, and the event loop,
// watching the other end, does the work.
#include "app/shell/termination_signals.h"

#include <QCoreApplication>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace tolvex::TerminationSignals {

namespace {

int wakeUp[2] = {-1, -1};

extern "C" void noteSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    (void)!::write(wakeUp[1], &byte, 1);
    errno = saved;
}

} // namespace

void install(QObject *context, std::function<void()> keep)
{
    if (wakeUp[0] < 0 && ::pipe2(wakeUp, O_CLOEXEC | O_NONBLOCK) != 0)
        return;   // no pipe, no handler: the signals end the process as before
    auto *notifier = new QSocketNotifier(wakeUp[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [notifier, keep = std::move(keep)] {
        char bytes[64];
        while (::read(wakeUp[0], bytes, sizeof bytes) > 0) {
        }
        notifier->setEnabled(false);
        keep();
        // Not quit(): that asks each window, which would ask to save. exit() ends the loops that
        // run now; a main loop that starts after them (the signal came while an alert of the
        // launch waited) clears that and would run on for good, so it is told again once it runs.
        QCoreApplication::exit(0);
        QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
    });
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(signal, &action, nullptr);
}

} // namespace tolvex::TerminationSignals
