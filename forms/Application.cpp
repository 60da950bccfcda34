/*
 * Owns every window in creation order and treats the first one as the main window. Quits when a
 * close on that window is accepted. Destroys the windows in reverse order, clearing each caller's
 * global reference right after its window goes. A shared start clock stamps the start-up log
 * lines.
 */
#include "Application.h"

#include "ApplicationTitle.h"
#include "StartupLog.h"
#include "Translations.h"
#include "WindowPlaces.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

namespace {

QElapsedTimer &startupClock()
{
    // Function-local, so the constructor, Run and logStep all read the one clock started at
    // construction.
    static QElapsedTimer clock;
    return clock;
}

} // namespace

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv)
    , title_(ApplicationTitle(QFileInfo(QCoreApplication::applicationFilePath()).fileName()))
{
    startupClock().start();
    // Only the main window's closing ends the program: hiding it for the test
    // window or closing the splash must not.
    setQuitOnLastWindowClosed(false);
    Translations::InstallRussian(*this);
    WindowPlaces::Follow(this);
}

TApplication::~TApplication()
{
    // A window shown ahead whose CreateForm never came is still owned here, so it goes first and
    // its reference is cleared.
    if (ahead_) {
        ahead_.reset();
        aheadForget_();
    }
    // Later windows may refer to earlier ones while they go.
    while (!forms_.empty()) {
        // The entry leaves the vector before its window is destroyed, so anything that runs during
        // that destruction sees only the windows that remain.
        OwnedForm owned = std::move(forms_.back());
        forms_.pop_back();
        owned.form.reset();
        owned.forget();
    }
}

int TApplication::Run()
{
    if (mainForm_) {
        mainForm_->show();
        qCDebug(lcStartup, "%lld ms: main window shown",
                static_cast<long long>(startupClock().elapsed()));
    }
    return exec();
}

void TApplication::ShowError(const QString &message)
{
    qWarning("%s", qUtf8Printable(message));
    emit ErrorShown(message);
    // With this as the context, the queued box is dropped if the application is already gone when
    // the loop gets to it.
    QTimer::singleShot(0, this,
                       [this, message] { QMessageBox::critical(activeWindow(), title_, message); });
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    const bool handled = QApplication::notify(receiver, event);
    // Checked after dispatch, so a main window that ignores its close keeps the program running.
    if (event->type() == QEvent::Close && receiver == mainForm_ && event->isAccepted())
        quit();
    return handled;
}

void TApplication::adopt(std::unique_ptr<QWidget> form, std::function<void()> forget)
{
    // Only the first adopted window becomes the main one.
    if (!mainForm_)
        mainForm_ = form.get();
    forms_.push_back({std::move(form), std::move(forget)});
}

void TApplication::logStep(const QWidget *form) const
{
    qCDebug(lcStartup, "%lld ms: %s created", static_cast<long long>(startupClock().elapsed()),
            qUtf8Printable(form->objectName()));
}
