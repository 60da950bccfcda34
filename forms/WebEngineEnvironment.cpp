#include "WebEngineEnvironment.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QtGlobal>

#include <unistd.h>

void PrepareWebEngineEnvironment()
{
    // The engine refuses to start as root while its sandbox is on, and a
    // classroom machine may well run the program as root. The variable is the
    // switch this engine version honours; a plain --no-sandbox argument is not.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", QByteArrayLiteral("1"));

    // This engine version keeps a page's contents from screen readers on Linux
    // unless asked; a student who uses one must be able to read the course.
    // The engine builds its accessibility tree only while a reader asks.
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"))
        qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", QByteArrayLiteral("1"));

    // The engine describes its graphics set-up on every start; a user who
    // starts the program from a terminal has no use for it.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
}
