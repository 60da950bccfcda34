#include "ProcessInfo.h"

#include <QDir>
#include <QFile>
#include <QMultiHash>
#include <QString>

#include <ctime>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace ProcessInfo {

namespace {

QString procPath(qint64 pid, const QString &file)
{
    return u"/proc/%1/%2"_s.arg(pid > 0 ? QString::number(pid) : u"self"_s, file);
}

QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The fields of a stat file after the command name, the state first; the
// name is in parentheses and may hold spaces and parentheses itself.
QList<QByteArray> statFields(qint64 pid, qint64 thread)
{
    const QByteArray line = read(thread > 0 ? procPath(pid, u"task/%1/stat"_s.arg(thread))
                                            : procPath(pid, u"stat"_s));
    const qsizetype end = line.lastIndexOf(')');
    if (end < 0)
        return {};
    return line.mid(end + 2).trimmed().split(' ');
}

// Fields of statm, in pages.
QList<QByteArray> statm(qint64 pid)
{
    return read(procPath(pid, u"statm"_s)).trimmed().split(' ');
}

qint64 pagesToMiB(qint64 pages)
{
    return pages * ::sysconf(_SC_PAGESIZE) / (1024 * 1024);
}

qint64 kibLine(const QByteArray &text, const QByteArray &name)
{
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

} // namespace

qint64 StatusKiB(const char *field, qint64 pid)
{
    return kibLine(read(procPath(pid, u"status"_s)), QByteArray(field) + ':');
}

qint64 ResidentMiB(qint64 pid)
{
    return pagesToMiB(statm(pid).value(1).toLongLong());
}

qint64 AnonymousMiB(qint64 pid)
{
    const QList<QByteArray> fields = statm(pid);
    return pagesToMiB(fields.value(1).toLongLong() - fields.value(2).toLongLong());
}

qint64 PssKiB(qint64 pid)
{
    return qMax(kibLine(read(procPath(pid, u"smaps_rollup"_s)), "Pss:"), qint64(0));
}

qint64 CpuTicks(qint64 pid, qint64 thread)
{
    // utime and stime, the 14th and 15th fields of the whole line.
    const QList<QByteArray> fields = statFields(pid, thread);
    return fields.value(11).toLongLong() + fields.value(12).toLongLong();
}

qint64 ThreadCpuMs(qint64 pid, qint64 thread)
{
    return CpuTicks(pid, thread) * 1000 / ::sysconf(_SC_CLK_TCK);
}

namespace {

// The limit of the control group this process is in, in bytes; 0 when it
// sets none. Version 1 keeps it under the memory controller's own tree,
// version 2 in the group's folder of the one tree.
qint64 groupLimitBytes()
{
    for (const QByteArray &line : read(u"/proc/self/cgroup"_s).split('\n')) {
        const QList<QByteArray> parts = line.split(':');
        if (parts.size() < 3)
            continue;
        const QString group = QString::fromUtf8(parts.mid(2).join(':'));
        QByteArray limit;
        if (parts[1].split(',').contains("memory"))
            limit = read(u"/sys/fs/cgroup/memory%1/memory.limit_in_bytes"_s.arg(group));
        else if (parts[0] == "0" && parts[1].isEmpty())
            limit = read(u"/sys/fs/cgroup%1/memory.max"_s.arg(group));
        bool ok = false;
        const qint64 bytes = limit.trimmed().toLongLong(&ok);
        if (ok && bytes > 0)
            return bytes;
    }
    return 0;
}

} // namespace

qint64 UsableMemoryMiB()
{
    const qint64 machine = kibLine(read(u"/proc/meminfo"_s), "MemTotal:") / 1024;
    const qint64 group = groupLimitBytes() / (1024 * 1024);
    // An unlimited group reads as a figure far past any machine's memory.
    return group > 0 && group < machine ? group : machine;
}

double StartedMonotonicMs(qint64 pid)
{
    // starttime, the 22nd field, counts clock ticks from the boot, as
    // CLOCK_BOOTTIME does; CLOCK_MONOTONIC differs from it by the time the
    // machine slept.
    const qint64 ticks = statFields(pid, 0).value(19).toLongLong();
    timespec boot{};
    timespec monotonic{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    clock_gettime(CLOCK_MONOTONIC, &monotonic);
    const double sinceStartMs = (double(boot.tv_sec) + double(boot.tv_nsec) / 1e9
                                 - double(ticks) / double(::sysconf(_SC_CLK_TCK)))
        * 1e3;
    return double(monotonic.tv_sec) * 1e3 + double(monotonic.tv_nsec) / 1e6 - sinceStartMs;
}

int Nice(qint64 pid, qint64 thread)
{
    return statFields(pid, thread).value(16).toInt();
}

bool Ended(qint64 pid)
{
    const QList<QByteArray> fields = statFields(pid, 0);
    return fields.isEmpty() || fields.first() == "Z";
}

QList<qint64> Threads(qint64 pid)
{
    QList<qint64> threads;
    const QStringList entries
        = QDir(procPath(pid, u"task"_s)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries)
        threads.append(entry.toLongLong());
    return threads;
}

QList<qint64> Descendants(qint64 pid)
{
    QMultiHash<qint64, qint64> children;
    const QStringList entries = QDir(u"/proc"_s).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool isPid = false;
        const qint64 child = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        const QList<QByteArray> fields = statFields(child, 0);
        if (fields.size() > 1)
            children.insert(fields[1].toLongLong(), child);
    }
    QList<qint64> found;
    QList<qint64> pending{pid > 0 ? pid : qint64(::getpid())};
    while (!pending.isEmpty()) {
        for (qint64 child : children.values(pending.takeFirst())) {
            found.append(child);
            pending.append(child);
        }
    }
    return found;
}

QByteArray CommandLine(qint64 pid)
{
    return read(procPath(pid, u"cmdline"_s)).replace('\0', ' ').trimmed();
}

} // namespace ProcessInfo
