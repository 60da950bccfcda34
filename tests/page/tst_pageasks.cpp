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

    // Each step moves the clock by its number, then asks: 'l' while the page
    // left still runs, 'c' once the chosen one is in. An ask taken for the
    // page left's is a y.
    void ofPageLeft_coversWhatItSentOnItsWay_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("ofPageLeft");
        QTest::newRow("no page left") << u"0c"_s << u"n"_s;
        QTest::newRow("while it runs, and a moment after") << u"0l 500l 999c"_s << u"yyy"_s;
        QTest::newRow("a second after it, the page chosen's own") << u"0l 1000c"_s << u"yn"_s;
        QTest::newRow("what it sent, coming one after another on a busy machine")
            << u"0l 900c 900c 900c 900c 900c"_s << u"yyyyyy"_s;
        QTest::newRow("a second's pause ends it") << u"0l 900c 1000c 10c"_s << u"yynn"_s;
        QTest::newRow("ten seconds after the page left last ran, never")
            << u"0l 900c 900c 900c 900c 900c 900c 900c 900c 900c 900c 900c 100c 500c"_s
            << u"yyyyyyyyyyyynn"_s;
    }

    void ofPageLeft_coversWhatItSentOnItsWay()
    {
        QFETCH(QString, steps);
        QFETCH(QString, ofPageLeft);
        qint64 now = 0;
        PageAsks asks([&now] { return now; });
        QString told;
        for (const QString &step : steps.split(u' ')) {
            now += step.chopped(1).toLongLong();
            told += asks.OfPageLeft(step.back() == u'l') ? u'y' : u'n';
        }
        QCOMPARE(told, ofPageLeft);
    }
};

QTEST_GUILESS_MAIN(TestPageAsks)
#include "tst_pageasks.moc"
