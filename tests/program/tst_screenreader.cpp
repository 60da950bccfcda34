#include "Application.h"
#include "Look.h"
#include "Unit1.h"
#include "support/CourseFolder.h"
#include "support/CurrentDirectory.h"
#include "support/Gui.h"

#include <QAccessible>
#include <QFile>
#include <QProcess>
#include <QWebEngineView>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Private anonymous memory of this process: what a leak or a growing heap
// shows up as, without the shared libraries' pages that RSS also counts.
long long anonymousKb()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

bool clickAndWait(int index)
{
    QTreeWidgetItem *item = Form1->Entry(index);
    Gui::LoadWaiter load(Form1->Browser()->View());
    QTest::mouseClick(Form1->Tree()->viewport(), Qt::LeftButton, {},
                      Form1->Tree()->visualItemRect(item).center());
    return load.wait();
}

// Two sections in turn, each left on screen as long as a quick reader would.
// The growth needs that time: switches made back to back grow far less.
bool switchPages(int count)
{
    for (int i = 0; i < count; ++i) {
        if (!clickAndWait(i % 2 == 0 ? 1 : 0))
            return false;
        QTest::qWait(400);
    }
    return true;
}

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
        Gui::LoadWaiter load(Form1->Browser()->View());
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
        QVERIFY(clickAndWait(0));
        reader_.start(u"/usr/bin/python3"_s,
                      {QStringLiteral(TALVERIN_SOURCE_DIR "/tests/support/read_accessible_tree.py"),
                       QString::number(QCoreApplication::applicationPid())});
        QVERIFY(reader_.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(reader_.canReadLine(), 60000);
        const int read = reader_.readLine().trimmed().toInt();
        // The window, its tree's entries and the page area at least.
        QVERIFY2(read > 10, reader_.readAllStandardError().constData());

        // Memory as the student leaves it: a moment after the last switch.
        QVERIFY(switchPages(10));
        QTest::qWait(3000);
        const long long settled = anonymousKb();
        QVERIFY(switchPages(100));
        QTest::qWait(3000);
        const long long after = anonymousKb();
        qInfo("private memory after 10 switches: %lld kB, after 110: %lld kB", settled, after);
        QVERIFY2(after <= settled * 105 / 100,
                 qPrintable(u"grew from %1 kB to %2 kB"_s.arg(settled).arg(after)));
    }

private:
    CourseFolder course_{u"R"_s};
    std::unique_ptr<CurrentDirectory> cwd_;
    QProcess reader_;
};

TALVERIN_GUI_TEST_MAIN(TestScreenReader)
#include "tst_screenreader.moc"
