/*
 * Tests TApplication's handling of window creation, thrown exceptions and the end of its event
 * loop. The slots depend on their order: the first makes TPlainForm the main window, and the last
 * closes it to end Run(). Exceptions from FormCreate or from a slot are expected to appear as one
 * modal dialog, which Gui::closeModalDialogsDuring records and closes.
 */
#include "Application.h"
#include "Look.h"
#include "support/Gui.h"

#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// FormCreate throws, so CreateForm must report the error and still leave the reference set.
struct TThrowingForm : QWidget
{
    void FormCreate() { throw std::runtime_error("Ошибка при создании окна"); }
};

struct TPlainForm : QWidget
{
    // Copies self as it is when FormCreate runs; matching it afterwards shows that CreateForm set
    // the reference before calling FormCreate.
    void FormCreate() { createdWith = self; }
    static inline TPlainForm *self = nullptr;
    static inline TPlainForm *createdWith = nullptr;
};

TThrowingForm *throwingForm = nullptr;

} // namespace

class TestApplication : public QObject
{
    Q_OBJECT

private slots:
    // Runs first: the first window created becomes the main window.
    void createForm_setsReferenceBeforeCreationHandler()
    {
        TApplication::instance()->CreateForm(TPlainForm::self);
        QVERIFY(TPlainForm::self);
        QCOMPARE(TPlainForm::createdWith, TPlainForm::self);
    }

    void exceptionInCreationHandler_isReportedAndTheWindowExists()
    {
        const QList<Gui::ModalDialog> dialogs = Gui::closeModalDialogsDuring(
            [] { TApplication::instance()->CreateForm(throwingForm); });
        QVERIFY(throwingForm);
        QCOMPARE(dialogs.size(), 1);
        QCOMPARE(dialogs[0].text, u"Ошибка при создании окна"_s);
    }

    void exceptionFromAHandler_isReportedAndTheLoopGoesOn_data()
    {
        QTest::addColumn<bool>("standardException");
        QTest::newRow("std::exception") << true;
        QTest::newRow("anything else") << false;
    }

    void exceptionFromAHandler_isReportedAndTheLoopGoesOn()
    {
        QFETCH(bool, standardException);
        QPushButton button(u"Нажми"_s);
        button.show();
        // One row throws a std::exception with a message, the other an int, which has no message
        // and must get the generic text.
        connect(&button, &QPushButton::clicked, this, [standardException] {
            if (standardException)
                throw std::runtime_error("Файл не найден");
            throw 42;
        });
        QSignalSpy reports(TApplication::instance(), &TApplication::exceptionShown);

        const QList<Gui::ModalDialog> dialogs
            = Gui::closeModalDialogsDuring([&] { QTest::mouseClick(&button, Qt::LeftButton); });

        QCOMPARE(reports.size(), 1);
        QCOMPARE(dialogs.size(), 1);
        QCOMPARE(dialogs[0].title, TApplication::instance()->Title());
        // The dialog's title is the application's title, which in this test is the test program's
        // name.
        QCOMPARE(dialogs[0].title, u"tst_application"_s);
        QCOMPARE(dialogs[0].icon, int(QMessageBox::Critical));
        QCOMPARE(dialogs[0].text,
                 standardException ? u"Файл не найден"_s : u"Неизвестная ошибка."_s);

        // Still dispatching, and the window is as it was.
        QVERIFY(button.isVisible());
        bool later = false;
        // A zero-delay timer only fires if the loop still dispatches events after the exception.
        QTimer::singleShot(0, this, [&later] { later = true; });
        QTRY_VERIFY(later);
    }

    // Runs last: it ends the event loop.
    void closingTheMainWindow_endsTheLoop_closingAnotherDoesNot()
    {
        QWidget other;
        other.show();
        // Order in time: the other window closes at 0 ms, the flag is set at 25 ms, and the main
        // window closes at 50 ms. The flag can only be set if closing the other window left the
        // loop running.
        QTimer::singleShot(0, &other, &QWidget::close);
        QTimer::singleShot(50, TPlainForm::self, &QWidget::close);
        bool stillRunningAfterOtherClosed = false;
        QTimer::singleShot(25, this, [&] { stillRunningAfterOtherClosed = true; });
        // If closing the main window never ends the loop, exit(1) ends it after 10 s. The test
        // then fails on the return value instead of hanging.
        QTimer failSafe;
        failSafe.setSingleShot(true);
        connect(&failSafe, &QTimer::timeout, TApplication::instance(),
                [] { QCoreApplication::exit(1); });
        failSafe.start(10000);

        QCOMPARE(TApplication::instance()->Run(), 0);
        // Still active means the fail-safe never fired, so the loop ended because the main window
        // closed.
        QVERIFY(failSafe.isActive());
        QVERIFY(stillRunningAfterOtherClosed);
        QVERIFY(!TPlainForm::self->isVisible());
    }
};

TALVERIN_GUI_TEST_MAIN(TestApplication)
#include "tst_application.moc"
