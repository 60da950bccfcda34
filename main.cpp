#include "Application.h"
#include "Look.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "WebEngineEnvironment.h"

int main(int argc, char *argv[])
{
    PrepareWebEngineEnvironment();
    TApplication application(argc, argv);
    Look::InstallFontSubstitutes();

    // The order matters: the main window starts loading its first page, the
    // splash then holds start-up in its own modal loop (the page goes on
    // loading meanwhile), and the test window exists only once it is gone.
    application.CreateForm(Form1);
    application.CreateForm(Form2);
    application.CreateForm(Form3);
    return application.Run();
}
