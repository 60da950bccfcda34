#include "PageLife.h"

#include "CoursePage.h"
#include "FreedMemory.h"
#include "ProcessInfo.h"
#include "ScriptAnswer.h"

#include <QAccessible>
#include <QLoggingCategory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>

#include <utility>

#include <cerrno>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

// What happened to the chosen page on its way to the screen:
// QT_LOGGING_RULES="talverin.page.life.debug=true".
Q_LOGGING_CATEGORY(lcLife, "talverin.page.life", QtWarningMsg)

namespace {

// The renderer is asked at most this often while its page is watched, and
// four times within the shorter limit of processor time: the processor time
// is read when a question is asked, and a renderer that works all the time
// reaches the limit in as much of the clock's.
constexpr int CheckIntervalMs = 1000;
// The engine's error code for a loading broken off (Chromium's net::ERR_ABORTED).
constexpr int NetAborted = -3;
// A script can fill a gigabyte a second; the renderer is weighed more often
// than it is asked, which costs one small read of /proc.
constexpr int WeighIntervalMs = 250;
// Handing memory back takes the main thread for a few milliseconds: not while
// the student clicks through the tree, only once they stay on a page.
constexpr int StayMs = 1000;
// A screen reader goes on reading the page's accessibility tree after that,
// and what the engine's accessibility layer allocates and frees for it meanwhile
// stays with the C library; once it has read, it rests until the next page.
constexpr int ReaderReadsMs = 2000;

// Every thread the renderer has: a nice value is a thread's own, and a thread
// started later takes that of the thread that starts it.
void lowerPriority(qint64 pid)
{
    if (pid <= 0)
        return;
    for (const qint64 thread : ProcessInfo::Threads(pid)) {
        const auto id = id_t(thread);
        errno = 0;
        const int nice = ::getpriority(PRIO_PROCESS, id);
        if (errno == 0 && nice < PageLife::RendererNice)
            ::setpriority(PRIO_PROCESS, id, PageLife::RendererNice);
    }
}

} // namespace

PageLife::PageLife(PageBoundary *boundary, QObject *parent, const PageLimits &limits)
    : QObject(parent)
    , limits_(limits)
    , boundary_(boundary)
{
    connect(&tick_, &QTimer::timeout, this, &PageLife::check);
    SetLimits(limits);
    weigh_.setInterval(WeighIntervalMs);
    connect(&weigh_, &QTimer::timeout, this, &PageLife::weigh);
    returnMemory_.setSingleShot(true);
    connect(&returnMemory_, &QTimer::timeout, this, [this] {
        ReturnFreedMemory();
        if (std::exchange(trimAgain_, false))
            returnMemory_.start(ReaderReadsMs);
    });
}

PageLife::~PageLife()
{
    // ~QWebEnginePage runs the page's pending script callbacks and may still
    // emit; none of that is for us any more.
    ++serial_;
    for (CoursePage *page : {std::exchange(page_, nullptr), std::exchange(spare_, nullptr)}) {
        if (page) {
            disconnect(page, nullptr, this, nullptr);
            delete page;
        }
    }
}

void PageLife::SetLimits(const PageLimits &limits)
{
    limits_ = limits;
    tick_.setInterval(
        qMax(1, qMin(CheckIntervalMs, qMin(limits_.loadedCpuMs, limits_.loadingCpuMs) / 4)));
}

void PageLife::enter(State next, bool shownOk)
{
    qCDebug(lcLife) << "state" << int(state_) << "->" << int(next);
    state_ = next;
    switch (next) {
    case State::Idle:
        tick_.stop();
        weigh_.stop();
        return;
    case State::Requested:
        hang_ = {};
        tick_.start();
        weigh_.start();
        return;
    case State::Loading:
        emit PageLoading();
        return;
    case State::Shown:
        // Threads the renderer started meanwhile from one it had already.
        lowerPriority(page_->renderProcessPid());
        emit PageShown(shownOk);
        if (restarted_ && shownOk)
            emit Recovered();
        // The next choice's page object is made while the student reads
        // this one, not while the page is being put on the screen: making
        // it takes the window's thread, and on a slow computer the
        // processor that page needs.
        QMetaObject::invokeMethod(this, &PageLife::makeSpare, Qt::QueuedConnection);
        return;
    }
}

