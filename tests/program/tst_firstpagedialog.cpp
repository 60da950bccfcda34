#include "Application.h"
#include "CoursePage.h"
#include "Look.h"
#include "Startup.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "WebBrowser.h"
#include "support/CourseFolder.h"
#include "support/CurrentDirectory.h"
#include "support/Gui.h"
#include "support/MainWindow.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

// A dialog the first page asks for while the title picture shows waits for
// the main window: the picture is never covered and its click never blocked.
class TestFirstPageDialog : public QObject
{
    Q_OBJECT

private slots:
    void firstPageDialog_waitsForTheMainWindow()
    {
        CourseFolder course(u"F"_s);
        QVERIFY(course.writePage(
            u"anot.htm"_s,
            u"<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>first</title>"
            u"</head><body><script>alert('Добро пожаловать');"
            u" document.title = 'answered';</script></body></html>"_s.toUtf8()));
        CurrentDirectory cwd(course.path());

        struct Seen
        {
            int overSplash = 0;     // dialogs shown while the title picture was up
            int overMainWindow = 0; // dialogs shown with the main window on the screen
            bool splashClicked = false;
        } seen;
        QTimer watch;
        watch.setInterval(20);
        connect(&watch, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (box && box->isVisible()) {
                if (Form2 && Form2->isVisible())
                    ++seen.overSplash;
                else if (Form1 && Form1->isVisible()
                         && !Form1->testAttribute(Qt::WA_DontShowOnScreen))
                    ++seen.overMainWindow;
                // Answer it as the user would, so the run goes on either way.
                if (!box->buttons().isEmpty())
                    QTest::mouseClick(box->buttons().constFirst(), Qt::LeftButton);
                return;
            }
            // The title picture is clicked once the first page has asked for
            // its dialog meanwhile: held back, or (a fault) shown over the picture.
            const auto *page
                = Form1 ? qobject_cast<const CoursePage *>(MainWindow::View()->page()) : nullptr;
            const bool asked = seen.overSplash > 0 || (page && page->HeldBackADialog());
            if (Form2 && Form2->isVisible() && !seen.splashClicked && asked) {
                seen.splashClicked = true;
                QTest::mouseClick(Form2->Picture(), Qt::LeftButton, {}, QPoint(400, 300));
            }
        });
        watch.start();
        QTimer failSafe;
        failSafe.setSingleShot(true);
        connect(&failSafe, &QTimer::timeout, this, [] {
            if (Form2)
                Form2->close();
            if (Form1)
                Form1->close();
        });
        failSafe.start(60000);

        CreateForms(*TApplication::instance());
        QVERIFY(seen.splashClicked);
        QTimer::singleShot(0, this, [&] {
            QTRY_COMPARE_WITH_TIMEOUT(seen.overMainWindow, 1, 30000);
            QTRY_COMPARE_WITH_TIMEOUT(MainWindow::View()->title(), u"answered"_s, 30000);
            Form1->close();
        });
        QCOMPARE(TApplication::instance()->Run(), 0);
        watch.stop();
        QVERIFY(failSafe.isActive());
        QCOMPARE(seen.overSplash, 0);
        QCOMPARE(seen.overMainWindow, 1);
    }
};

TALVERIN_GUI_TEST_MAIN(TestFirstPageDialog)
#include "tst_firstpagedialog.moc"
