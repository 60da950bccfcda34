#include "Application.h"
#include "Look.h"
#include "Unit1.h"
#include "X11.h"
#include "support/CourseFolder.h"
#include "support/CurrentDirectory.h"
#include "support/Gui.h"
#include "support/MainWindow.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWebEngineView>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

// Counts the resizes of the widget the page is drawn in.
class ResizeCounter final : public QObject
{
public:
    explicit ResizeCounter(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

// Asks the window manager to take the window out of its maximized state, as
// its title-bar button, a taskbar or a key of the desktop does.
void restoreThroughWindowManager(QWidget *window)
{
    xcb_connection_t *connection = X11::Connection();
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(window->winId());
    message.type = X11::Atom(connection, "_NET_WM_STATE");
    message.data.data32[0] = 0; // remove
    message.data.data32[1] = X11::Atom(connection, "_NET_WM_STATE_MAXIMIZED_VERT");
    message.data.data32[2] = X11::Atom(connection, "_NET_WM_STATE_MAXIMIZED_HORZ");
    message.data.data32[3] = 1; // from an application
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_send_event(connection, false, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
}

} // namespace

// The main window under a real window manager: laid out at its maximized size
// before it is shown, so that its page needs no second layout once it is on
// the screen, hidden from screen readers until then, and restored to its
// designed size all the same.
class TestMaximizedStart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(X11::Connection(),
                 "runs on X11 under a window manager; see with_window_manager.sh");
    }

    void pageKeepsItsSizeWhenShownAndWindowRestoresAsDesigned()
    {
        CourseFolder course(u"M"_s);
        QVERIFY(course.isValid());
        CurrentDirectory here(course.path());
        QVERIFY(here.ok());

        TApplication::instance()->CreateForm(Form1);
        QWidget *page = MainWindow::View()->focusProxy();
        QVERIFY(page);

        // Unseen, at the size the window manager maximizes it to, by the time
        // a click on the title picture may show it. The program waits a
        // second for the window manager; one started a moment ago on a busy
        // machine may answer later, and the window is laid out then.
        Form1->AwaitLayout();
        const int screenWidth = Form1->screen()->availableGeometry().width();
        QTRY_VERIFY2_WITH_TIMEOUT(Form1->width() == screenWidth,
                                  "openbox keeps no side borders on a maximized window",
                                  10000 * Gui::Patience());
        QVERIFY(Form1->testAttribute(Qt::WA_DontShowOnScreen));
        QVERIFY(!Form1->windowHandle()->isExposed());
        // Nor does a screen reader offer it while the title picture shows.
        QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(Form1);
        QVERIFY(spoken && spoken->state().invisible);
        const QRect unseen = Form1->geometry();
        QVERIFY(Form1->windowState() & Qt::WindowMaximized);
        QTRY_COMPARE_WITH_TIMEOUT(MainWindow::View()->title(),
                                  CourseFolder::title(u"M"_s, u"anot"_s), 30000);

        ResizeCounter resizes(page);
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1, 10000 * Gui::Patience()));
        QTRY_VERIFY(Form1->windowState() & Qt::WindowMaximized);
        QVERIFY(!Form1->testAttribute(Qt::WA_DontShowOnScreen));
        QVERIFY(!spoken->state().invisible);
        // Nor does anything the window manager does after mapping move it.
        QVERIFY2(Gui::holdsFor([&] { return Form1->geometry() == unseen && resizes.count == 0; }),
                 qPrintable(u"%1 resizes, now %2x%3"_s.arg(resizes.count)
                                .arg(Form1->width())
                                .arg(Form1->height())));

        const QRect designed
            = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, QSize(866, 531),
                                  Form1->screen()->availableGeometry());
        restoreThroughWindowManager(Form1);
        QTRY_COMPARE(Form1->windowState(), Qt::WindowNoState);
        QTRY_COMPARE(Form1->geometry(), designed);
        QVERIFY(Gui::holdsFor([&] { return Form1->geometry() == designed; }));
    }
};

TALVERIN_GUI_TEST_MAIN(TestMaximizedStart)

#include "tst_maximizedstart.moc"
