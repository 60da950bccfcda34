#pragma once

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <QObject>

class QWidget;

// The frame the window manager will put around a top-level window, asked
// before the window is first shown, so that the window can be laid out at the
// size it will have on the screen. Only an X11 window manager that follows
// the extended window manager hints answers (_NET_REQUEST_FRAME_EXTENTS); it
// answers for the window's state as it stands, maximized included.
class FrameExtents final : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    // Asks for the frame of window, a native window not shown yet. The answer
    // comes by Known, or not at all; the asker goes when the answer comes or
    // the window manager has had long enough.
    static FrameExtents *Ask(QWidget *window);

    Q_DISABLE_COPY_MOVE(FrameExtents)
    ~FrameExtents() override;

signals:
    void Known(QMargins frame);

protected:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    FrameExtents(QWidget *window, quint32 extentsAtom);

    quint32 window_;
    quint32 extentsAtom_;
};
