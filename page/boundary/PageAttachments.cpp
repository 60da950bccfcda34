/*
 * Answers whether the desktop has a program for a file or an address scheme. It reads the
 * freedesktop MIME association lists anew on each question and collects every MIME type given a
 * non-empty program list. It then looks for the file's type, its aliases and ancestors, or
 * x-scheme-handler/SCHEME in that set. ProgramFiles alone decides what counts as a program.
 */
#include "PageAttachments.h"

#include "ProgramFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>
#include <QStandardPaths>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace PageAttachments {

namespace {

// The MIME types some program is named for, in the groups that add programs.
void readAssociations(const QString &file, QSet<QString> &types)
{
    QFile list(file);
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&list);
    bool adding = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(u'[')) {
            // Only lines under these three groups count; a [Removed Associations] group, or any
            // other, turns adding off until the next group header.
            adding = line == "[Default Applications]"_L1 || line == "[Added Associations]"_L1
                || line == "[MIME Cache]"_L1;
            continue;
        }
        // equals <= 0 skips lines with no '=' and lines with an empty key, such as "=x".
        const qsizetype equals = line.indexOf(u'=');
        if (!adding || equals <= 0)
            continue;
        const QString programs = line.mid(equals + 1).trimmed();
        // A value of only ";", as in "image/png=;", names no program, so its type is left out.
        if (!programs.isEmpty() && programs != ";"_L1)
            types.insert(line.left(equals).trimmed());
    }
}

QSet<QString> typesWithPrograms()
{
    QStringList desktops;
    // XDG_CURRENT_DESKTOP "GNOME:Unity" gives gnome-mimeapps.list and unity-mimeapps.list, read
    // along with the plain mimeapps.list.
    for (const QString &desktop :
         QString::fromLocal8Bit(qgetenv("XDG_CURRENT_DESKTOP")).split(u':', Qt::SkipEmptyParts))
        desktops.append(desktop.toLower() + u"-mimeapps.list"_s);
    desktops.append(u"mimeapps.list"_s);

    QSet<QString> types;
    for (const QString &folder :
         QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)) {
        for (const QString &name : desktops)
            readAssociations(folder + u'/' + name, types);
    }
    for (const QString &folder :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString applications = folder + u"/applications/"_s;
        for (const QString &name : desktops)
            readAssociations(applications + name, types);
        readAssociations(applications + u"defaults.list"_s, types);
        readAssociations(applications + u"mimeinfo.cache"_s, types);
    }
    return types;
}

} // namespace

bool IsProgram(const QString &path)
{
    return ProgramFiles::IsProgramFile(path);
}

bool DesktopHasProgramFor(const QString &path)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    // Every file is a stream of bytes; a program for any stream (a hex viewer)
    // is not one for this file.
    QStringList names = QStringList{type.name()} + type.aliases() + type.allAncestors();
    // octet-stream is dropped from the aliases and ancestors unless it is the file's own type, so
    // a file nothing else recognizes can still match a program for raw bytes.
    if (type.name() != "application/octet-stream"_L1)
        names.removeAll(u"application/octet-stream"_s);
    const QSet<QString> known = typesWithPrograms();
    for (const QString &name : names) {
        if (known.contains(name))
            return true;
    }
    return false;
}

bool DesktopHasProgramForScheme(const QString &scheme)
{
    return typesWithPrograms().contains(u"x-scheme-handler/"_s + scheme);
}

} // namespace PageAttachments
