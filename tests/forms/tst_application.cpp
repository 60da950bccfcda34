#include "Application.h"
#include "Look.h"
#include "support/Gui.h"

#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Tells what its creation handler found in the reference being set.
struct TPlainForm : QWidget
{
    void FormCreate() { seenByHandler = *reference; }
    static inline TPlainForm **reference = nullptr;
    static inline TPlainForm *seenByHandler = nullptr;
};

TPlainForm *mainForm = nullptr;
TPlainForm *laterForm = nullptr;

} // namespace

class TestApplication : public QObject
{
    Q_OBJECT

private slots:
    // The first window created becomes the main window, whichever check runs.
    void initTestCase()
    {
        TPlainForm::reference = &mainForm;
        TApplication::instance()->CreateForm(mainForm);
        QVERIFY(mainForm);
    }

    void createForm_setsReferenceAndTellsBeforeCreationHandler()
    {
        QWidget *constructed = nullptr;
        bool handlerHadRun = true;
        const auto told = connect(TApplication::instance(), &TApplication::FormConstructed, this,
                                  [&](QWidget *form) {
                                      constructed = form;
                                      handlerHadRun = TPlainForm::seenByHandler != nullptr;
                                  });
        TPlainForm::reference = &laterForm;
        TPlainForm::seenByHandler = nullptr;
        TApplication::instance()->CreateForm(laterForm);
        disconnect(told);
        QVERIFY(laterForm);
        QCOMPARE(TPlainForm::seenByHandler, laterForm);
        QCOMPARE(constructed, laterForm);
        QVERIFY(!handlerHadRun);
    }

    // Called from inside a handler, as the windows do where they find an error.
    void errorReport_showsTheProgramsBoxAndTheLoopGoesOn()
    {
        QPushButton button(u"Нажми"_s);
        button.show();
        connect(&button, &QPushButton::clicked, this,
                [] { TApplication::instance()->ShowError(u"Файл не найден"_s); });
        QSignalSpy reports(TApplication::instance(), &TApplication::ErrorShown);

        const QList<Gui::ModalDialog> dialogs
            = Gui::closeModalDialogsDuring([&] { QTest::mouseClick(&button, Qt::LeftButton); });

        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports[0][0].toString(), u"Файл не найден"_s);
        QCOMPARE(dialogs.size(), 1);
        QCOMPARE(dialogs[0].title, TApplication::instance()->Title());
        QCOMPARE(dialogs[0].title, u"tst_application"_s);
        QCOMPARE(dialogs[0].icon, int(QMessageBox::Critical));
        QCOMPARE(dialogs[0].text, u"Файл не найден"_s);

        // The click that found the error is over as if nothing had happened:
        // the button is up, nothing holds the mouse, and the next click
        // reaches the handler and is reported the same way.
        QVERIFY(!button.isDown());
        QCOMPARE(QWidget::mouseGrabber(), nullptr);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        const QList<Gui::ModalDialog> again
            = Gui::closeModalDialogsDuring([&] { QTest::mouseClick(&button, Qt::LeftButton); });
        QCOMPARE(reports.size(), 2);
        QCOMPARE(again.size(), 1);
        QCOMPARE(again[0].text, dialogs[0].text);
    }

    void closingTheMainWindow_endsTheLoop_closingAnotherDoesNot()
    {
        QWidget other;
        other.show();
        // The main window closes from a timer, not a posted event: a timer
        // fires on a later turn of the loop, which a loop ended by the other
        // window's close no longer takes.
        bool mainWindowClosed = false;
        QTimer closeMainWindow;
        closeMainWindow.setSingleShot(true);
        connect(&closeMainWindow, &QTimer::timeout, mainForm, [&mainWindowClosed] {
            mainWindowClosed = true;
            mainForm->close();
        });
        bool otherClosed = false;
        QTimer::singleShot(0, &other, [&] {
            otherClosed = other.close();
            closeMainWindow.start(0);
        });
        // Ending the loop closes every window: what tells is whether the main
        // window had been closed before the loop began to end.
        bool endedBeforeTheMainWindowClosed = false;
        const QMetaObject::Connection ending
            = connect(TApplication::instance(), &QCoreApplication::aboutToQuit, this,
                      [&] { endedBeforeTheMainWindowClosed = !mainWindowClosed; });
        QTimer failSafe;
        failSafe.setSingleShot(true);
        connect(&failSafe, &QTimer::timeout, TApplication::instance(),
                [] { QCoreApplication::exit(1); });
        failSafe.start(10000);

        QCOMPARE(TApplication::instance()->Run(), 0);
        disconnect(ending);
        QVERIFY(failSafe.isActive());
        QVERIFY(otherClosed);
        QVERIFY(!endedBeforeTheMainWindowClosed);
        QVERIFY(!mainForm->isVisible());
    }
};

TALVERIN_GUI_TEST_MAIN(TestApplication)
#include "tst_application.moc"
