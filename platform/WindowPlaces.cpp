/*
 * Reads the application's raw XCB events and, for a window that is configured, reparented or
 * mapped, or whose frame extents or window-manager state change, queues a check that runs after Qt
 * has handled the event. The check asks the server for the window's origin relative to the root
 * and its size, compares them with Qt's geometry scaled to device pixels, and, where they differ,
 * sends the window a synthetic ConfigureNotify with the server's figures so Qt takes them in. The
 * pending_ set holds the windows with a check queued, so a burst of events costs one check per
 * window.
 */
#include "WindowPlaces.h"

#include "X11.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

QWindow *topLevelWindow(quint32 id)
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow *window : windows) {
        // A window without a platform handle has no X id to compare, and winId() would create one,
        // so such windows are passed over.
        if (window->handle() && quint32(window->winId()) == id)
            return window;
    }
    return nullptr;
}

} // namespace

void WindowPlaces::Follow(QObject *application)
{
    xcb_connection_t *connection = X11::Connection();
    if (!connection)
        return;
    new WindowPlaces(application, connection);
}

WindowPlaces::WindowPlaces(QObject *application, xcb_connection_t *connection)
    : QObject(application)
    , frameExtentsAtom_(X11::Atom(connection, "_NET_FRAME_EXTENTS"))
    , stateAtom_(X11::Atom(connection, "_NET_WM_STATE"))
    , maximizedVertAtom_(X11::Atom(connection, "_NET_WM_STATE_MAXIMIZED_VERT"))
    , maximizedHorzAtom_(X11::Atom(connection, "_NET_WM_STATE_MAXIMIZED_HORZ"))
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

bool WindowPlaces::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    xcb_window_t window = XCB_NONE;
    // The top bit marks an event sent by a client rather than the server; masking it off lets sent
    // events, including those check sends, count the same.
    switch (event->response_type & 0x7f) {
    case XCB_CONFIGURE_NOTIFY:
        window = static_cast<const xcb_configure_notify_event_t *>(message)->window;
        break;
    case XCB_REPARENT_NOTIFY:
        window = static_cast<const xcb_reparent_notify_event_t *>(message)->window;
        break;
    case XCB_MAP_NOTIFY:
        window = static_cast<const xcb_map_notify_event_t *>(message)->window;
        break;
    case XCB_PROPERTY_NOTIFY:
        if (const auto *change = static_cast<const xcb_property_notify_event_t *>(message);
            change->atom == frameExtentsAtom_ || change->atom == stateAtom_)
            window = change->window;
        break;
    default:
        break;
    }
    // Once Qt has taken in what the window manager said.
    if (window != XCB_NONE && !pending_.contains(window)) {
        // A window already waiting for its check is not queued again; the check it has will read
        // the latest state.
        pending_.insert(window);
        QMetaObject::invokeMethod(
            this, [this, window] { check(window); }, Qt::QueuedConnection);
    }
    return false;
}

bool WindowPlaces::maximized(quint32 window) const
{
    xcb_connection_t *connection = X11::Connection();
    const X11::Reply<xcb_get_property_reply_t> state(xcb_get_property_reply(
        connection, xcb_get_property(connection, false, window, stateAtom_, XCB_ATOM_ATOM, 0, 32),
        nullptr));
    // No state property, a failed request or an unexpected format all count as not maximized.
    if (!state || state->format != 32)
        return false;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(state.get()));
    // The value length is in bytes, four to an atom; at most 32 atoms are read, the request's
    // length being in 32-bit units.
    const int count = xcb_get_property_value_length(state.get()) / 4;
    return std::count(atoms, atoms + count, maximizedVertAtom_) > 0
        && std::count(atoms, atoms + count, maximizedHorzAtom_) > 0;
}

void WindowPlaces::check(quint32 id)
{
    // Taken out first, so an event that arrives after this point queues a fresh check.
    pending_.remove(id);
    QWindow *window = topLevelWindow(id);
    if (!window || !window->isVisible())
        return;
    xcb_connection_t *connection = X11::Connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // Both requests are sent before either reply is awaited, so the two cost one round trip.
    const auto originCookie = xcb_translate_coordinates(connection, id, root, 0, 0);
    const auto sizeCookie = xcb_get_geometry(connection, id);
    const X11::Reply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(connection, originCookie, nullptr));
    const X11::Reply<xcb_get_geometry_reply_t> size(
        xcb_get_geometry_reply(connection, sizeCookie, nullptr));
    if (!origin || !size)
        return;

    // Qt keeps geometry in device-independent pixels; the server has them as
    // they are on the screen.
    const qreal ratio = window->devicePixelRatio();
    const QRect known = window->geometry();
    const auto native = [ratio](int logical) {
        return int(std::lround(logical * ratio));
    };
    // Rounding to device pixels may be off by up to ceil(ratio) - 1; at ratio 1.5 the slack is 1,
    // so a logical x of 101, which becomes 152 (lround of 151.5), still matches a server x of 151,
    // while at ratio 1 the slack is 0.
    const auto differ = [slack = int(std::ceil(ratio)) - 1](int ours, int real) {
        return std::abs(ours - real) > slack;
    };
    const bool moved
        = differ(native(known.x()), origin->dst_x) || differ(native(known.y()), origin->dst_y);
    // A size Qt has asked for may not have been answered yet, so Qt's size
    // stands, except on a maximized window, whose size is the window
    // manager's alone: a resize asked for meanwhile was refused.
    const bool refused = (differ(native(known.width()), size->width)
                          || differ(native(known.height()), size->height))
        && maximized(id);
    if (!moved && !refused)
        return;

    // What a window manager sends when it moves a client by its frame.
    xcb_configure_notify_event_t truth{};
    truth.response_type = XCB_CONFIGURE_NOTIFY;
    truth.event = id;
    truth.window = id;
    truth.above_sibling = XCB_NONE;
    truth.x = origin->dst_x;
    truth.y = origin->dst_y;
    // Without a refusal the width and height sent are Qt's own, so a resize Qt is still waiting on
    // is not undone.
    truth.width = refused ? size->width : uint16_t(native(known.width()));
    truth.height = refused ? size->height : uint16_t(native(known.height()));
    xcb_send_event(connection, false, id, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&truth));
    // Flushed at once, so the event does not wait for the next time the connection is flushed.
    xcb_flush(connection);
}
