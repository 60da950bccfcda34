#include "PageLife.h"

#include "CoursePage.h"
#include "FreedMemory.h"
#include "PageBoundary.h"
#include "ProcessInfo.h"
#include "ScriptAnswer.h"

#include <QAccessible>
#include <QLoggingCategory>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>

#include <memory>
#include <utility>

#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// What happened to the chosen page on its way to the screen:
// QT_LOGGING_RULES="talverin.page.life.debug=true".
Q_LOGGING_CATEGORY(lcLife, "talverin.page.life", QtWarningMsg)

namespace {

// The renderer is asked this often while its page is watched, and at least
// twice within the shorter limit: a request must have been asked, and left
// unanswered, before a page is taken for a hung one.
constexpr int CheckIntervalMs = 1000;
// A renderer that takes this share of a processor for a second with its page
// in is running something of the page's: a course page's animations take a
// few, and a page just in takes more only while it is laid out and drawn.
constexpr qint64 BusyPercent = 50;
constexpr qint64 BusyWindowMs = 1000;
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

// Local files by their paths, whatever their case: the engine gives back a
// file's address with its name's characters encoded its own way, and a page
// asked for in another case than its file's is shown from the file.
bool samePage(const QUrl &a, const QUrl &b)
{
    if (a.isLocalFile() && b.isLocalFile())
        return a.toLocalFile().compare(b.toLocalFile(), Qt::CaseInsensitive) == 0;
    return a.matches(b, QUrl::None);
}

} // namespace

PageLife::PageLife(QWebEngineProfile *profile, PageBoundary *boundary, QObject *parent,
                   const PageLimits &limits)
    : QObject(parent)
    , limits_(limits)
    , profile_(profile)
    , boundary_(boundary)
{
    // The chosen page's limit is well under a second: the check must not come early.
    tick_.setTimerType(Qt::PreciseTimer);
    connect(&tick_, &QTimer::timeout, this, &PageLife::check);
    weigh_.setInterval(WeighIntervalMs);
    connect(&weigh_, &QTimer::timeout, this, &PageLife::weigh);
    returnMemory_.setSingleShot(true);
    connect(&returnMemory_, &QTimer::timeout, this, [this] {
        ReturnFreedMemory();
        const qint64 own = ProcessInfo::AnonymousMiB();
        ownAtRest_ = ownAtRest_ < 0 ? own : qMin(ownAtRest_, own);
        if (std::exchange(trimAgain_, false))
            returnMemory_.start(ReaderReadsMs);
    });
}

PageLife::~PageLife()
{
    // ~QWebEnginePage runs the page's pending script callbacks and may still
    // emit; none of that is for us any more.
    ++serial_;
    if (CoursePage *page = std::exchange(page_, nullptr)) {
        disconnect(page, nullptr, this, nullptr);
        delete page;
    }
}

void PageLife::Show(const QUrl &url)
{
    qCDebug(lcLife) << "chosen" << url.fileName();
    url_ = url;
    shownAnew_ = false;
    sinceRecovery_.invalidate();
    recovering_ = false;
    returnMemory_.stop();
    const bool renewed = renewProfileIfLeftBehind();
    ownAtChoice_ = ProcessInfo::AnonymousMiB();
    // A renderer that keeps a processor busy after its page is in runs the
    // page's workers; the engine ends them only seconds after the page is
    // left, and the next page would wait for them meanwhile.
    if (renewed || !watched() || busy_) {
        load(true);
        return;
    }
    // Pages from local files share one renderer, so a page whose script never
    // ends would hold the next page behind it for good. A renderer that answers
    // in time keeps its page object, the quickest way to the next page; one
    // that does not is left behind with its page.
    choosing_ = true;
    silence_.start();
    ask();
    tick_.start(limits_.chosenPageMs);
}

void PageLife::Stop()
{
    qCDebug(lcLife) << "stopped";
    choosing_ = false;
    chosen_ = Chosen::None;
    recovering_ = false;
    returnMemory_.stop();
    renewProfileIfLeftBehind();
    replacePage();
}

// Storage of an off-the-record profile lives as long as the profile, and
// blobs as long as a page object that made them; a fresh profile, and page
// objects made for it, leave both behind.
bool PageLife::renewProfileIfLeftBehind()
{
    if (ownAtRest_ < 0 || ProcessInfo::AnonymousMiB() - ownAtRest_ <= limits_.leftBehindMiB)
        return false;
    // Memory freed meanwhile and still held by the C library is no page's.
    ReturnFreedMemory();
    if (ProcessInfo::AnonymousMiB() - ownAtRest_ <= limits_.leftBehindMiB)
        return false;
    QWebEngineProfile *old = profile_;
    profile_ = new QWebEngineProfile(old->parent());
    profile_->setHttpAcceptLanguage(old->httpAcceptLanguage());
    profile_->setHttpCacheType(old->httpCacheType());
    boundary_->Guard(profile_);
    ownAtRest_ = -1;
    emit ProfileReplaced(profile_);
    retireProfile(old);
    return true;
}

