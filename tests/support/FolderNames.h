#pragma once

#include <QString>
#include <QTest>

// Folder names that a page path has to survive on its way to a file URL:
// characters that mean something in a URL, letters outside ASCII, and a path
// longer than the first buffer the current directory is read into.
inline void addFolderNameRows()
{
    using namespace Qt::StringLiterals;
    QTest::addColumn<QString>("folder");
    QTest::newRow("plain") << u"course"_s;
    QTest::newRow("space") << u"my course"_s;
    QTest::newRow("cyrillic") << u"Практикум №1"_s;
    QTest::newRow("hash") << u"lab#2"_s;
    QTest::newRow("percent") << u"100%25 done"_s;
    QTest::newRow("question mark") << u"why?"_s;
    QTest::newRow("ampersand and plus") << u"a&b+c"_s;
    QTest::newRow("url-looking") << u"file:x"_s;
    QTest::newRow("long") << QString(20, u'd') + u'/' + QString(120, u'e') + u'/'
            + QString(150, u'f');
}
