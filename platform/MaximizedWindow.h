#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <optional>

class QWidget;

// Keeps a top-level window that opens maximized right under every window
// manager, and brings it on the screen with its contents already drawn.
//
// - While another window (the title picture) shows first, the window is laid
//   out at the size the window manager will maximize it to and shown off the
//   screen, so that its contents are drawn at that size before it is needed.
//   Laid out at its designed size instead, it would be drawn again once
//   maximized, which triples the time to its first picture on the screen.
// - The maximized state goes to the native window before it is mapped, and
//   comes back after a hide: some managers forget the state of a window off
//   the screen (xfwm4, marco and mutter do), as the hints allow.
// - The first restore that lasts gives the designed size, centred: the window
//   manager would restore to the size the window was first mapped with.
// - After the first expose of each real show the window is drawn again, as a
//   compositing manager may take the window's picture before it watches the
//   window for drawing (metacity, mutter).
//
// The window calls BeforeSetVisible from its setVisible override, the one
// step an event filter cannot see.
class MaximizedWindow final : public QObject
{
    Q_OBJECT

public:
    // Sets window, a top-level widget at its designed size, centred and
    // maximized; the object is the window's child.
    explicit MaximizedWindow(QWidget *window);
    Q_DISABLE_COPY_MOVE(MaximizedWindow)

    void BeforeSetVisible(bool visible);

    // True once the window may be shown: laid out at its maximized size, or
    // left to the window manager where it gave no frame or the screen is
    // too small.
    bool IsPrepared() const { return prepared_; }

signals:
    void Prepared();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layOutUnseen(QMargins frame);
    void markPrepared();
    void restoreAsDesigned();

    QWidget *window_;
    QRect designed_;                // the designed size, centred
    bool restoreAsDesigned_ = true; // until the first restore has taken the designed size
    std::optional<Qt::WindowStates> stateWhenHidden_;
    bool redrawOnExpose_ = false;
    std::optional<QMargins> pendingFrame_; // known before the title picture was drawn
    bool prepared_ = false;
};