void PageLife::Show(const QUrl &url)
{
    qCDebug(lcLife) << "chosen" << url.fileName();
    url_ = url;
    restarted_ = false;
    returnMemory_.stop();
    ownAtChoice_ = ProcessInfo::AnonymousMiB();
    // A student who clicks on before the page chosen last has come into its
    // page object leaves nothing of it that ran: the same object takes the
    // new choice. So a burst of clicks makes page objects no faster than
    // pages come in, not one a click.
    if ((state_ == State::Requested || state_ == State::Loading) && !page_->HasHadAPage()) {
        qCDebug(lcLife) << "nothing in its page object yet: the same one";
        page_->LoadChosen(url_);
        enter(State::Requested);
        return;
    }
    showInNewPageObject();
}

void PageLife::Stop()
{
    qCDebug(lcLife) << "stopped";
    returnMemory_.stop();
    // A page object that loads nothing starts no renderer.
    makeCurrent(new CoursePage(boundary_, this), Loads::Nothing);
    enter(State::Idle);
}

void PageLife::showInNewPageObject()
{
    makeCurrent(takeSpare(), Loads::ChosenPage);
    enter(State::Requested);
}

CoursePage *PageLife::takeSpare()
{
    CoursePage *spare = std::exchange(spare_, nullptr);
    if (!spare)
        return new CoursePage(boundary_, this);
    disconnect(spare, nullptr, this, nullptr);
    return spare;
}

void PageLife::makeSpare()
{
    if (spare_ || state_ != State::Shown)
        return;
    spare_ = new CoursePage(boundary_, this);
    CoursePage *spare = spare_;
    connect(spare, &QWebEnginePage::renderProcessPidChanged, this, &lowerPriority);
    // A spare whose renderer died is no use; the next choice makes its own.
    connect(spare, &QWebEnginePage::renderProcessTerminated, this, [this, spare] {
        if (spare_ == spare)
            retire(std::exchange(spare_, nullptr));
    });
    spare->Warm();
}

void PageLife::makeCurrent(CoursePage *page, Loads loads)
{
    CoursePage *old = std::exchange(page_, page);
    ++serial_;
    connect(page, &QWebEnginePage::loadingChanged, this, &PageLife::loadingChanged);
    connect(page, &QWebEnginePage::loadProgress, this, &PageLife::signOfLife);
    connect(page, &QWebEnginePage::renderProcessTerminated, this, &PageLife::rendererEnded);
    connect(page, &QWebEnginePage::renderProcessPidChanged, this, &lowerPriority);
    // Into the view first: the engine gives a page's accessibility nodes to
    // the view it is in as the page loads, where they are swept away once it
    // is gone (AccessibleLeftovers); loaded before that, they stay for good.
    emit PageReplaced(page);
    if (loads == Loads::ChosenPage)
        page->LoadChosen(url_);
    if (old)
        retire(old);
}

// Nothing the page object does reaches us from now on; deleting it ends its
// renderer, hung or not. Later, not now: this may run inside one of its own
// signals or dialogs.
void PageLife::retire(CoursePage *page)
{
    disconnect(page, nullptr, this, nullptr);
    // The engine lets go of the page's storage on threads of its own.
    connect(page, &QObject::destroyed, this, [this] {
        trimAgain_ = true;
        returnMemory_.start(StayMs);
    });
    page->Retire();
}

