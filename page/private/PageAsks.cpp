/*
 * Measures a page's own time as wall time minus every stretch one of its dialogs was open.
 * TooOften keeps a sliding window of ask times on that clock.
 */
#include "PageAsks.h"

#include <chrono>
#include <utility>

PageAsks::PageAsks(Clock clock)
    : clock_(std::move(clock))
    , pageStart_(clock_())
{}

qint64 PageAsks::SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void PageAsks::Restart()
{
    asks_.clear();
    dialogMs_ = 0;
    pageStart_ = clock_();
    // A dialog left open across Restart counts only from the new start.
    if (dialogStart_ >= 0)
        dialogStart_ = pageStart_;
}

void PageAsks::DialogOpened()
{
    dialogStart_ = clock_();
}

void PageAsks::DialogClosed()
{
    if (dialogStart_ >= 0)
        dialogMs_ += clock_() - dialogStart_;
    dialogStart_ = -1;
}

void PageAsks::ForgetDialog()
{
    dialogStart_ = -1;
}

qint64 PageAsks::pageTime() const
{
    const qint64 now = clock_();
    // For example, with a start at 0, a dialog closed after 2000 ms, another open since 4000, and
    // now 5000, the page's time is 5000 − 2000 − 1000 = 2000.
    return now - pageStart_ - dialogMs_ - (dialogStart_ >= 0 ? now - dialogStart_ : 0);
}

bool PageAsks::OfPageLeft(bool runsPageLeft)
{
    if (runsPageLeft) {
        leftPageAsked_ = clock_();
        return true;
    }
    return leftPageAsked_ >= 0 && clock_() - leftPageAsked_ < LeftPageEchoMs;
}

bool PageAsks::TooOften(const PageLimits &limits)
{
    const qint64 now = pageTime();
    asks_.append(now);
    // The list is never empty here, since the ask was just appended. With asks = 3, a fourth ask
    // within the window returns true.
    while (asks_.first() < now - limits.asksWindowMs)
        asks_.removeFirst();
    if (asks_.size() <= limits.asks)
        return false;
    asks_.clear();
    return true;
}
