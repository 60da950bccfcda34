#include "Application.h"
#include "CoursePage.h"
#include "Look.h"
#include "PageLife.h"
#include "ProcessInfo.h"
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
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <csignal>
#include <functional>
#include <memory>
#include <utility>

#include <sys/types.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// A page's dialogs, boxes and appetite against the viewer: a dialog is never
// taken for a hang and nothing done to it ends the program, and a page that
// keeps asking or keeps growing is stopped while the tree goes on working.
namespace {

using MainWindow::BadEntry;
using MainWindow::ClickShowsPageMs;
using MainWindow::GoodEntry;
using MainWindow::View;

// The functions whose pages fill hundreds of megabytes, flood the log or
// take both processors, and one that measures the processor a renderer gets:
// ctest runs them alone (TALVERIN_PAGELIMITS_PART=heavy) and the rest beside
// other suites (light). Without the variable all run.
bool isHeavy(const char *function)
{
    static const QList<QByteArray> heavy{
        "growingPage_isStoppedFarBelowTheMachinesMemory", "pageStorage_isGivenBackWhenLeft",
        "consoleFlood_isCutShortInTheLog", "spinningWorkers_yieldWhileShownAndStopWhenLeft"};
    return heavy.contains(QByteArray(function));
}

bool inThisPart(const char *function)
{
    const QByteArray part = qgetenv("TALVERIN_PAGELIMITS_PART");
    return part.isEmpty() || (part == "heavy") == isHeavy(function);
}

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

QList<QDialog *> openDialogs()
{
    QList<QDialog *> open;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QDialog *>(widget); dialog && dialog->isVisible())
            open.append(dialog);
    }
    return open;
}

int openBoxes()
{
    return int(openDialogs().size());
}

// The most boxes open at once while it watches, looked at every 20 ms, and
// what each one it saw said, for a failure to name them.
class BoxWatch
{
public:
    BoxWatch()
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { look(); });
        timer_.start();
    }
    void Stop() { timer_.stop(); }
    int MostOpen() const { return most_; }
    QString Seen() const { return seen_.join(u" | "_s); }

private:
    void look()
    {
        const QList<QDialog *> open = openDialogs();
        most_ = qMax(most_, int(open.size()));
        for (const QDialog *dialog : open) {
            QStringList words{QString::fromLatin1(dialog->metaObject()->className()),
                              dialog->windowTitle()};
            for (const QLabel *label : dialog->findChildren<QLabel *>()) {
                if (!label->text().isEmpty())
                    words.append(label->text());
            }
            const QString box = words.join(u": "_s);
            if (!seen_.contains(box))
                seen_.append(box);
        }
    }

    QTimer timer_;
    int most_ = 0;
    QStringList seen_;
};

qint64 rendererMiB(qint64 pid)
{
    return pid > 0 ? ProcessInfo::ResidentMiB(pid) : 0;
}

// This process's memory that no file backs: where the engine keeps a page's
// blobs and storage.
qint64 ownMiB()
{
    return ProcessInfo::AnonymousMiB();
}

// The processor time a process has had, in clock ticks; 0 once it is gone.
qint64 cpuTicks(qint64 pid)
{
    return pid > 0 ? ProcessInfo::CpuTicks(pid) : 0;
}

// The least nice value among a process's threads.
int leastNice(qint64 pid)
{
    int least = 20;
    for (const qint64 thread : ProcessInfo::Threads(pid))
        least = qMin(least, ProcessInfo::Nice(pid, thread));
    return least;
}

// The page's console as it reaches the log.
struct ConsoleLog
{
    static inline int messages = 0;
    static inline qsizetype longest = 0;
    static inline QStringList dropLines;
    static inline QtMessageHandler previous = nullptr;

    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (context.category && qstrcmp(context.category, "js") == 0) {
            if (text.contains(u"пропущены"_s)) {
                dropLines.append(text);
            } else {
                ++messages;
                longest = qMax(longest, text.size());
            }
            return;
        }
        previous(type, context, text);
    }
};

// Watches modal dialogs from a timer, which also runs inside their own loops,
// and answers each one after holdMs by clicking its "ОК", as a user would.
// onOpen runs once for each new dialog while it is open.
class DialogAnswerer
{
public:
    DialogAnswerer(int holdMs, std::function<void(QWidget *)> onOpen = {})
        : holdMs_(holdMs)
        , onOpen_(std::move(onOpen))
        , poll_([this](QWidget *modal) { look(modal); })
    {}

