#include "ProgramFiles.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace ProgramFiles {

namespace {

// Windows courses carry their own programs (a simulator, a test shell) and
// shortcuts to them or to a site.
const QStringList WindowsSuffixes = {
    u"exe"_s, u"com"_s, u"bat"_s, u"cmd"_s, u"msi"_s, u"scr"_s, u"pif"_s,
    u"lnk"_s, u"url"_s, u"vbs"_s, u"vbe"_s, u"wsf"_s, u"hta"_s,
};
// On this desktop a program may run under an emulator or Java, a script in a
// shell, and a launcher installs or starts what it names.
const QStringList DesktopSuffixes = {
    u"sh"_s,  u"run"_s,  u"appimage"_s,   u"desktop"_s,
    u"jar"_s, u"jnlp"_s, u"flatpakref"_s, u"flatpakrepo"_s,
};

const QStringList ProgramTypes = {
    u"application/x-executable"_s,
    u"application/x-pie-executable"_s,
    u"application/x-sharedlib"_s,
    u"application/x-shellscript"_s,
    u"application/x-desktop"_s,
    u"application/x-ms-dos-executable"_s,
    u"application/x-msdownload"_s,
    u"application/vnd.microsoft.portable-executable"_s,
    u"application/x-msi"_s,
    u"application/x-ms-shortcut"_s,
    u"application/x-java-archive"_s,
    u"application/x-appimage"_s,
    u"application/x-java-jnlp-file"_s,
    u"application/x-mswinurl"_s,
    u"application/vnd.flatpak.ref"_s,
    u"application/vnd.flatpak.repo"_s,
};

bool isProgramType(const QMimeType &type)
{
    for (const QString &program : ProgramTypes) {
        if (type.inherits(program))
            return true;
    }
    return false;
}

QString suffixOf(const QString &fileName)
{
    return QFileInfo(fileName).suffix().toLower();
}

} // namespace

bool IsProgramName(const QString &fileName)
{
    const QString suffix = suffixOf(fileName);
    return WindowsSuffixes.contains(suffix) || DesktopSuffixes.contains(suffix);
}

bool IsWindowsProgramName(const QString &fileName)
{
    return WindowsSuffixes.contains(suffixOf(fileName));
}

QStringList Suffixes()
{
    return WindowsSuffixes + DesktopSuffixes;
}

bool IsProgramFile(const QString &path)
{
    const QFileInfo file(path);
    if (IsProgramName(file.fileName()))
        return true;
    const QMimeDatabase database;
    return isProgramType(database.mimeTypeForFile(file, QMimeDatabase::MatchExtension))
        || isProgramType(database.mimeTypeForFile(file, QMimeDatabase::MatchContent));
}

} // namespace ProgramFiles
