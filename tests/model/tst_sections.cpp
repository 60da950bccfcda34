#include "Sections.h"

#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(TSectionAction)

class TestSections : public QObject
{
    Q_OBJECT

private slots:
    void entry_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("text");
        QTest::addColumn<TSectionAction>("action");
        QTest::addColumn<QString>("page");

        const auto page = TSectionAction::ShowPage;
        // The numero sign is spelled out: a look-alike "No" must not pass.
        const QString work = u"Лабораторная работа \u2116"_s;
        QTest::newRow("0 annotation") << 0 << 0 << u"Аннотация"_s << page << u"/htm/anot.htm"_s;
        QTest::newRow("1 guidelines")
            << 1 << 0 << u"Методические указания"_s << page << u"/htm/metoduk.htm"_s;
        QTest::newRow("2 practicum")
            << 2 << 0 << u"Лабораторный практикум"_s << page << u"/htm/1.htm"_s;
        QTest::newRow("3 work 1") << 3 << 1 << work + u'1' << page << u"/htm/1.htm"_s;
        QTest::newRow("4 work 2") << 4 << 1 << work + u'2' << page << u"/htm/2.htm"_s;
        QTest::newRow("5 work 3") << 5 << 1 << work + u'3' << page << u"/htm/3.htm"_s;
        QTest::newRow("6 work 4") << 6 << 1 << work + u'4' << page << u"/htm/4.htm"_s;
        QTest::newRow("7 test") << 7 << 0 << u"Тест"_s << TSectionAction::OpenTest << QString();
        QTest::newRow("8 glossary") << 8 << 0 << u"Глоссарий"_s << page << u"/htm/gloss.htm"_s;
        QTest::newRow("9 about") << 9 << 0 << u"О программе"_s << page << u"/htm/oprog.htm"_s;
    }

    void entry()
    {
        QFETCH(int, index);
        QFETCH(int, level);
        QFETCH(QString, text);
        QFETCH(TSectionAction, action);
        QFETCH(QString, page);

        const TSection &section = Sections.at(index);
        QCOMPARE(section.Text, text);
        QCOMPARE(section.Level, level);
        QCOMPARE(section.Action, action);
        QCOMPARE(section.Page.toString(), page);
        QCOMPARE(section.ImageIndex, 0);
        QCOMPARE(section.SelectedIndex, 1);
    }

    void table_hasTenEntriesAndStartsWithTheAnnotation()
    {
        QCOMPARE(Sections.size(), std::size_t(10));
        QCOMPARE(InitialPage, u"/htm/anot.htm");
        QVERIFY(Sections.front().Level == 0); // a child needs a parent above it
    }
};

QTEST_GUILESS_MAIN(TestSections)
#include "tst_sections.moc"
