#include "PageBoundary.h"

#include "CourseNames.h"
#include "PageAttachments.h"
#include "PageNotes.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcBoundary, "talverin.boundary", QtWarningMsg)

namespace {

// The kinds of address that are the engine's or the program's own and reach
// nothing outside: pages made by the program, pictures inlined in a page,
// objects a page made itself, the empty page.
bool isOwnScheme(const QString &scheme)
{
    return scheme == "data"_L1 || scheme == "blob"_L1 || scheme == "qrc"_L1 || scheme == "about"_L1;
}

bool isOutsideScheme(const QString &scheme)
{
    return scheme == "http"_L1 || scheme == "https"_L1 || scheme == "mailto"_L1;
}

// A user's press counts for the navigation it starts: a link followed on the
// button's release, a moment later; far longer than that is some script's.
constexpr qint64 UserClickMs = 1500;

// The link under a point of the page, or the focused one, looked for down
// through the frames of the course's framesets. The program's own script
// world: the page's scripts can neither see this nor change what it finds in
// advance, and the link is taken as it was when the button went down.
const QString LinkAtPoint = uR"((function (x, y) {
    var d = document, e = null;
    for (var depth = 0; d && depth < 8; ++depth) {
        e = d.elementFromPoint(x, y);
        if (!e || (e.tagName !== 'IFRAME' && e.tagName !== 'FRAME')) break;
        var r = e.getBoundingClientRect();
        x -= r.left + e.clientLeft;
        y -= r.top + e.clientTop;
        try { d = e.contentDocument; } catch (error) { d = null; }
    }
    var a = e && e.closest ? e.closest('a[href], area[href]') : null;
    return a ? a.href : '';
})(%1, %2))"_s;
const QString FocusedLink = uR"((function () {
    var e = document.activeElement;
    for (var depth = 0; e && (e.tagName === 'IFRAME' || e.tagName === 'FRAME') && depth < 8;
         ++depth) {
        var d = null;
        try { d = e.contentDocument; } catch (error) {}
        e = d ? d.activeElement : null;
    }
    var a = e && e.closest ? e.closest('a[href], area[href]') : null;
    return a ? a.href : '';
})())"_s;

} // namespace

QByteArray PageBoundary::ChromiumSwitches()
{
    return QByteArrayList{
        // Every connection goes to a proxy on the discard port, where nothing
        // listens; the loopback addresses are no exception, and names are
        // left to the proxy, so none is looked up.
        "--proxy-server=127.0.0.1:9",
        "--proxy-bypass-list=<-loopback>",
        // WebRTC sends only through the proxy, so no UDP at all: no STUN, no
        // multicast DNS on the local network.
        "--force-webrtc-ip-handling-policy=disable_non_proxied_udp",
        "--disable-background-networking",
        // A shared worker's requests reach files and sockets past the
        // profile's request interceptor in this engine, which sees those of
        // pages, frames, dedicated workers and worklets; a course has no use
        // for one. Service workers need an http origin, which no page has.
        "--disable-blink-features=SharedWorker",
        // A page's script heap stops far below the machine's memory;
        // PageLife holds the renderer as a whole to its own limit.
        "--js-flags=--max-old-space-size=512",
    }
        .join(' ');
}

PageBoundary::PageBoundary(QWebEngineProfile *profile, QWebEngineView *view)
    : QWebEngineUrlRequestInterceptor(view)
    , view_(view)
{
    Guard(profile);

    view_->installEventFilter(this);
    for (QObject *child : view_->children()) {
        if (child->isWidgetType())
            child->installEventFilter(this);
    }
}

void PageBoundary::Guard(QWebEngineProfile *profile)
{
    QWebEngineSettings *settings = profile->settings();
    // Course pages may load course files by script; which ones is decided here.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
    settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    settings->setAttribute(QWebEngineSettings::HyperlinkAuditingEnabled, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    settings->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
    settings->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    // A course's PDF manual goes to the desktop's reader like its other files,
    // which prints and searches it, rather than over the page.
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    // Addresses of unknown kinds come to AcceptNavigation, which refuses them
    // all and says so; the engine's own policies would drop some unseen and
    // hand others to the desktop without asking.
    settings->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowAllUnknownUrlSchemes);
    profile->setUrlRequestInterceptor(this);
}

