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

// The page renderers this process has running: the engine's zygote forks
// each, and a fork keeps the zygote's command line until it names itself.
int renderers();

// Waits until the page area rests as the student reading a page leaves it:
// the renderer of the page shown and the one made ahead for the next choice
// are running. Memory compared before that would count the one made ahead
// now and then.
bool restingPageArea();

} // namespace Processes
