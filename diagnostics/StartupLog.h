#pragma once

#include <QLoggingCategory>

// The start-up log: QT_LOGGING_RULES="talverin.startup.debug=true" turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcStartup)
