// What makes a script one written for Internet Explorer alone, the rule the
// viewer and the course check share.
#include "ExplorerScripts.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Each row gives a script's text, the language its tag names (empty when none), and whether
// WrittenForExplorerAlone must call it written for that browser only.
class TestExplorerScripts : public QObject
{
    Q_OBJECT

private slots:
    void writtenForExplorerAlone_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("alone");

        // A test of document.all with no other way for the rest of the browsers is alone.
        QTest::newRow("document.all alone")
            << u"if (document.all) menu.style.display = ''"_s << QString() << true;
        // document.all with a standard fallback in the same expression is not alone.
        QTest::newRow("document.all beside getElementById")
            << u"var e = document.all ? document.all[id] : document.getElementById(id);"_s
            << QString() << false;
        // A slide show's main page sends every other browser away.
        QTest::newRow("slide show's browser test") << uR"(var appVer = navigator.appVersion;
                   var msie = appVer.indexOf( "MSIE " );
                   if( msie>=0 ) window.location.replace( './a_files/frame.htm' );
                   else window.location.replace( './a_files/error.htm' );)"_s
                                                   << QString() << true;
        // Reading navigator.appName for the browser's name is a browser test, like the MSIE check
        // on appVersion above.
        QTest::newRow("browser test by the application's name")
            << u"if (navigator.appName == \"Microsoft Internet Explorer\") go();"_s << QString()
            << true;
        // A browser test whose other branch makes a standard call does not count.
        QTest::newRow("browser test with a standard branch")
            << u"if (navigator.userAgent.indexOf('MSIE') > 0) a(); else "
               u"document.getElementById('x').focus();"_s
            << QString() << false;
        // A roll-over with the images every browser had, and IE's filters
        // where the test passes: the other branch is kept.
        QTest::newRow("browser test with a branch for the others")
            << u"if (navigator.appName == 'Microsoft Internet Explorer') pic.filters.alpha.opacity "
               u"= "
               u"50; else document.images['pic'].src = 'on.gif';"_s
            << QString() << false;
        // The text MSIE with no navigator property read is no browser test.
        QTest::newRow("MSIE named without reading the navigator")
            << u"var note = 'Best viewed in MSIE';"_s << QString() << false;
        // attachEvent marks the script as written only for that browser when the language is
        // JScript, even beside getElementById; the same text marked JavaScript does not.
        QTest::newRow("JScript with attachEvent beside getElementById")
            << u"document.getElementById('b').attachEvent('onclick', f);"_s << u"JScript"_s << true;
        QTest::newRow("JavaScript with attachEvent beside getElementById")
            << u"document.getElementById('b').attachEvent('onclick', f);"_s << u"JavaScript"_s
            << false;
        // The language name is matched without regard to case, and a script that tries
        // addEventListener first has a way for other browsers.
        QTest::newRow("JScript with both event ways")
            << u"if (b.addEventListener) b.addEventListener('click', f); else "
               u"b.attachEvent('onclick', f);"_s
            << u"jscript"_s << false;
        // A MIME-style type naming jscript counts as the JScript language.
        QTest::newRow("JScript by its type")
            << u"document.getElementById('b').attachEvent('onclick', f);"_s << u"text/jscript"_s
            << true;
        // Only JScript itself counts; the name with .Encode added does not.
        QTest::newRow("JScript.Encode is not JScript")
            << u"document.getElementById('b').attachEvent('onclick', f);"_s << u"JScript.Encode"_s
            << false;
        QTest::newRow("plain script") << u"alert('hi')"_s << QString() << false;
    }

    void writtenForExplorerAlone()
    {
        QFETCH(QString, script);
        QFETCH(QString, language);
        QFETCH(bool, alone);
        // Both arguments are passed as fetched, so an empty language is handed over as an empty
        // string.
        QCOMPARE(ExplorerScripts::WrittenForExplorerAlone(script, language), alone);
    }
};

QTEST_GUILESS_MAIN(TestExplorerScripts)
#include "tst_explorerscripts.moc"