void PageBoundary::SetCoursePage(const QString &pagePath)
{
    // The page is htm/<name> under the course folder.
    QDir folder = QFileInfo(pagePath).absoluteDir();
    folder.cdUp();
    const QString canonical = folder.canonicalPath();
    const QString chosen = canonical.isEmpty() ? QDir::cleanPath(folder.absolutePath()) : canonical;
    offered_.clear();
    QMutexLocker lock(&folderLock_);
    // The listings the names were matched against are kept while the course is.
    if (chosen != folder_ || !names_)
        names_ = std::make_shared<const CourseNames>(chosen);
    folder_ = chosen;
}

std::shared_ptr<const CourseNames> PageBoundary::names() const
{
    QMutexLocker lock(&folderLock_);
    return names_;
}

QString PageBoundary::FindInCourse(const QString &path) const
{
    const std::shared_ptr<const CourseNames> names = this->names();
    if (!names || QFileInfo::exists(path))
        return path;
    const CourseNames::Found found = names->FindLocal(QFileInfo(path).absoluteFilePath());
    return found.Exists() ? found.path : path;
}

bool PageBoundary::HasPageFolder() const
{
    const std::shared_ptr<const CourseNames> names = this->names();
    if (!names)
        return false;
    const CourseNames::Found htm = names->Find(u"htm");
    return htm.Exists() && QFileInfo(htm.path).isDir();
}

QString PageBoundary::CourseFolder() const
{
    QMutexLocker lock(&folderLock_);
    return folder_;
}

bool PageBoundary::MayRead(const QUrl &url) const
{
    // A host in a file address is a network share.
    if (!url.isLocalFile() || !(url.host().isEmpty() || url.host() == "localhost"_L1))
        return false;
    const QFileInfo file(url.toLocalFile());
    QString path = file.canonicalFilePath();
    if (path.isEmpty()) // nothing there to read; where it would be is what counts
        path = QDir::cleanPath(file.absoluteFilePath());
    const QString folder = CourseFolder();
    if (folder.isEmpty())
        return false;
    return folder == "/"_L1 || path == folder || path.startsWith(folder + u'/');
}

void PageBoundary::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    const QUrl url = info.requestUrl();
    const QString scheme = url.scheme();
    if (scheme == "file"_L1 && MayRead(url)) {
        // A name in another case than the file's is sent on to the file.
        const QString path = url.toLocalFile();
        const QString found = FindInCourse(path);
        if (found != path) {
            QUrl onDisk = QUrl::fromLocalFile(found);
            onDisk.setQuery(url.query(QUrl::FullyEncoded), QUrl::StrictMode);
            onDisk.setFragment(url.fragment(QUrl::FullyEncoded), QUrl::StrictMode);
            qCDebug(lcBoundary) << "matched" << path << "as" << found;
            info.redirect(onDisk);
        }
        return;
    }
    if (scheme != "file"_L1 && isOwnScheme(scheme))
        return;
    qCDebug(lcBoundary) << "refused request" << info.resourceType() << url.toDisplayString();
    info.block(true);
}

bool PageBoundary::OfferFile(const QUrl &url)
{
    if (!MayRead(url))
        return false;
    const bool again = offered_.contains(url);
    offered_.insert(url);
    leaveOnUserClick(url, Leave::CourseFile);
    return again;
}

bool PageBoundary::AcceptNavigation(const QUrl &url, QWebEnginePage::NavigationType type,
                                    bool isMainFrame)
{
    const QString scheme = url.scheme();
    if (scheme == "file"_L1 ? MayRead(url) : isOwnScheme(scheme))
        return true;
    qCDebug(lcBoundary) << "refused navigation" << type << isMainFrame << url.toDisplayString();
    if (scheme == "file"_L1)
        emit Refused(PageNotes::OutsideCourse(url.toLocalFile()));
    else if (!isOutsideScheme(scheme))
        emit Refused(PageNotes::UnknownScheme(url.toDisplayString()));
    else if (isMainFrame || type == QWebEnginePage::NavigationTypeLinkClicked)
        leaveOnUserClick(url, Leave::Outside);
    // A frame inside the page showing an outside address by itself is only not
    // shown; a link followed in a frame of a frameset leaves as any other.
    return false;
}

