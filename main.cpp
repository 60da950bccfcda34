#include "Application.h"
#include "DisplaySetup.h"
#include "Look.h"
#include "Startup.h"
#include "StartupTrace.h"
#include "WebBrowser.h"
#include "WebEngineEnvironment.h"

int main(int argc, char *argv[])
{
    PrepareWebEngineEnvironment(TWebBrowser::EngineSwitches());
    TWebBrowser::RegisterEngineSchemes();
    PrepareDisplayPlatform();
    // Lets a Wayland desktop match the windows to the menu entry, as
    // WM_CLASS does on X11.
    QGuiApplication::setDesktopFileName(QStringLiteral(TALVERIN_APP_ID));
    TApplication application(argc, argv);
    StartupTrace *trace = StartupTrace::InstallIfEnabled(application);
    ChooseDrawingPathForThisMachine();
    Look::InstallFontSubstitutes();
    CreateForms(application, trace);
    return application.Run();
}
