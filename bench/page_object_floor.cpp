// What the engine itself takes to show a chosen page in a page object of its
// own, against going on in the page object that showed the page before: a bare
// web view, nothing of the program's around it, the two ways taken in turn.
//
//   page_object_floor [CHOICES]      (default 40; half each way)
//
// Each choice of the first way is a page object made ahead and warmed as the
// page area warms its spare (a script run in it, which starts its renderer),
// then put into the view and given the page; of the second, the view's one
// page object loads the page. Timed from the choice to the engine's
// loadFinished, after the view has rested a moment, as the student reads.

#include "WebBrowser.h"
#include "WebEngineEnvironment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr int RestMs = 1500;

void rest(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

qint64 loadMs(QWebEnginePage *page, const QUrl &url)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QObject::connect(page, &QWebEnginePage::loadFinished, &loop, &QEventLoop::quit);
    page->load(url);
    loop.exec();
    return clock.elapsed();
}

double median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

} // namespace

int main(int argc, char **argv)
{
    PrepareWebEngineEnvironment(TWebBrowser::EngineSwitches());
    QApplication app(argc, argv);
    ChooseDrawingPathForThisMachine();
    const int choices = argc > 1 ? std::max(2, atoi(argv[1])) : 40;

    QTemporaryDir folder;
    QList<QUrl> pages;
    for (int i = 0; i < 2; ++i) {
        QFile file(folder.filePath(u"page%1.htm"_s.arg(i)));
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(u"<html><head><title>%1</title></head><body><h1>Страница %1</h1>"
                   u"<p>Текст страницы.</p></body></html>"_s.arg(i)
                       .toUtf8());
        pages.append(QUrl::fromLocalFile(file.fileName()));
    }

    QWebEngineView view;
    view.resize(1024, 768);
    view.show();
    auto *keptProfile = new QWebEngineProfile;
    auto *kept = new QWebEnginePage(keptProfile, &app);
    keptProfile->setParent(kept);
    view.setPage(kept);
    loadMs(kept, pages[1]);
    QWebEnginePage *shown = nullptr;
    QList<qint64> ownObject;
    QList<qint64> sameObject;
    for (int i = 0; i < choices; ++i) {
        const QUrl url = pages[i / 2 % 2];
        if (i % 2 == 0) {
            auto *profile = new QWebEngineProfile;
            auto *page = new QWebEnginePage(profile);
            profile->setParent(page);
            page->runJavaScript(u"0"_s);
            rest(RestMs);
            QElapsedTimer clock;
            clock.start();
            view.setPage(page);
            ownObject.append(clock.elapsed() + loadMs(page, url));
            delete std::exchange(shown, page);
        } else {
            view.setPage(kept);
            rest(RestMs);
            sameObject.append(loadMs(kept, url));
        }
    }
    delete shown;

    std::printf("choice -> page loaded, median ms of %lld choices each way (min-max)\n",
                static_cast<long long>(ownObject.size()));
    std::printf("  a page object of its own   %6.0f (%lld-%lld)\n", median(ownObject),
                static_cast<long long>(*std::min_element(ownObject.begin(), ownObject.end())),
                static_cast<long long>(*std::max_element(ownObject.begin(), ownObject.end())));
    std::printf("  the same page object       %6.0f (%lld-%lld)\n", median(sameObject),
                static_cast<long long>(*std::min_element(sameObject.begin(), sameObject.end())),
                static_cast<long long>(*std::max_element(sameObject.begin(), sameObject.end())));
    std::printf("  ratio                      %6.2f\n", median(ownObject) / median(sameObject));
    return 0;
}
