/*
 * Synchronous helpers for window tests, which spin the event loop until a signal, callback or
 * condition arrives. LoadWaiter's spy records loads from its construction. ModalPoll's timer feeds
 * closeDialogsDuring, which shares its seen list and pressed pointer with the poll's lambda and
 * then waits for the dialogs and a quiet period. runScript and plainText wait up to 30 s for the
 * engine's callback. elementPoint uses runScript to turn a selector into widget coordinates.
 */
#include "Gui.h"

#include "Accessibility.h"
#include "WebBrowser.h"
#include "WebEngineEnvironment.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <memory>

using namespace Qt::StringLiterals;

namespace Gui {

// The spy is connected from construction, so a load that finishes before wait() is still counted.
struct LoadWaiter::Private
{
    explicit Private(QWebEngineView *view)
        : spy(view, &QWebEngineView::loadFinished)
    {}
    QSignalSpy spy;
};

LoadWaiter::LoadWaiter(QWebEngineView *view)
    : d(new Private(view))
{}

LoadWaiter::~LoadWaiter()
{
    delete d;
}

bool LoadWaiter::wait(int timeoutMs)
{
    // A load already recorded answers at once; otherwise it waits for the next one.
    return !d->spy.isEmpty() || d->spy.wait(timeoutMs);
}

bool holdsFor(const std::function<bool()> &condition, int periodMs)
{
    // qWaitFor returns early only when its predicate turns true: ask it to
    // wait for the break, and a wait that runs out is the condition kept.
    return !QTest::qWaitFor([&condition] { return !condition(); }, periodMs) && condition();
}

// Owns the timer whose connection carries look; deleting it stops the polling.
struct ModalPoll::Private
{
    QTimer timer;
};

ModalPoll::ModalPoll(std::function<void(QWidget *modal)> look)
    : d(new Private)
{
    d->timer.setInterval(20);
    // The connection's context is the timer itself, so the lambda and the look it holds go away
    // with the timer when ModalPoll is destroyed.
    QObject::connect(&d->timer, &QTimer::timeout, &d->timer,
                     [look = std::move(look)] { look(QApplication::activeModalWidget()); });
    d->timer.start();
}

ModalPoll::~ModalPoll()
{
    delete d;
}

static QList<ModalDialog> closeDialogsDuring(const std::function<void()> &action,
                                             const std::function<int()> &expected,
                                             Qt::Key dismissKey)
{
    QList<ModalDialog> seen;
    // A QPointer, so it turns null when that dialog is deleted, and a later dialog cannot match it
    // by a reused address.
    QPointer<QWidget> pressed; // the dialog the key was sent to
    auto poll = std::make_unique<ModalPoll>([&seen, &pressed, dismissKey](QWidget *modal) {
        if (!modal)
            return;
        // The dialog the key was sent to is still the active modal on a later tick, so the key did
        // not close it. The last report is marked and the dialog is closed directly.
        if (modal == pressed) {
            seen.last().keyLeftItOpen = true;
            modal->close();
            return;
        }
        ModalDialog dialog;
        dialog.title = modal->windowTitle();
        dialog.spokenTitle = spokenName(modal);
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            dialog.text = box->text();
            dialog.icon = box->icon();
            for (QAbstractButton *button : box->buttons()) {
                dialog.buttons.append(button->text());
                dialog.spokenButtons.append(spokenName(button));
                // One button with an icon is enough to make the whole dialog not plain.
                if (!button->icon().isNull())
                    dialog.plainButtons = false;
            }
        } else if (auto *input = qobject_cast<QInputDialog *>(modal)) {
            dialog.text = input->labelText();
        }
        seen.append(dialog);
        QWidget *focus = QApplication::focusWidget();
        // The key goes only to a focused control inside the dialog. With no key, or focus
        // elsewhere, the dialog is closed directly.
        if (dismissKey != Qt::Key_unknown && focus && modal->isAncestorOf(focus)) {
            pressed = modal;
            QTest::keyClick(focus, dismissKey);
        } else {
            modal->close();
        }
    });
    action();
    // Reports are shown from the event loop, a moment after the action, and
    // a report too many would come after the ones awaited. Too few is for
    // the caller to see in what is returned.
    const int awaitedCount = expected();
    static_cast<void>(QTest::qWaitFor(
        [&seen, awaitedCount] {
            // Waits up to 30 s for at least the awaited number of reports with no dialog open.
            return seen.size() >= awaitedCount && !QApplication::activeModalWidget();
        },
        30000));
    const qsizetype awaited = seen.size();
    // The count must then stay put, with no dialog, for the quiet period. For example, with
    // expected 1, a second box arriving in that period makes seen hold 2, and that is returned.
    static_cast<void>(holdsFor(
        [&seen, awaited] { return seen.size() == awaited && !QApplication::activeModalWidget(); }));
    // Stops the poll before returning, so no later tick touches seen or pressed.
    poll.reset();
    return seen;
}

