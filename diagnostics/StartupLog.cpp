/*
 * Defines the start-up log category, whose messages below warning level stay off unless logging
 * rules enable them.
 */
#include "StartupLog.h"

Q_LOGGING_CATEGORY(lcStartup, "talverin.startup", QtWarningMsg)
