/*
 * Small helpers over the application's XCB connection, which is found through Qt's native X11
 * interface. They intern atoms and read the window manager's name by following the root window's
 * _NET_SUPPORTING_WM_CHECK property to the manager's own window. Each reply is held in a Reply, so
 * it is freed on every return.
 */
#include "X11.h"

#include <QGuiApplication>

#include <cstring>

xcb_connection_t *X11::Connection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t X11::Atom(xcb_connection_t *connection, const char *name)
{
    // Waits for the server's answer; on an error the reply is null.
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, false, std::strlen(name), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QString X11::WindowManagerName()
{
    xcb_connection_t *connection = Connection();
    if (!connection)
        return {};
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const auto windowProperty
        = [connection](xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
              // Reads at most 256 units of 32 bits, 1 KiB, from the start of the property.
              return Reply<xcb_get_property_reply_t>(xcb_get_property_reply(
                  connection, xcb_get_property(connection, false, window, property, type, 0, 256),
                  nullptr));
          };
    const auto check
        = windowProperty(root, Atom(connection, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
    // The check property must hold exactly one window id, four bytes in format 32; anything else
    // is treated as no manager that follows the extended hints.
    if (!check || check->format != 32 || xcb_get_property_value_length(check.get()) != 4)
        return {};
    const auto manager = *static_cast<const xcb_window_t *>(xcb_get_property_value(check.get()));
    const auto name = windowProperty(manager, Atom(connection, "_NET_WM_NAME"),
                                     Atom(connection, "UTF8_STRING"));
    if (!name || name->format != 8)
        return {};
    return QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(name.get())),
                             xcb_get_property_value_length(name.get()));
}
