#include "Application.h"
#include "Look.h"
#include "RadioGroup.h"
#include "Transitions.h"
#include "Unit1.h"
#include "Unit3.h"
#include "WebBrowser.h"
#include "support/CourseFolder.h"
#include "support/CurrentDirectory.h"
#include "support/Gui.h"
#include "support/MainWindow.h"
#include "support/Processes.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <csignal>
#include <functional>
#include <memory>
#include <utility>

#include <sys/types.h>

using namespace Qt::StringLiterals;

// A page's dialogs, boxes and appetite against the viewer: a dialog is never
// taken for a hang and nothing done to it ends the program, and a page that
// keeps asking or keeps growing is stopped while the tree goes on working.
namespace {

using MainWindow::BadEntry;
using MainWindow::ClickShowsPageMs;
using MainWindow::GoodEntry;
using MainWindow::View;

QByteArray html(const QString &body)
{
    return uR"(<!DOCTYPE html><html><head><meta charset="utf-8"><title>waiting</title></head>
<body>%1</body></html>)"_s.arg(body)
        .toUtf8();
}

// The button a user would press to answer: the dialog's "ОК".
QPushButton *okButton(QWidget *dialog)
{
    const QList<QPushButton *> buttons = dialog->findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        if (button->text() == u"ОК"_s && button->isVisible())
            return button;
    }
    return nullptr;
}

QString noteText()
{
    QLabel *note = Form1->Browser()->Note();
    return note ? note->text() : QString();
}

int openBoxes()
{
    int open = 0;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QDialog *>(widget) && widget->isVisible())
            ++open;
    }
    return open;
}

qint64 rendererMiB(qint64 pid)
{
    return pid > 0 ? qMax(Processes::statusKiB("VmRSS", pid), qint64(0)) / 1024 : 0;
}

// Watches modal dialogs from a timer, which also runs inside their own loops,
// and answers each one after holdMs by clicking its "ОК", as a user would.
// onOpen runs once for each new dialog while it is open.
class DialogAnswerer
{
public:
    DialogAnswerer(int holdMs, std::function<void(QWidget *)> onOpen = {})
        : holdMs_(holdMs)
        , onOpen_(std::move(onOpen))
    {
        poll_.setInterval(20);
        QObject::connect(&poll_, &QTimer::timeout, &poll_, [this] { look(); });
        poll_.start();
    }

    int Seen() const { return seen_; }
    int MostOpenAtOnce() const { return mostOpen_; }
    // Dialogs that went without being answered.
    int ClosedByThemselves() const { return closedByThemselves_; }

private:
    void look()
    {
        mostOpen_ = qMax(mostOpen_, openBoxes());
        QWidget *modal = QApplication::activeModalWidget();
        // A page's dialog lives on the stack: once closed it may be gone already.
        if (watching_ && (!current_ || current_ != modal) && !answered_)
            ++closedByThemselves_;
        if (!modal) {
            watching_ = false;
            current_ = nullptr;
            return;
        }
        if (!watching_ || modal != current_) {
            watching_ = true;
            current_ = modal;
            answered_ = false;
            ++seen_;
            open_.start();
            if (onOpen_)
                onOpen_(modal);
            return;
        }
        if (!answered_ && open_.elapsed() >= holdMs_) {
            if (QPushButton *ok = okButton(modal)) {
                answered_ = true;
                QTest::mouseClick(ok, Qt::LeftButton);
            } else {
                answered_ = true;
                modal->close();
            }
        }
    }

    int holdMs_;
    std::function<void(QWidget *)> onOpen_;
    QTimer poll_;
    QPointer<QWidget> current_;
    QElapsedTimer open_;
    bool answered_ = false;
    bool watching_ = false;
    int seen_ = 0;
    int mostOpen_ = 0;
    int closedByThemselves_ = 0;
};

} // namespace

