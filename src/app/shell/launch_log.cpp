#include "app/shell/launch_log.h"

// Warnings only by default: a person starting Tolvex from a terminal sees no chatter.
Q_LOGGING_CATEGORY(lcLaunch, "tolvex.launch", QtWarningMsg)
