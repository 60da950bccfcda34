#include "ClickGate.h"

#include "ArchiveScheme.h"
#include "PageNotes.h"
#include "RequestPolicy.h"
#include "ScriptAnswer.h"
#include "UserPress.h"
#include "ViewInput.h"

#include <QDir>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

Q_LOGGING_CATEGORY(lcClicks, "talverin.boundary.clicks", QtWarningMsg)

namespace {

// A user's press counts for the navigation it starts: a link followed on the
// button's release, a moment later; far longer than that is some script's.
constexpr qint64 UserClickMs = 1500;

} // namespace

ClickGate::ClickGate(QWebEngineView *view, const RequestPolicy *policy, QObject *parent)
    : QObject(parent)
    , view_(view)
    , policy_(policy)
{
    WatchViewInput(view_, this);
}

bool ClickGate::eventFilter(QObject *, QEvent *event)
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

void ClickGate::startPress()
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
void ClickGate::askForLink()
{
    QWebEnginePage *page = view_->page();
    if (asked_ || !page)
        return;
    asked_ = true;
    const quint64 press = press_;
    page->runJavaScript(UserPress::Finding(), QWebEngineScript::ApplicationWorld,
                        ScriptAnswer(this, [press](ClickGate &self, const QVariant &finding) {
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

void ClickGate::Ask(const QUrl &url, Leave kind, const QObject *from)
{
    if (from != view_->page() || !pressed_.isValid() || pressed_.elapsed() > UserClickMs) {
        // A file offered as a page loads (a video in an embed) is the page's
        // doing: the placeholder in its place says enough.
        if (kind == Leave::Outside)
            emit Refused(PageNotes::LeavingWithoutClick(url.toDisplayString()), from);
        else
            qCDebug(lcClicks) << "file offered without a click" << url.toDisplayString();
        return;
    }
    waiting_.append({url, kind, from});
    if (linkKnown_)
        decideWaiting();
    else
        askForLink();
}

void ClickGate::decideWaiting()
{
    const auto address = [this](const QUrl &given) {
        // A single-file page's links name the course's files under its own
        // scheme, which the engine sends on to the files.
        const QUrl address = ArchiveScheme::Holds(given) ? ArchiveScheme::FileUrl(given) : given;
        // A file is the same whatever case a link names it in.
        if (address.isLocalFile())
            return QUrl::fromLocalFile(
                policy_->FindInCourse(QDir::cleanPath(address.toLocalFile())));
        return address.adjusted(QUrl::NormalizePathSegments);
    };
    for (const auto &[url, kind, from] : std::exchange(waiting_, {})) {
        const bool pressed = pressed_.isValid();
        const bool onLink
            = pressed && linkSeen_ && !link_.isEmpty() && address(url) == address(link_);
        // A course's own button leads to its files by a script; a press on it is
        // on no link, and its page is still the one shown.
        const bool onButton = pressed && kind == Leave::CourseFile && linkSeen_ && link_.isEmpty()
            && view_->page() && view_->page()->url() == pressPage_;
        if (!onLink && !onButton) {
            if (kind == Leave::Outside)
                emit Refused(PageNotes::LeavingWithoutClick(url.toDisplayString()), from);
            else
                qCDebug(lcClicks) << "file offered, not the one clicked" << url.toDisplayString();
            continue;
        }
        pressed_.invalidate();
        // Not from inside the engine's request.
        QTimer::singleShot(0, this, [this, url, kind, from] { emit Clicked(url, kind, from); });
    }
}
