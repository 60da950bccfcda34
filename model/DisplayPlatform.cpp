#include "DisplayPlatform.h"

#include <QtGlobal>

QByteArray ChooseDisplayPlatform(const DisplayEnvironment &environment)
{
    // Qt itself treats an empty QT_QPA_PLATFORM as unset, and an empty
    // DISPLAY names no server.
    if (!environment.QtQpaPlatform.isEmpty() || environment.Display.isEmpty())
        return {};
    return QByteArrayLiteral("xcb");
}
