/*
 * Checks that MakePagePath joins the process's current directory, in canonical form, with a page
 * path that begins with '/', and that PageUrl turns the result into a local-file URL that names
 * exactly that file. Each test first makes the wanted folder current, either with CurrentDirectory
 * or with a raw chdir, and only then calls MakePagePath, because the result depends on the
 * directory current at the moment of the call. The last test removes the current folder and
 * expects a failed PagePath carrying an error instead of a path.
 */
#include "PagePath.h"

#include "support/CurrentDirectory.h"
#include "support/FolderNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

class TestPagePath : public QObject
{
    Q_OBJECT

private slots:
    // The rows come from addFolderNameRows, which must supply the string column "folder" fetched
    // below.
    void pathFollowsTheCurrentDirectory_data() { addFolderNameRows(); }

    void pathFollowsTheCurrentDirectory()
    {
        QFETCH(QString, folder);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(QDir(root.path()).mkpath(folder));
        // MakePagePath is expected to return the canonical form of the current directory, so the
        // expected prefix is canonicalised the same way, while folder is appended exactly as the
        // row gives it.
        const QString dir = QDir(root.path()).canonicalPath() + u'/' + folder;
        CurrentDirectory cwd(dir);
        QVERIFY(cwd.ok());

        // The page path already starts with '/', so no separator is added: with dir "/r/a" the
        // result is "/r/a/htm/2.htm".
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

    // A course folder unpacked from a Windows archive, named in cp866 bytes.
    void folderNamedInAnotherEncoding_isStillFound()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        // The folder name is raw non-UTF-8 bytes, so it is created and entered with POSIX calls on
        // bytes rather than through QString paths.
        const QByteArray folder = QFile::encodeName(root.path()) + "/\x8a\xe3\xe0\xe1";
        QVERIFY(::mkdir(folder.constData(), 0755) == 0);
        QVERIFY(::mkdir((folder + "/htm").constData(), 0755) == 0);
        const QByteArray page = folder + "/htm/2.htm";
        const int descriptor = ::open(page.constData(), O_WRONLY | O_CREAT, 0644);
        QVERIFY(descriptor >= 0);
        ::close(descriptor);
        // Saved so the test can return to it before any check that might end the function early.
        const QString previous = QDir::currentPath();
        QVERIFY(::chdir(folder.constData()) == 0);
        const QString path = MakePagePath(u"/htm/2.htm").Path();
        // The path goes through a QString and a URL and back, and the file must still be found
        // under the same bytes on disk.
        const bool found = QFileInfo::exists(PageUrl(path).toLocalFile());
        QVERIFY(QDir::setCurrent(previous));
        // Qt's own removal of the folder cannot name it.
        ::unlink(page.constData());
        ::rmdir((folder + "/htm").constData());
        ::rmdir(folder.constData());
        // Checked last, after the old directory is restored and the files are removed, so a
        // failure leaves neither behind.
        QVERIFY2(found, qPrintable(path));
    }

    void changedDirectoryIsFollowedOnTheNextCall()
    {
        // Each CurrentDirectory lives only inside its braces, so the second call runs with the
        // second folder current.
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
        // Both results are compared only after both calls, which shows the second call did not
        // reuse the first directory.
        QCOMPARE(a, QDir(first.path()).canonicalPath() + u"/htm/anot.htm"_s);
        QCOMPARE(b, QDir(second.path()).canonicalPath() + u"/htm/anot.htm"_s);
    }

    void rootDirectoryKeepsItsSeparatorAndIsNoHost()
    {
        CurrentDirectory cwd(u"/"_s);
        QVERIFY(cwd.ok());
        const QString path = MakePagePath(u"/htm/anot.htm").Path();
        // The root's own '/' is kept and the page's '/' is added to it, giving a double slash.
        QCOMPARE(path, u"//htm/anot.htm");

        const QUrl url = PageUrl(path);
        QCOMPARE(url.host(), QString());
        QCOMPARE(url.toLocalFile(), u"/htm/anot.htm");
        // Although the path starts with "//", PageUrl must not read "htm" as a host; the local
        // file comes back with a single leading slash.
        QCOMPARE(url.toString(), u"file:///htm/anot.htm");
    }

    void missingFileStillYieldsAPath()
    {
        QTemporaryDir dir;
        CurrentDirectory cwd(dir.path());
        // No file is created here: MakePagePath does not require the page to exist.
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
        // The folder is removed while it is still current, with cwd still in scope.
        QVERIFY(QDir().rmdir(gone));

        const PagePath path = MakePagePath(u"/htm/anot.htm");
        // PagePath converts to false on failure, leaves Path empty and reports the reason through
        // Error.
        QVERIFY(!path);
        QVERIFY(path.Path().isEmpty());
        QVERIFY2(path.Error().contains(u"текущую папку"), qPrintable(path.Error()));
    }
};

QTEST_GUILESS_MAIN(TestPagePath)
#include "tst_pagepath.moc"
