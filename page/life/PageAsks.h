#pragma once

#include "PageLimits.h"

#include <QList>

#include <functional>

class QObject;

// What the chosen page asks of the student (boxes, files, windows, the print
// dialog, addresses refused), told apart from what any other page asks by
// the page object it comes from: a page left is never held to account for
// the chosen one, however late what it sent arrives. Counted on the chosen
// page's own clock, which stands while one of its dialogs waits for the
// student: a page is not held to account for the student's reading. The
// clock is injectable, so that the rule can be tried without waiting for it.
class PageAsks
{
public:
    using Clock = std::function<qint64()>; // milliseconds, never going back

    explicit PageAsks(Clock clock = SteadyMs);

    // The page object page shows the page chosen now: nothing asked before
    // counts, and only what it asks counts from now on.
    void Choose(const QObject *page);
    bool IsChosen(const QObject *page) const { return page && page == chosen_; }

    // One of page's dialogs opened, and closed again.
    void DialogOpened(const QObject *page);
    void DialogClosed(const QObject *page);

    enum class Verdict {
        NotChosen, // from another page object than the chosen page's: nobody's
        Counted,
        TooOften, // more than the limits allow within their window; the count starts again
    };
    Verdict Ask(const QObject *from, const PageLimits &limits);

    static qint64 SteadyMs();

private:
    qint64 pageTime() const;

    Clock clock_;
    const QObject *chosen_ = nullptr;
    qint64 pageStart_ = 0;
    qint64 dialogStart_ = -1; // while one of the chosen page's dialogs is open
    qint64 dialogMs_ = 0;
    QList<qint64> asks_;
};
