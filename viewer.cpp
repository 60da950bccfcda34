// The page room's library: the start-up order from the title picture on the
// screen to the end of the program (main.cpp has the order up to the picture).

#include "Application.h"
#include "Startup.h"
#include "ViewerEntry.h"
#include "WebBrowser.h"
#include "WebEngineEnvironment.h"

#include <type_traits>

extern "C" Q_DECL_EXPORT int talverin_run_viewer(TApplication &application, StartupTrace *trace)
{
    PrepareWebEngineEnvironment(TWebBrowser::EngineSwitches());
    TWebBrowser::RegisterEngineSchemes();
    ChooseDrawingPathForThisMachine();
    CreateForms(application, trace);
    return application.Run();
}

static_assert(std::is_same_v<decltype(&talverin_run_viewer), ViewerEntry>);