QList<ModalDialog> closeModalDialogsDuring(const std::function<void()> &action, int expected,
                                           Qt::Key dismissKey)
{
    // The fixed count is wrapped as a function so both overloads share one body.
    return closeDialogsDuring(
        action, [expected] { return expected; }, dismissKey);
}

QList<ModalDialog> closeModalDialogsDuring(const std::function<void()> &action,
                                           const std::function<int()> &expected)
{
    // Key_unknown: every dialog is closed directly, with no key sent.
    return closeDialogsDuring(action, expected, Qt::Key_unknown);
}

QVariant runScript(QWebEnginePage *page, const QString &script, quint32 worldId)
{
    QVariant result;
    bool done = false;
    page->runJavaScript(script, worldId, [&result, &done](const QVariant &value) {
        result = value;
        done = true;
    });
    // The callback sets done; on timeout a warning names the script and an invalid QVariant is
    // returned.
    if (!QTest::qWaitFor([&done] { return done; }, 30000)) {
        qWarning("script gave no answer: %s", qPrintable(script));
        return {};
    }
    return result;
}

std::optional<QPoint> elementPoint(QWebEngineView *view, const QString &selector)
{
    // In the program's own script world: the page's scripts cannot move it.
    const QVariantList box = runScript(view->page(), uR"((function (selector) {
        var parts = selector.split(' >> '), d = document, x = 0, y = 0;
        for (var i = 0; i < parts.length - 1; ++i) {
            var f = d.querySelector(parts[i]);
            if (!f || !f.contentDocument) return [];
            var fr = f.getBoundingClientRect();
            x += fr.left + f.clientLeft;
            y += fr.top + f.clientTop;
            d = f.contentDocument;
        }
        var e = d.querySelector(parts[parts.length - 1]);
        if (!e) return [];
        var r = e.getBoundingClientRect();
        return [x + r.left + Math.min(10, r.width / 2), y + r.top + r.height / 2];
    })('%1'))"_s.arg(selector),
                                       QWebEngineScript::ApplicationWorld)
                                 .toList();
    // The script returns an empty list when any frame or the element is missing, and a failed
    // script gives no list at all.
    if (box.size() != 2)
        return std::nullopt;
    const qreal zoom = view->page()->zoomFactor();
    // The script gives CSS pixels in the top document, with each frame's offset and border added.
    // Zoom scales them to widget pixels. For example, x 156 at zoom 1.5 gives 234.
    return QPoint(qRound(box[0].toDouble() * zoom), qRound(box[1].toDouble() * zoom));
}

QWidget *pageWidget(QWebEngineView *view)
{
    // The focus proxy, when there is one, is the widget that receives input; otherwise the view
    // itself.
    return view->focusProxy() ? view->focusProxy() : view;
}

QString plainText(QWebEnginePage *page)
{
    QString text;
    bool done = false;
    page->toPlainText([&text, &done](const QString &result) {
        text = result;
        done = true;
    });
    // Gives an empty string when the engine's callback does not come within 30 s.
    return QTest::qWaitFor([&done] { return done; }, 30000) ? text : QString();
}

bool activate(QWidget *window)
{
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

bool pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return false;
    QTest::keyClick(focus, key, modifiers);
    return true;
}

} // namespace Gui

void PrepareGuiTestEnvironment()
{
    // Sets offscreen only when the variable is unset, so a platform chosen from outside wins.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    // Runs before the application object exists, as TALVERIN_RUN_GUI_TEST calls it: the engine's
    // switches and schemes are set up at that point.
    PrepareWebEngineEnvironment(TWebBrowser::EngineSwitches());
    TWebBrowser::RegisterEngineSchemes();
}
