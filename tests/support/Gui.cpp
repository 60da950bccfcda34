#include "Gui.h"

#include "Accessibility.h"
#include "WebBrowser.h"
#include "WebEngineEnvironment.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QWebEngineView>

namespace Gui {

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
    return !d->spy.isEmpty() || d->spy.wait(timeoutMs);
}

QList<ModalDialog> closeModalDialogsDuring(const std::function<void()> &action, int settleMs,
                                           Qt::Key dismissKey)
{
    QList<ModalDialog> seen;
    QPointer<QWidget> pressed; // the dialog the key was sent to
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&seen, &pressed, dismissKey] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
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
                if (!button->icon().isNull())
                    dialog.plainButtons = false;
            }
        }
        seen.append(dialog);
        QWidget *focus = QApplication::focusWidget();
        if (dismissKey != Qt::Key_unknown && focus && modal->isAncestorOf(focus)) {
            pressed = modal;
            QTest::keyClick(focus, dismissKey);
        } else {
            modal->close();
        }
    });
    poll.start();
    action();
    // Reports are shown from the event loop, a moment after the action.
    QTest::qWait(settleMs);
    poll.stop();
    return seen;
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
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    PrepareWebEngineEnvironment(TWebBrowser::EngineSwitches());
}
