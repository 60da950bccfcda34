// The count of what a page asks, on a clock the test moves by hand.

#include "PageAsks.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestPageAsks : public QObject
{
    Q_OBJECT

private slots:
    // Each step moves the clock by its first number, then: 'a' an ask (and
    // whether it is one too many), 'o' and 'c' a dialog opened and closed,
    // 'r' a page chosen anew.
    void tooOften_countsOnlyThePagesOwnTime_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("tooOften"); // one letter per ask: y or n
        QTest::newRow("five in the window") << u"0a 1000a 1000a 1000a 1000a"_s << u"nnnnn"_s;
        QTest::newRow("a sixth within the window") << u"0a 0a 0a 0a 0a 4999a"_s << u"nnnnny"_s;
        QTest::newRow("a sixth once the first is out of it")
            << u"0a 0a 0a 0a 0a 5001a"_s << u"nnnnnn"_s;
        QTest::newRow("the student's reading of a dialog stops the clock")
            << u"0a 0a 0a 0o 60000c 0a 0a 1000a"_s << u"nnnnny"_s;
        QTest::newRow("a dialog still open stops it too")
            << u"0a 0a 0a 0a 0a 0o 60000a"_s << u"nnnnny"_s;
        QTest::newRow("after a stop the count starts again")
            << u"0a 0a 0a 0a 0a 0a 0a"_s << u"nnnnnyn"_s;
        QTest::newRow("a page chosen anew starts it again")
            << u"0a 0a 0a 0a 0a 0r 0a"_s << u"nnnnnn"_s;
    }

    void tooOften_countsOnlyThePagesOwnTime()
    {
        QFETCH(QString, steps);
        QFETCH(QString, tooOften);
        qint64 now = 0;
        PageAsks asks([&now] { return now; });
        QString told;
        for (const QString &step : steps.split(u' ')) {
            now += step.chopped(1).toLongLong();
            switch (step.back().unicode()) {
            case 'a':
                told += asks.TooOften(PageLimits()) ? u'y' : u'n';
                break;
            case 'o':
                asks.DialogOpened();
                break;
            case 'c':
                asks.DialogClosed();
                break;
            case 'r':
                asks.Restart();
                break;
            }
        }
        QCOMPARE(told, tooOften);
    }

    // Asks while the page left still runs are its own, and so are those that
    // come moments later; then the page chosen answers for what it asks.
    void ofPageLeft_coversWhatItSentOnItsWay()
    {
        qint64 now = 0;
        PageAsks asks([&now] { return now; });
        QVERIFY(!asks.OfPageLeft(false));
        QVERIFY(asks.OfPageLeft(true));
        now += 500;
        QVERIFY(asks.OfPageLeft(true));
        now += PageAsks::LeftPageEchoMs - 1;
        QVERIFY(asks.OfPageLeft(false));
        now += 1;
        QVERIFY(!asks.OfPageLeft(false));
    }
};

QTEST_GUILESS_MAIN(TestPageAsks)
#include "tst_pageasks.moc"
