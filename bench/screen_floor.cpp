// The floors the screen benchmark holds the program against: the least the
// same stack needs to show the same pages, with none of the program around it.
//
//   screen_floor webview   a maximized window: a list of the course's pages on
//                          the left, a bare web view on the right; a click on
//                          the list loads that page
//   screen_floor widget    a maximized plain widget that changes its colour on
//                          every click
//
// Run from the folder that holds htm/.

#include "WebBrowser.h"
#include "WebEngineEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace {

class ColourWidget final : public QWidget
{
public:
    ColourWidget() { setWindowTitle(u"floor widget"_s); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), dark_ ? QColor(20, 40, 120) : QColor(240, 220, 120));
    }
    void mouseReleaseEvent(QMouseEvent *) override
    {
        dark_ = !dark_;
        update();
    }

private:
    bool dark_ = false;
};

int runWidget(int argc, char **argv)
{
    QApplication app(argc, argv);
    ColourWidget window;
    window.showMaximized();
    return app.exec();
}

int runWebView(int argc, char **argv)
{
    PrepareWebEngineEnvironment(TWebBrowser::EngineSwitches());
    QApplication app(argc, argv);
    ChooseDrawingPathForThisMachine();
    QWidget window;
    window.setWindowTitle(u"floor webview"_s);
    auto *layout = new QHBoxLayout(&window);
    auto *pages = new QListWidget;
    pages->setFixedWidth(201);
    const QStringList files{u"anot.htm"_s, u"metoduk.htm"_s, u"1.htm"_s, u"gloss.htm"_s,
                            u"oprog.htm"_s};
    pages->addItems(files);
    auto *view = new QWebEngineView;
    layout->addWidget(pages);
    layout->addWidget(view, 1);
    const QDir htm(QDir::current().filePath(u"htm"_s));
    QObject::connect(pages, &QListWidget::itemClicked, view, [view, htm](QListWidgetItem *item) {
        view->load(QUrl::fromLocalFile(htm.filePath(item->text())));
    });
    view->load(QUrl::fromLocalFile(htm.filePath(files.first())));
    window.showMaximized();
    return app.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    int appArgc = 1;
    if (argc > 1 && qstrcmp(argv[1], "widget") == 0)
        return runWidget(appArgc, argv);
    return runWebView(appArgc, argv);
}
