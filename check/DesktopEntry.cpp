/*
 * Builds and writes a per-user menu entry that starts the viewer in a course folder. FileName
 * hashes the folder path so each folder keeps one stable file name. Text fills the entry with the
 * escaped display name and folder. Write makes the target folder, saves the text through QSaveFile
 * so that only a committed file replaces the old one, and then sets its permissions.
 */
#include "DesktopEntry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

// A value as the desktop entry format writes strings: backslash escapes for
// the characters that would end or bend the line.
QString escaped(const QString &value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == u'\\')
            out += u"\\\\"_s;
        else if (c == u'\n')
            out += u"\\n"_s;
        else if (c == u'\r')
            out += u"\\r"_s;
        else if (c == u'\t')
            out += u"\\t"_s;
        else if (c == u' ' && i == 0)
            out += u"\\s"_s;
        else if (c.category() == QChar::Other_Control)
            continue;
        else
            out += c;
    }
    return out;
}

} // namespace

namespace DesktopEntry {

QString ApplicationsFolder()
{
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (!data.isEmpty() && QDir::isAbsolutePath(data))
        return QDir::cleanPath(data + u"/applications"_s);
    return QDir::cleanPath(QDir::homePath() + u"/.local/share/applications"_s);
}

QString FileName(const QString &courseFolder)
{
    const QByteArray hash
        = QCryptographicHash::hash(courseFolder.toUtf8(), QCryptographicHash::Sha256).toHex();
    // The file name takes 12 hex digits, or 48 bits, of the SHA-256 of the path's UTF-8 bytes, so
    // "/a/b" and "/a/b/" get different files.
    return u"ru.talverin.Talverin.Course_%1.desktop"_s.arg(QString::fromLatin1(hash.left(12)));
}

QString Text(const QString &courseFolder, const QString &name)
{
    // A blank name falls back to the folder's last component, and that is empty for a path ending
    // in a slash, hence the fixed word.
    QString shown = name.simplified();
    if (shown.isEmpty())
        shown = QFileInfo(courseFolder).fileName();
    if (shown.isEmpty())
        shown = u"Курс"_s;
    return u"[Desktop Entry]\n"
           u"Type=Application\n"
           u"Name=%1\n"
           u"GenericName=Учебный курс\n"
           u"Comment=Курс из папки %2\n"
           u"TryExec=talverin\n"
           u"Exec=talverin\n"
           u"Path=%3\n"
           u"Icon=ru.talverin.Talverin\n"
           u"Terminal=false\n"
           u"StartupNotify=true\n"
           u"StartupWMClass=talverin\n"
           u"Categories=Education;ComputerScience;\n"_s.arg(escaped(shown), escaped(courseFolder),
                                                            escaped(courseFolder));
}

QString Write(const QString &folder, const QString &courseFolder, const QString &name,
              QString *error)
{
    if (!QDir().mkpath(folder)) {
        *error = u"не удалось создать папку %1"_s.arg(folder);
        return {};
    }
    const QString path = folder + u'/' + FileName(courseFolder);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = u"не удалось записать файл %1: нет прав на запись"_s.arg(path);
        return {};
    }
    file.write(Text(courseFolder, name).toUtf8());
    if (!file.commit()) {
        *error = u"не удалось записать файл %1"_s.arg(path);
        return {};
    }
    // Set after commit, because the commit puts a new file at path; the result is owner read-write
    // and read for everyone else.
    QFile::setPermissions(
        path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return path;
}

} // namespace DesktopEntry
