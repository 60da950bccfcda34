#include "PageWatchdog.h"

#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace {

constexpr int CheckIntervalMs = 1000;

} // namespace

PageWatchdog::PageWatchdog(QWebEnginePage *page, int timeoutMs)
    : QObject(page)
    , page_(page)
    , timeoutMs_(timeoutMs)
{
    tick_.setInterval(CheckIntervalMs);
    connect(&tick_, &QTimer::timeout, this, &PageWatchdog::check);
    tick_.start();
    check();
}

void PageWatchdog::check()
{
    if (waiting_.isValid()) {
        if (waiting_.elapsed() < timeoutMs_)
            return;
        tick_.stop();
        emit Unresponsive();
        return;
    }
    waiting_.start();
    const quint64 serial = ++serial_;
    // The page may go before the engine answers; the answer then reaches no one.
    QPointer<PageWatchdog> self(this);
    // Our own script world: the page's scripts can neither see nor break it.
    page_->runJavaScript(QStringLiteral("0"), QWebEngineScript::ApplicationWorld,
                         [self, serial](const QVariant &) {
                             if (self && self->serial_ == serial)
                                 self->waiting_.invalidate();
                         });
}
