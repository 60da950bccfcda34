/*
 * Runs the program's whole start-up in one test and checks the order of windows. A repeating timer
 * watches from inside the splash window's modal loop, records what existed at that moment and
 * clicks the splash away. A single-shot fail-safe closes the splash if that click never comes. The
 * main loop is then run until the main window has shown its first page and been closed. Form1,
 * Form2 and Form3 are globals shared with the program and must all be null on entry, so the test
 * can start the program only once per process.
 */
#include "Application.h"
#include "Look.h"
#include "PagePath.h"
#include "Sections.h"
#include "Startup.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "support/CourseFolder.h"
#include "support/CurrentDirectory.h"
#include "support/Gui.h"
#include "support/MainWindow.h"

#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

// The whole start-up as the program runs it, watched from inside the splash's
// modal loop and from the main loop.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void splashComesFirst_thenTheTestWindow_thenTheMainWindowWithItsPage()
    {
        // Both objects live to the end of the test, so the course folder stays the working
        // directory through Run as well as through CreateForms.
        CourseFolder course(u"S"_s);
        CurrentDirectory cwd(course.path());
        QVERIFY(!Form1 && !Form2 && !Form3);

        // Each default is the opposite of the value checked later, so a watcher that never fires
        // fails every check instead of passing by accident.
        struct AtSplash
        {
            bool seen = false;
            bool mainWindowExisted = false;
            bool mainWindowVisible = true;
            bool testWindowExisted = true;
            QUrl pageRequested;
        } atSplash;
        QTimer watch;
        watch.setInterval(10);
        connect(&watch, &QTimer::timeout, this, [&] {
            // The lambda runs every 10 ms but acts only once, and only while the splash is
            // visible; seen then latches it off.
            if (!Form2 || !Form2->isVisible() || atSplash.seen)
                return;
            atSplash.seen = true;
            atSplash.mainWindowExisted = Form1 != nullptr;
            atSplash.mainWindowVisible = Form1 && Form1->isVisible();
            atSplash.testWindowExisted = Form3 != nullptr;
            // With no main window the URL stays empty, which cannot equal the expected page.
            atSplash.pageRequested = Form1 ? MainWindow::View()->page()->requestedUrl() : QUrl();
            // The click on the picture dismisses the splash, which ends its modal loop and lets
            // CreateForms continue.
            QTest::mouseClick(Form2->Picture(), Qt::LeftButton, {}, QPoint(400, 300));
        });
        watch.start();
        QTimer failSafe;
        failSafe.setSingleShot(true);
        connect(&failSafe, &QTimer::timeout, this, [] {
            if (Form2)
                Form2->close();
        });
        // If the fail-safe is still pending after CreateForms, it was the click, not this timer,
        // that closed the splash.
        failSafe.start(20000);

        // Blocks inside the splash's modal loop; both timers fire from there.
        CreateForms(*TApplication::instance());
        watch.stop();

        QVERIFY(atSplash.seen);
        QVERIFY(failSafe.isActive()); // the click dismissed the splash, not the fail-safe
        QVERIFY(atSplash.mainWindowExisted);
        QVERIFY(!atSplash.mainWindowVisible);
        QVERIFY(!atSplash.testWindowExisted);
        QCOMPARE(atSplash.pageRequested, PageUrl(course.path() + InitialPage.toString()));

        // After CreateForms the splash is hidden, the test window exists but is hidden, and the
        // main window is not yet shown.
        QVERIFY(!Form2->isVisible());
        QVERIFY(Form3 && !Form3->isVisible());
        QVERIFY(!Form1->isVisible());

        // The loop shows the main window maximized with the annotation page;
        // closing it ends the loop.
        bool shownWithPage = false;
        // Queued so that it runs once Run's loop has started; the QTRY macros keep processing
        // events while they wait, and closing Form1 is what makes Run return.
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY_WITH_TIMEOUT(Form1->isVisible(), 10000);
            QVERIFY(Form1->windowState() & Qt::WindowMaximized);
            QTRY_COMPARE_WITH_TIMEOUT(MainWindow::View()->title(),
                                      CourseFolder::title(u"S"_s, u"anot"_s), 30000);
            shownWithPage = true;
            Form1->close();
        });
        QCOMPARE(TApplication::instance()->Run(), 0);
        QVERIFY(shownWithPage);
        QVERIFY(failSafe.isActive());
    }
};

TALVERIN_GUI_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
