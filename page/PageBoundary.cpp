#include "PageBoundary.h"

#include "ConfinedOpen.h"
#include "CourseNames.h"
#include "ModalPageHandler.h"
#include "PageAttachments.h"
#include "PageNotes.h"
#include "RealPlace.h"
#include "ScriptAnswer.h"
#include "UserPress.h"
#include "ViewInput.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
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
    , modalPages_(new ModalPageHandler(view, this))
{
    Guard(profile);
    WatchViewInput(view_, this);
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
    profile->scripts()->insert(UserPress::Script());
    if (ModalPageHandler::IsRegistered())
        profile->installUrlSchemeHandler(ModalPageHandler::Scheme(), modalPages_);
}

void PageBoundary::SetCoursePage(const QString &pagePath)
{
    // The page is htm/<name> under the course folder.
    QDir folder = QFileInfo(pagePath).absoluteDir();
    folder.cdUp();
    // The real place of a folder whose name is not UTF-8 has no QString; the
    // path given (the process's link to its current folder) names it still,
    // and is followed to it wherever a file is judged.
    const QString canonical = folder.canonicalPath();
    const bool named = !canonical.isEmpty() && RealPlace::Exists(QFile::encodeName(canonical));
    const QString chosen = named ? canonical : QDir::cleanPath(folder.absolutePath());
    offered_.clear();
    QMutexLocker lock(&folderLock_);
    // The listings the names were matched against are kept while the course is.
    if (chosen != folder_ || !names_)
        names_ = std::make_shared<const CourseNames>(chosen);
    folder_ = chosen;
    realFolder_ = RealPlace::Resolve(QFile::encodeName(chosen));
    ConfinedOpen::SetCourseFolder(QFile::encodeName(chosen), realFolder_);
}

std::shared_ptr<const CourseNames> PageBoundary::names() const
{
    QMutexLocker lock(&folderLock_);
    return names_;
}

QString PageBoundary::FindInCourse(const QString &path) const
{
    const std::shared_ptr<const CourseNames> names = this->names();
    if (!names || RealPlace::Exists(QFile::encodeName(path)))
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
    // Judged on the bytes the engine will open, followed where they link;
    // nothing there to read is judged by where it would be.
    const QByteArray real = RealPlace::Resolve(RealPlace::LocalPath(url));
    QMutexLocker lock(&folderLock_);
    return RealPlace::IsInside(real, realFolder_);
}

QUrl PageBoundary::CourseFileFor(const QUrl &url) const
{
    const std::shared_ptr<const CourseNames> names = this->names();
    if (!names)
        return {};
    // A one-letter scheme is a Windows drive: "C:\Kurs\htm\3.htm".
    const bool drive = url.scheme().size() == 1;
    if (!drive && (!url.isLocalFile() || !(url.host().isEmpty() || url.host() == "localhost"_L1)))
        return {};
    const QByteArray path = drive ? url.scheme().toLatin1() + ':'
            + QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1())
                                  : RealPlace::LocalPath(url);
    if (path.isEmpty())
        return {};
    // A course made to run from a CD names its files from the disk's root,
    // and one made on a Windows disk by the drive's path.
    const CourseNames::Found found = names->FindAddressed(path);
    if (!found.Exists())
        return {};
    QUrl onDisk = QUrl::fromEncoded("file://" + found.onDisk.toPercentEncoding("/"));
    onDisk.setQuery(url.query(QUrl::FullyEncoded), QUrl::StrictMode);
    onDisk.setFragment(url.fragment(QUrl::FullyEncoded), QUrl::StrictMode);
    return onDisk;
}

bool PageBoundary::ForeignNamesNear(const QUrl &url) const
{
    const std::shared_ptr<const CourseNames> names = this->names();
    return names && url.isLocalFile()
        && names->FindLocalBytes(RealPlace::LocalPath(url)).foreignNames;
}

