#include "Startup.h"

#include "Application.h"
#include "StartupTrace.h"
#include "TitlePicture.h"
#include "Transitions.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"

namespace {

void follow(StartupTrace &trace, TForm1 &main)
{
    trace.FollowMainWindow(&main);
    trace.BeginOnClick(main.Tree()->viewport(), "tree click");
    QObject::connect(main.Browser(), &TWebBrowser::LoadStarted, &trace,
                     [&trace] { trace.Step("load started"); });
    QObject::connect(main.Browser(), &TWebBrowser::LoadFinished, &trace,
                     [&trace] { trace.Step("load finished"); });
    // A page in trouble during an episode explains its times.
    QObject::connect(main.Browser(), &TWebBrowser::PageUnresponsive, &trace,
                     [&trace] { trace.Step("page unresponsive"); });
    QObject::connect(main.Browser(), &TWebBrowser::RendererRecovered, &trace,
                     [&trace] { trace.Step("renderer recovered"); });
    QObject::connect(main.Browser(), &TWebBrowser::PageFailed, &trace,
                     [&trace] { trace.Step("page failed"); });
}

} // namespace

void CreateForms(TApplication &application, StartupTrace *trace)
{
    if (trace) {
        // Before each window's creation handler: the splash's runs its own loop.
        QObject::connect(&application, &TApplication::FormConstructed, trace,
                         [trace](QWidget *form) {
                             if (auto *main = qobject_cast<TForm1 *>(form))
                                 follow(*trace, *main);
                             else if (auto *splash = qobject_cast<TForm2 *>(form))
                                 FollowTitlePicture(*trace, *splash);
                         });
    }
    application.CreateForm(Form1);
    if (trace)
        trace->Step("engine ready");
    // A click on the title picture may be waiting already, made while the
    // page room loaded; the main window it shows must be laid out first.
    Form1->AwaitLayout();
    application.CreateForm(Form2);
    application.CreateForm(Form3);
    ConnectTransitions(*Form1, *Form3);
}
