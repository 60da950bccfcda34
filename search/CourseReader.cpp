#include "CourseReader.h"

#include "CourseNames.h"
#include "FileKinds.h"
#include "RealPlace.h"
#include "Sections.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

bool isPageName(const QString &relative)
{
    return FileKinds::Of(relative) == FileKinds::Kind::Page;
}

QString parentOf(const QString &relative)
{
    const qsizetype slash = relative.lastIndexOf(u'/');
    return slash < 0 ? QString() : relative.left(slash);
}

// The course file a link of a page leads to, as the viewer would find it;
// not found for a link to the network, a script, or a place outside.
CourseNames::Found linkTarget(const CourseNames &names, const QString &from, QString link)
{
    link.remove(u'\n').remove(u'\r').remove(u'\t');
    link = link.trimmed();
    if (link.isEmpty() || link.startsWith(u'#'))
        return {};
    static const QRegularExpression schemeRe(u"^([A-Za-z][A-Za-z0-9+.-]*):"_s);
    const QRegularExpressionMatch scheme = schemeRe.match(link);
    if (scheme.hasMatch() && scheme.capturedLength(1) > 1) {
        if (scheme.captured(1).compare(u"file"_s, Qt::CaseInsensitive) != 0)
            return {};
        const QUrl url(link);
        if (!url.host().isEmpty() && url.host() != "localhost"_L1)
            return {};
        return names.FindAddressed(RealPlace::LocalPath(url));
    }
    if (link.startsWith(u"//"_s) || link.startsWith(u"\\\\"_s) || link.startsWith(u"/\\"_s)
        || link.startsWith(u"\\/"_s))
        return {};
    const qsizetype cut = link.indexOf(QRegularExpression(u"[?#]"_s));
    if (cut >= 0)
        link.truncate(cut);
    const QByteArray bytes = QByteArray::fromPercentEncoding(link.toUtf8()).replace('\\', '/');
    if (bytes.isEmpty())
        return {};
    // "C:\…" and "/…": a drive's or a disk's path, as the viewer takes it.
    if (scheme.hasMatch() || bytes.startsWith('/'))
        return names.FindAddressed(bytes);
    return names.FindBytes((from.isEmpty() ? QByteArray() : from.toUtf8() + '/') + bytes);
}

// Reads a regular file of the course by its names on disk. A pipe or a
// device named like a page would block or never end.
bool readFile(const QByteArray &onDisk, QByteArray *bytes)
{
    const int descriptor = ::open(onDisk.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return false;
    struct stat status
    {
    };
    QFile file;
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)
        || !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return false;
    }
    // Asked for the limit, QIODevice would set that much aside for each page.
    *bytes = file.read(qMin(qint64(status.st_size), PageReadLimit));
    return true;
}

} // namespace

CourseStamps::Stamp CourseStamps::stampOf(const QByteArray &onDisk)
{
    Stamp stamp{onDisk};
    struct stat status
    {
    };
    if (::stat(onDisk.constData(), &status) == 0) {
        stamp.modifiedNs = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
        stamp.bytes = status.st_size;
    }
    return stamp;
}

void CourseStamps::Add(const QByteArray &onDisk)
{
    stamps_.append(stampOf(onDisk));
}

bool CourseStamps::Unchanged() const
{
    return std::all_of(stamps_.begin(), stamps_.end(), [](const Stamp &stamp) {
        const Stamp now = stampOf(stamp.onDisk);
        return now.modifiedNs == stamp.modifiedNs && now.bytes == stamp.bytes;
    });
}

CourseStamps ReadCourse(const QString &folder, const std::function<void(CourseFile &&)> &take,
                        const std::atomic<bool> *stop)
{
    CourseStamps stamps;
    const CourseNames names(folder);
    const QByteArray realFolder = RealPlace::Resolve(QFile::encodeName(names.Folder()));
    if (realFolder.isEmpty())
        return stamps;

    struct Queued
    {
        QString relative;
        QByteArray onDisk;
        int section = -1;
        bool sectionPage = false;
    };
    QList<Queued> queue;
    QHash<QString, qsizetype> known; // relative name on disk -> index in queue
    QSet<QString> missing;           // pages linked to that are not there

    // A page shown by several entries belongs to the last of them: the
    // practicum's parent shows its first work's page, which is that work's.
    for (int index = 0; index < int(Sections.size()); ++index) {
        const TSection &section = Sections[index];
        if (section.Action != TSectionAction::ShowPage)
            continue;
        const CourseNames::Found found = names.Find(section.Page);
        if (!found.Exists()) {
            // Where the page would be, so that its arrival is noticed.
            if (!found.path.isEmpty())
                stamps.Add(QFile::encodeName(found.path));
            continue;
        }
        if (const auto at = known.constFind(found.relative); at != known.cend()) {
            queue[*at].section = index;
            continue;
        }
        known.insert(found.relative, queue.size());
        queue.append({found.relative, found.onDisk, index, true});
    }

    for (qsizetype next = 0; next < queue.size(); ++next) {
        if (stop && stop->load())
            break;
        const Queued page = queue[next];
        stamps.Add(page.onDisk);
        // The one "inside the course folder" rule, asked once more on the
        // bytes that are opened: CourseNames found the name, this the place.
        if (!RealPlace::IsInside(RealPlace::Resolve(page.onDisk), realFolder))
            continue;
        QByteArray bytes;
        if (!readFile(page.onDisk, &bytes))
            continue;
        CourseFile file;
        file.relative = page.relative;
        file.section = page.section;
        file.sectionPage = page.sectionPage;
        file.bytes = bytes.size();
        file.content = ReadPageContent(bytes);
        bytes.clear();
        const QString from = parentOf(page.relative);
        for (const QString &link : std::as_const(file.content.links)) {
            const CourseNames::Found found = linkTarget(names, from, link);
            if (found.match == CourseNames::Match::Missing && !found.path.isEmpty()
                && isPageName(found.path)) {
                if (!missing.contains(found.path)) {
                    missing.insert(found.path);
                    stamps.Add(QFile::encodeName(found.path));
                }
                continue;
            }
            if (!found.Exists() || !isPageName(found.relative) || known.contains(found.relative))
                continue;
            known.insert(found.relative, queue.size());
            queue.append({found.relative, found.onDisk, page.section, false});
        }
        take(std::move(file));
    }
    return stamps;
}
