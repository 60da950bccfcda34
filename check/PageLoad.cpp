#include "PageLoad.h"

#include "WebBrowser.h"
#include "WebEngineEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A page's own scripts mostly run while it loads, which the page's keeper sees by
// itself, and just after, from timers set then; this is how long, by the
// page's own clock, a loaded page is watched before it is judged. Every page
// with scripts pays it, and old courses have scripts on most pages: a longer
// wait catches a late timer at the cost of a slower check.
constexpr int SettleMs = 300;
// Beyond the page keeper's own limits: its ticks and the note it leads to.
// The keeper counts the renderer's processor time, which a busy machine
// spreads over more of the clock; a page that has not settled once as much
// of the clock has passed is judged as it would be, only sooner.
constexpr int KeeperSlackMs = 4000;

} // namespace

void PageLoad::PrepareEnvironment()
{
    // Nothing is shown; a terminal without a display will do, and the
    // pictures need no OpenGL.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    PrepareWebEngineEnvironment(TWebBrowser::EngineSwitches());
    // The addresses the viewer shows single-file pages and dialogs under, so
    // that a page loads here as it loads there.
    TWebBrowser::RegisterEngineSchemes();
}

PageLoad::PageLoad(QObject *parent)
    : QObject(parent)
    , browser_(new TWebBrowser)
{
    // On the offscreen screen and marked as never shown: the page lives as in
    // a window on the screen, and the page area holds its dialogs back.
    browser_->setAttribute(Qt::WA_DontShowOnScreen);
    browser_->resize(1024, 768);
    browser_->show();
    connect(browser_, &TWebBrowser::LoadFinished, this, [this] { loaded_ = true; });
    connect(browser_, &TWebBrowser::PageFailed, this,
            [this](const QString &message) { failure_ = message; });
    connect(browser_, &TWebBrowser::PageStopped, this, [this](PageStop why) { stopped_ = why; });
}

PageLoad::~PageLoad()
{
    delete browser_;
}

bool PageLoad::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer tick;
    connect(&tick, &QTimer::timeout, &loop, [&] {
        if (condition() || clock.elapsed() >= timeoutMs)
            loop.quit();
    });
    tick.start(20);
    if (!condition())
        loop.exec();
    return condition();
}

PageLoad::Outcome PageLoad::stopOutcome() const
{
    switch (stopped_.value_or(PageStop::RendererLost)) {
    case PageStop::AskedTooOften:
        return Outcome::AskedTooMuch;
    case PageStop::Hung:
        return Outcome::Hangs;
    case PageStop::TooLarge:
        return Outcome::TooLarge;
    case PageStop::RendererLost:
        break;
    }
    return Outcome::Crashed;
}

PageLoad::Outcome PageLoad::Load(const QString &pagePath)
{
    loaded_ = false;
    failure_.clear();
    stopped_.reset();
    browser_->Navigate(pagePath);
    auto loadedOrStopped = [this] {
        return loaded_ || browser_->Note() || !failure_.isEmpty();
    };
    waitFor(loadedOrStopped, browser_->Limits().loadingCpuMs + KeeperSlackMs);
    if (!failure_.isEmpty())
        return Outcome::Crashed;
    if (browser_->Note())
        return stopOutcome();
    if (!loaded_) // still loading past the page keeper's limit: it would have stopped it
        return Outcome::Hangs;

    // Loaded: its scripts get their moment on the page's own clock. A timer of
    // ours set now fires after those the page set as it loaded, however slowly
    // a busy computer runs them all, where the wall clock would end the moment
    // before they had their turn. Its renderer answering also says it is alive.
    const QPointer<QWebEnginePage> page = browser_->View()->page();
    page->runJavaScript(
        u"setTimeout(function () { window.talverinSettled = true; }, %1);"_s.arg(SettleMs),
        QWebEngineScript::ApplicationWorld);
    // An answer that comes after the wait, or from the page's destructor,
    // finds these still there.
    const auto settled = std::make_shared<bool>(false);
    const auto asking = std::make_shared<bool>(false);
    const auto pageSettled = [&] {
        // A page stopped meanwhile has gone with its page object.
        if (page && !*settled && !*asking) {
            *asking = true;
            page->runJavaScript(u"window.talverinSettled === true"_s,
                                QWebEngineScript::ApplicationWorld,
                                [settled, asking](const QVariant &answer) {
                                    *asking = false;
                                    *settled = answer.toBool();
                                });
        }
        return *settled || browser_->Note() != nullptr || !failure_.isEmpty();
    };
    const auto stopped = [this] {
        return browser_->Note() != nullptr || !failure_.isEmpty();
    };
    // What the page asked before our timer fired reached us before its answer,
    // and is handed on from events already posted: one more turn takes them.
    if (waitFor(pageSettled, browser_->Limits().loadedCpuMs + KeeperSlackMs) && *settled)
        waitFor(stopped, 0);
    if (!failure_.isEmpty())
        return Outcome::Crashed;
    if (browser_->Note())
        return stopOutcome();
    if (*settled)
        return Outcome::Shown;
    // No answer: the viewer's page keeper had as long to decide as it would
    // have for the student; a page it has not stopped by then would be.
    return Outcome::Hangs;
}

void PageLoad::CheckPages(CourseReport &report)
{
    for (PageReport &page : report.pages) {
        if (!page.hasScripts || page.found.isEmpty())
            continue;
        const Outcome outcome = Load(QDir(report.folder).filePath(page.found));
        Finding finding;
        finding.severity = Finding::Severity::Problem;
        switch (outcome) {
        case Outcome::Shown:
            continue;
        case Outcome::Hangs:
            finding.kind = u"script-hangs"_s;
            finding.text = u"сценарий страницы выполняется без конца: программа остановит "
                           u"страницу и покажет вместо неё сообщение"_s;
            break;
        case Outcome::TooLarge:
            finding.kind = u"page-too-large"_s;
            finding.text = u"страница заняла больше %1 МБ памяти: программа её остановит"_s.arg(
                browser_->Limits().memoryMiB);
            break;
        case Outcome::AskedTooMuch:
            finding.kind = u"page-asks"_s;
            finding.text = u"страница раз за разом открывает окна сообщений, загрузки или "
                           u"новые окна: программа её остановит"_s;
            break;
        case Outcome::Crashed:
            finding.kind = u"page-crashed"_s;
            finding.text = u"процесс страницы дважды подряд завершился: программа покажет "
                           u"вместо неё сообщение"_s;
            break;
        }
        page.findings.append(finding);
    }
}
