/*
 * Once the window becomes minimized, the filter, owned by the window, queues a restore on the
 * window for the next event-loop pass. The restore clears only the minimized flag, keeping any
 * other state such as fullscreen, and brings a visible window back to the front.
 */
#include "TitleBar.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

class MinimizeRefusal final : public QObject
{
public:
    explicit MinimizeRefusal(QWidget *window)
        : QObject(window)
        , window_(window)
    {
        window->installEventFilter(this);
    }
    Q_DISABLE_COPY_MOVE(MinimizeRefusal)

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window_ && event->type() == QEvent::WindowStateChange
            && window_->isMinimized()) {
            // Changing the state again while the window system is still
            // reporting this change would be lost on some platforms.
            QTimer::singleShot(0, window_, [window = window_] { restore(window); });
        }
        // The state change still reaches the window and Qt as usual; the restore only follows it.
        return false;
    }

private:
    static void restore(QWidget *window)
    {
        // The window may already be back by the time the queued call runs, and then nothing is
        // done.
        if (!window->isMinimized())
            return;
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        if (window->isVisible()) {
            window->raise();
            window->activateWindow();
        }
    }

    QWidget *window_;
};

} // namespace

void TitleBar::RefuseMinimize(QWidget *window)
{
    // Not lost: the refusal's parent is the window, so it goes when the window is destroyed.
    new MinimizeRefusal(window);
}
