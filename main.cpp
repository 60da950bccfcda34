#include "Application.h"
#include "DisplayPlatform.h"
#include "Look.h"
#include "Startup.h"
#include "StartupTrace.h"
#include "WebEngineEnvironment.h"

int main(int argc, char *argv[])
{
    PrepareWebEngineEnvironment();
    PrepareDisplayPlatform();
    // Lets a Wayland desktop match the windows to the menu entry, as
    // WM_CLASS does on X11.
    QGuiApplication::setDesktopFileName(QStringLiteral(TALVERIN_APP_ID));
    TApplication application(argc, argv);
    TStartupTrace::InstallIfEnabled(application);
    ChooseDrawingPathForThisMachine();
    Look::InstallFontSubstitutes();
    CreateForms(application);
    return application.Run();
}
