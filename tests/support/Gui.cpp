#include "Gui.h"

#include "WebEngineEnvironment.h"

#include <QApplication>
#include <QMessageBox>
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



QList<ModalDialog> closeModalDialogsDuring(const std::function<void()> &action, int settleMs)
{
    QList<ModalDialog> seen;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&seen] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        ModalDialog dialog;
        dialog.title = modal->windowTitle();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            dialog.text = box->text();
            dialog.icon = box->icon();
            for (QAbstractButton *button : box->buttons())
                dialog.buttons.append(button->text());
        }
        seen.append(dialog);
        modal->close();
    });
    poll.start();
    action();
    // Reports are shown from the event loop, a moment after the action.
    QTest::qWait(settleMs);
    poll.stop();
    return seen;
}

} // namespace Gui

void PrepareGuiTestEnvironment()
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    PrepareWebEngineEnvironment();
}