bool PageBoundary::eventFilter(QObject *watched, QEvent *event)
{
    // The view draws the page in a child widget it makes when a page needs one.
    if (watched == view_) {
        if (event->type() == QEvent::ChildAdded) {
            QObject *child = static_cast<QChildEvent *>(event)->child();
            if (child->isWidgetType())
                child->installEventFilter(this);
        }
        return false;
    }
    // Only what the window system delivers is the user's; nothing a page does
    // reaches the program as an input event.
    if (!event->spontaneous())
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() != Qt::LeftButton && press->button() != Qt::MiddleButton)
            return false;
        const qreal zoom = view_->page() ? view_->page()->zoomFactor() : 1.0;
        const QPointF at = press->position() / zoom;
        askForLink(LinkAtPoint.arg(at.x()).arg(at.y()));
    } else if (event->type() == QEvent::MouseButtonRelease) {
        if (pressed_.isValid())
            pressed_.start();
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Space presses a focused button as Enter does.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
            askForLink(FocusedLink);
    }
    return false;
}

void PageBoundary::askForLink(const QString &script)
{
    QWebEnginePage *page = view_->page();
    if (!page)
        return;
    pressed_.start();
    linkKnown_ = false;
    link_.clear();
    pressPage_ = page->url();
    waiting_.clear();
    const quint64 press = ++press_;
    page->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                        [self = QPointer(this), press](const QVariant &href) {
                            if (!self || self->press_ != press)
                                return;
                            self->linkKnown_ = true;
                            self->link_ = QUrl(href.toString());
                            self->decideWaiting();
                        });
}

void PageBoundary::leaveOnUserClick(const QUrl &url, Leave kind)
{
    if (!pressed_.isValid() || pressed_.elapsed() > UserClickMs) {
        // A file offered as a page loads (a video in an embed) is the page's
        // doing: the placeholder in its place says enough.
        if (kind == Leave::Outside)
            emit Refused(PageNotes::LeavingWithoutClick(url.toDisplayString()));
        else
            qCDebug(lcBoundary) << "file offered without a click" << url.toDisplayString();
        return;
    }
    waiting_ = url;
    waitingKind_ = kind;
    if (linkKnown_)
        decideWaiting();
}

void PageBoundary::decideWaiting()
{
    if (waiting_.isEmpty())
        return;
    const QUrl url = std::exchange(waiting_, QUrl());
    const Leave kind = waitingKind_;
    // One press lets one address out.
    pressed_.invalidate();
    const auto address = [this](const QUrl &address) {
        // A file is the same whatever case a link names it in.
        if (address.isLocalFile())
            return QUrl::fromLocalFile(FindInCourse(QDir::cleanPath(address.toLocalFile())));
        return address.adjusted(QUrl::NormalizePathSegments);
    };
    const bool onLink = address(url) == address(link_);
    // A course's own button leads to its files by a script; a press on it is
    // on no link, and its page is still the one shown.
    const bool onButton = kind == Leave::CourseFile && link_.isEmpty() && view_->page()
        && view_->page()->url() == pressPage_;
    if (!onLink && !onButton) {
        if (kind == Leave::Outside)
            emit Refused(PageNotes::LeavingWithoutClick(url.toDisplayString()));
        else
            qCDebug(lcBoundary) << "file offered, not the one clicked" << url.toDisplayString();
        return;
    }
    // Not from inside the engine's request.
    QTimer::singleShot(0, this, [this, url, kind] {
        if (kind == Leave::Outside)
            open(url);
        else
            openFile(url);
    });
}

void PageBoundary::open(const QUrl &url)
{
    qCDebug(lcBoundary) << "leaving for" << url.toDisplayString();
    // Without a mail program the desktop's opener fails unseen or hands the
    // address to a web browser; the user is told instead. Web addresses have
    // the opener's own fallbacks, which find a browser where one is.
    if (url.scheme() == "mailto"_L1 && !PageAttachments::DesktopHasProgramForScheme(u"mailto"_s)) {
        emit Refused(PageNotes::NoMailProgram(url.path()));
        return;
    }
    if (!QDesktopServices::openUrl(url))
        emit Refused(PageNotes::NoProgramFor(url.toDisplayString()));
}

void PageBoundary::openFile(const QUrl &url)
{
    const QString path = FindInCourse(QDir::cleanPath(url.toLocalFile()));
    const QString name = QFileInfo(path).fileName();
    qCDebug(lcBoundary) << "opening" << path;
    if (PageAttachments::IsProgram(path)) {
        emit Refused(PageNotes::ProgramFileNotStarted(name));
        return;
    }
    // The desktop's opener answers at once whether or not it finds a program,
    // and may then fall back on the web browser; asking first is what tells
    // the user the truth.
    if (!PageAttachments::DesktopHasProgramFor(path)
        || !QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        emit Refused(PageNotes::NoProgramForFile(name));
}