// A profile must outlive its page objects, which go when nothing of theirs
// is on the stack any more (see CoursePage::Retire).
void PageLife::retireProfile(QWebEngineProfile *profile)
{
    connect(profile, &QObject::destroyed, this, [this] {
        // The engine lets go of the profile's storage on threads of its own.
        trimAgain_ = true;
        returnMemory_.start(StayMs);
    });
    auto pages = std::make_shared<int>(0);
    const QList<CoursePage *> children = findChildren<CoursePage *>(Qt::FindDirectChildrenOnly);
    for (CoursePage *page : children) {
        if (page->profile() != profile)
            continue;
        ++*pages;
        connect(page, &QObject::destroyed, profile, [profile, pages] {
            if (--*pages == 0)
                profile->deleteLater();
        });
    }
    if (*pages == 0)
        profile->deleteLater();
}

// A new page object gets a renderer process of its own.
void PageLife::replacePage()
{
    auto *page = new CoursePage(profile_, boundary_, this);
    connect(page, &QWebEnginePage::loadingChanged, this, &PageLife::loadingChanged);
    connect(page, &QWebEnginePage::loadProgress, this, [this] { silence_.start(); });
    connect(page, &QWebEnginePage::urlChanged, this, [this](const QUrl &url) {
        qCDebug(lcLife) << "address" << url.toDisplayString();
        if (chosen_ != Chosen::None && samePage(url, url_))
            chosenPageArrived_ = true;
    });
    connect(page, &QWebEnginePage::renderProcessTerminated, this, &PageLife::rendererEnded);
    connect(page, &QWebEnginePage::renderProcessPidChanged, this, &lowerPriority);
    connect(page, &CoursePage::DialogOpened, this, &PageLife::dialogOpened);
    connect(page, &CoursePage::DialogClosed, this, &PageLife::dialogClosed);

    CoursePage *old = std::exchange(page_, page);
    pagesInPage_ = 0;
    busy_ = false;
    busyWindow_.invalidate();
    ++serial_;
    asking_ = false;
    loading_ = false;
    held_ = false;
    if (chosen_ == Chosen::Loading)
        chosen_ = Chosen::Requested;
    chosenPageArrived_ = false;
    emit PageReplaced(page);
    if (old) {
        disconnect(old, nullptr, this, nullptr);
        // Deleting the old page ends its renderer, hung or not. Later, not
        // now: this may run inside one of the old page's own signals or dialogs.
        old->Retire();
    }
}

// The engine tells that the page object has gone to the chosen page's address
// only a while after the page is in; on a busy machine, after the page has
// run its scripts and tried to go elsewhere, which then looks like the page
// before cutting it short. The page object's history has the page the moment
// it is in. Only for a try refused: what the page left sends on its way out
// (a file it offers) is still taken as a cut, and the chosen page is shown in
// a page object of its own, away from it.
bool PageLife::refusedByChosenPage(const QUrl &tried) const
{
    return page_->Refused(tried) && samePage(page_->history()->currentItem().url(), url_);
}

bool PageLife::RunsPageLeft() const
{
    const bool leaving = choosing_ || (chosen_ != Chosen::None && !chosenPageArrived_);
    return leaving && page_ && !samePage(page_->url(), url_);
}

void PageLife::load(bool freshPage)
{
    choosing_ = false;
    if (freshPage || !page_ || pagesInPage_ >= limits_.pagesPerPageObject)
        replacePage();
    ++pagesInPage_;
    chosen_ = Chosen::Requested;
    chosenPageArrived_ = false;
    silence_.start();
    tick_.start(checkIntervalMs());
    if (!weigh_.isActive())
        weigh_.start();
    page_->LoadChosen(url_);
    // The page object may be loading already, for a try of the page shown
    // before to go elsewhere; the chosen page is then taken into that loading,
    // whose start has been told.
    if (loading_)
        chosenPageStarts();
}

void PageLife::chosenPageStarts()
{
    if (chosen_ == Chosen::Requested) {
        chosen_ = Chosen::Loading;
        emit PageLoading();
    }
}

void PageLife::loadingChanged(const QWebEngineLoadingInfo &loading)
{
    qCDebug(lcLife) << "loading" << loading.status() << loading.url().toDisplayString()
                    << loading.errorCode() << "arrived" << chosenPageArrived_;
    silence_.start();
    busy_ = false;
    busyWindow_.invalidate();
    if (loading.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        loading_ = true;
        chosenPageStarts();
        return;
    }
    loading_ = false;
    const bool ok = loading.status() == QWebEngineLoadingInfo::LoadSucceededStatus;
    if (ok) {
        trimAgain_ = trimAgain_ || QAccessible::isActive();
        returnMemory_.start(StayMs);
    }
    if (chosen_ != Chosen::Loading)
        return;
    // The engine tells of a page object's loadings, not of each address it
    // goes to: an end carries the address the loading ended on, and a try of
    // the page shown before to go elsewhere, refused or not, is a loading too.
    // The chosen page's own end says whether it is shown or failed; a page
    // that fails comes with its reason, one broken off has none.
    const bool brokenOff = !ok && (loading.errorCode() == 0 || loading.errorCode() == NetAborted);
    if (samePage(loading.url(), url_) && !brokenOff) {
        chosenPageEnds(ok);
        return;
    }
    // Any other end once the chosen page is in the page object is that page
    // going elsewhere by itself, or breaking its own loading off; one that
    // ends well elsewhere is a page it went on to.
    if (chosenPageArrived_ || ok || refusedByChosenPage(loading.url())) {
        chosenPageEnds(true);
        return;
    }
    // Before it is: the try cut the chosen page short, and the page shown
    // before may stay on the screen while the engine tells of nothing more.
    // The chosen page is shown anew in a page object of its own, where no
    // script of the page before runs; once, for a page that keeps breaking
    // off its own loading goes where it wants.
    if (!std::exchange(shownAnew_, true)) {
        qCDebug(lcLife) << "cut short: shown anew";
        load(true);
        chosen_ = Chosen::Loading;
        return;
    }
    chosenPageEnds(brokenOff);
}

