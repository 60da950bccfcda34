#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QWebEnginePage;

// Notices a page whose renderer no longer answers: it asks the page to run a
// trivial script every second and reports the page as unresponsive when one
// such request stays unanswered for longer than the timeout. A script that
// never ends keeps the renderer's main thread, so the request never runs.
//
// The engine finds hung renderers itself but this version does not tell its
// embedder; a request of our own is the signal it does give us.
class PageWatchdog final : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultTimeoutMs = 5000;

    // Watches page for as long as both live; page is also the parent.
    explicit PageWatchdog(QWebEnginePage *page, int timeoutMs = DefaultTimeoutMs);
    Q_DISABLE_COPY_MOVE(PageWatchdog)

signals:
    // Emitted once; the watchdog then stops.
    void Unresponsive();

private:
    void check();

    QWebEnginePage *page_;
    int timeoutMs_;
    QTimer tick_;
    QElapsedTimer waiting_; // valid while a request is unanswered
    quint64 serial_ = 0;
};