void PageLife::loadingChanged(const QWebEngineLoadingInfo &loading)
{
    qCDebug(lcLife) << "loading" << loading.status() << loading.url().toDisplayString()
                    << loading.errorCode();
    signOfLife();
    if (loading.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        if (state_ == State::Requested)
            enter(State::Loading);
        return;
    }
    const bool ok = loading.status() == QWebEngineLoadingInfo::LoadSucceededStatus;
    if (ok) {
        trimAgain_ = trimAgain_ || QAccessible::isActive();
        returnMemory_.start(StayMs);
    }
    if (state_ != State::Requested && state_ != State::Loading)
        return;
    const bool brokenOff = !ok && (loading.errorCode() == 0 || loading.errorCode() == NetAborted);
    // A page chosen before, whose loading the chosen one broke off in the
    // same page object before it came in (see Show).
    if (brokenOff && !CoursePage::SamePage(loading.url(), url_) && !page_->Holds(url_)) {
        qCDebug(lcLife) << "a choice before it, broken off";
        return;
    }
    if (state_ == State::Requested)
        enter(State::Loading);
    // Nothing but the chosen page runs in its page object, so any other end
    // there is the chosen page's: its own, or that of a page it went on to,
    // or of a try of its script to go elsewhere. Only the chosen page's own
    // failure, which comes with its reason, is a page not shown.
    enter(State::Shown, ok || brokenOff || !CoursePage::SamePage(loading.url(), url_));
}

void PageLife::rendererEnded(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode)
{
    qCDebug(lcLife) << "renderer ended" << status << exitCode;
    if (state_ == State::Idle)
        return;
    if (!std::exchange(restarted_, true)) {
        showInNewPageObject();
        return;
    }
    // It died again in its fresh page object: showing it a third time would
    // only loop.
    Stop();
    emit RendererLost(status, exitCode);
}

void PageLife::stopFor(void (PageLife::*reason)())
{
    Stop();
    emit(this->*reason)();
}

// The main thread's: the one that runs the page's scripts and answers.
qint64 PageLife::rendererCpuMs() const
{
    const qint64 pid = page_->renderProcessPid();
    return pid > 0 ? ProcessInfo::ThreadCpuMs(pid, pid) : 0;
}

void PageLife::signOfLife()
{
    hang_.SignOfLife();
}

void PageLife::ask()
{
    hang_.Asked(rendererCpuMs());
    const quint64 serial = ++serial_;
    // The answer is matched by its number alone: one from a page object since
    // replaced, or from inside its destructor, is not this one's.
    page_->runJavaScript(u"0"_s, QWebEngineScript::ApplicationWorld,
                         ScriptAnswer(this, [serial](PageLife &self, const QVariant &) {
                             if (self.serial_ == serial)
                                 self.signOfLife();
                         }));
}

void PageLife::check()
{
    if (state_ == State::Idle || page_->renderProcessPid() <= 0)
        return;
    if (!hang_.Waiting()) {
        ask();
        return;
    }
    const int limitMs = state_ == State::Shown && !page_->isLoading() ? limits_.loadedCpuMs
                                                                      : limits_.loadingCpuMs;
    if (hang_.Hung(rendererCpuMs(), limitMs)) {
        qCDebug(lcLife) << "no answer for" << limitMs << "ms of the renderer's processor time";
        stopFor(&PageLife::Unresponsive);
    }
}

void PageLife::weigh()
{
    if (state_ == State::Idle)
        return;
    const qint64 pid = page_->renderProcessPid();
    // The engine tells of a renderer that ended under the page's dialog only
    // once the dialog has returned, so the dialog is closed for it.
    if (page_->HasDialog() && pid > 0 && ProcessInfo::Ended(pid)) {
        page_->CloseDialog();
        return;
    }
    // What the page before left behind may still be going.
    const qint64 own = ProcessInfo::AnonymousMiB();
    ownAtChoice_ = qMin(ownAtChoice_, own);
    const qint64 renderer = pid > 0 ? ProcessInfo::ResidentMiB(pid) : 0;
    if (renderer + own - ownAtChoice_ > limits_.memoryMiB)
        stopFor(&PageLife::TooLarge);
}
