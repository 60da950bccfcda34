#include "Application.h"
#include "Look.h"
#include "ProcessInfo.h"
#include "Unit1.h"
#include "support/CourseFolder.h"
#include "support/CurrentDirectory.h"
#include "support/Gui.h"
#include "support/MainWindow.h"
#include "support/Processes.h"

#include <QAccessible>
#include <QProcess>
#include <QWebEngineView>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Private anonymous memory of this process once it has settled: what a leak
// or a growing heap shows up as, without the shared libraries' pages that RSS
// also counts.
qint64 anonymousKiB()
{
    return Processes::settledKiB([] { return ProcessInfo::StatusKiB("RssAnon"); });
}

// Two sections in turn, each left on screen as long as a quick reader would.
// The growth needs that time: switches made back to back grow far less. The
// page has to stay as it is while it is read.
bool switchPages(int count)
{
    constexpr int ReadingMs = 400;
    for (int i = 0; i < count; ++i) {
        const int entry = i % 2 == 0 ? 1 : 0;
        if (!MainWindow::ClickEntryAndWait(entry))
            return false;
        const QString shown = MainWindow::View()->title();
        if (!Gui::holdsFor(
                [&shown] {
                    return MainWindow::View()->title() == shown
                        && Form1->Browser()->Note() == nullptr;
                },
                ReadingMs))
            return false;
    }
    return true;
}

constexpr int Switches = 60;

} // namespace

class TestScreenReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (qgetenv("QT_QPA_PLATFORM") != "xcb"
            || !qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("needs an X display and the accessibility bus: run it through ctest");
        QVERIFY(course_.isValid());
        cwd_ = std::make_unique<CurrentDirectory>(course_.path());
        QVERIFY(cwd_->ok());
        TApplication::instance()->CreateForm(Form1);
        Gui::LoadWaiter load(MainWindow::View());
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        Form1->FormCreate();
        QVERIFY(load.wait());
        QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
    }

    void cleanupTestCase()
    {
        if (reader_.state() != QProcess::NotRunning) {
            reader_.kill();
            reader_.waitForFinished();
        }
        cwd_.reset();
    }

    void pageSwitchesWithAReaderAttached_keepMemoryFlat()
    {
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizer holds freed blocks back, up to 256 MB, to catch their
        // use after free: the process grows whatever the program does.
        QSKIP("memory is not the program's own under AddressSanitizer");
#endif
        // Each page chosen is shown in a page object of its own, and Qt's software
        // scene graph keeps a few kilobytes of every view it drew that is gone
        // (about 24 KB here), reader or not. What a reader must not add is growth
        // of its own: so the same switches are made without it, then with it.
        QVERIFY(switchPages(10));
        QVERIFY(Processes::restingPageArea());
        const qint64 start = anonymousKiB();
        QVERIFY(switchPages(Switches));
        QVERIFY(Processes::restingPageArea());
        const qint64 withoutReader = anonymousKiB();

        reader_.start(u"/usr/bin/python3"_s,
                      {QStringLiteral(TALVERIN_SOURCE_DIR "/tests/support/read_accessible_tree.py"),
                       QString::number(QCoreApplication::applicationPid())});
        QVERIFY(reader_.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(reader_.canReadLine(), 60000);
        const int read = reader_.readLine().trimmed().toInt();
        // The window, its tree's entries and the page area at least.
        QVERIFY2(read > 10, reader_.readAllStandardError().constData());
        // What reading the tree once keeps is the reader's first look, not growth.
        QVERIFY(switchPages(10));
        QVERIFY(Processes::restingPageArea());
        const qint64 readerAttached = anonymousKiB();
        QVERIFY(switchPages(Switches));
        QVERIFY(Processes::restingPageArea());
        const qint64 withReader = anonymousKiB();

        const qint64 grownWithout = withoutReader - start;
        const qint64 grownWith = withReader - readerAttached;
        qInfo("private memory: %lld kB at the start; %d switches without a reader grew it by "
              "%lld kB, %d with one by %lld kB",
              start, Switches, grownWithout, Switches, grownWith);
        QVERIFY2(
            grownWith <= grownWithout + start * 5 / 100,
            qPrintable(u"with a reader %1 switches grew the memory by %2 kB, without one by %3 kB"_s
                           .arg(Switches)
                           .arg(grownWith)
                           .arg(grownWithout)));
    }

private:
    CourseFolder course_{u"R"_s};
    std::unique_ptr<CurrentDirectory> cwd_;
    QProcess reader_;
};

TALVERIN_GUI_TEST_MAIN(TestScreenReader)
#include "tst_screenreader.moc"
