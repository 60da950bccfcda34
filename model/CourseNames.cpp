#include "CourseNames.h"

#include "RealPlace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <dirent.h>

using namespace Qt::StringLiterals;

namespace {

// File times here are kept to the millisecond, some file systems' to the
// second or two.
constexpr qint64 RacyListingMs = 2000;

bool isUnder(const QString &path, const QString &folder)
{
    return folder == "/"_L1 || path == folder || path.startsWith(folder + u'/');
}

// The names of path in order, with "." dropped and ".." taken by its text;
// false when a ".." climbs above the first name.
bool splitNames(QStringView path, QStringList &names)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != u'/' && path[i] != u'\\')
            continue;
        const QStringView name = path.mid(start, i - start);
        start = i + 1;
        if (name.isEmpty() || name == u".")
            continue;
        if (name == u"..") {
            if (names.isEmpty())
                return false;
            names.removeLast();
            continue;
        }
        names.append(name.toString());
    }
    return true;
}

// The names in a folder, in the order the disk keeps them. Read from the
// system as they are: a folder of 200,000 names lists in a tenth of a second,
// where a listing that looks at each file takes seconds.
QStringList namesIn(const QString &dir)
{
    QStringList names;
    DIR *folder = ::opendir(QFile::encodeName(dir).constData());
    if (!folder)
        return names;
    while (const dirent *entry = ::readdir(folder)) {
        const QByteArrayView name(entry->d_name);
        if (name != "." && name != "..")
            names.append(QFile::decodeName(entry->d_name));
    }
    ::closedir(folder);
    return names;
}

} // namespace

CourseNames::CourseNames(const QString &folder)
    : folder_(QDir::cleanPath(QDir(folder).absolutePath()))
{
    if (QFileInfo(folder_).isDir()) {
        real_ = RealPlace::Resolve(QFile::encodeName(folder_));
        realText_ = QFile::decodeName(real_);
    }
}

int CourseNames::ListingsRead() const
{
    QMutexLocker lock(&lock_);
    return listingsRead_;
}

CourseNames::Found CourseNames::Find(QStringView path) const
{
    QStringList names;
    if (!splitNames(path, names))
        return {Match::Outside, {}, {}};

    Found found{Match::Exact, folder_, {}};
    bool missing = false;
    for (const QString &name : names) {
        const QString dir = found.path;
        QString onDisk = name;
        if (!missing && !QFileInfo::exists(dir + u'/' + name)) {
            onDisk = otherCase(dir, name);
            if (onDisk.isEmpty()) {
                missing = true;
                onDisk = name;
            } else {
                found.match = Match::OtherCase;
            }
        }
        found.path += (found.path.endsWith(u'/') ? u""_s : u"/"_s) + onDisk;
        found.relative += (found.relative.isEmpty() ? u""_s : u"/"_s) + onDisk;
    }
    if (missing) {
        found.match = Match::Missing;
        return found;
    }

    // Where the file really is decides, as it does for the viewer: a link that
    // points nowhere outside is as outside as one that points somewhere.
    if (real_.isEmpty()) {
        found.match = Match::Missing;
        return found;
    }
    const QByteArray real = RealPlace::Resolve(QFile::encodeName(found.path));
    if (!RealPlace::IsInside(real, real_))
        return {Match::Outside, {}, {}};
    if (!RealPlace::Exists(real))
        found.match = Match::Missing; // a link that points nowhere
    return found;
}

CourseNames::Found CourseNames::FindLocal(const QString &absolutePath) const
{
    const QString path = QDir::cleanPath(absolutePath);
    for (const QString &folder : {folder_, realText_}) {
        if (folder.isEmpty() || !isUnder(path, folder))
            continue;
        return Find(QStringView(path).mid(folder == "/"_L1 ? 1 : folder.size()));
    }
    return {Match::Outside, {}, {}};
}

QString CourseNames::otherCase(const QString &dir, const QString &name) const
{
    const QFileInfo info(dir);
    if (!info.isDir())
        return {};
    const QDateTime modified = info.lastModified();
    const QString folded = name.toCaseFolded();

    QMutexLocker lock(&lock_);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    auto listing = listings_.find(dir);
    bool justRead = false;
    auto read = [&] {
        justRead = true;
        Listing fresh{modified, now, now, 1, false, {}};
        if (listing != listings_.end() && listing->modified == modified) {
            fresh.firstRead = listing->firstRead;
            fresh.reads = listing->reads + 1;
        }
        // A listing read within the clock's step of the change, or of a change
        // stamped in the future, may miss what came after it with the same
        // time; one read that step after the first shows it.
        fresh.settled = (modified.msecsTo(now) >= RacyListingMs && modified <= now)
            || fresh.firstRead.msecsTo(now) >= RacyListingMs;
        const QStringList entries = namesIn(dir);
        fresh.byFoldedName.reserve(entries.size());
        for (const QString &entry : entries) {
            QString &chosen = fresh.byFoldedName[entry.toCaseFolded()];
            if (chosen.isEmpty() || entry < chosen)
                chosen = entry;
        }
        ++listingsRead_;
        return listings_.insert(dir, std::move(fresh));
    };
    if (listing == listings_.end() || listing->modified != modified)
        listing = read();
    QString chosen = listing->byFoldedName.value(folded);
    // A listing not yet settled is trusted only where what it says still holds;
    // a name it lacks or one that has gone is looked up anew at once, then
    // once more a clock's step later, and no more until the folder changes.
    const bool mayReadAgain = !justRead && !listing->settled
        && (listing->reads == 1 || listing->read.msecsTo(now) >= RacyListingMs);
    if (mayReadAgain && (chosen.isEmpty() || !QFileInfo::exists(dir + u'/' + chosen))) {
        listing = read();
        chosen = listing->byFoldedName.value(folded);
    }
    return chosen;
}
