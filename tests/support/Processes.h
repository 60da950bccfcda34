#pragma once

#include <QByteArray>
#include <QList>

#include <functional>

// Memory figures of a process as a test compares them; ProcessInfo reads them.
namespace Processes {

// Memory once it has settled, for a comparison that must not hang on when it
// is taken: samples until two in a row lie within 1 % of each other (or a
// generous time has passed), then returns the smallest of a few more samples,
// which leaves out the passing peaks of work still in flight.
qint64 settledKiB(const std::function<qint64()> &sample);

} // namespace Processes
