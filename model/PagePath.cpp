#include "PagePath.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// getcwd itself, not QDir::currentPath(): Qt answers an empty string when the
// directory is gone, and an empty directory would quietly turn every page path
// into a path under the root. Empty when there is none, with error saying why.
QString currentDirectory(int &error)
{
    std::string buffer(256, '\0');
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size())) {
            // A folder whose name is not UTF-8, as an archive from Windows
            // leaves it, has no QString that names it again; the process's
            // own link to its current directory does, and is followed to the
            // real folder wherever a path is opened or judged.
            const QString directory = QFile::decodeName(buffer.c_str());
            if (QFile::encodeName(directory) != buffer.c_str())
                return QStringLiteral("/proc/self/cwd");
            return directory;
        }
        if (errno != ERANGE) {
            error = errno;
            return {};
        }
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

PagePath MakePagePath(QStringView rel)
{
    int error = 0;
    QString directory = currentDirectory(error);
    if (directory.isEmpty()) {
        return PagePath::Failed(
            QStringLiteral("Не удалось определить текущую папку программы (%1). "
                           "Страница не открыта.")
                .arg(QString::fromLocal8Bit(std::strerror(error))));
    }
    return PagePath::Found(directory.append(rel));
}

QUrl PageUrl(const QString &pagePath)
{
    // cleanPath folds the root's "//" into one separator; fromLocalFile then
    // percent-encodes what a URL would otherwise read as syntax.
    return QUrl::fromLocalFile(QDir::cleanPath(pagePath));
}
