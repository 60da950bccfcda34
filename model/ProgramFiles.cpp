#include "ProgramFiles.h"

#include <QFileInfo>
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

} // namespace ProgramFiles
