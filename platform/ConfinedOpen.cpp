// The C library's own entry points are defined here; its inline checking
// wrappers would be definitions of the same names.
#undef _FORTIFY_SOURCE

#include "ConfinedOpen.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

namespace {

// A folder held open by its descriptor, with the two names that lead to it.
struct Folder
{
    std::string given;
    std::string real;
    int descriptor = -1;

    ~Folder()
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }
};

// Opens may come from any thread; each takes the folder as it stood, and an
// old one stays open until the last open that took it is done. Never
// destroyed: the C library's opens come here until the process's very end,
// the leak checker's own after every static object is gone.
struct Confinement
{
    std::mutex lock;
    std::shared_ptr<const Folder> folder;
};

Confinement &confinement()
{
    static Confinement *const kept = new Confinement;
    return *kept;
}

std::atomic<bool> everConfined = false;

std::shared_ptr<const Folder> currentFolder()
{
    if (!everConfined.load(std::memory_order_acquire))
        return {};
    Confinement &state = confinement();
    std::lock_guard lock(state.lock);
    return state.folder;
}

int systemOpenAt(int directory, const char *path, int flags, mode_t mode)
{
    return int(::syscall(SYS_openat, directory, path, flags, mode));
}

// The part of path below prefix, or nullptr where path does not lie there.
const char *below(const char *path, const std::string &prefix)
{
    if (prefix.empty() || std::strncmp(path, prefix.c_str(), prefix.size()) != 0)
        return nullptr;
    const char *rest = path + prefix.size();
    if (*rest != '/' && *rest != '\0' && prefix != "/")
        return nullptr;
    while (*rest == '/')
        ++rest;
    return *rest ? rest : ".";
}

int confinedOpenAt(int directory, const char *path, int flags, mode_t mode)
{
    if (path && path[0] == '/') {
        if (const std::shared_ptr<const Folder> course = currentFolder()) {
            const char *inside = below(path, course->real);
            if (!inside)
                inside = below(path, course->given);
            if (inside) {
                open_how how{};
                how.flags = std::uint64_t(unsigned(flags));
                how.mode = (flags & (O_CREAT | O_TMPFILE)) ? mode : 0;
                how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
                const long opened
                    = ::syscall(SYS_openat2, course->descriptor, inside, &how, sizeof how);
                // A kernel older than openat2 opens as it always did.
                if (opened >= 0 || errno != ENOSYS)
                    return int(opened);
            }
        }
    }
    return systemOpenAt(directory, path, flags, mode);
}

mode_t modeOf(int flags, va_list arguments)
{
    return (flags & (O_CREAT | O_TMPFILE)) ? mode_t(va_arg(arguments, int)) : 0;
}

} // namespace

namespace ConfinedOpen {

void SetCourseFolder(const QByteArray &given, const QByteArray &real)
{
    std::shared_ptr<Folder> next;
    // A course at the root holds everything: nothing lies outside it, and
    // the system's own absolute links must still open.
    if (!real.isEmpty() && real != "/") {
        next = std::make_shared<Folder>();
        next->given = given.toStdString();
        next->real = real.toStdString();
        next->descriptor
            = systemOpenAt(AT_FDCWD, real.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC, 0);
        if (next->descriptor < 0)
            next.reset();
    }
    Confinement &state = confinement();
    std::lock_guard lock(state.lock);
    state.folder = std::move(next);
    everConfined.store(true, std::memory_order_release);
}

} // namespace ConfinedOpen

// The C library's entry points, taken in this process for the engine's reads.
extern "C" {

int open(const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return confinedOpenAt(AT_FDCWD, path, flags, mode);
}

int open64(const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return confinedOpenAt(AT_FDCWD, path, flags, mode);
}

int openat(int directory, const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return confinedOpenAt(directory, path, flags, mode);
}

int openat64(int directory, const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return confinedOpenAt(directory, path, flags, mode);
}

// The checking forms the engine is built to call where its flags are known
// only as it runs.
int __open_2(const char *path, int flags)
{
    return confinedOpenAt(AT_FDCWD, path, flags, 0);
}

int __open64_2(const char *path, int flags)
{
    return confinedOpenAt(AT_FDCWD, path, flags, 0);
}

int __openat_2(int directory, const char *path, int flags)
{
    return confinedOpenAt(directory, path, flags, 0);
}

int __openat64_2(int directory, const char *path, int flags)
{
    return confinedOpenAt(directory, path, flags, 0);
}

// A folder listing a page asks for is read through the same door.
DIR *opendir(const char *path)
{
    const int descriptor = confinedOpenAt(AT_FDCWD, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (descriptor < 0)
        return nullptr;
    DIR *listing = ::fdopendir(descriptor);
    if (!listing) {
        const int error = errno;
        ::close(descriptor);
        errno = error;
    }
    return listing;
}

} // extern "C"