void PageBoundary::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    const QUrl url = info.requestUrl();
    const QString scheme = url.scheme();
    const bool drive = scheme.size() == 1;
    if (scheme == "file"_L1 || drive) {
        // A file there under the very name asked for is read as it is.
        if (!drive && MayRead(url) && RealPlace::Exists(RealPlace::LocalPath(url)))
            return;
        // A name in another case or form than the file's, or a path of a CD
        // or a Windows disk, is sent on to the course's file.
        // Never to the very address asked for: a name swapped for a link out
        // of the course as it is judged matches itself, and the engine
        // fails hard on a redirect to where a request already is.
        const QUrl onDisk = CourseFileFor(url);
        if (!onDisk.isEmpty() && onDisk != url) {
            qCDebug(lcBoundary) << "matched" << url.toDisplayString() << "as"
                                << onDisk.toDisplayString();
            info.redirect(onDisk);
            return;
        }
        if (!drive && MayRead(url))
            return; // not there: the engine says so
    } else if (isOwnScheme(scheme)) {
        return;
    } else if (scheme == QLatin1StringView(ModalPageHandler::Scheme())
               && info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeXhr) {
        return; // a page's showModalDialog, waiting
    }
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
    if (scheme == "file"_L1 ? MayRead(url) || !CourseFileFor(url).isEmpty() : isOwnScheme(scheme))
        return true;
    qCDebug(lcBoundary) << "refused navigation" << type << isMainFrame << url.toDisplayString();
    if (scheme.size() == 1) {
        // A Windows drive's path that names a course file is that file; the
        // engine knows no such address, so the page is sent there anew.
        const QUrl onDisk = CourseFileFor(url);
        if (onDisk.isEmpty())
            emit Refused(PageNotes::WindowsDisk(url.toString(QUrl::PrettyDecoded)));
        else if (isMainFrame)
            QTimer::singleShot(0, this, [this, onDisk] {
                if (view_->page())
                    view_->page()->load(onDisk);
            });
        return false;
    }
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

bool PageBoundary::eventFilter(QObject *, QEvent *event)
{
    // Only what the window system delivers is the user's; nothing a page does
    // reaches the program as an input event.
    if (!event->spontaneous())
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() == Qt::LeftButton || press->button() == Qt::MiddleButton)
            startPress();
    } else if (event->type() == QEvent::MouseButtonRelease) {
        if (pressed_.isValid())
            pressed_.start();
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Space presses a focused button; the page's own finding tells it
        // from a link, which Space only scrolls past.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
            startPress();
    }
    return false;
}

void PageBoundary::startPress()
{
    QWebEnginePage *page = view_->page();
    if (!page)
        return;
    pressed_.start();
    ++press_;
    asked_ = false;
    linkKnown_ = false;
    linkSeen_ = false;
    link_.clear();
    pressPage_ = page->url();
    waiting_.clear();
}

// Asked once the page has acted on the press: the navigation the press
// started comes after the page's own record of it.
void PageBoundary::askForLink()
{
    QWebEnginePage *page = view_->page();
    if (asked_ || !page)
        return;
    asked_ = true;
    const quint64 press = press_;
    page->runJavaScript(UserPress::Finding(), QWebEngineScript::ApplicationWorld,
                        ScriptAnswer(this, [press](PageBoundary &self, const QVariant &finding) {
                            if (self.press_ != press)
                                return;
                            const QVariantList found = finding.toList();
                            self.linkKnown_ = true;
                            // No finding: the press ended nowhere the page saw,
                            // or long ago.
                            self.linkSeen_ = found.size() == 2 && found[1].toBool();
                            self.link_ = found.size() == 2 ? QUrl(found[0].toString()) : QUrl();
                            self.decideWaiting();
                        }));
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
    waiting_.append({url, kind});
    if (linkKnown_)
        decideWaiting();
    else
        askForLink();
}

void PageBoundary::decideWaiting()
{
    const auto address = [this](const QUrl &address) {
        // A file is the same whatever case a link names it in.
        if (address.isLocalFile())
            return QUrl::fromLocalFile(FindInCourse(QDir::cleanPath(address.toLocalFile())));
        return address.adjusted(QUrl::NormalizePathSegments);
    };
    for (const auto &[url, kind] : std::exchange(waiting_, {})) {
        // One press lets one address out.
        const bool pressed = pressed_.isValid();
        const bool onLink
            = pressed && linkSeen_ && !link_.isEmpty() && address(url) == address(link_);
        // A course's own button leads to its files by a script; a press on it is
        // on no link, and its page is still the one shown.
        const bool onButton = pressed && kind == Leave::CourseFile && linkSeen_ && link_.isEmpty()
            && view_->page() && view_->page()->url() == pressPage_;
        if (!onLink && !onButton) {
            if (kind == Leave::Outside)
                emit Refused(PageNotes::LeavingWithoutClick(url.toDisplayString()));
            else
                qCDebug(lcBoundary) << "file offered, not the one clicked" << url.toDisplayString();
            continue;
        }
        pressed_.invalidate();
        // Not from inside the engine's request.
        QTimer::singleShot(0, this, [this, url, kind] {
            if (kind == Leave::Outside)
                open(url);
            else
                openFile(url);
        });
    }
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
