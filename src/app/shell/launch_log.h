// The log of what a launch did with the files it was given. Silent unless asked for with
// QT_LOGGING_RULES="tolvex.launch.info=true"; tests and bug reports read it.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLaunch)
