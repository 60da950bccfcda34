#include "Application.h"
#include "Look.h"
#include "support/Gui.h"

#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

struct TPlainForm : QWidget
{
    void FormCreate() { createdWith = self; }
    static inline TPlainForm *self = nullptr;
    static inline TPlainForm *createdWith = nullptr;
};

} // namespace

class TestApplication : public QObject
{
    Q_OBJECT

private slots:
    // Runs first: the first window created becomes the main window.
    void createForm_setsReferenceAndTellsBeforeCreationHandler()
    {
        QWidget *constructed = nullptr;
        TPlainForm *createdWhenTold = nullptr;
        const auto told = connect(TApplication::instance(), &TApplication::FormConstructed, this,
                                  [&](QWidget *form) {
                                      constructed = form;
                                      createdWhenTold = TPlainForm::createdWith;
                                  });
        TApplication::instance()->CreateForm(TPlainForm::self);
        disconnect(told);
        QVERIFY(TPlainForm::self);
        QCOMPARE(TPlainForm::createdWith, TPlainForm::self);
        QCOMPARE(constructed, TPlainForm::self);
        QCOMPARE(createdWhenTold, nullptr);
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

        // Still dispatching, and the window is as it was.
        QVERIFY(button.isVisible());
        bool later = false;
        QTimer::singleShot(0, this, [&later] { later = true; });
        QTRY_VERIFY(later);
    }

    // Runs last: it ends the event loop.
    void closingTheMainWindow_endsTheLoop_closingAnotherDoesNot()
    {
        QWidget other;
        other.show();
        QTimer::singleShot(0, &other, &QWidget::close);
        QTimer::singleShot(50, TPlainForm::self, &QWidget::close);
        bool stillRunningAfterOtherClosed = false;
        QTimer::singleShot(25, this, [&] { stillRunningAfterOtherClosed = true; });
        QTimer failSafe;
        failSafe.setSingleShot(true);
        connect(&failSafe, &QTimer::timeout, TApplication::instance(),
                [] { QCoreApplication::exit(1); });
        failSafe.start(10000);

        QCOMPARE(TApplication::instance()->Run(), 0);
        QVERIFY(failSafe.isActive());
        QVERIFY(stillRunningAfterOtherClosed);
        QVERIFY(!TPlainForm::self->isVisible());
    }
};

TALVERIN_GUI_TEST_MAIN(TestApplication)
#include "tst_application.moc"
