// Ends the program in order when it is asked to stop (SIGTERM at logout or shutdown, SIGHUP when
// its terminal closes, SIGINT from a terminal) instead of on the spot, so that unsaved work goes
// into its recovery copies and the process's private temporary folder goes as at any other quit.
#pragma once

#include <functional>

class QObject;

namespace tolvex::TerminationSignals {

/// From now on those signals run `keep` once, on the thread of `context` (the main thread), for
/// as long as `context` lives, then end the application's event loops without asking anything:
/// the main one too when it has not started yet (a signal that came while an alert shown during
/// the launch waited for its answer). A second signal while `keep` runs is not acted on again.
void install(QObject *context, std::function<void()> keep);

} // namespace tolvex::TerminationSignals
