#pragma once

#include <QtGlobal>

// The rule that says a renderer is hung: asked a question of the program's
// own, it gave no sign of life while its main thread worked on, by the
// processor time it got since, past a limit. Processor time, not the clock's: a
// renderer that waits (for the student's answer to a dialog, for a slow
// file server, for its turn on a busy or slow computer's processor) works
// for none of it and is never hung; one whose script never ends works for
// all it gets.
class HangRule
{
public:
    // Every figure is the main thread's processor time in milliseconds, as
    // read at the moment of the event.

    // A question is on its way to the renderer.
    void Asked(qint64 cpuMs)
    {
        askedAt_ = cpuMs;
        asked_ = true;
    }
    bool Waiting() const { return asked_; }

    // The renderer answered, or its page's loading moved on.
    void SignOfLife() { asked_ = false; }

    // Whether it is hung now.
    bool Hung(qint64 cpuMs, qint64 limitMs) const { return asked_ && cpuMs - askedAt_ >= limitMs; }

private:
    qint64 askedAt_ = 0;
    bool asked_ = false;
};
