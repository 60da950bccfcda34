/*
 * Sets QT_QPA_PLATFORM to ChooseDisplayPlatform's pick from it and DISPLAY; an empty pick leaves
 * it.
 */
#include "DisplaySetup.h"

#include "DisplayPlatform.h"

#include <QtGlobal>

void PrepareDisplayPlatform()
{
    const QByteArray platform
        = ChooseDisplayPlatform({qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY")});
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
}