void PageLife::chosenPageEnds(bool ok)
{
    qCDebug(lcLife) << "shown" << ok;
    chosen_ = Chosen::None;
    // Threads the renderer started meanwhile from one it had already.
    lowerPriority(page_->renderProcessPid());
    emit PageShown(ok);
    if (std::exchange(recovering_, false) && ok)
        emit Recovered();
}

void PageLife::rendererEnded(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode)
{
    qCDebug(lcLife) << "renderer ended" << status << exitCode;
    if (!sinceRecovery_.isValid() || sinceRecovery_.elapsed() > limits_.recoveryWindowMs) {
        sinceRecovery_.start();
        recovering_ = true;
        load(true);
        return;
    }
    // It died again at once: showing it a third time would only loop.
    sinceRecovery_.invalidate();
    Stop();
    emit RendererLost(status, exitCode);
}

void PageLife::dialogOpened()
{
    held_ = true;
    // A page the student has left is not waited for, dialog or not.
    if (!choosing_)
        tick_.stop();
}

void PageLife::dialogClosed()
{
    held_ = false;
    if (!watched())
        return;
    // The request asked before the dialog is answered only now; it counts no more.
    ++serial_;
    asking_ = false;
    silence_.start();
    if (!choosing_)
        tick_.start(checkIntervalMs());
}

int PageLife::checkIntervalMs() const
{
    return qMax(1, qMin(CheckIntervalMs, qMin(limits_.loadedMs, limits_.loadingMs) / 2));
}

int PageLife::limitMs() const
{
    if (choosing_)
        return limits_.chosenPageMs;
    return loading_ ? limits_.loadingMs : limits_.loadedMs;
}

void PageLife::ask()
{
    asking_ = true;
    const quint64 serial = ++serial_;
    // The answer is matched by its number alone: one from a page since
    // replaced, or from inside its destructor, is not this one's.
    page_->runJavaScript(u"0"_s, QWebEngineScript::ApplicationWorld,
                         ScriptAnswer(this, [serial](PageLife &self, const QVariant &) {
                             if (self.serial_ == serial)
                                 self.answered();
                         }));
}

void PageLife::answered()
{
    asking_ = false;
    silence_.start();
    if (choosing_)
        load(false);
}

void PageLife::check()
{
    if (!watched() || (held_ && !choosing_))
        return;
    if (silence_.elapsed() >= limitMs()) {
        if (choosing_) {
            qCDebug(lcLife) << "the page before does not answer: a fresh page object";
            load(true);
            return;
        }
        qCDebug(lcLife) << "silent for" << silence_.elapsed() << "ms";
        tick_.stop();
        Stop();
        emit Unresponsive();
        return;
    }
    if (!asking_)
        ask();
}

void PageLife::weigh()
{
    if (!watched())
        return;
    const qint64 pid = page_->renderProcessPid();
    // The engine tells of a renderer that ended under the page's dialog only
    // once the dialog has returned, so the dialog is closed for it.
    if (held_ && pid > 0 && ProcessInfo::Ended(pid)) {
        held_ = false;
        page_->CloseDialog();
        return;
    }
    const qint64 ticks = pid > 0 ? ProcessInfo::CpuTicks(pid) : 0;
    if (loading_ || !busyWindow_.isValid()) {
        busy_ = false;
        busyWindow_.start();
        busyTicks_ = ticks;
    } else if (busyWindow_.elapsed() >= BusyWindowMs) {
        busy_ = (ticks - busyTicks_) * 1000 * 100
            >= ::sysconf(_SC_CLK_TCK) * busyWindow_.elapsed() * BusyPercent;
        busyWindow_.start();
        busyTicks_ = ticks;
    }
    // What the page before left behind may still be going.
    const qint64 own = ProcessInfo::AnonymousMiB();
    ownAtChoice_ = qMin(ownAtChoice_, own);
    const qint64 renderer = pid > 0 ? ProcessInfo::ResidentMiB(pid) : 0;
    if (renderer + own - ownAtChoice_ > limits_.memoryMiB) {
        Stop();
        emit TooLarge();
    }
}
