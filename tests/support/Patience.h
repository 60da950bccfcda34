#pragma once

#include <QtGlobal>

namespace Gui {

// How many times slower than an ordinary build the tests may expect the
// program to be: TALVERIN_TEST_PATIENCE, as the Python checks read it too
// (the sanitizer preset sets 3); 1 when it is not set. Every wait of a test
// that a slower build stretches is a multiple of it.
inline int Patience()
{
    bool ok = false;
    const int patience = qEnvironmentVariableIntValue("TALVERIN_TEST_PATIENCE", &ok);
    return ok && patience > 0 ? patience : 1;
}

} // namespace Gui
