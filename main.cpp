#include "Application.h"
#include "DisplaySetup.h"
#include "EngineShareContext.h"
#include "Look.h"
#include "ProcessInfo.h"
#include "StartupTrace.h"
#include "TitlePicture.h"
#include "ViewerLibrary.h"

// The order of start-up up to the title picture on the screen; the page
// room's library (viewer.cpp) goes on from there.
int main(int argc, char *argv[])
{
    PrepareDisplayPlatform();
    DeferEngineShareContext();
    // Lets a Wayland desktop match the windows to the menu entry, as
    // WM_CLASS does on X11.
    QGuiApplication::setDesktopFileName(QStringLiteral(TALVERIN_APP_ID));
    TApplication application(argc, argv);
    StartupTrace *trace = StartupTrace::InstallIfEnabled(
        application, [] { return ProcessInfo::StartedMonotonicMs(); });
    Look::InstallFontSubstitutes();
    ShowTitlePicture(application, trace);
    CreateEngineShareContext();
    return ViewerLibrary::Run(application, trace);
}
