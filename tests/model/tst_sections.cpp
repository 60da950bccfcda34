#include "Sections.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

// The table against what it stands for, not copied out of it: the pages the
// sample course ships, one test, a tree the tree widget can build, and the
// works numbered with the numero sign.
class TestSections : public QObject
{
    Q_OBJECT

private slots:
    void pageEntries_nameTheCoursesPages()
    {
        int tests = 0;
        for (const TSection &section : Sections) {
            const QString page = section.Page.toString();
            if (section.Action == TSectionAction::OpenTest) {
                ++tests;
                QVERIFY2(page.isEmpty(), qPrintable(page));
                continue;
            }
            QVERIFY2(page.startsWith(u"/htm/"_s) && page.endsWith(u".htm"_s), qPrintable(page));
            QVERIFY2(QFile::exists(QStringLiteral(TALVERIN_SOURCE_DIR) + page), qPrintable(page));
        }
        QCOMPARE(tests, 1);
        QCOMPARE(InitialPage, Sections.front().Page);
        QCOMPARE(InitialPage, u"/htm/anot.htm");
    }

    void entries_makeATreeOfTwoLevels()
    {
        // A child needs a parent above it.
        QCOMPARE(Sections.front().Level, 0);
        for (const TSection &section : Sections)
            QVERIFY2(section.Level == 0 || section.Level == 1, qPrintable(section.Text.toString()));
    }

    // The numero sign is spelled out: a look-alike "No" must not pass.
    void works_areNumberedInTurn()
    {
        int number = 0;
        for (const TSection &section : Sections) {
            if (section.Level != 1)
                continue;
            QCOMPARE(section.Text, u"Лабораторная работа \u2116"_s + QString::number(++number));
            QCOMPARE(section.Page.toString(), u"/htm/%1.htm"_s.arg(number));
        }
        QCOMPARE(number, 4);
    }
};

QTEST_GUILESS_MAIN(TestSections)
#include "tst_sections.moc"
