#include "PageBoundary.h"

#include "ArchiveHandler.h"
#include "ArchiveScheme.h"
#include "ClickGate.h"
#include "DesktopOpener.h"
#include "PageNotes.h"
#include "UserPress.h"

#include <QLoggingCategory>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcBoundary, "talverin.boundary", QtWarningMsg)

namespace {

bool isOutsideScheme(const QString &scheme)
{
    return scheme == "http"_L1 || scheme == "https"_L1 || scheme == "mailto"_L1;
}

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

PageBoundary::PageBoundary(QWebEngineView *view)
    : QObject(view)
    , policy_(new RequestPolicy(this))
    , gate_(new ClickGate(view, policy_, this))
    , opener_(std::make_unique<DesktopOpener>(policy_))
{
    connect(gate_, &ClickGate::Clicked, this,
            [this](const QUrl &url, ClickGate::Leave kind, const QObject *from) {
                const QString refused = kind == ClickGate::Leave::Outside ? opener_->Open(url)
                                                                          : opener_->OpenFile(url);
                if (!refused.isEmpty())
                    emit Refused(refused, from);
            });
    connect(gate_, &ClickGate::Refused, this, &PageBoundary::Refused);
}

PageBoundary::~PageBoundary() = default;

QWebEngineProfile *PageBoundary::NewProfile(QObject *parent)
{
    // Without a storage name the profile is off the record.
    auto *profile = new QWebEngineProfile(parent);
    profile->setHttpAcceptLanguage(u"ru"_s);
    // Pages come from files, which no network cache holds; one in memory
    // would only keep what a page fetched elsewhere after it was left.
    profile->setHttpCacheType(QWebEngineProfile::NoCache);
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
    profile->setUrlRequestInterceptor(policy_);
    if (ArchiveScheme::IsRegistered())
        profile->installUrlSchemeHandler(ArchiveScheme::Name(),
                                         new ArchiveHandler(policy_, profile));
    profile->scripts()->insert(UserPress::Script());
    return profile;
}

void PageBoundary::SetCoursePage(const QString &pagePath)
{
    offered_.clear();
    policy_->SetCoursePage(pagePath);
}

bool PageBoundary::OfferFile(const QUrl &url, const QObject *from)
{
    if (!MayRead(url))
        return false;
    const bool again = offered_.contains(url);
    offered_.insert(url);
    gate_->Ask(url, ClickGate::Leave::CourseFile, from);
    return again;
}

bool PageBoundary::AcceptNavigation(const QUrl &url, QWebEnginePage::NavigationType type,
                                    bool isMainFrame, QWebEnginePage *page)
{
    const QString scheme = url.scheme();
    if (scheme == "file"_L1 ? MayRead(url) || !CourseFileFor(url).isEmpty()
                            : RequestPolicy::IsOwnScheme(scheme))
        return true;
    // A single-file web page's address stands for its file, and is judged so.
    if (ArchiveScheme::Holds(url)) {
        const QUrl file = ArchiveScheme::FileUrl(url);
        if (MayRead(file) || !CourseFileFor(file).isEmpty())
            return true;
        emit Refused(PageNotes::OutsideCourse(file.toLocalFile()), page);
        return false;
    }
    qCDebug(lcBoundary) << "refused navigation" << type << isMainFrame << url.toDisplayString();
    if (scheme.size() == 1) {
        // A Windows drive's path that names a course file is that file; the
        // engine knows no such address, so the page is sent there anew.
        const QUrl onDisk = CourseFileFor(url);
        if (onDisk.isEmpty())
            emit Refused(PageNotes::WindowsDisk(url.toString(QUrl::PrettyDecoded)), page);
        else if (isMainFrame)
            QTimer::singleShot(0, page, [page, onDisk] { page->load(onDisk); });
        return false;
    }
    if (scheme == "file"_L1)
        emit Refused(PageNotes::OutsideCourse(url.toLocalFile()), page);
    else if (!isOutsideScheme(scheme))
        emit Refused(PageNotes::UnknownScheme(url.toDisplayString()), page);
    else if (isMainFrame || type == QWebEnginePage::NavigationTypeLinkClicked)
        gate_->Ask(url, ClickGate::Leave::Outside, page);
    // A frame inside the page showing an outside address by itself is only not
    // shown; a link followed in a frame of a frameset leaves as any other.
    return false;
}