    int Seen() const { return seen_; }
    int MostOpenAtOnce() const { return mostOpen_; }
    // Dialogs that went without being answered.
    int ClosedByThemselves() const { return closedByThemselves_; }

private:
    void look(QWidget *modal)
    {
        mostOpen_ = qMax(mostOpen_, openBoxes());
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
    QPointer<QWidget> current_;
    QElapsedTimer open_;
    bool answered_ = false;
    bool watching_ = false;
    int seen_ = 0;
    int mostOpen_ = 0;
    int closedByThemselves_ = 0;
    // Last: it looks until the counts above are gone.
    Gui::ModalPoll poll_;
};

} // namespace

class TestPageLimits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(course_.writePage(u"work.zip"_s, "PK\x03\x04 not really a zip"));
        // Sparse: it takes no room on the disk, and reads as zeros at once.
        QFile big(course_.path() + u"/htm/big.bin"_s);
        QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(qint64(4) << 30));
        QVERIFY(MainWindow::OpenIn(course_, cwd_));

        MainWindow::GiveAnswers();
    }

    void cleanupTestCase() { cwd_.reset(); }

    // Each row starts on the good entry's page, where the last one left it.
    void init()
    {
        if (!inThisPart(QTest::currentTestFunction()))
            QSKIP("run in the other part of this suite");
        if (View()->title() != CourseFolder::title(u"A"_s, u"2"_s))
            QVERIFY(MainWindow::ClickEntryAndWait(GoodEntry));
    }

    // After each row the program is alive, with the test's answers kept and
    // the tree working; a row that failed half-way leaves no box and no test
    // window to the next, and each row starts at the program's own limits.
    void cleanup()
    {
        if (!inThisPart(QTest::currentTestFunction()))
            return;
        Form1->Browser()->SetLimits(PageLimits());
        if (QTest::currentTestFailed()) {
            for (QDialog *dialog : openDialogs())
                dialog->reject();
            if (Form3 && Form3->isVisible())
                LeaveTest();
            return;
        }
        QString why;
        QVERIFY2(MainWindow::StillWorking(why), qPrintable(why));
    }

    // The page's own dialog waits for the student as long as the student
    // likes, longer than PageLife's limit for a silent page; then the page
    // goes on. Clicks on the page and on the tree meanwhile change nothing.
    // Under short limits, and once under the program's own.
    void dialogLeftOpen_isNotAHang_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("clicksWhileOpen");
        QTest::addColumn<bool>("realLimits");
        QTest::newRow("alert") << u"alert('Подождите')"_s << false << false;
        QTest::newRow("confirm") << u"confirm('Продолжить?')"_s << false << false;
        QTest::newRow("prompt") << u"prompt('Ваше имя', 'студент')"_s << false << false;
        QTest::newRow("alert of 200 lines")
            << u"alert('строка\\n'.repeat(200))"_s << false << false;
        QTest::newRow("alert, page and tree clicked") << u"alert('Подождите')"_s << true << false;
        QTest::newRow("alert, page and tree clicked, at the program's limits")
            << u"alert('Подождите')"_s << true << true;
    }

    void dialogLeftOpen_isNotAHang()
    {
        QFETCH(QString, call);
        QFETCH(bool, clicksWhileOpen);
        QFETCH(bool, realLimits);
        if (!realLimits)
            Form1->Browser()->SetLimits(MainWindow::ShortLimits());
        // Past the limit and the keeper's next look.
        const int holdMs = Form1->Browser()->Limits().loadedCpuMs + 1500;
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
        // Ten a second: below the engine's own limit on navigations, past
        // which it drops them for the rest of ten seconds, and the asks with them.
        QTest::newRow("downloads in a loop")
            << u"<a id=\"get\" href=\"work.zip\">get</a><script>setInterval(function () {"
               u" document.getElementById('get').click(); }, 100);</script>"_s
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
        QSignalSpy stopped(Form1->Browser(), &TWebBrowser::PageStopped);
        MainWindow::ClickEntry(BadEntry);
        // A renderer below the program's priority asks more slowly on a busy
        // machine, and far more slowly under the sanitizers.
        QTRY_VERIFY_WITH_TIMEOUT(Form1->Browser()->Note() != nullptr, 30 * Gui::QuietPeriodMs);
        QVERIFY2(noteText().contains(u"остановлена"_s), qPrintable(noteText()));
        QCOMPARE(stopped.size(), 1);
        QCOMPARE(stopped[0][0].value<PageStop>(), PageStop::AskedTooOften);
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
        BoxWatch watch;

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
        watch.Stop();
        QVERIFY2(watch.MostOpen() == 0, qPrintable(watch.Seen()));
        QCOMPARE(reported.size(), 0);
    }

    // A page that began offering files behind the test window, slower than
    // the limit, goes on after the main window is back: each new file is
    // told in the line under it, where the first ones were, with no box.
    void pageOfferingFilesBehindTheTest_goesOnInTheLine()
    {
        QVERIFY(course_.writePage(
            MainWindow::BadPage,
            html(u"<script>document.addEventListener('visibilitychange', function () {"
                 u" if (document.hidden && !window.offering) window.offering ="
                 u" setInterval(function () { var a = document.createElement('a');"
                 u" a.download = 'made.zip'; a.href = 'data:application/zip;base64,UEsDBA==';"
                 u" document.body.appendChild(a); a.click(); }, 1500); });</script>"_s)));
        QVERIFY(MainWindow::ClickEntryAndWait(BadEntry));
        QSignalSpy offered(View()->page()->profile(), &QWebEngineProfile::downloadRequested);
        OpenTest();
        QVERIFY(Gui::activate(Form3));
        // The engine runs a hidden page's timers a second apart at most.
        QTRY_VERIFY_WITH_TIMEOUT(!offered.isEmpty(), 10000);
        BoxWatch watch;

        LeaveTest();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        QTRY_VERIFY(Form1->Browser()->Refusal());
        QVERIFY(Form1->Browser()->Refusal()->text().contains(u"не сохраняет файлы"_s));
        // Two more files, both after the main window is back. The page area
        // has refused each before the spy hears of it.
        const qsizetype told = offered.size();
        QTRY_VERIFY_WITH_TIMEOUT(offered.size() >= told + 2, 10000);
        watch.Stop();
        QVERIFY2(watch.MostOpen() == 0 && openBoxes() == 0, qPrintable(watch.Seen()));
        QVERIFY2(Form1->Browser()->Note() == nullptr, qPrintable(noteText()));
        QVERIFY(Form1->Browser()->Refusal());
    }

    // What a page asks as the student leaves it, before the chosen page has
    // arrived, is not held against that page: it shows, with no note and no box.
    void pageAskingAsItIsLeft_isNotHeldAgainstTheChosenOne()
    {
        QVERIFY(
            course_.writePage(MainWindow::BadPage,
                              html(u"<script>window.addEventListener('beforeunload', function () {"
                                   u" setInterval(function () { for (var i = 0; i < 10; i++) {"
                                   u" var a = document.createElement('a'); a.download = 'made.zip';"
                                   u" a.href = 'data:application/zip;base64,UEsDBA==';"
                                   u" document.body.appendChild(a); a.click(); } }, 0); });"
                                   u" document.title = 'asks when left';</script>"_s)));
        QVERIFY(MainWindow::ClickEntryAndWait(BadEntry));
        QCOMPARE(View()->title(), u"asks when left"_s);
        BoxWatch watch;

        QVERIFY2(MainWindow::ClickEntryAndWait(GoodEntry),
                 qPrintable(MainWindow::WhereTheViewStands() + u"; boxes seen: "_s + watch.Seen()));
        QCOMPARE(View()->title(), CourseFolder::title(u"A"_s, u"2"_s));
        QVERIFY2(Gui::holdsFor([] { return Form1->Browser()->Note() == nullptr; }),
                 qPrintable(noteText()));
        QVERIFY2(watch.MostOpen() == 0, qPrintable(watch.Seen()));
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
        // Blobs live in the program's own process, not in the renderer.
        QTest::newRow("sparse file of 4 GB read as a blob")
            << u"var kept; fetch('big.bin').then(function (r) { return r.blob(); })"
               u".then(function (b) { kept = b; });"_s;
        QTest::newRow("blobs")
            << u"var kept = []; setInterval(function () { for (var i = 0; i < 4; i++) {"
               u" var b = new Uint8Array(16 << 20); b.fill(1); kept.push(new Blob([b])); } }, 50);"_s;
    }

    // Stopped at a limit well under the program's, which a page that grows
    // without end passes in moments, and about as far past it as it grew
    // between two weighings.
    void growingPage_isStoppedFarBelowTheMachinesMemory()
    {
        QFETCH(QString, script);
        PageLimits limits;
        limits.memoryMiB = 512;
        Form1->Browser()->SetLimits(limits);
        QVERIFY(course_.writePage(MainWindow::BadPage, html(u"<script>%1</script>"_s.arg(script))));
        qint64 peak = 0;
        const qint64 ownBefore = ownMiB();
        QTimer weigh;
        weigh.setInterval(50);
        connect(&weigh, &QTimer::timeout, this, [&] {
            peak = qMax(peak,
                        rendererMiB(View()->page()->renderProcessPid()) + ownMiB() - ownBefore);
        });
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
        qInfo("peak of the renderer and the program's growth %lld MiB; note: %s", peak,
              qPrintable(noteText()));
        QVERIFY2(peak < limits.memoryMiB + 1024, qPrintable(QString::number(peak)));

        MainWindow::ClickEntry(GoodEntry);
        QTRY_COMPARE_WITH_TIMEOUT(View()->title(), CourseFolder::title(u"A"_s, u"2"_s),
                                  ClickShowsPageMs);
    }

    // What a page keeps in the program's own process goes when the page is
    // left, although its renderer would have shown the next page.
    void pageStorage_isGivenBackWhenLeft_data()
    {
        QTest::addColumn<QString>("script");
        // 400 MB in the program, and as much again in the renderer's arrays
        // until they are collected: well inside the memory limit either way.
        QTest::newRow("blobs kept in a global")
            << u"var kept = []; for (var i = 0; i < 8; i++) { var a = new Uint8Array(50 << 20);"
               u" a.fill(i + 1); kept.push(new Blob([a])); }"
               u" setTimeout(function () { document.title = 'made'; }, 500);"_s;
        QTest::newRow("IndexedDB")
            << u"var r = indexedDB.open('big', 1);"
               u" r.onupgradeneeded = function () { r.result.createObjectStore('s'); };"
               u" r.onsuccess = function () { var db = r.result, n = 0; (function put() {"
               u" var t = db.transaction('s', 'readwrite'); var a = new Uint8Array(50 << 20);"
               u" a.fill(n + 1); t.objectStore('s').put(a, n);"
               u" t.oncomplete = function () { if (++n < 8) put(); else document.title = 'made'; };"
               u" })(); };"_s;
    }

    void pageStorage_isGivenBackWhenLeft()
    {
        QFETCH(QString, script);
        QVERIFY(course_.writePage(MainWindow::BadPage, html(u"<script>%1</script>"_s.arg(script))));
        QVERIFY(Processes::restingPageArea());
        const qint64 before
            = Processes::settledKiB([] { return ProcessInfo::StatusKiB("RssAnon"); });
        MainWindow::ClickEntry(BadEntry);
        QTRY_VERIFY2_WITH_TIMEOUT(View()->title() == u"made"_s, qPrintable(noteText()), 30000);
        // The page did keep hundreds of megabytes here.
        const qint64 kept = ProcessInfo::StatusKiB("RssAnon") - before;
        QVERIFY2(kept > 300 * 1024, qPrintable(QString::number(kept)));
        QVERIFY(Form1->Browser()->Note() == nullptr);

        MainWindow::ClickEntry(GoodEntry);
        QTRY_COMPARE_WITH_TIMEOUT(View()->title(), CourseFolder::title(u"A"_s, u"2"_s),
                                  ClickShowsPageMs);
        QVERIFY(Processes::restingPageArea());
        const qint64 after
            = Processes::settledKiB([] { return ProcessInfo::StatusKiB("RssAnon"); });
        qInfo("own memory before %lld KiB, with the page %lld KiB more, after %lld KiB", before,
              kept, after);
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizer holds freed blocks back, up to 256 MB, to catch their
        // use after free.
        Q_UNUSED(after)
#else
        QVERIFY2(after - before < 100 * 1024, qPrintable(QString::number(after - before)));
#endif
    }

    // A page that writes to its console without end leaves a few lines a
    // period in the log, and the tree as quick as ever.
    void consoleFlood_isCutShortInTheLog()
    {
        QVERIFY(course_.writePage(
            MainWindow::BadPage,
            html(u"<script>var n = 0; setInterval(function () { for (var i = 0; i < 2000; i++)"
                 u" console.error('flood ' + (n++) + ' ' + 'x'.repeat(5000)); }, 0);"
                 u" document.title = 'flooding';</script>"_s)));
        ConsoleLog::messages = 0;
        ConsoleLog::longest = 0;
        ConsoleLog::dropLines.clear();
        ConsoleLog::previous = qInstallMessageHandler(&ConsoleLog::handler);
        const auto restore = qScopeGuard([] { qInstallMessageHandler(ConsoleLog::previous); });
        QElapsedTimer clock;
        clock.start();
        MainWindow::ClickEntry(BadEntry);
        QTRY_COMPARE_WITH_TIMEOUT(View()->title(), u"flooding"_s, ClickShowsPageMs);
        QTRY_VERIFY_WITH_TIMEOUT(!ConsoleLog::dropLines.isEmpty(),
                                 CoursePage::ConsolePeriodMs + 10000);
        const qint64 periods = clock.elapsed() / CoursePage::ConsolePeriodMs + 1;
        QVERIFY2(ConsoleLog::messages <= periods * CoursePage::ConsoleMessagesPerPeriod,
                 qPrintable(QString::number(ConsoleLog::messages)));
        QVERIFY2(ConsoleLog::longest <= CoursePage::ConsoleMessageChars,
                 qPrintable(QString::number(ConsoleLog::longest)));

        QElapsedTimer click;
        click.start();
        MainWindow::ClickEntry(GoodEntry);
        QTRY_COMPARE_WITH_TIMEOUT(View()->title(), CourseFolder::title(u"A"_s, u"2"_s),
                                  ClickShowsPageMs);
        qInfo("%d messages written, %s; the tree click took %lld ms", ConsoleLog::messages,
              qPrintable(ConsoleLog::dropLines.constFirst()), click.elapsed());
    }

    // Workers that spin without end run below the program's priority while
    // their page is shown, and not at all once it is left.
    void spinningWorkers_yieldWhileShownAndStopWhenLeft()
    {
        QVERIFY(course_.writePage(
            MainWindow::BadPage,
            html(
                u"<script>var started = 0, spin = 'postMessage(1); for (;;) {}';"
                u" for (var i = 0; i < 8; i++) {"
                u" var w = new Worker(URL.createObjectURL(new Blob([spin])));"
                u" w.onmessage = function () { if (++started === 8) document.title = 'spinning'; };"
                u" }</script>"_s)));
        MainWindow::ClickEntry(BadEntry);
        QTRY_COMPARE_WITH_TIMEOUT(View()->title(), u"spinning"_s, ClickShowsPageMs);
        const qint64 renderer = View()->page()->renderProcessPid();
        QVERIFY(renderer > 0);
        QVERIFY2(leastNice(renderer) >= PageLife::RendererNice,
                 qPrintable(QString::number(leastNice(renderer))));
        // The student reads the page a while, as its workers take what the
        // machine leaves them: here, at least half a processor.
        const qint64 ticksPerSecond = ::sysconf(_SC_CLK_TCK);
        QElapsedTimer shown;
        shown.start();
        const qint64 atShown = cpuTicks(renderer);
        QTRY_VERIFY_WITH_TIMEOUT(shown.elapsed() >= 1500
                                     && (cpuTicks(renderer) - atShown) * 2000
                                         >= ticksPerSecond * shown.elapsed(),
                                 5000);
        // The tree stays quick under them.
        MainWindow::ClickEntry(GoodEntry);
        QTRY_COMPARE_WITH_TIMEOUT(View()->title(), CourseFolder::title(u"A"_s, u"2"_s),
                                  ClickShowsPageMs);
        // A tenth of a processor, where eight workers would take both.
        QElapsedTimer since;
        since.start();
        const qint64 start = cpuTicks(renderer);
        QVERIFY2(Gui::holdsFor([&] {
                     return (cpuTicks(renderer) - start) * 1000
                         <= ticksPerSecond * (since.elapsed() / 10 + 100);
                 }),
                 qPrintable(
                     u"%1 ticks in %2 ms"_s.arg(cpuTicks(renderer) - start).arg(since.elapsed())));
    }

private:
    CourseFolder course_{u"A"_s};
    std::unique_ptr<CurrentDirectory> cwd_;
};

TALVERIN_GUI_TEST_MAIN(TestPageLimits)
#include "tst_pagelimits.moc"
