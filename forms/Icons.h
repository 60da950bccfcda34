#pragma once

#include <QIcon>

// The program's own pictures, each drawn at several sizes so that it stays
// crisp at 16 pixels and on scaled screens.
namespace Icons {

QIcon Application(); // an open blue book
QIcon ClosedBook();  // tree entry
QIcon OpenBook();    // selected tree entry
QIcon Test();        // the test window: a head with a target mark

} // namespace Icons
