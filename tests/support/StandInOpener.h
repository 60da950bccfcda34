#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// An xdg-open that only logs the addresses it is given, first on PATH, for
// tests of what the program hands to the desktop: nothing is ever opened.
// Each test row gets a log of its own, so that an opener a slow machine
// starts late writes into its own row's file, not the next one's.
namespace StandInOpener {

inline QString &folder()
{
    static QString path;
    return path;
}

// Puts the opener into folder and folder first on PATH. Call in main, before
// the application starts anything.
inline bool Install(const QString &into)
{
    folder() = into;
    QFile opener(into + QStringLiteral("/xdg-open"));
    if (!opener.open(QIODevice::WriteOnly)
        || opener.write("#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"$TALVERIN_OPENER_LOG\"\n") < 0)
        return false;
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", into.toLocal8Bit() + ':' + qgetenv("PATH"));
    qunsetenv("BROWSER");
    qunsetenv("DEFAULT_BROWSER");
    return true;
}

// Starts the log of the next row.
inline void StartRow()
{
    static int row = 0;
    qputenv(
        "TALVERIN_OPENER_LOG",
        (folder() + QStringLiteral("/opened-") + QString::number(++row) + QStringLiteral(".log"))
            .toLocal8Bit());
}

// What the opener was given since the row's start, one address per call.
inline QStringList Calls()
{
    QFile log(QString::fromLocal8Bit(qgetenv("TALVERIN_OPENER_LOG")));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace StandInOpener
