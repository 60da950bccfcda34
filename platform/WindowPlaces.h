#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QSet>

class QWindow;
struct xcb_connection_t;

// Keeps Qt's idea of where the program's top-level windows are in step with
// the X server. Some window managers (icewm, xfwm4, marco) move a window by
// the size of its frame after placing it and never tell the window: Qt then
// centres dialogs on, and tells screen readers of, a place the window is not
// at. Others refuse a resize of a maximized window without a word (metacity,
// mutter), and Qt lays the window out at a size it does not have. After each
// change a window manager makes, the window's real place is read back and,
// where Qt's differs, handed to Qt as the window manager should have.
class WindowPlaces final : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    // Does nothing off X11. The follower is a child of application.
    static void Follow(QObject *application);

    Q_DISABLE_COPY_MOVE(WindowPlaces)

protected:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    WindowPlaces(QObject *application, xcb_connection_t *connection);
    void check(quint32 window);
    bool maximized(quint32 window) const;

    quint32 frameExtentsAtom_;
    quint32 stateAtom_;
    quint32 maximizedVertAtom_;
    quint32 maximizedHorzAtom_;
    QSet<quint32> pending_;
};
