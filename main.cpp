#include "Application.h"
#include "Look.h"
#include "Startup.h"
#include "WebEngineEnvironment.h"

int main(int argc, char *argv[])
{
    PrepareWebEngineEnvironment();
    TApplication application(argc, argv);
    Look::InstallFontSubstitutes();
    CreateForms(application);
    return application.Run();
}
