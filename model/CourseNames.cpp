#include "CourseNames.h"

#include "RealPlace.h"
#include "WindowsNames.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QMutexLocker>

#include <tuple>

#include <dirent.h>
#include <sys/stat.h>

namespace {

// File times here are kept to the millisecond, some file systems' to the
// second or two.
constexpr qint64 RacyListingMs = 2000;

// The names of path in order, with "." dropped and ".." taken by its text;
// false when a ".." climbs above the first name.
bool splitNames(QByteArrayView path, QByteArrayList &names)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/' && path[i] != '\\')
            continue;
        const QByteArrayView name = path.sliced(start, i - start);
        start = i + 1;
        if (name.isEmpty() || name == ".")
            continue;
        if (name == "..") {
            if (names.isEmpty())
                return false;
            names.removeLast();
            continue;
        }
        names.append(name.toByteArray());
    }
    return true;
}

QByteArray joined(const QByteArray &dir, const QByteArray &name)
{
    return dir.endsWith('/') ? dir + name : dir + '/' + name;
}

// The names in a folder, in the order the disk keeps them. Read from the
// system as they are: a folder of 200,000 names lists in a tenth of a second,
// where a listing that looks at each file takes seconds.
QByteArrayList namesIn(const QByteArray &dir)
{
    QByteArrayList names;
    DIR *folder = ::opendir(dir.constData());
    if (!folder)
        return names;
    while (const dirent *entry = ::readdir(folder)) {
        const QByteArrayView name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name.toByteArray());
    }
    ::closedir(folder);
    return names;
}

} // namespace

CourseNames::CourseNames(const QString &folder)
    : folder_(QDir::cleanPath(QDir(folder).absolutePath()))
    , folderBytes_(QFile::encodeName(folder_))
{
    struct stat status
    {
    };
    if (::stat(folderBytes_.constData(), &status) == 0 && S_ISDIR(status.st_mode))
        real_ = RealPlace::Resolve(folderBytes_);
}

int CourseNames::ListingsRead() const
{
    QMutexLocker lock(&lock_);
    return listingsRead_;
}

CourseNames::Found CourseNames::Find(QStringView path) const
{
    return FindBytes(path.toUtf8());
}

CourseNames::Found CourseNames::FindBytes(QByteArrayView path) const
{
    QByteArrayList names;
    if (!splitNames(path, names))
        return {Match::Outside, {}, {}, {}};
    QList<Asked> asked;
    asked.reserve(names.size());
    for (const QByteArray &name : std::as_const(names))
        asked.append({name, WindowsNames::Asked(name)});
    return find(asked);
}

CourseNames::Found CourseNames::FindLocal(const QString &absolutePath) const
{
    return FindLocalBytes(QFile::encodeName(absolutePath));
}

CourseNames::Found CourseNames::FindLocalBytes(QByteArrayView absolutePath) const
{
    QByteArrayList names;
    if (!absolutePath.startsWith('/') || !splitNames(absolutePath, names))
        return {Match::Outside, {}, {}, {}};
    const QByteArray path = '/' + names.join('/');
    for (const QByteArray &folder : {folderBytes_, real_}) {
        if (!RealPlace::IsInside(path, folder))
            continue;
        return FindBytes(QByteArrayView(path).sliced(folder == "/" ? 1 : folder.size()));
    }
    return {Match::Outside, {}, {}, {}};
}

CourseNames::Found CourseNames::FindAddressed(QByteArrayView path) const
{
    const Found asWritten = FindLocalBytes(path);
    if (asWritten.match != Match::Outside)
        return asWritten;
    if (path.startsWith('/')) {
        Found fromRoot = FindBytes(path);
        if (fromRoot.Exists()) {
            fromRoot.taken = Found::Taken::FromDiskRoot;
            return fromRoot;
        }
    }
    for (const QString &tail : WindowsNames::DriveTails(WindowsNames::Asked(path))) {
        Found onDrive = Find(tail);
        if (onDrive.Exists()) {
            onDrive.taken = Found::Taken::FromWindowsDrive;
            return onDrive;
        }
    }
    return asWritten;
}

