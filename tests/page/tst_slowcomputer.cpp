// The page area on a school's slow computer: run by tests/support/slow_computer.sh
// with a quarter of one processor core and 1 GB of memory. Every click on the
// tree is answered within the promised time, and no honest page is stopped,
// noted or boxed, while a page that never ends is still stopped.

#include "Application.h"
#include "Look.h"
#include "Unit1.h"
#include "Unit3.h"
#include "WebBrowser.h"
#include "support/CourseFolder.h"
#include "support/CurrentDirectory.h"
#include "support/Gui.h"
#include "support/MainWindow.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QSignalSpy>
#include <QTimer>
#include <QWebEngineView>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using MainWindow::BadEntry;
using MainWindow::BadPage;
using MainWindow::ClickShowsPageMs;
using MainWindow::View;

QByteArray html(const QString &title, const QString &body)
{
    return u"<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title></head>"
           u"<body>%2</body></html>"_s.arg(title, body)
               .toUtf8();
}

// The tree's entries that show a page, with the page each shows.
const QList<std::pair<int, QString>> PageEntries{
    {0, u"anot"_s}, {3, u"1"_s},     {4, u"2"_s},     {5, u"3"_s},
    {6, u"4"_s},    {8, u"gloss"_s}, {9, u"oprog"_s},
};

QString noteText()
{
    const QLabel *note = Form1->Browser()->Note();
    return note ? note->text() : QString();
}

// Every box that came up while it watched, by its text.
class BoxWatch
{
public:
    BoxWatch()
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *dialog = qobject_cast<QDialog *>(widget);
                if (dialog && dialog->isVisible() && !seen_.contains(dialog->windowTitle()))
                    seen_.append(dialog->windowTitle());
            }
        });
        timer_.start();
    }
    QStringList Seen() const { return seen_; }

private:
    QTimer timer_;
    QStringList seen_;
};

} // namespace

class TestSlowComputer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(MainWindow::OpenIn(course_, cwd_)); }

    void cleanupTestCase() { cwd_.reset(); }

    // Three times through the course, each page clicked as soon as the one
    // before is in, or once the student has read it a moment: each is there
    // within the promise, with no note and no box.
    void everyClick_isAnsweredInTime_data()
    {
        QTest::addColumn<int>("readingMs");
        QTest::newRow("clicking on at once") << 0;
        QTest::newRow("reading each page for a moment") << 3000;
    }

    void everyClick_isAnsweredInTime()
    {
        QFETCH(int, readingMs);
        BoxWatch boxes;
        QList<qint64> took;
        for (int round = 0; round < 3; ++round) {
            for (const auto &[entry, page] : PageEntries) {
                QElapsedTimer clock;
                clock.start();
                MainWindow::ClickEntry(entry);
                QTRY_VERIFY2_WITH_TIMEOUT(View()->title() == CourseFolder::title(u"S"_s, page),
                                          qPrintable(MainWindow::WhereTheViewStands()),
                                          ClickShowsPageMs);
                took.append(clock.elapsed());
                QVERIFY2(Form1->Browser()->Note() == nullptr, qPrintable(noteText()));
                if (readingMs > 0)
                    QTest::qWait(readingMs);
            }
        }
        std::sort(took.begin(), took.end());
        qInfo("click to page, ms: median %lld, slowest %lld", took[took.size() / 2], took.last());
        QVERIFY2(boxes.Seen().isEmpty(), qPrintable(boxes.Seen().join(u" | "_s)));
    }

    // An honest page that works for seconds of a fast computer's processor
    // once it has loaded takes four times as long here; it is busy, not hung,
    // and it is neither stopped nor noted, and the next click is answered.
    void pageThatWorksAfterLoading_isNotStopped()
    {
        QVERIFY(course_.writePage(
            BadPage,
            html(u"rows"_s,
                 u"<table id='t'></table><script>window.onload = function () {"
                 u" var t = document.getElementById('t'), n = 0;"
                 u" (function add() { for (var i = 0; i < 500; i++) {"
                 u" var r = t.insertRow(); for (var c = 0; c < 8; c++)"
                 u" r.insertCell().textContent = 'ячейка ' + n + '.' + c; n++; }"
                 u" if (n < 10000) setTimeout(add, 0); else document.title = 'built'; })();"
                 u" };</script>"_s)));
        BoxWatch boxes;
        MainWindow::ClickEntry(BadEntry);
        QTRY_VERIFY2_WITH_TIMEOUT(View()->title() == u"built"_s, qPrintable(noteText()), 300000);
        QVERIFY2(Gui::holdsFor([] { return Form1->Browser()->Note() == nullptr; }),
                 qPrintable(noteText()));

        QElapsedTimer clock;
        clock.start();
        MainWindow::ClickEntry(MainWindow::GoodEntry);
        QTRY_VERIFY_WITH_TIMEOUT(View()->title() == CourseFolder::title(u"S"_s, u"2"_s),
                                 ClickShowsPageMs);
        qInfo("click after the busy page: %lld ms", clock.elapsed());
        QVERIFY2(boxes.Seen().isEmpty(), qPrintable(boxes.Seen().join(u" | "_s)));
    }

    // A page whose script never ends gets all of the little processor there
    // is, and is stopped once it has worked the limit through; the next click
    // is answered as ever.
    void pageThatNeverEnds_isStillStopped()
    {
        Form1->Browser()->SetLimits(MainWindow::ShortLimits());
        QVERIFY(course_.writePage(BadPage,
                                  html(u"endless"_s,
                                       u"<script>setTimeout(function () { document.title = 'hung';"
                                       u" for (;;) {} }, 200);</script>"_s)));
        QSignalSpy stopped(Form1->Browser(), &TWebBrowser::PageStopped);
        MainWindow::ClickEntry(BadEntry);
        // It is stopped once its renderer has worked the limit through, which
        // a quarter of a core, shared with whatever else runs, spreads far.
        QVERIFY(stopped.wait(300000));
        QCOMPARE(stopped.first().first().value<PageStop>(), PageStop::Hung);

        MainWindow::ClickEntry(MainWindow::GoodEntry);
        QTRY_VERIFY_WITH_TIMEOUT(View()->title() == CourseFolder::title(u"S"_s, u"2"_s),
                                 ClickShowsPageMs);
        Form1->Browser()->SetLimits(PageLimits());
    }

private:
    CourseFolder course_{u"S"_s};
    std::unique_ptr<CurrentDirectory> cwd_;
};

TALVERIN_GUI_TEST_MAIN(TestSlowComputer)
#include "tst_slowcomputer.moc"
