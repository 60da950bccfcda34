#include "StartupTrace.h"

#include "Application.h"
#include "Unit1.h"
#include "Unit2.h"
#include "WebBrowser.h"

#include <QMouseEvent>
#include <QQuickWindow>
#include <QWebEngineView>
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

// A busy engine must not flood the log.
constexpr int repeatLimit = 40;
constexpr qint64 episodeLengthMs = 3000;

bool within(const QObject *object, const QWidget *form)
{
    const auto *widget = qobject_cast<const QWidget *>(object);
    return form && widget && (widget == form || form->isAncestorOf(widget));
}

} // namespace

TStartupTrace::TStartupTrace(QObject *parent)
    : QObject(parent)
{
    sinceBegin_.start();
}

void TStartupTrace::InstallIfEnabled(QApplication &application)
{
    if (!lcStartup().isDebugEnabled())
        return;
    auto *trace = new TStartupTrace(&application);
    application.installEventFilter(trace);
    trace->step("application created");
}

void TStartupTrace::begin(const char *what)
{
    episode_ = what;
    seen_.clear();
    repeats_ = 0;
    frameSinceFlush_ = false;
    sinceBegin_.restart();
    step("clicked");
    followEngine();
}

void TStartupTrace::step(const char *what, bool repeated)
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
// in this process.
void TStartupTrace::followEngine()
{
    if (!Form1)
        return;
    if (!viewFollowed_) {
        viewFollowed_ = true;
        QWebEngineView *view = Form1->Browser()->View();
        connect(view, &QWebEngineView::loadStarted, this, [this] { step("load started"); });
        connect(view, &QWebEngineView::loadFinished, this, [this] { step("load finished"); });
    }
    static const char followed[] = "talverinTraced";
    for (QWindow *window : QGuiApplication::allWindows()) {
        auto *quick = qobject_cast<QQuickWindow *>(window);
        if (!quick || quick->property(followed).toBool())
            continue;
        quick->setProperty(followed, true);
        connect(
            quick, &QQuickWindow::afterRendering, this,
            [this] {
                frameSinceFlush_ = true;
                step("engine frame", true);
            },
            Qt::DirectConnection);
    }
}

// The window's pixels reach the screen while it handles the request, so the
// step is logged once that is over.
void TStartupTrace::flushLogged(QObject *window, QEvent *event)
{
    flushing_ = true;
    QCoreApplication::sendEvent(window, event);
    flushing_ = false;
    step("window flushed", true);
    // The first flush of the mapped window that carries an engine frame is
    // when the page shows.
    if (Form1->windowHandle() && Form1->windowHandle()->isExposed()
        && std::exchange(frameSinceFlush_, false))
        step("page visible");
}

bool TStartupTrace::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            break;
        if (Form2 && (watched == Form2->Picture() || watched == Form2->Hint()))
            begin("splash click");
        else if (Form1 && watched == Form1->Tree()->viewport())
            begin("tree click");
        break;
    case QEvent::Expose:
        if (Form1 && watched == Form1->windowHandle() && Form1->windowHandle()->isExposed())
            step("window mapped");
        else if (Form2 && watched == Form2->windowHandle() && Form2->windowHandle()->isExposed())
            step("splash mapped");
        break;
    case QEvent::Show:
        // A page of its own brings a Qt Quick window of its own.
        if (within(watched, Form1))
            followEngine();
        break;
    case QEvent::Paint:
        if (within(watched, Form1))
            step("first paint");
        else if (within(watched, Form2))
            step("splash painted");
        break;
    case QEvent::UpdateRequest:
        // Widgets ask their top-level widget for the repaint; the native
        // window may be asked too.
        if (!flushing_ && Form1 && (watched == Form1 || watched == Form1->windowHandle())) {
            flushLogged(watched, event);
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
