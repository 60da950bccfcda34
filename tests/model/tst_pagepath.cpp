#include "PagePath.h"

#include "support/CurrentDirectory.h"
#include "support/FolderNames.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestPagePath : public QObject
{
    Q_OBJECT

private slots:
    void pathFollowsTheCurrentDirectory_data() { addFolderNameRows(); }

    void pathFollowsTheCurrentDirectory()
    {
        QFETCH(QString, folder);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(QDir(root.path()).mkpath(folder));
        const QString dir = QDir(root.path()).canonicalPath() + u'/' + folder;
        CurrentDirectory cwd(dir);
        QVERIFY(cwd.ok());

        const QString path = MakePagePath(u"/htm/2.htm").Path();
        QCOMPARE(path, dir + u"/htm/2.htm"_s);

        // The URL names exactly that file: nothing cut at '#' or '?', no host.
        const QUrl url = PageUrl(path);
        QVERIFY(url.isLocalFile());
        QCOMPARE(url.host(), QString());
        QCOMPARE(url.toLocalFile(), path);
        QCOMPARE(url.fragment(), QString());
        QCOMPARE(url.query(), QString());
    }

    void changedDirectoryIsFollowedOnTheNextCall()
    {
        QTemporaryDir first, second;
        QString a, b;
        {
            CurrentDirectory cwd(first.path());
            a = MakePagePath(u"/htm/anot.htm").Path();
        }
        {
            CurrentDirectory cwd(second.path());
            b = MakePagePath(u"/htm/anot.htm").Path();
        }
        QCOMPARE(a, QDir(first.path()).canonicalPath() + u"/htm/anot.htm"_s);
        QCOMPARE(b, QDir(second.path()).canonicalPath() + u"/htm/anot.htm"_s);
    }

    void rootDirectoryKeepsItsSeparatorAndIsNoHost()
    {
        CurrentDirectory cwd(u"/"_s);
        QVERIFY(cwd.ok());
        const QString path = MakePagePath(u"/htm/anot.htm").Path();
        QCOMPARE(path, u"//htm/anot.htm");

        const QUrl url = PageUrl(path);
        QCOMPARE(url.host(), QString());
        QCOMPARE(url.toLocalFile(), u"/htm/anot.htm");
        QCOMPARE(url.toString(), u"file:///htm/anot.htm");
    }

    void missingFileStillYieldsAPath()
    {
        QTemporaryDir dir;
        CurrentDirectory cwd(dir.path());
        QCOMPARE(MakePagePath(u"/htm/none.htm").Path(),
                 QDir(dir.path()).canonicalPath() + u"/htm/none.htm"_s);
    }

    void deletedCurrentDirectory_failsInsteadOfGuessing()
    {
        QTemporaryDir dir;
        const QString gone = dir.path() + u"/gone"_s;
        QVERIFY(QDir().mkdir(gone));
        CurrentDirectory cwd(gone);
        QVERIFY(cwd.ok());
        QVERIFY(QDir().rmdir(gone));

        const PagePath path = MakePagePath(u"/htm/anot.htm");
        QVERIFY(!path);
        QVERIFY(path.Path().isEmpty());
        QVERIFY2(path.Error().contains(u"текущую папку"), qPrintable(path.Error()));
    }
};

QTEST_GUILESS_MAIN(TestPagePath)
#include "tst_pagepath.moc"
