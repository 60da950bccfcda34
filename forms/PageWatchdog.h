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
// The engine finds hung renderers itself but this version does not tell its
// embedder; a request of our own is the signal it does give us.
class PageWatchdog final : public QObject
{
    Q_OBJECT

public:
    // A loaded page answers within milliseconds. One that is still loading may
    // be silent much longer: a 40 MB course page keeps its renderer parsing for
    // up to 7 s between two signs of life on this class of machine.
    static constexpr int LoadedLimitMs = 5000;
    static constexpr int LoadingLimitMs = 15000;

    // Watches page for as long as it lives; page is also the parent.
    explicit PageWatchdog(QWebEnginePage *page);
    Q_DISABLE_COPY_MOVE(PageWatchdog)

signals:
    // Emitted once; the watchdog then stops.
    void Unresponsive();

private:
    void check();
    void ask();
    void alive() { silence_.start(); }

    QWebEnginePage *page_;
    QTimer tick_;
    QElapsedTimer silence_;
    bool loading_ = false;
    bool asking_ = false;
    quint64 serial_ = 0;
};
