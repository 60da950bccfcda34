/*
 * Resolves absolute paths as raw bytes by walking their names one at a time. pushNames stacks a
 * path's names so that takeLast yields them in order. Resolve lstat's each new prefix and, for a
 * link, splices in the target that readLink returns, counting links up to MaxLinks. Once a name is
 * missing, the rest is joined by text without touching the disk. IsInside then compares two such
 * results byte by byte at a slash boundary.
 */
#include "RealPlace.h"

#include <QByteArrayList>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// As the kernel's own limit on links followed in one path.
constexpr int MaxLinks = 40;

void pushNames(QByteArrayList &todo, QByteArrayView path)
{
    // Empty names and "." are dropped but ".." is kept for Resolve: "/a//./b/.." stacks "..", "b",
    // "a", so "a" is taken first.
    const QByteArrayList names = path.toByteArray().split('/');
    for (auto name = names.crbegin(); name != names.crend(); ++name) {
        if (!name->isEmpty() && *name != ".")
            todo.append(*name);
    }
}

QByteArray readLink(const QByteArray &path)
{
    QByteArray target(256, Qt::Uninitialized);
    for (;;) {
        const ssize_t size = ::readlink(path.constData(), target.data(), target.size());
        if (size < 0)
            return {};
        if (size < target.size())
            return target.left(size);
        // readlink does not terminate the text, and a result that fills the buffer may be cut
        // short, so the buffer doubles and the call repeats.
        target.resize(target.size() * 2);
    }
}

} // namespace

QByteArray RealPlace::LocalPath(const QUrl &url)
{
    if (!url.isLocalFile())
        return {};
    const QByteArray path
        = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    return path.contains('\0') ? QByteArray() : path;
}

QByteArray RealPlace::Resolve(QByteArrayView path)
{
    if (!path.startsWith('/') || path.contains('\0'))
        return {};
    QByteArrayList todo; // names still to walk, the next one last
    pushNames(todo, path);
    QByteArray done; // the real path walked so far; empty for the root
    bool missing = false;
    int links = 0;
    while (!todo.isEmpty()) {
        const QByteArray name = todo.takeLast();
        if (name == "..") {
            // The walked part is real, so its parent is its text's.
            done.truncate(qMax<qsizetype>(0, done.lastIndexOf('/')));
            continue;
        }
        // The walked part is real, so ".." in it is plain text: "/a/b" becomes "/a", and "/a"
        // becomes "" (the root), which stays the root.
        const QByteArray next = done + '/' + name;
        struct stat status
        {
        };
        // After the first missing name no more lstat calls are made; status stays zeroed, so
        // S_ISLNK is false and every later name is joined by text.
        if (!missing && ::lstat(next.constData(), &status) != 0)
            missing = true;
        if (!missing && S_ISLNK(status.st_mode)) {
            const QByteArray target = readLink(next);
            if (target.isEmpty() || ++links > MaxLinks)
                return {};
            // A relative target is read from the link's own folder, which is still done because
            // the link's name was not added; an absolute one starts again from the root.
            if (target.startsWith('/'))
                done.clear();
            pushNames(todo, target);
            continue;
        }
        done = next;
    }
    return done.isEmpty() ? QByteArray("/") : done;
}

bool RealPlace::Exists(QByteArrayView path)
{
    struct stat status
    {
    };
    return !path.isEmpty() && ::stat(path.toByteArray().constData(), &status) == 0;
}

bool RealPlace::IsInside(QByteArrayView realPath, QByteArrayView realFolder)
{
    if (realPath.isEmpty() || realFolder.isEmpty())
        return false;
    if (realFolder == "/")
        return true;
    // The slash check keeps "/ab" out of "/a". The root is handled above, because "/" followed by
    // "/" would never match.
    return realPath == realFolder
        || (realPath.startsWith(realFolder) && realPath.size() > realFolder.size()
            && realPath[realFolder.size()] == '/');
}
