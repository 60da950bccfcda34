#pragma once

#include <QString>

class QWebEngineScript;

// What the user pressed in a page, as the page was before it saw the press. A
// script of the program's own (page/scripts/user-press.js), in its own world
// and in every frame, listens before any of the page's listeners can: at the
// button's press it takes the element the press fell on, the link that element
// is in, and whether that link could be seen there; at the release, whether the
// press ended on the same link. Enter takes the focused link; Space, which
// scrolls, follows none. The page's scripts can neither see this nor change
// what it found, and events a script makes up count for nothing.
namespace UserPress {

// For every frame of every page, before the page's own scripts run.
QWebEngineScript Script();

// A script for the page's top frame, in the program's world: the last press's
// finding, once. A list [address, seen] when a press or a key ended in the
// last moment: the address of the link pressed (empty for no link), and
// whether it was a link the user could see that stayed under the press; null
// when there is none.
QString Finding();

} // namespace UserPress
