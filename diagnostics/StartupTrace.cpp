#include "StartupTrace.h"

#include "StartupLog.h"

#include <QApplication>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <ctime>
#include <utility>

namespace {

double monotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Set while the libraries load, as their objects are made, before main.
const double librariesLoadedMs = monotonicMs();

// A busy engine must not flood the log.
constexpr int repeatLimit = 40;
constexpr qint64 episodeLengthMs = 3000;

bool within(const QObject *object, const QWidget *form)
{
    const auto *widget = qobject_cast<const QWidget *>(object);
    return form && widget && (widget == form || form->isAncestorOf(widget));
}

bool exposed(const QWidget *window)
{
    return window && window->windowHandle() && window->windowHandle()->isExposed();
}

} // namespace

StartupTrace::StartupTrace(QObject *parent)
    : QObject(parent)
{
    sinceBegin_.start();
}

StartupTrace *StartupTrace::InstallIfEnabled(QApplication &application,
                                             double (*processStartedMs)())
{
    if (!lcStartup().isDebugEnabled())
        return nullptr;
    auto *trace = new StartupTrace(&application);
    application.installEventFilter(trace);
    if (processStartedMs)
        trace->Past("process started", processStartedMs());
    trace->Past("libraries loaded", librariesLoadedMs);
    trace->Step("application created");
    return trace;
}

void StartupTrace::FollowMainWindow(QWidget *window)
{
    mainWindow_ = window;
}

void StartupTrace::FollowSplash(QWidget *splash)
{
    splash_ = splash;
}

void StartupTrace::BeginOnClick(QWidget *target, const char *episode)
{
    clickEpisodes_.push_back({target, episode});
}

void StartupTrace::begin(const char *what)
{
    episode_ = what;
    seen_.clear();
    repeats_ = 0;
    frameSinceFlush_ = false;
    sinceBegin_.restart();
    Step("clicked");
    followEngine();
}

void StartupTrace::Past(const char *what, double atMs)
{
    qCDebug(lcStartup, "trace %s: %s after %.1f ms mono=%.3f", episode_, what,
            sinceBegin_.nsecsElapsed() / 1e6 - (monotonicMs() - atMs), atMs);
}

void StartupTrace::Step(const char *what, bool repeated)
{
    if (sinceBegin_.elapsed() > episodeLengthMs)
        return;
    if (repeated ? ++repeats_ > repeatLimit : !seen_.insert(what).second)
        return;
    qCDebug(lcStartup, "trace %s: %s after %.1f ms mono=%.3f", episode_, what,
            sinceBegin_.nsecsElapsed() / 1e6, monotonicMs());
}

// The view draws through a Qt Quick window of its own, made anew when the
// page area replaces its page; its frames are the engine's pictures arriving
// in this process. The trace goes by the signal's name, so that it needs no
// Qt Quick of its own, which the title picture does not wait for.
void StartupTrace::followEngine()
{
    static const char followed[] = "talverinTraced";
    static const QMetaMethod onFrame
        = metaObject()->method(metaObject()->indexOfMethod("engineFrame()"));
    for (QWindow *window : QGuiApplication::allWindows()) {
        if (!window->inherits("QQuickWindow") || window->property(followed).toBool())
            continue;
        window->setProperty(followed, true);
        const QMetaObject *type = window->metaObject();
        connect(window, type->method(type->indexOfSignal("afterRendering()")), this, onFrame,
                Qt::DirectConnection);
    }
}

void StartupTrace::engineFrame()
{
    frameSinceFlush_ = true;
    Step("engine frame", true);
}

// The window's pixels reach the screen while it handles the request, so the
// step is logged once that is over.
void StartupTrace::flushLogged(QObject *window, QEvent *event)
{
    flushing_ = true;
    QCoreApplication::sendEvent(window, event);
    flushing_ = false;
    Step("window flushed", true);
    // The first flush of the mapped window that carries an engine frame is
    // when the page shows.
    if (exposed(mainWindow_) && std::exchange(frameSinceFlush_, false))
        Step("page visible");
}

bool StartupTrace::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            break;
        for (const auto &[target, episode] : clickEpisodes_) {
            if (watched == target) {
                begin(episode);
                break;
            }
        }
        break;
    case QEvent::Expose:
        if (mainWindow_ && watched == mainWindow_->windowHandle() && exposed(mainWindow_))
            Step("window mapped");
        else if (splash_ && watched == splash_->windowHandle() && exposed(splash_))
            Step("splash mapped");
        break;
    case QEvent::Show:
        // A page of its own brings a Qt Quick window of its own.
        if (within(watched, mainWindow_))
            followEngine();
        break;
    case QEvent::Paint:
        if (within(watched, mainWindow_))
            Step("first paint");
        else if (within(watched, splash_))
            Step("splash painted");
        break;
    case QEvent::UpdateRequest:
        // Widgets ask their top-level widget for the repaint; the native
        // window may be asked too.
        if (!flushing_ && mainWindow_
            && (watched == mainWindow_ || watched == mainWindow_->windowHandle())) {
            flushLogged(watched, event);
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
