// Serves single-file web pages' parts from memory.
#include "ArchiveHandler.h"

#include "ArchiveScheme.h"
#include "RealPlace.h"
#include "RequestPolicy.h"
#include "WebArchive.h"

#include <QBuffer>
#include <QLoggingCategory>
#include <QWebEngineUrlRequestJob>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcArchives, "talverin.boundary.archives", QtWarningMsg)

namespace {

// A file larger than this is no single-file page a course would hold; it is
// left to the engine, which shows it as the text it is.
constexpr qint64 LargestArchive = 256LL * 1024 * 1024;

void reply(QWebEngineUrlRequestJob *job, const WebArchive::Part &part)
{
    QByteArray type = part.mediaType;
    if (!part.charset.isEmpty())
        type += ";charset=" + part.charset;
    auto *body = new QBuffer(job);
    body->setData(part.body);
    body->open(QIODevice::ReadOnly);
    job->reply(type, body);
}

} // namespace

ArchiveHandler::ArchiveHandler(const RequestPolicy *policy, QObject *parent)
    : QWebEngineUrlSchemeHandler(parent)
    , policy_(policy)
{}

ArchiveHandler::~ArchiveHandler() = default;

std::shared_ptr<const WebArchive> ArchiveHandler::archiveAt(const QByteArray &path)
{
    struct stat status
    {
    };
    if (::stat(path.constData(), &status) != 0 || !S_ISREG(status.st_mode)
        || status.st_size > LargestArchive)
        return {};
    const qint64 modifiedNs = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    if (const auto known = archives_.constFind(path); known != archives_.cend()
        && known->modifiedNs == modifiedNs && known->size == status.st_size)
        return known->archive;
    if (!WebArchive::Looks(ArchiveScheme::ReadFile(path, 16 * 1024)))
        return {};
    auto archive = std::make_shared<const WebArchive>(
        WebArchive::Read(ArchiveScheme::ReadFile(path, LargestArchive)));
    if (archive->IsEmpty() || !archive->Main())
        return {};
    archives_.insert(path, {archive, modifiedNs, qint64(status.st_size)});
    opened_.removeAll(path);
    opened_.prepend(path);
    return archive;
}

void ArchiveHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    const QUrl url = job->requestUrl();
    const QUrl file = ArchiveScheme::FileUrl(url);
    if (job->requestMethod() != "GET" || !file.isLocalFile() || !policy_->MayRead(file)) {
        qCDebug(lcArchives) << "refused" << url.toDisplayString();
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    // The bytes of the name: a course unzipped from Windows keeps names
    // that are not UTF-8.
    const QByteArray path = RealPlace::LocalPath(file);
    struct stat status
    {
    };
    if (::stat(path.constData(), &status) == 0) {
        if (const std::shared_ptr<const WebArchive> archive = archiveAt(path)) {
            reply(job, *archive->Main());
            return;
        }
        // One cut off before its page has nothing to show; sent back to its
        // file, it would come here again and again.
        if (WebArchive::Looks(ArchiveScheme::ReadFile(path, 16 * 1024))) {
            reply(job, {{}, {}, "text/html", {}, {}});
            return;
        }
    } else {
        // A part is named from the folder the archive's file is in, as its
        // page's references were from the folder it was saved in.
        for (const QByteArray &opened : std::as_const(opened_)) {
            const QByteArray folder = opened.left(opened.lastIndexOf('/') + 1);
            if (!path.startsWith(folder))
                continue;
            const WebArchive::Part *part = archives_.value(opened).archive->FindRelative(
                QString::fromUtf8(path.mid(folder.size())));
            if (part) {
                reply(job, *part);
                return;
            }
        }
    }
    // The course's own file, judged and found as any other.
    job->redirect(file);
}
