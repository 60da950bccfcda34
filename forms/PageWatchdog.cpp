#include "PageWatchdog.h"

#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace {

constexpr int CheckIntervalMs = 1000;

} // namespace

PageWatchdog::PageWatchdog(QWebEnginePage *page)
    : QObject(page)
    , page_(page)
{
    connect(page, &QWebEnginePage::loadStarted, this, [this] {
        loading_ = true;
        alive();
    });
    connect(page, &QWebEnginePage::loadProgress, this, &PageWatchdog::alive);
    connect(page, &QWebEnginePage::loadFinished, this, [this] {
        loading_ = false;
        alive();
    });
    tick_.setInterval(CheckIntervalMs);
    connect(&tick_, &QTimer::timeout, this, &PageWatchdog::check);
    tick_.start();
    alive();
}

void PageWatchdog::check()
{
    if (silence_.elapsed() > (loading_ ? LoadingLimitMs : LoadedLimitMs)) {
        tick_.stop();
        emit Unresponsive();
        return;
    }
    if (!asking_)
        ask();
}

void PageWatchdog::ask()
{
    asking_ = true;
    const quint64 serial = ++serial_;
    // The page may go before the engine answers; the answer then reaches no one.
    QPointer<PageWatchdog> self(this);
    // Our own script world: the page's scripts can neither see nor break it.
    page_->runJavaScript(QStringLiteral("0"), QWebEngineScript::ApplicationWorld,
                         [self, serial](const QVariant &) {
                             if (!self || self->serial_ != serial)
                                 return;
                             self->asking_ = false;
                             self->alive();
                         });
}
