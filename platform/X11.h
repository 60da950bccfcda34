#pragma once

#include <QString>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

// The X server spoken to directly, for what Qt offers no call for.
namespace X11 {

struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};
template<typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// The application's connection; null when it does not run on X11.
xcb_connection_t *Connection();

// XCB_ATOM_NONE when the server does not answer.
xcb_atom_t Atom(xcb_connection_t *connection, const char *name);

// The name the running window manager gives itself (_NET_WM_NAME of its check
// window): "Openbox", "Mutter", "KWin", ...; empty without X11 or a manager
// that follows the extended hints.
QString WindowManagerName();

} // namespace X11
