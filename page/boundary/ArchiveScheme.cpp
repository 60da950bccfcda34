// The address scheme single-file web pages are shown under.
#include "ArchiveScheme.h"

#include "LocalScheme.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ArchiveScheme {

namespace {

constexpr char SchemeName[] = "talverin-archive";

} // namespace

void Register()
{
    LocalScheme::Register(SchemeName);
}

QByteArray Name()
{
    return SchemeName;
}

bool IsRegistered()
{
    return LocalScheme::IsRegistered(SchemeName);
}

bool Holds(const QUrl &url)
{
    return url.scheme() == QLatin1StringView(SchemeName);
}

// Clearing the authority leaves an empty host, so the result is a local file address with the same
// path, query and fragment.
QUrl FileUrl(const QUrl &url)
{
    QUrl file = url;
    file.setScheme(QStringLiteral("file"));
    file.setAuthority(QString());
    return file;
}

QUrl ArchiveUrl(const QUrl &fileUrl)
{
    QUrl archive = fileUrl;
    archive.setAuthority(QString());
    archive.setScheme(QString::fromLatin1(SchemeName));
    return archive;
}

QByteArray ReadFile(const QByteArray &path, qint64 limit)
{
    // O_NONBLOCK keeps open from waiting on a FIFO with no writer, and O_CLOEXEC keeps the
    // descriptor from passing into started programs.
    const int descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return {};
    struct stat status
    {
    };
    QFile file;
    // The descriptor is closed by hand when fstat fails, when the path is not a regular file, or
    // when QFile does not take it.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)
        || !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return {};
    }
    // Reads no more than the smaller of limit and the size fstat reported; AutoCloseHandle closes
    // the descriptor along with file.
    return file.read(qMin(qint64(status.st_size), limit));
}

} // namespace ArchiveScheme
