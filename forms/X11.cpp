/*
 * Reaches the running application's X11 connection and interns atoms by name.
 */
#include "X11.h"

#include <QGuiApplication>

#include <cstring>

xcb_connection_t *X11::Connection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // Null when the application does not run on X11.
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t X11::Atom(xcb_connection_t *connection, const char *name)
{
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, false, std::strlen(name), name), nullptr));
    // A failed request yields XCB_ATOM_NONE.
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}
