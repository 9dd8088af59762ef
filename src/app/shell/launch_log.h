// The log of what a launch did with the files it was given. Silent unless asked for with
// QT_LOGGING_RULES="tolvex.launch.info=true"; tests, bug reports and tools/launch_time.py read it.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLaunch)

namespace tolvex {

/// When the launch log is on, notes the first time each kind of top-level window has painted
/// ("first paint of StartWindow"), so the time a person waits for a window can be read from
/// outside. Does nothing when the log is off.
void logFirstWindowPaints();

} // namespace tolvex
