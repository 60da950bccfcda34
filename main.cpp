#include "Application.h"
#include "Look.h"
#include "Startup.h"
#include "StartupTrace.h"
#include "WebEngineEnvironment.h"

int main(int argc, char *argv[])
{
    PrepareWebEngineEnvironment();
    TApplication application(argc, argv);
    TStartupTrace::InstallIfEnabled(application);
    ChooseDrawingPathForThisMachine();
    Look::InstallFontSubstitutes();
    CreateForms(application);
    return application.Run();
}
