// The addresses a page's script sends the page to, as the check and the search follow them.
#include "ScriptWays.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestScriptWays : public QObject
{
    Q_OBJECT

private slots:
    void ways_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<int>("firstLine");
        QTest::newRow("slide show's browser test")
            << u"var ver = 0;\nif ( !isMac && ver >= 4 && msie >= 0 ) {\n\tbrowserSupported=1;\n"
               u"\twindow.location.replace( 'Лекция_files/frame.htm'+document.location.hash );\n}"_s
            << QStringList{u"Лекция_files/frame.htm"_s} << 4;
        QTest::newRow("location.href")
            << u"top.location.href = \"a.htm\";"_s << QStringList{u"a.htm"_s} << 1;
        QTest::newRow("location =") << u"\n\nlocation='b.htm'"_s << QStringList{u"b.htm"_s} << 3;
        QTest::newRow("assign, and navigate")
            << u"document.location.assign(\"c.htm\"); window.navigate('d.htm');"_s
            << QStringList{u"c.htm"_s, u"d.htm"_s} << 1;
        // The "//" inside the quoted address must not be read as the start of a comment. The real
        // comment after the closing quote is ignored.
        QTest::newRow("an address with // in it")
            << u"location.href = 'http://school.example/'; // and on"_s
            << QStringList{u"http://school.example/"_s} << 1;
        QTest::newRow("in comments, not at all")
            << u"// location.href = 'x.htm';\n/* location.replace('y.htm') */\n<!-- \n"
               u"location = 'z.htm';\n-->"_s
            << QStringList{u"z.htm"_s} << 4;
        // "==" compares the location and does not assign it, so it yields no address.
        QTest::newRow("a comparison is no way")
            << u"if (location == 'x.htm') go();"_s << QStringList() << 0;
        // Only quoted literals are read. An address held in a variable yields nothing.
        QTest::newRow("a computed address is not read")
            << u"PPTSld.location.href = sldHref;"_s << QStringList() << 0;
    }
    void ways()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, addresses);
        QFETCH(int, firstLine);
        QStringList found;
        const QList<ScriptWays::Way> ways = ScriptWays::In(script);
        for (const ScriptWays::Way &way : ways)
            found.append(way.address);
        QCOMPARE(found, addresses);
        // Rows that expect no address carry a firstLine of 0, which is never read, because the
        // line is checked only when something was found.
        if (!ways.isEmpty())
            QCOMPARE(ways.first().line, firstLine);
    }
};

QTEST_GUILESS_MAIN(TestScriptWays)
#include "tst_scriptways.moc"
