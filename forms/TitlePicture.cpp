#include "TitlePicture.h"

#include "Application.h"
#include "StartupTrace.h"
#include "Unit2.h"

#include <QEvent>
#include <QEventLoop>
#include <QTimer>

namespace {

// Ends a loop once the picture has been painted and the window's pixels have
// gone to the display: they go as soon as the paint is over, before the next
// event is handled.
class FirstPaint final : public QObject
{
public:
    FirstPaint(QWidget *picture, QEventLoop &loop)
        : loop_(loop)
    {
        picture->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, &loop_, &QEventLoop::quit);
        }
        return false;
    }

private:
    QEventLoop &loop_;
};

} // namespace

void FollowTitlePicture(StartupTrace &trace, TForm2 &splash)
{
    trace.FollowSplash(&splash);
    trace.BeginOnClick(splash.Picture(), "splash click");
    trace.BeginOnClick(splash.Hint(), "splash click");
}

void ShowTitlePicture(TApplication &application, StartupTrace *trace)
{
    // From before the window is shown, so that its mapping is followed too.
    if (trace) {
        QObject::connect(
            &application, &TApplication::FormConstructed, trace,
            [trace](QWidget *form) { FollowTitlePicture(*trace, *qobject_cast<TForm2 *>(form)); },
            Qt::SingleShotConnection);
    }
    QEventLoop loop;
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    application.ShowAhead(Form2);
    FirstPaint firstPaint(Form2->Picture(), loop);
    loop.exec();
    // Until the display has taken the pixels, what follows would only delay them.
    QGuiApplication::sync();
    if (trace)
        trace->Step("first picture");
}
