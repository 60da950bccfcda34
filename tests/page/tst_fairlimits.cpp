// The page area's limits, fair to the computer they run on: a hung renderer
// judged by the processor time it got, on a processor clock the test moves by
// hand, and the memory limit by the computer's memory.

#include "HangRule.h"
#include "PageLimits.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestFairLimits : public QObject
{
    Q_OBJECT

private slots:
    // Each step names an event and the renderer's main thread's processor
    // time at it, in milliseconds: 'a' a question asked, 's' a sign of life,
    // 'h' a look at whether it is hung (told: y or n). The limit is 5000 ms.
    void hung_onlyWhenItWorkedOnWithoutAnswering_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("hung");
        QTest::newRow("answers each question")
            << u"s0 a100 s120 a1000 s1010 a9000 s9020 h9020"_s << u"n"_s;
        QTest::newRow("a script that never ends")
            << u"s0 a100 h2000 h5099 h5100 h9000"_s << u"nnyy"_s;
        QTest::newRow("counted from the question, not the last sign of life")
            << u"s0 s3000 a3500 h8499 h8500"_s << u"ny"_s;
        // A slow or loaded computer: the clock runs on, the processor time
        // it got does not; a dialog open or a slow file server: it waits.
        QTest::newRow("waits, or gets little of the processor")
            << u"s0 a10 h10 h20 h4000 h4999"_s << u"nnnn"_s;
        QTest::newRow("never asked is never hung") << u"s0 h60000"_s << u"n"_s;
        QTest::newRow("the answer at last ends the wait")
            << u"s0 a100 h4000 s4500 h20000 a20000 h24999 h25000"_s << u"nnny"_s;
        QTest::newRow("asked before any sign of life") << u"a700 h5699 h5700"_s << u"ny"_s;
    }

    void hung_onlyWhenItWorkedOnWithoutAnswering()
    {
        QFETCH(QString, steps);
        QFETCH(QString, hung);
        HangRule rule;
        QString told;
        for (const QString &step : steps.split(u' ')) {
            const qint64 cpuMs = step.mid(1).toLongLong();
            switch (step.front().unicode()) {
            case 's':
                rule.SignOfLife();
                break;
            case 'a':
                rule.Asked(cpuMs);
                break;
            case 'h':
                told += rule.Hung(cpuMs, 5000) ? u'y' : u'n';
                break;
            }
        }
        QCOMPARE(told, hung);
    }

    void memoryLimit_followsTheComputersMemory_data()
    {
        QTest::addColumn<qint64>("usableMiB");
        QTest::addColumn<qint64>("limitMiB");
        QTest::newRow("this machine, 24 GB") << qint64(24 * 1024) << qint64(2048);
        QTest::newRow("4 GB, the largest page's need at most") << qint64(4096) << qint64(2048);
        QTest::newRow("a school's 2 GB") << qint64(2048) << qint64(1024);
        QTest::newRow("1 GB") << qint64(1024) << qint64(512);
        QTest::newRow("768 MB") << qint64(768) << qint64(384);
        QTest::newRow("not known") << qint64(0) << qint64(2048);
    }

    void memoryLimit_followsTheComputersMemory()
    {
        QFETCH(qint64, usableMiB);
        QFETCH(qint64, limitMiB);
        QCOMPARE(PageLimits::ForMemory(usableMiB).memoryMiB, limitMiB);
    }
};

QTEST_GUILESS_MAIN(TestFairLimits)
#include "tst_fairlimits.moc"
