/*
 * Checks ApplicationTitle, which turns an executable's file name into a title: the name is cut at
 * its first dot, its first character is kept as it is and the rest is lower-cased, so TALVERIN.EXE
 * gives Talverin and tALVERIN gives talverin.
 */
#include "ApplicationTitle.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestApplicationTitle : public QObject
{
    Q_OBJECT

private slots:
    void title_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("title");

        QTest::newRow("plain lower-case name") << u"talverin"_s << u"talverin"_s;
        QTest::newRow("upper case with extension") << u"TALVERIN.EXE"_s << u"Talverin"_s;
        QTest::newRow("cut at the first dot") << u"Course.Viewer.bin"_s << u"Course"_s;
        QTest::newRow("first letter kept as it is") << u"tALVERIN"_s << u"talverin"_s;
        QTest::newRow("cyrillic") << u"ПРАКТИКУМ.exe"_s << u"Практикум"_s;
        // A name that begins with a dot is cut to nothing, so the title is empty.
        QTest::newRow("leading dot") << u".hidden"_s << QString();
        QTest::newRow("empty") << QString() << QString();
        // The first character takes two UTF-16 code units; both are kept as they are and only BC
        // is lowered, so the pair is not split.
        QTest::newRow("surrogate pair first") << u"\U0001D400BC"_s << u"\U0001D400bc"_s;
    }

    void title()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, title);
        QCOMPARE(ApplicationTitle(fileName), title);
    }
};

QTEST_GUILESS_MAIN(TestApplicationTitle)
#include "tst_applicationtitle.moc"
