#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QWebEnginePage;

// Notices a page whose renderer no longer answers. Every second it asks the
// page to run a trivial script; a script that never ends keeps the renderer's
// main thread, so the request is never run. The page is reported unresponsive
// once it has given no sign of life for longer than the limit: no answer to a
// request and, while it loads, no progress either.
//
// The engine finds hung renderers itself but Qt WebEngine 6.4 does not tell
// its embedder; a request of our own is the signal it does give us.
//
// A page's own dialog keeps its renderer waiting for the user: the watchdog
// is held for as long as one is open. It also holds the renderer to a memory
// limit, so that a page that allocates without end is stopped long before the
// machine runs short.
class PageWatchdog final : public QObject
{
    Q_OBJECT

public:
    // A loaded page answers within milliseconds. One that is still loading may
    // be silent much longer: a 40 MB course page keeps its renderer parsing for
    // up to 7 s between two signs of life on this class of machine.
    static constexpr int LoadedLimitMs = 5000;
    static constexpr int LoadingLimitMs = 15000;

    // Resident memory of the page's renderer. A course page needs tens of
    // megabytes; the largest page the tests hold, 40 MB of text, peaks at
    // about 1.6 GB while it is parsed. A page that allocated without end grew
    // its renderer to 4 GB before the system killed it.
    static constexpr qint64 MemoryLimitMiB = 2048;

    // Watches page for as long as it lives; page is also the parent.
    explicit PageWatchdog(QWebEnginePage *page);
    Q_DISABLE_COPY_MOVE(PageWatchdog)

    // While the page's dialog is open, silence is the user's, not the page's.
    void Hold();
    void Release();

signals:
    // Each emitted once; the watchdog then stops.
    void Unresponsive();
    void TooLarge();
    // The renderer ended while the page's dialog was open. The engine tells
    // of it only once the dialog has returned, so the dialog is to be closed.
    void EndedUnderDialog();

private:
    void check();
    void ask();
    void alive() { silence_.start(); }
    qint64 rendererMiB() const;
    bool rendererEnded() const;
    void weigh();

    QWebEnginePage *page_;
    QTimer tick_;
    QTimer weigh_;
    QElapsedTimer silence_;
    bool loading_ = false;
    bool asking_ = false;
    bool held_ = false;
    quint64 serial_ = 0;
};
