// Reads the room's scripts from the resources they are built into.
#include "PageScript.h"

#include <QFile>

using namespace Qt::StringLiterals;

QString ScriptFile(const QString &name)
{
    QFile file(u":/page/scripts/"_s + name);
    // A script missing here is the build's fault; pages shown without it would
    // lack what it gives them, and nothing would say so.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("The page script %s is not in the program's resources: %s",
               qUtf8Printable(file.fileName()), qUtf8Printable(file.errorString()));
    return QString::fromUtf8(file.readAll());
}
