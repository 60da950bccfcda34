#pragma once

#include <QByteArray>
#include <QList>

#include <functional>

// What /proc tells of this process and the engine's helpers it starts.
namespace Processes {

// A "Name:   value kB" line of /proc/<pid>/status, in KiB (VmRSS, RssAnon,
// ...); pid 0 is this process. -1 when the process or the line is not there.
qint64 statusKiB(const char *field, qint64 pid = 0);

// The processes started by pid, by their children too, in no set order.
QList<qint64> descendants(qint64 pid);

// The command line of a process with its arguments joined by spaces; empty
// when the process is gone.
QByteArray commandLine(qint64 pid);

// Memory once it has settled, for a comparison that must not hang on when it
// is taken: samples until two in a row lie within 1 % of each other (or a
// generous time has passed), then returns the smallest of a few more samples,
// which leaves out the passing peaks of work still in flight.
qint64 settledKiB(const std::function<qint64()> &sample);

} // namespace Processes
