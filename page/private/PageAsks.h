#pragma once

#include "PageLimits.h"

#include <QList>

#include <functional>

// What the page shown asks of the student: boxes, files, windows, the print
// dialog, addresses refused. Counted on the page's own clock, which stands
// while one of its dialogs waits for the student: a page is not held to
// account for the student's reading. The clock is injectable, so that the
// rule can be tried without waiting for it.
class PageAsks
{
public:
    using Clock = std::function<qint64()>; // milliseconds, never going back

    explicit PageAsks(Clock clock = SteadyMs);

    // A page was chosen: nothing it asked before counts.
    void Restart();
    // One of its dialogs opened, and closed again.
    void DialogOpened();
    void DialogClosed();
    // The page object went: a dialog it had open is no more.
    void ForgetDialog();

    // Whether an ask comes from a page the student has left: one asked while
    // the page object still ran it (runsPageLeft), or moments after such an
    // ask, when the engine delivers what that page sent on its way. Those
    // are not held against the page chosen.
    bool OfPageLeft(bool runsPageLeft);

    // Counts an ask of the page shown; true when it makes more than limits
    // allow within their window, and the count starts again.
    bool TooOften(const PageLimits &limits);

    // What a page sent as it was left can come this long after its last
    // ask seen.
    static constexpr qint64 LeftPageEchoMs = 1000;

    static qint64 SteadyMs();

private:
    qint64 pageTime() const;

    Clock clock_;
    qint64 pageStart_ = 0;
    qint64 dialogStart_ = -1; // while one of the page's dialogs is open
    qint64 dialogMs_ = 0;
    QList<qint64> asks_;
    qint64 leftPageAsked_ = -1;
};
