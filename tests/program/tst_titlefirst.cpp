#include "Application.h"
#include "Look.h"
#include "Startup.h"
#include "TitlePicture.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "ViewerLibrary.h"
#include "support/CourseFolder.h"
#include "support/CurrentDirectory.h"
#include "support/Gui.h"
#include "support/MainWindow.h"

#include <QMessageBox>
#include <QTimer>

using namespace Qt::StringLiterals;

// The title picture put on the screen before the main window is made, as the
// program starts, and the start carried on from there in the same windows.
class TestTitleFirst : public QObject
{
    Q_OBJECT

private slots:
    // This test's folder has no page room library beside it, as a program
    // installed without its library would not.
    void missingPageRoomLibrary_isReported_andTheProgramEnds()
    {
        QString text;
        Gui::ModalPoll poll([&text](QWidget *modal) {
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                text = box->text();
                box->close();
            }
        });
        QCOMPARE(ViewerLibrary::Run(*TApplication::instance(), nullptr), 1);
        QVERIFY2(text.startsWith(u"Не удалось загрузить часть программы: "_s), qPrintable(text));
        QVERIFY2(text.contains(u"libtalverin_viewer.so"_s), qPrintable(text));
    }

    void splashShownAhead_isTheOneTheStartWaitsOn_data()
    {
        QTest::addColumn<bool>("clickedBeforeItsTurn");
        QTest::newRow("clicked in its modal loop") << false;
        QTest::newRow("clicked before the main window was made") << true;
    }

    void splashShownAhead_isTheOneTheStartWaitsOn()
    {
        QFETCH(bool, clickedBeforeItsTurn);
        // A process starts the program once: CTest runs each row in one.
        QVERIFY(!Form1 && !Form2 && !Form3);
        CourseFolder course(u"S"_s);
        CurrentDirectory cwd(course.path());

        ShowTitlePicture(*TApplication::instance());
        QVERIFY(Form2 && Form2->isVisible());
        QVERIFY(!Form1);
        TForm2 *const shownAhead = Form2;
        if (clickedBeforeItsTurn) {
            QTest::mouseClick(Form2->Picture(), Qt::LeftButton, {}, QPoint(400, 300));
            QVERIFY(!Form2->isVisible());
        }

        bool mainWindowExistedInTheLoop = false;
        QTimer click;
        click.setSingleShot(true);
        connect(&click, &QTimer::timeout, this, [&] {
            mainWindowExistedInTheLoop = Form1 != nullptr;
            QTest::mouseClick(Form2->Picture(), Qt::LeftButton, {}, QPoint(400, 300));
        });
        if (!clickedBeforeItsTurn)
            click.start(0);
        CreateForms(*TApplication::instance());

        QCOMPARE(Form2, shownAhead);
        QVERIFY(!Form2->isVisible());
        QCOMPARE(mainWindowExistedInTheLoop, !clickedBeforeItsTurn);
        QVERIFY(Form3 && !Form3->isVisible());

        bool shownWithPage = false;
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY_WITH_TIMEOUT(Form1->isVisible(), 10000);
            QTRY_COMPARE_WITH_TIMEOUT(MainWindow::View()->title(),
                                      CourseFolder::title(u"S"_s, u"anot"_s), 30000);
            shownWithPage = true;
            Form1->close();
        });
        QCOMPARE(TApplication::instance()->Run(), 0);
        QVERIFY(shownWithPage);
    }
};

TALVERIN_GUI_TEST_MAIN(TestTitleFirst)
#include "tst_titlefirst.moc"
