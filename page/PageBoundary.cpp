#include "PageBoundary.h"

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

// The link under a point of the page, or the focused one. The program's own
// script world: the page's scripts can neither see this nor change what it
// finds in advance, and the link is taken as it was when the button went down.
const QString LinkAtPoint = uR"((function (x, y) {
    var e = document.elementFromPoint(x, y);
    var a = e && e.closest ? e.closest('a[href], area[href]') : null;
    return a ? a.href : '';
})(%1, %2))"_s;
const QString FocusedLink = uR"((function () {
    var e = document.activeElement;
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
        // A page's script heap stops far below the machine's memory;
        // PageLife holds the renderer as a whole to its own limit.
        "--js-flags=--max-old-space-size=512",
    }
        .join(' ');
}

PageBoundary::PageBoundary(QWebEngineProfile *profile, QWebEngineView *view)
    : QWebEngineUrlRequestInterceptor(profile)
    , view_(view)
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
    // Addresses of unknown kinds come to AcceptNavigation, which refuses them
    // all and says so; the engine's own policies would drop some unseen and
    // hand others to the desktop without asking.
    settings->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowAllUnknownUrlSchemes);
    profile->setUrlRequestInterceptor(this);

    view_->installEventFilter(this);
    for (QObject *child : view_->children()) {
        if (child->isWidgetType())
            child->installEventFilter(this);
    }
}

void PageBoundary::SetCoursePage(const QString &pagePath)
{
    // The page is htm/<name> under the course folder.
    QDir folder = QFileInfo(pagePath).absoluteDir();
    folder.cdUp();
    const QString canonical = folder.canonicalPath();
    QMutexLocker lock(&folderLock_);
    folder_ = canonical.isEmpty() ? QDir::cleanPath(folder.absolutePath()) : canonical;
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
    if (scheme == "file"_L1 ? MayRead(url) : isOwnScheme(scheme))
        return;
    qCDebug(lcBoundary) << "refused request" << info.resourceType() << url.toDisplayString();
    info.block(true);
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
    else if (isMainFrame)
        leaveOnUserClick(url);
    // A frame inside the page showing an outside address is only not shown.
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
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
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

void PageBoundary::leaveOnUserClick(const QUrl &url)
{
    if (!pressed_.isValid() || pressed_.elapsed() > UserClickMs) {
        emit Refused(PageNotes::LeavingWithoutClick(url.toDisplayString()));
        return;
    }
    waiting_ = url;
    if (linkKnown_)
        decideWaiting();
}

void PageBoundary::decideWaiting()
{
    if (waiting_.isEmpty())
        return;
    const QUrl url = std::exchange(waiting_, QUrl());
    // One press lets one address out.
    pressed_.invalidate();
    if (url.adjusted(QUrl::NormalizePathSegments) != link_.adjusted(QUrl::NormalizePathSegments)) {
        emit Refused(PageNotes::LeavingWithoutClick(url.toDisplayString()));
        return;
    }
    // Not from inside the engine's request.
    QTimer::singleShot(0, this, [this, url] { open(url); });
}

void PageBoundary::open(const QUrl &url)
{
    qCDebug(lcBoundary) << "leaving for" << url.toDisplayString();
    if (!QDesktopServices::openUrl(url))
        emit Refused(PageNotes::NoProgramFor(url.toDisplayString()));
}
