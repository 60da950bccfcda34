// The count of what the chosen page asks, told apart by page object, on a
// clock the test moves by hand.

#include "PageAsks.h"

#include <QObject>
#include <QTest>

using namespace Qt::StringLiterals;

class TestPageAsks : public QObject
{
    Q_OBJECT

private slots:
    // Each step moves the clock by its first number, then: 'a' an ask (and
    // whether it is one too many), 'o' and 'c' a dialog opened and closed,
    // 'r' a page chosen anew. Everything comes from the chosen page.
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
        QObject first;
        QObject again;
        const QObject *page = &first;
        asks.Choose(page);
        QString told;
        for (const QString &step : steps.split(u' ')) {
            now += step.chopped(1).toLongLong();
            switch (step.back().unicode()) {
            case 'a':
                told += asks.Ask(page, PageLimits()) == PageAsks::Verdict::TooOften ? u'y' : u'n';
                break;
            case 'o':
                asks.DialogOpened(page);
                break;
            case 'c':
                asks.DialogClosed(page);
                break;
            case 'r':
                page = page == &first ? &again : &first;
                asks.Choose(page);
                break;
            }
        }
        QCOMPARE(told, tooOften);
    }

    // Two page objects, L the page left and C the page chosen after it, ask
    // in every order and after every delay. Each step: who (L or C), what
    // ('c' is chosen, 'a' asks, 'o' and 'c' of a dialog are 'o' and 'x'),
    // then how long after the step before, in milliseconds. Only C's own asks
    // count against it from the moment it is chosen; L's, however late and
    // however many, are nobody's, and L's dialogs stop no clock of C's.
    void ask_countsOnlyTheChosenPageObjects_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("verdicts"); // per ask: - nobody's, n counted, y too often
        QTest::newRow("left's asks before the choice are its own")
            << u"Lc0 La0 La0 La0 La0 La0 Cc0 Ca0"_s << u"nnnnnn"_s;
        QTest::newRow("left's asks at once after the choice")
            << u"Lc0 Cc0 La0 La0 La0 La0 La0 La0 Ca0"_s << u"------n"_s;
        QTest::newRow("left's asks long after the choice")
            << u"Lc0 Cc0 La1000 La5000 La60000 La600000 Ca0"_s << u"----n"_s;
        QTest::newRow("left's asks come before the chosen page's first")
            << u"Lc0 Cc0 La0 La0 La0 Ca0 Ca0 Ca0 Ca0 Ca0 Ca0"_s << u"---nnnnny"_s;
        QTest::newRow("left's and chosen's asks interleaved")
            << u"Lc0 Cc0 Ca0 La1 Ca1 La1 Ca1 La1 Ca1 La1 Ca1 La1 Ca1"_s << u"n-n-n-n-n-y"_s;
        QTest::newRow("chosen's asks a moment after it was chosen count at once")
            << u"Lc0 La0 Cc1 Ca1 Ca1 Ca1 Ca1 Ca1 Ca1"_s << u"nnnnnny"_s;
        QTest::newRow("left's dialog closed late stops no clock of the chosen's")
            << u"Lc0 Lo0 Cc0 Ca0 Ca0 Ca0 Lx60000 Ca0 Ca0 Ca0"_s << u"nnnnnn"_s;
        QTest::newRow("left's dialog open stops no clock of the chosen's")
            << u"Lc0 Cc0 Lo0 Ca0 Ca0 Ca0 Ca0 Ca0 Ca60000"_s << u"nnnnnn"_s;
        QTest::newRow("a left page chosen again after another is a new start")
            << u"Lc0 La0 La0 La0 Cc0 Lc0 La0 La0 La0 La0 La0 La0"_s << u"nnnnnnnny"_s;
    }

    void ask_countsOnlyTheChosenPageObjects()
    {
        QFETCH(QString, steps);
        QFETCH(QString, verdicts);
        qint64 now = 0;
        PageAsks asks([&now] { return now; });
        QObject left;
        QObject chosen;
        QString told;
        for (const QString &step : steps.split(u' ')) {
            const QObject *page = step.front() == u'L' ? &left : &chosen;
            now += step.mid(2).toLongLong();
            switch (step.at(1).unicode()) {
            case 'c':
                asks.Choose(page);
                break;
            case 'a':
                switch (asks.Ask(page, PageLimits())) {
                case PageAsks::Verdict::NotChosen:
                    told += u'-';
                    break;
                case PageAsks::Verdict::Counted:
                    told += u'n';
                    break;
                case PageAsks::Verdict::TooOften:
                    told += u'y';
                    break;
                }
                break;
            case 'o':
                asks.DialogOpened(page);
                break;
            case 'x':
                asks.DialogClosed(page);
                break;
            }
        }
        QCOMPARE(told, verdicts);
    }
};

QTEST_GUILESS_MAIN(TestPageAsks)
#include "tst_pageasks.moc"
