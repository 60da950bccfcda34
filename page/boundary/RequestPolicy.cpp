#include "RequestPolicy.h"

#include "ArchiveScheme.h"
#include "ConfinedOpen.h"
#include "CourseNames.h"
#include "ModalPageScheme.h"
#include "RealPlace.h"
#include "WebArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QWebEngineUrlRequestInfo>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcRequests, "talverin.boundary.requests", QtWarningMsg)

namespace {

bool isPage(QWebEngineUrlRequestInfo::ResourceType type)
{
    return type == QWebEngineUrlRequestInfo::ResourceTypeMainFrame
        || type == QWebEngineUrlRequestInfo::ResourceTypeSubFrame;
}

// A single-file web page, by its first bytes, whatever it is named.
bool isArchiveFile(const QUrl &url)
{
    return WebArchive::Looks(ArchiveScheme::ReadFile(RealPlace::LocalPath(url), 16 * 1024));
}

// A host in a file address is a network share.
bool onThisComputer(const QUrl &url)
{
    return url.host().isEmpty() || url.host() == "localhost"_L1;
}

} // namespace

RequestPolicy::RequestPolicy(QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent)
{}

bool RequestPolicy::IsOwnScheme(const QString &scheme)
{
    return scheme == "data"_L1 || scheme == "blob"_L1 || scheme == "qrc"_L1 || scheme == "about"_L1;
}

void RequestPolicy::SetCoursePage(const QString &pagePath)
{
    // The page is htm/<name> under the course folder.
    QDir folder = QFileInfo(pagePath).absoluteDir();
    folder.cdUp();
    // The real place of a folder whose name is not UTF-8 has no QString; the
    // path given (the process's link to its current folder) names it still,
    // and is followed to it wherever a file is judged.
    const QString canonical = folder.canonicalPath();
    const bool named = !canonical.isEmpty() && RealPlace::Exists(QFile::encodeName(canonical));
    const QString chosen = named ? canonical : QDir::cleanPath(folder.absolutePath());
    QMutexLocker lock(&lock_);
    // The listings the names were matched against are kept while the course is.
    if (chosen != folder_ || !names_)
        names_ = std::make_shared<const CourseNames>(chosen);
    folder_ = chosen;
    realFolder_ = RealPlace::Resolve(QFile::encodeName(chosen));
    ConfinedOpen::SetCourseFolder(QFile::encodeName(chosen), realFolder_);
}

QString RequestPolicy::CourseFolder() const
{
    QMutexLocker lock(&lock_);
    return folder_;
}

std::shared_ptr<const CourseNames> RequestPolicy::names() const
{
    QMutexLocker lock(&lock_);
    return names_;
}

bool RequestPolicy::MayRead(const QUrl &url) const
{
    if (!url.isLocalFile() || !onThisComputer(url))
        return false;
    // Judged on the bytes the engine will open, followed where they link;
    // nothing there to read is judged by where it would be.
    const QByteArray real = RealPlace::Resolve(RealPlace::LocalPath(url));
    QMutexLocker lock(&lock_);
    return RealPlace::IsInside(real, realFolder_);
}

QString RequestPolicy::FindInCourse(const QString &path) const
{
    const std::shared_ptr<const CourseNames> names = this->names();
    if (!names || RealPlace::Exists(QFile::encodeName(path)))
        return path;
    const CourseNames::Found found = names->FindLocal(QFileInfo(path).absoluteFilePath());
    return found.Exists() ? found.path : path;
}

QUrl RequestPolicy::CourseFileFor(const QUrl &url) const
{
    const std::shared_ptr<const CourseNames> names = this->names();
    if (!names)
        return {};
    // A one-letter scheme is a Windows drive: "C:\Kurs\htm\3.htm".
    const bool drive = url.scheme().size() == 1;
    if (!drive && (!url.isLocalFile() || !onThisComputer(url)))
        return {};
    const QByteArray path = drive ? url.scheme().toLatin1() + ':'
            + QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1())
                                  : RealPlace::LocalPath(url);
    if (path.isEmpty())
        return {};
    // A course made to run from a CD names its files from the disk's root,
    // and one made on a Windows disk by the drive's path.
    const CourseNames::Found found = names->FindAddressed(path);
    if (!found.Exists())
        return {};
    QUrl onDisk = QUrl::fromEncoded("file://" + found.onDisk.toPercentEncoding("/"));
    onDisk.setQuery(url.query(QUrl::FullyEncoded), QUrl::StrictMode);
    onDisk.setFragment(url.fragment(QUrl::FullyEncoded), QUrl::StrictMode);
    return onDisk;
}

bool RequestPolicy::ForeignNamesNear(const QUrl &url) const
{
    const std::shared_ptr<const CourseNames> names = this->names();
    return names && url.isLocalFile()
        && names->FindLocalBytes(RealPlace::LocalPath(url)).foreignNames;
}

bool RequestPolicy::HasPageFolder() const
{
    const std::shared_ptr<const CourseNames> names = this->names();
    if (!names)
        return false;
    const CourseNames::Found htm = names->Find(u"htm");
    return htm.Exists() && QFileInfo(htm.path).isDir();
}

void RequestPolicy::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    const QUrl url = info.requestUrl();
    const QString scheme = url.scheme();
    const bool drive = scheme.size() == 1;
    if (scheme == "file"_L1 || drive) {
        // A file there under the very name asked for is read as it is; a
        // single-file web page, whatever its name, is shown from its parts.
        if (!drive && MayRead(url) && RealPlace::Exists(RealPlace::LocalPath(url))) {
            if (isPage(info.resourceType()) && isArchiveFile(url) && ArchiveScheme::IsRegistered())
                info.redirect(ArchiveScheme::ArchiveUrl(url));
            return;
        }
        // A name in another case or form than the file's, or a path of a CD
        // or a Windows disk, is sent on to the course's file.
        // Never to the very address asked for: a name swapped for a link out
        // of the course as it is judged matches itself, and the engine
        // fails hard on a redirect to where a request already is.
        const QUrl onDisk = CourseFileFor(url);
        if (!onDisk.isEmpty() && onDisk != url) {
            qCDebug(lcRequests) << "matched" << url.toDisplayString() << "as"
                                << onDisk.toDisplayString();
            info.redirect(onDisk);
            return;
        }
        if (!drive && MayRead(url))
            return; // not there: the engine says so
    } else if (IsOwnScheme(scheme)) {
        return;
    } else if (ArchiveScheme::Holds(url) && MayRead(ArchiveScheme::FileUrl(url))) {
        return; // a single-file page's part, or on to the course's file
    } else if (scheme == QLatin1StringView(ModalPageScheme::Name())
               && info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeXhr) {
        return; // a page's showModalDialog, waiting
    }
    qCDebug(lcRequests) << "refused request" << info.resourceType() << url.toDisplayString();
    info.block(true);
}
