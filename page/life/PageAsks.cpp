/*
 * Counts how often the chosen page object asks, over its own time: clock time since it was chosen,
 * less the time its dialogs were open. Choose starts the count over.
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

void PageAsks::Choose(const QObject *page)
{
    chosen_ = page;
    asks_.clear();
    dialogMs_ = 0;
    dialogStart_ = -1;
    pageStart_ = clock_();
}

void PageAsks::DialogOpened(const QObject *page)
{
    if (IsChosen(page))
        dialogStart_ = clock_();
}

void PageAsks::DialogClosed(const QObject *page)
{
    if (!IsChosen(page) || dialogStart_ < 0)
        return;
    dialogMs_ += clock_() - dialogStart_;
    dialogStart_ = -1;
}

qint64 PageAsks::pageTime() const
{
    const qint64 now = clock_();
    // Example: chosen at 1000, a closed dialog took 300, one open since 4000; at 5000 this gives
    // 5000 − 1000 − 300 − 1000 = 2700.
    return now - pageStart_ - dialogMs_ - (dialogStart_ >= 0 ? now - dialogStart_ : 0);
}

PageAsks::Verdict PageAsks::Ask(const QObject *from, const PageLimits &limits)
{
    if (!IsChosen(from))
        return Verdict::NotChosen;
    const qint64 now = pageTime();
    asks_.append(now);
    // Drops asks older than the window; with a window of zero or more the newest stays, so the
    // loop ends.
    while (asks_.first() < now - limits.asksWindowMs)
        asks_.removeFirst();
    if (asks_.size() <= limits.asks)
        return Verdict::Counted;
    asks_.clear();
    return Verdict::TooOften;
}
