#include "CourseNames.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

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

} // namespace

CourseNames::CourseNames(const QString &folder)
    : folder_(QDir::cleanPath(QDir(folder).absolutePath()))
    , canonical_(QFileInfo(folder_).canonicalFilePath())
{}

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

    // Where the file really is decides, as it does for the viewer.
    const QString real = QFileInfo(found.path).canonicalFilePath();
    if (real.isEmpty()) {
        found.match = Match::Missing; // a link that points nowhere
        return found;
    }
    if (canonical_.isEmpty() || !isUnder(real, canonical_))
        return {Match::Outside, {}, {}};
    return found;
}

CourseNames::Found CourseNames::FindLocal(const QString &absolutePath) const
{
    const QString path = QDir::cleanPath(absolutePath);
    for (const QString &folder : {folder_, canonical_}) {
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
    auto read = [&] {
        Listing fresh{modified, QDateTime::currentDateTimeUtc(), {}};
        const QStringList entries = QDir(dir).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &entry : entries) {
            QString &chosen = fresh.byFoldedName[entry.toCaseFolded()];
            if (chosen.isEmpty() || entry < chosen)
                chosen = entry;
        }
        return listings_.insert(dir, std::move(fresh));
    };
    auto listing = listings_.find(dir);
    if (listing == listings_.end() || listing->modified != modified)
        listing = read();
    QString chosen = listing->byFoldedName.value(folded);
    // A folder changed within the clock's step of its listing may have changed
    // after it with the same time. Such a listing is trusted only where what it
    // says still holds; a name it lacks or one that has gone is looked up anew.
    const bool racy = modified.msecsTo(listing->read) < RacyListingMs
        || listing->read > QDateTime::currentDateTimeUtc();
    if (racy && (chosen.isEmpty() || !QFileInfo::exists(dir + u'/' + chosen))) {
        listing = read();
        chosen = listing->byFoldedName.value(folded);
    }
    return chosen;
}
