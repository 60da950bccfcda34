/*
 * Ask sends the window manager a _NET_REQUEST_FRAME_EXTENTS client message for a created but
 * unshown window, and returns a FrameExtents parented to that window that watches every native
 * event. When a PropertyNotify reports a new _NET_FRAME_EXTENTS value on the window, the filter
 * reads the four sides, emits Known and deletes itself. If nothing comes within two seconds, a
 * timer deletes it instead; either way the destructor removes the filter. Ask returns nullptr and
 * sends nothing when there is no X11 connection, no native window yet, or an atom or the tree
 * query fails.
 */
#include "FrameExtents.h"

#include "X11.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstring>

namespace {

// A window manager answers within milliseconds; one that has not answered by
// then does not know the request.
constexpr int AnswerWaitMs = 2000;

} // namespace

FrameExtents *FrameExtents::Ask(QWidget *window)
{
    xcb_connection_t *connection = X11::Connection();
    if (!connection || !window->testAttribute(Qt::WA_WState_Created))
        return nullptr;
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t request = X11::Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = X11::Atom(connection, "_NET_FRAME_EXTENTS");
    const X11::Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, id), nullptr));
    if (request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE || !tree)
        return nullptr;

    // A window manager works out the frame from the window's properties, and Qt
    // sets the state only when it shows the window; the hints let a program
    // set it itself on a window not shown yet.
    if (window->windowState() & Qt::WindowMaximized) {
        const std::array<xcb_atom_t, 2> maximized{
            X11::Atom(connection, "_NET_WM_STATE_MAXIMIZED_VERT"),
            X11::Atom(connection, "_NET_WM_STATE_MAXIMIZED_HORZ")};
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id,
                            X11::Atom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
                            maximized.size(), maximized.data());
    }

    // Made before the message goes out, so the filter is already installed when the event loop
    // delivers the answer.
    auto *asker = new FrameExtents(window, extents);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    // Sent to the root with the substructure masks, which is where a window manager listens for
    // such requests.
    xcb_send_event(connection, false, tree->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
    return asker;
}

FrameExtents::FrameExtents(QWidget *window, quint32 extentsAtom)
    : QObject(window)
    , window_(quint32(window->winId()))
    , extentsAtom_(extentsAtom)
{
    QCoreApplication::instance()->installNativeEventFilter(this);
    QTimer::singleShot(AnswerWaitMs, this, &QObject::deleteLater);
}

FrameExtents::~FrameExtents()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool FrameExtents::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit marks an event sent by another client; masking it lets a sent PropertyNotify
    // match as well.
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto *change = static_cast<const xcb_property_notify_event_t *>(message);
    if (change->window != window_ || change->atom != extentsAtom_
        || change->state != XCB_PROPERTY_NEW_VALUE)
        return false;

    xcb_connection_t *connection = X11::Connection();
    // Reads at most four 32-bit values; a reply of another format or length is ignored, and the
    // filter keeps waiting.
    const X11::Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, false, window_, extentsAtom_, XCB_ATOM_CARDINAL, 0, 4),
        nullptr));
    // Left, right, top, bottom.
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) == 16) {
        std::array<quint32, 4> sides{};
        std::memcpy(sides.data(), xcb_get_property_value(reply.get()), sizeof sides);
        // QMargins takes left, top, right, bottom, so sides 2, 2, 30, 4 give left 2, top 30, right
        // 2, bottom 4.
        emit Known(QMargins(int(sides[0]), int(sides[2]), int(sides[1]), int(sides[3])));
        deleteLater();
    }
    // False in every case, so Qt still handles the event itself.
    return false;
}
