#include "PageWatchdog.h"

#include <QFile>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <unistd.h>

namespace {

constexpr int CheckIntervalMs = 1000;
// A script can fill a gigabyte a second; the renderer is weighed more often
// than it is asked, which costs one small read of /proc.
constexpr int WeighIntervalMs = 250;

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
    weigh_.setInterval(WeighIntervalMs);
    connect(&weigh_, &QTimer::timeout, this, &PageWatchdog::weigh);
    weigh_.start();
}

void PageWatchdog::Hold()
{
    held_ = true;
    tick_.stop();
}

void PageWatchdog::Release()
{
    held_ = false;
    if (!weigh_.isActive()) // it has already reported the page
        return;
    // The request asked before the dialog is answered only now; it counts no more.
    ++serial_;
    asking_ = false;
    alive();
    tick_.start();
}

qint64 PageWatchdog::rendererMiB() const
{
    const qint64 pid = page_->renderProcessPid();
    if (pid <= 0)
        return 0;
    QFile statm(QStringLiteral("/proc/%1/statm").arg(pid));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const qint64 pages = statm.readLine().split(' ').value(1).toLongLong();
    return pages * ::sysconf(_SC_PAGESIZE) / (1024 * 1024);
}

bool PageWatchdog::rendererEnded() const
{
    const qint64 pid = page_->renderProcessPid();
    if (pid <= 0)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    // The state follows the command name in parentheses, which may hold spaces.
    const QByteArray line = stat.readLine();
    const qsizetype end = line.lastIndexOf(')');
    return end < 0 || line.mid(end + 2, 1) == "Z";
}

void PageWatchdog::weigh()
{
    if (held_ && rendererEnded()) {
        held_ = false;
        emit EndedUnderDialog();
        return;
    }
    if (rendererMiB() > MemoryLimitMiB) {
        weigh_.stop();
        tick_.stop();
        emit TooLarge();
    }
}

void PageWatchdog::check()
{
    if (silence_.elapsed() > (loading_ ? LoadingLimitMs : LoadedLimitMs)) {
        tick_.stop();
        weigh_.stop();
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