class TestPageLimits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(course_.writePage(u"work.zip"_s, "PK\x03\x04 not really a zip"));
        QVERIFY(MainWindow::OpenIn(course_, cwd_));

        MainWindow::GiveAnswers();
    }

    void cleanupTestCase()
    {
        QString why;
        QVERIFY2(MainWindow::StillWorking(why), qPrintable(why));
        cwd_.reset();
    }

    void init() { QVERIFY(MainWindow::ClickEntryAndWait(GoodEntry)); }

    // The page's own dialog waits for the student as long as the student
    // likes, longer than PageLife's limit for a silent page; then the page
    // goes on. Clicks on the page and on the tree meanwhile change nothing.
    void dialogLeftOpen_isNotAHang_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<bool>("clicksWhileOpen");
        QTest::newRow("alert, 8 s") << u"alert('Подождите')"_s << 8000 << false;
        QTest::newRow("confirm, 8 s") << u"confirm('Продолжить?')"_s << 8000 << false;
        QTest::newRow("prompt, 8 s") << u"prompt('Ваше имя', 'студент')"_s << 8000 << false;
        QTest::newRow("alert of 200 lines, 7 s")
            << u"alert('строка\\n'.repeat(200))"_s << 7000 << false;
        QTest::newRow("alert, page and tree clicked, OK after 6 s")
            << u"alert('Подождите')"_s << 6000 << true;
    }

    void dialogLeftOpen_isNotAHang()
    {
        QFETCH(QString, call);
        QFETCH(int, holdMs);
        QFETCH(bool, clicksWhileOpen);
        QVERIFY(course_.writePage(
            MainWindow::BadPage,
            html(u"<p>Страница с окном</p><script>setTimeout(function () {"
                 u" var answer = %1; document.title = 'answered:' + answer; }, 100);</script>"_s
                     .arg(call))));

        // Through the window system, as the user's clicks come, so that the
        // dialog's modality applies to them.
        DialogAnswerer answerer(holdMs, [clicksWhileOpen](QWidget *) {
            if (!clicksWhileOpen)
                return;
            QWindow *window = Form1->windowHandle();
            QTest::mouseClick(window, Qt::LeftButton, {},
                              View()->mapTo(Form1, View()->rect().center()));
            QTreeWidgetItem *entry = Form1->Entry(GoodEntry);
            QTest::mouseClick(window, Qt::LeftButton, {},
                              Form1->Tree()->viewport()->mapTo(
                                  Form1, Form1->Tree()->visualItemRect(entry).center()));
        });
        MainWindow::ClickEntry(BadEntry);
        QTRY_VERIFY_WITH_TIMEOUT(View()->title().startsWith(u"answered:"_s), holdMs + 30000);
        QCOMPARE(answerer.Seen(), 1);
        QCOMPARE(answerer.ClosedByThemselves(), 0);
        QVERIFY2(Form1->Browser()->Note() == nullptr, qPrintable(noteText()));
        // The page is watched again once the dialog is answered, and nothing
        // is found wrong.
        QVERIFY2(Gui::holdsFor([] { return Form1->Browser()->Note() == nullptr; }),
                 qPrintable(noteText()));
        QVERIFY(Form1->isVisible());
    }

    // A dialog whose renderer dies under it goes with it: the page is shown
    // again without the student having to answer a question nobody asks.
    void dialogWhosePageGoes_closesWithIt()
    {
        QVERIFY(course_.writePage(MainWindow::BadPage,
                                  html(u"<script>setTimeout(function () { alert('Подождите');"
                                       u" document.title = 'answered'; }, 100);</script>"_s)));
        // The page shown again asks again; that dialog is answered.
        bool killed = false;
        DialogAnswerer answerer(12000, [&killed](QWidget *) {
            if (!std::exchange(killed, true))
                ::kill(pid_t(View()->page()->renderProcessPid()), SIGKILL);
        });
        MainWindow::ClickEntry(BadEntry);
        QTRY_VERIFY_WITH_TIMEOUT(killed, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(answerer.ClosedByThemselves(), 1, 10000);
        MainWindow::ClickEntry(GoodEntry);
        QTRY_COMPARE_WITH_TIMEOUT(View()->title(), CourseFolder::title(u"A"_s, u"2"_s),
                                  ClickShowsPageMs * 3);
    }

    void pageThatKeepsAsking_isStopped_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("holdMs");
        QTest::newRow("alert after alert")
            << u"<script>setTimeout(function () { for (;;) alert('Ещё раз'); }, 100);</script>"_s
            << 100;
        QTest::newRow("downloads in a loop")
            << u"<a id=\"get\" href=\"work.zip\">get</a><script>setInterval(function () {"
               u" document.getElementById('get').click(); }, 20);</script>"_s
            << 1000;
        // The page is stopped while the requests of its last downloads are on
        // their way; they arrive with its page object gone.
        QTest::newRow("files made by the page, in a loop")
            << u"<script>setInterval(function () { var a = document.createElement('a');"
               u" a.download = 'made.zip'; a.href = URL.createObjectURL(new Blob(['PK']));"
               u" document.body.appendChild(a); a.click(); }, 20);</script>"_s
            << 1000;
        QTest::newRow("windows in a loop")
            << u"<script>setInterval(function () { window.open('2.htm'); }, 20);</script>"_s << 100;
        QTest::newRow("redirects out of the course in a loop")
            << u"<iframe name=\"f\"></iframe><script>setInterval(function () {"
               u" location.href = 'talvprobe:again'; }, 50);</script>"_s
            << 100;
    }

    void pageThatKeepsAsking_isStopped()
    {
        QFETCH(QString, body);
        QFETCH(int, holdMs);
        QVERIFY(course_.writePage(MainWindow::BadPage, html(body)));
        DialogAnswerer answerer(holdMs);
        MainWindow::ClickEntry(BadEntry);
        QTRY_VERIFY_WITH_TIMEOUT(Form1->Browser()->Note() != nullptr, 30000);
        QVERIFY2(noteText().contains(u"остановлена"_s), qPrintable(noteText()));
        QVERIFY2(answerer.Seen() <= 6, qPrintable(QString::number(answerer.Seen())));
        QCOMPARE(answerer.MostOpenAtOnce() <= 1, true);
        // A stopped page opens no box any more.
        QTRY_COMPARE(openBoxes(), 0);
        QVERIFY(Gui::holdsFor([] { return openBoxes() == 0; }));

        MainWindow::ClickEntry(GoodEntry);
        QTRY_COMPARE_WITH_TIMEOUT(View()->title(), CourseFolder::title(u"A"_s, u"2"_s),
                                  ClickShowsPageMs);
        QVERIFY(Form1->Browser()->Note() == nullptr);
    }

    // Behind the test window a page brings nothing over it: what it asks for
    // is counted as ever, and told in the page area once the main window is
    // back. The page begins to ask as it is hidden.
    void pageBehindTheTest_bringsNoBoxOverIt_data()
    {
        QTest::addColumn<QString>("ask");
        QTest::addColumn<QString>("toldAfter"); // in the page's note, or under the page
        const QString madeFile = u"var a = document.createElement('a'); a.download = 'made.zip';"
                                 u" a.href = %1; document.body.appendChild(a); a.click();"_s;
        QTest::newRow("a file made by the page")
            << madeFile.arg(u"'data:application/zip;base64,UEsDBA=='"_s) << u"не сохраняет файлы"_s;
        QTest::newRow("files made by the page, in a loop")
            << u"setInterval(function () { %1 }, 20);"_s.arg(
                   madeFile.arg(u"'data:application/zip;base64,UEsDBA=='"_s))
            << u"не сохраняет файлы|остановлена"_s;
        QTest::newRow("blobs in a loop") << u"setInterval(function () { %1 }, 20);"_s.arg(
            madeFile.arg(u"URL.createObjectURL(new Blob(['PK']))"_s))
                                         << u"не сохраняет файлы|остановлена"_s;
        QTest::newRow("alert after alert") << u"for (;;) alert('Ещё раз');"_s << u"остановлена"_s;
    }

    void pageBehindTheTest_bringsNoBoxOverIt()
    {
        QFETCH(QString, ask);
        QFETCH(QString, toldAfter);
        QVERIFY(course_.writePage(
            MainWindow::BadPage,
            html(u"<script>document.addEventListener('visibilitychange', function () {"
                 u" if (document.hidden) { %1 } });</script>"_s.arg(ask))));
        QVERIFY(MainWindow::ClickEntryAndWait(BadEntry));
        QSignalSpy reported(TApplication::instance(), &TApplication::ErrorShown);
        int mostOpen = 0;
        QTimer watch;
        watch.setInterval(20);
        connect(&watch, &QTimer::timeout, this,
                [&mostOpen] { mostOpen = qMax(mostOpen, openBoxes()); });
        watch.start();

        OpenTest();
        QVERIFY(Gui::activate(Form3));
        const int question = 4;
        Form3->Pages()->setCurrentIndex(question);
        Form3->Group(question)->Button(1)->setFocus(Qt::TabFocusReason);
        QVERIFY(Gui::holdsFor([] { return openBoxes() == 0; }, 3 * Gui::QuietPeriodMs));
        // The student's key goes on choosing an answer.
        QCOMPARE(QApplication::activeWindow(), Form3);
        QVERIFY(Gui::pressKey(Qt::Key_Space));
        QCOMPARE(Form3->Group(question)->ItemIndex(), 1);
        Form3->Group(question)->SetItemIndex(-1);
        MainWindow::GiveAnswers();

        LeaveTest();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        const QRegularExpression told(toldAfter);
        QTRY_VERIFY_WITH_TIMEOUT(noteText().contains(told)
                                     || (Form1->Browser()->Refusal()
                                         && Form1->Browser()->Refusal()->text().contains(told)),
                                 10000);
        watch.stop();
        QCOMPARE(mostOpen, 0);
        QCOMPARE(reported.size(), 0);
    }

    // A renderer that dies twice in a row behind the test window brings no
    // report over it: the page area says so at once, and the report comes
    // once the main window is back.
    void rendererLostBehindTheTest_isReportedOnceTheMainWindowIsBack()
    {
        QVERIFY(course_.writePage(MainWindow::BadPage, html(u"<p>Страница</p>"_s)));
        QVERIFY(MainWindow::ClickEntryAndWait(BadEntry));
        QSignalSpy reported(TApplication::instance(), &TApplication::ErrorShown);
        QSignalSpy recovered(Form1->Browser(), &TWebBrowser::RendererRecovered);
        OpenTest();
        QVERIFY(Gui::activate(Form3));

        // A box over the test window is closed, so that the run goes on to say so.
        const QList<Gui::ModalDialog> overTheTest = Gui::closeModalDialogsDuring(
            [&] {
                QVERIFY(::kill(pid_t(View()->page()->renderProcessPid()), SIGSEGV) == 0);
                QVERIFY(recovered.wait(30000));
                QTRY_VERIFY(View()->page()->renderProcessPid() > 0);
                QVERIFY(::kill(pid_t(View()->page()->renderProcessPid()), SIGSEGV) == 0);
                QTRY_VERIFY_WITH_TIMEOUT(noteText().contains(u"аварийно завершился"_s), 10000);
            },
            0);
        QCOMPARE(overTheTest.size(), 0);
        QCOMPARE(reported.size(), 0);
        QCOMPARE(QApplication::activeWindow(), Form3);

        const QList<Gui::ModalDialog> reports = Gui::closeModalDialogsDuring([] { LeaveTest(); });
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reported.size(), 1);
        QCOMPARE(reports[0].title, TApplication::instance()->Title());
        QVERIFY2(reports[0].text.contains(MainWindow::BadPage), qPrintable(reports[0].text));
        QVERIFY(noteText().contains(u"аварийно завершился"_s));
    }

    void growingPage_isStoppedFarBelowTheMachinesMemory_data()
    {
        QTest::addColumn<QString>("script");
        QTest::newRow("typed arrays")
            << u"var kept = []; setInterval(function () { for (var i = 0; i < 4; i++) {"
               u" var b = new Uint8Array(16 << 20); b.fill(1); kept.push(b); } }, 50);"_s;
        QTest::newRow("script objects") << u"var kept = []; setTimeout(function () { for (;;)"
                                           u" kept.push(new Array(100000).fill(1.5)); }, 100);"_s;
    }

    void growingPage_isStoppedFarBelowTheMachinesMemory()
    {
        QFETCH(QString, script);
        QVERIFY(course_.writePage(MainWindow::BadPage, html(u"<script>%1</script>"_s.arg(script))));
        qint64 peak = 0;
        QTimer weigh;
        weigh.setInterval(50);
        connect(&weigh, &QTimer::timeout, this,
                [&] { peak = qMax(peak, rendererMiB(View()->page()->renderProcessPid())); });
        weigh.start();
        QSignalSpy reported(TApplication::instance(), &TApplication::ErrorShown);
        const QList<Gui::ModalDialog> reports = Gui::closeModalDialogsDuring(
            [&] {
                MainWindow::ClickEntry(BadEntry);
                QTRY_VERIFY_WITH_TIMEOUT(Form1->Browser()->Note() != nullptr, 60000);
            },
            [&reported] { return int(reported.size()); });
        weigh.stop();
        // The engine may stop a script's heap itself, which ends the renderer
        // (twice, once more for the page shown again): then the student is
        // told once, in the program's report, which page could not be shown.
        QVERIFY2(reports.size() <= 1, qPrintable(QString::number(reports.size())));
        QCOMPARE(reports.size(), reported.size());
        for (const Gui::ModalDialog &report : reports) {
            QCOMPARE(report.title, TApplication::instance()->Title());
            QVERIFY2(report.text.contains(MainWindow::BadPage), qPrintable(report.text));
        }
        qInfo("renderer peak %lld MiB; note: %s", peak, qPrintable(noteText()));
        QVERIFY2(peak < 3 * 1024, qPrintable(QString::number(peak)));

        MainWindow::ClickEntry(GoodEntry);
        QTRY_COMPARE_WITH_TIMEOUT(View()->title(), CourseFolder::title(u"A"_s, u"2"_s),
                                  ClickShowsPageMs);
    }

private:
    CourseFolder course_{u"A"_s};
    std::unique_ptr<CurrentDirectory> cwd_;
};

TALVERIN_GUI_TEST_MAIN(TestPageLimits)
#include "tst_pagelimits.moc"