CourseNames::Found CourseNames::find(const QList<Asked> &names) const
{
    Found found{Match::Exact, folder_, {}, folderBytes_};
    bool missing = false;
    for (const Asked &asked : names) {
        // A name asked for by the bytes on disk is shown as its author wrote it.
        Name chosen{asked.bytes,
                    WindowsNames::IsForeign(asked.bytes)
                        ? WindowsNames::Forms(asked.bytes).value(0, asked.name)
                        : asked.name,
                    false};
        if (!missing && !RealPlace::Exists(joined(found.onDisk, asked.bytes))) {
            const Lookup lookup = lookUp(found.onDisk, asked.name);
            if (lookup.name.onDisk.isEmpty()) {
                missing = true;
                found.foreignNames = lookup.foreign;
                found.ambiguousShortName = lookup.ambiguous;
            } else if (lookup.name.onDisk != asked.bytes) {
                chosen = lookup.name;
                // The same letters in other bytes are another encoding.
                if (chosen.otherForm || chosen.form == asked.name)
                    found.match = Match::OtherForm;
                else if (found.match == Match::Exact)
                    found.match = Match::OtherCase;
            }
        }
        found.path += (found.path.endsWith(u'/') ? QString() : QStringLiteral("/")) + chosen.form;
        found.relative
            += (found.relative.isEmpty() ? QString() : QStringLiteral("/")) + chosen.form;
        found.onDisk = joined(found.onDisk, chosen.onDisk);
    }
    if (missing || real_.isEmpty()) {
        found.match = Match::Missing;
        return found;
    }

    // Where the file really is decides, as it does for the viewer: a link that
    // points nowhere outside is as outside as one that points somewhere.
    const QByteArray real = RealPlace::Resolve(found.onDisk);
    if (!RealPlace::IsInside(real, real_))
        return {Match::Outside, {}, {}, {}};
    if (!RealPlace::Exists(real))
        found.match = Match::Missing; // a link that points nowhere
    return found;
}

CourseNames::Listing CourseNames::readListing(const QByteArray &dir,
                                              const QDateTime &modified) const
{
    Listing listing;
    listing.modified = modified;
    const QByteArrayList entries = namesIn(dir);
    listing.byFoldedForm.reserve(entries.size());
    listing.names.reserve(entries.size());
    for (const QByteArray &entry : entries) {
        const QStringList forms = WindowsNames::Forms(entry);
        if (forms.isEmpty())
            continue;
        const bool foreign = WindowsNames::IsForeign(entry);
        listing.foreign = listing.foreign || foreign || forms.size() > 1;
        for (const QString &form : forms) {
            // The name's own text is its first form, where it is text at all.
            const Name candidate{entry, form, foreign || &form != &forms.first()};
            Name &chosen = listing.byFoldedForm[form.toCaseFolded()];
            if (chosen.onDisk.isEmpty()
                || std::tie(candidate.otherForm, candidate.form, candidate.onDisk)
                    < std::tie(chosen.otherForm, chosen.form, chosen.onDisk))
                chosen = candidate;
        }
        listing.names.append({entry, forms.first(), true});
    }
    ++listingsRead_;
    return listing;
}

CourseNames::Lookup CourseNames::lookUp(const QByteArray &dir, const QString &name) const
{
    struct stat status
    {
    };
    if (::stat(dir.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return {};
    const QDateTime modified = QDateTime::fromMSecsSinceEpoch(
        qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000, Qt::UTC);
    const QString folded = name.toCaseFolded();
    const bool shortName = WindowsNames::IsShortName(name);

    QMutexLocker lock(&lock_);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    auto listing = listings_.find(dir);
    bool justRead = false;
    auto read = [&] {
        Listing fresh = readListing(dir, modified);
        fresh.firstRead = fresh.read = now;
        fresh.reads = 1;
        if (listing != listings_.end() && listing->modified == modified) {
            fresh.firstRead = listing->firstRead;
            fresh.reads = listing->reads + 1;
        }
        // A listing read within the clock's step of the change, or of a change
        // stamped in the future, may miss what came after it with the same
        // time; one read that step after the first shows it.
        fresh.settled = (modified.msecsTo(now) >= RacyListingMs && modified <= now)
            || fresh.firstRead.msecsTo(now) >= RacyListingMs;
        justRead = true;
        listing = listings_.insert(dir, std::move(fresh));
    };
    const auto chosenIn = [&](const Listing &in) {
        Lookup lookup{in.byFoldedForm.value(folded), in.foreign, false};
        if (!lookup.name.onDisk.isEmpty() || !shortName)
            return lookup;
        int fits = 0;
        for (const Name &candidate : in.names) {
            if (WindowsNames::FitsShortName(name, candidate.form) && ++fits == 1)
                lookup.name = candidate;
        }
        if (fits > 1)
            lookup = {{}, in.foreign, true};
        return lookup;
    };

    if (listing == listings_.end() || listing->modified != modified)
        read();
    Lookup lookup = chosenIn(*listing);
    // A listing not yet settled is trusted only where what it says still holds;
    // a name it lacks or one that has gone is looked up anew at once, then
    // once more a clock's step later, and no more until the folder changes.
    const bool mayReadAgain = !justRead && !listing->settled
        && (listing->reads == 1 || listing->read.msecsTo(now) >= RacyListingMs);
    if (mayReadAgain
        && (lookup.name.onDisk.isEmpty() || !RealPlace::Exists(joined(dir, lookup.name.onDisk)))) {
        read();
        lookup = chosenIn(*listing);
    }
    return lookup;
}
