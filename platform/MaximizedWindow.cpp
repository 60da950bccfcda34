#include "MaximizedWindow.h"

#include "FrameExtents.h"
#include "UnseenAccessible.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <utility>

namespace {

// Long enough for a window manager's passing state to pass; the user sees the
// window take its designed size this much after the click on restore.
constexpr int RestoreSettleMs = 250;

} // namespace

MaximizedWindow::MaximizedWindow(QWidget *window)
    : QObject(window)
    , window_(window)
    , designed_(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window->size(),
                                    window->screen()->availableGeometry()))
{
    window_->setGeometry(designed_);
    window_->setWindowState(Qt::WindowMaximized);
    UnseenAccessible::Install(*window_->metaObject());
    window_->installEventFilter(this);
    auto *frame = FrameExtents::Ask(window_);
    if (!frame) {
        prepared_ = true;
        return;
    }
    connect(frame, &FrameExtents::Known, this, &MaximizedWindow::layOutUnseen);
    // Unanswered, the window manager lays the window out when it is shown.
    connect(frame, &QObject::destroyed, this, [this] {
        if (!pendingFrame_)
            markPrepared();
    });
}

void MaximizedWindow::markPrepared()
{
    if (!std::exchange(prepared_, true))
        emit Prepared();
}

void MaximizedWindow::BeforeSetVisible(bool visible)
{
    // A window shown off the screen must be hidden before it can be shown on it.
    if (window_->testAttribute(Qt::WA_DontShowOnScreen)) {
        window_->QWidget::setVisible(false);
        window_->setAttribute(Qt::WA_DontShowOnScreen, false);
    }
    if (!visible && window_->isVisible())
        stateWhenHidden_ = window_->windowState();
    else if (visible && !window_->isVisible() && stateWhenHidden_
             && window_->windowState() != *stateWhenHidden_)
        window_->setWindowState(*stateWhenHidden_);
}

void MaximizedWindow::layOutUnseen(QMargins frame)
{
    if (window_->isVisible()) {
        markPrepared();
        return;
    }
    // The title picture is drawn first: laying this window out takes tens of
    // milliseconds the picture would wait for.
    if (QWindow *shown = QGuiApplication::modalWindow(); shown && !shown->isExposed()) {
        pendingFrame_ = frame;
        shown->installEventFilter(this);
        return;
    }
    const QRect maximized = window_->screen()->availableGeometry() - frame;
    // A screen too small for the designed size is left to the window manager.
    if (maximized.width() >= designed_.width() && maximized.height() >= designed_.height()) {
        window_->setGeometry(maximized);
        // Changing the geometry has ended the maximized state.
        window_->setWindowState(Qt::WindowMaximized);
        window_->setAttribute(Qt::WA_DontShowOnScreen);
        window_->QWidget::setVisible(true);
    }
    markPrepared();
}

void MaximizedWindow::restoreAsDesigned()
{
    // Some managers drop the state for a moment while they map the window
    // (mutter) or while it is off the screen: only a restore that lasts is the
    // user's.
    QTimer::singleShot(RestoreSettleMs, this, [this] {
        if (window_->windowState() == Qt::WindowNoState && window_->isVisible()
            && std::exchange(restoreAsDesigned_, false))
            window_->setGeometry(designed_);
    });
}

bool MaximizedWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window_) {
        switch (event->type()) {
        case QEvent::Show:
            // The web view makes the window native while its design is
            // applied, and the maximized state set afterwards stays with the
            // widget.
            if (QWindow *native = window_->windowHandle();
                native && native->windowStates() != window_->windowState())
                native->setWindowStates(window_->windowState());
            if (QWindow *native = window_->windowHandle();
                native && !window_->testAttribute(Qt::WA_DontShowOnScreen)) {
                redrawOnExpose_ = true;
                native->installEventFilter(this);
            }
            break;
        case QEvent::WindowStateChange:
            if ((static_cast<QWindowStateChangeEvent *>(event)->oldState() & Qt::WindowMaximized)
                && window_->windowState() == Qt::WindowNoState && window_->isVisible()
                && restoreAsDesigned_)
                restoreAsDesigned();
            break;
        default:
            break;
        }
        return false;
    }
    if (event->type() == QEvent::Expose && redrawOnExpose_ && watched == window_->windowHandle()
        && window_->windowHandle()->isExposed()) {
        redrawOnExpose_ = false;
        watched->removeEventFilter(this);
        // Once the expose itself has been flushed.
        QTimer::singleShot(0, window_, qOverload<>(&QWidget::update));
    }
    if (event->type() == QEvent::Expose && pendingFrame_ && watched->isWindowType()
        && watched != window_->windowHandle() && static_cast<QWindow *>(watched)->isExposed()) {
        watched->removeEventFilter(this);
        // Once the window has handled the event, which draws it.
        QTimer::singleShot(0, this, [this] { layOutUnseen(*std::exchange(pendingFrame_, {})); });
    }
    return false;
}
