#pragma once

#include <QByteArray>
#include <QList>

// What /proc says of a process, read in one place for the page area, the tests
// and the benchmark. Pid 0 is this process. A process that has gone reads as
// nothing: 0, -1 where a figure says so, false or empty.
namespace ProcessInfo {

// A "Name:   value kB" line of /proc/<pid>/status, in KiB (VmRSS, RssAnon,
// ...); -1 when the process or the line is not there.
qint64 StatusKiB(const char *field, qint64 pid = 0);

// Resident memory, and the part of it no file backs (where the engine keeps
// a page's blobs and storage; the libraries paged in as the program warms up
// are not there), in MiB.
qint64 ResidentMiB(qint64 pid = 0);
qint64 AnonymousMiB(qint64 pid = 0);

// The proportional set size: pages shared with other processes counted by
// their share, in KiB.
qint64 PssKiB(qint64 pid);

// The processor time a process, or one of its threads, has had, in clock ticks.
qint64 CpuTicks(qint64 pid, qint64 thread = 0);

// The processor time one thread has had, in milliseconds; a process's main
// thread has the process's own id.
qint64 ThreadCpuMs(qint64 pid, qint64 thread);

// The memory this process may use: the machine's, or less where its control
// group holds it to less (a school's computer, a container), in MiB.
qint64 UsableMemoryMiB();

// When a process started, on the CLOCK_MONOTONIC clock in milliseconds; the
// system counts it in clock ticks, 10 ms on most machines.
double StartedMonotonicMs(qint64 pid = 0);

// The nice value of one of a process's threads; 0 when it is gone.
int Nice(qint64 pid, qint64 thread);

// Gone, or ended and not yet waited for.
bool Ended(qint64 pid);

// The threads of a process, by their ids.
QList<qint64> Threads(qint64 pid);

// The processes started by pid, by their children too, in no set order.
QList<qint64> Descendants(qint64 pid);

// The command line of a process with its arguments joined by spaces.
QByteArray CommandLine(qint64 pid);

} // namespace ProcessInfo
