/*
 * Tests RealPlace on raw byte paths: Resolve follows links the way the system would, IsInside
 * compares paths by whole names, and LocalPath turns a file URL back into the exact bytes.
 * initTestCase, which QTest runs before every other test, builds one course folder holding a page
 * and a set of symbolic links, including links with non-UTF-8 names, links leading outside, a
 * dangling link, a two-link loop and a chain of links; resolvesAsTheSystemOpens resolves paths
 * under it. The other two tests need no files.
 */
#include "RealPlace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <unistd.h>

using namespace Qt::StringLiterals;

// Where a path really leads, on the bytes of its names: a course with names
// that are not UTF-8 and links that lead out of it, as an archive from
// Windows or a hostile course leaves them.
class TestRealPlace : public QObject
{
    Q_OBJECT

    QTemporaryDir root_;
    // Canonical, so the expected values match Resolve's output, in which every link has been
    // followed.
    QByteArray base_; // the temporary folder, resolved
    // Each "@" in an expected value is replaced by this path.
    QByteArray course_;

    // Creates a link inside course_ that points at target exactly as given; the system reads a
    // relative target from course_. Returns false on failure, including when the name already
    // exists.
    bool link(const QByteArray &target, const QByteArray &name)
    {
        return ::symlink(target.constData(), (course_ + '/' + name).constData()) == 0;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(root_.isValid());
        base_ = QFile::encodeName(QDir(root_.path()).canonicalPath());
        course_ = base_ + "/course";
        QVERIFY(QDir().mkpath(QFile::decodeName(course_ + "/htm")));
        QFile page(QFile::decodeName(course_ + "/htm/1.htm"));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.close();
        QVERIFY(link("/etc/passwd", "\xfe"));
        QVERIFY(link("/", "\xfc"));
        QVERIFY(link("/no-such-file-anywhere", "\xfd"));
        QVERIFY(link("htm", "\xe8\xd2\xd3\xdf"));
        // Leaves the course through ".." and comes back in, so the result must still count as
        // inside.
        QVERIFY(link("../course/htm/1.htm", "up-and-in"));
        // loop-a and loop-b point at each other, so following either one never ends.
        QVERIFY(link("loop-b", "loop-a"));
        QVERIFY(link("loop-a", "loop-b"));
        // A chain of two links: this one points at the byte-named link to the root.
        QVERIFY(link("\xfc", "to-root-by-byte-name"));
    }

    // Qt's own removal of the folder cannot name them.
    void cleanupTestCase()
    {
        for (const char *name : {"\xfe", "\xfc", "\xfd", "\xe8\xd2\xd3\xdf"})
            ::unlink((course_ + '/' + name).constData());
    }

    void resolvesAsTheSystemOpens_data()
    {
        QTest::addColumn<QByteArray>("path"); // under the course
        QTest::addColumn<QByteArray>("real"); // empty: under nothing, a loop
        QTest::addColumn<bool>("inside");

        // An ordinary path with no links resolves to itself under the course.
        QTest::newRow("plain page") << QByteArray("htm/1.htm") << QByteArray("@/htm/1.htm") << true;
        // A missing last name still resolves to the place it would occupy.
        QTest::newRow("missing page, by where it would be")
            << QByteArray("htm/nope.htm") << QByteArray("@/htm/nope.htm") << true;
        QTest::newRow("byte name linked to a file outside")
            << QByteArray("\xfe") << QByteArray("/etc/passwd") << false;
        // The trailing slash is dropped from the result.
        QTest::newRow("byte name linked to the root, then a folder")
            << QByteArray("\xfc/root/") << QByteArray("/root") << false;
        // Names that do not exist are kept as written after the link before them is followed.
        QTest::newRow("through the root link to a file that is not there")
            << QByteArray("\xfc/no/such/file") << QByteArray("/no/such/file") << false;
        QTest::newRow("dangling link outside")
            << QByteArray("\xfd") << QByteArray("/no-such-file-anywhere") << false;
        QTest::newRow("cp1251 folder name linked inside")
            << QByteArray("\xe8\xd2\xd3\xdf/1.htm") << QByteArray("@/htm/1.htm") << true;
        QTest::newRow("link up and back in")
            << QByteArray("up-and-in") << QByteArray("@/htm/1.htm") << true;
        // ".." is applied after the link is followed: /etc/../etc/passwd gives /etc/passwd.
        QTest::newRow("dot-dot through a link to the root")
            << QByteArray("\xfc/etc/../etc/passwd") << QByteArray("/etc/passwd") << false;
        QTest::newRow("link to a byte-named link")
            << QByteArray("to-root-by-byte-name/etc") << QByteArray("/etc") << false;
        // A loop resolves to an empty result, which is never inside anything, as the "no path" row
        // below also shows.
        QTest::newRow("links in a loop") << QByteArray("loop-a/x") << QByteArray() << false;
    }

    void resolvesAsTheSystemOpens()
    {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, real);
        QFETCH(bool, inside);
        real.replace("@", course_);
        // Resolve is given an absolute path made of bytes, never a QString.
        const QByteArray resolved = RealPlace::Resolve(course_ + '/' + path);
        QCOMPARE(resolved, real);
        QCOMPARE(RealPlace::IsInside(resolved, course_), inside);
        // The same path as a page's address names it.
        const QUrl url
            = QUrl::fromEncoded("file://" + (course_ + '/' + path).toPercentEncoding("/"));
        QCOMPARE(RealPlace::Resolve(RealPlace::LocalPath(url)), real);
    }

    void insideIsByWholeNames_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("folder");
        QTest::addColumn<bool>("inside");
        QTest::newRow("the folder itself") << QByteArray("/a/b") << QByteArray("/a/b") << true;
        QTest::newRow("under it") << QByteArray("/a/b/c") << QByteArray("/a/b") << true;
        // A shared first part of a name is not enough: "/a/bc" is not under "/a/b".
        QTest::newRow("a name that begins the same")
            << QByteArray("/a/bc") << QByteArray("/a/b") << false;
        QTest::newRow("above it") << QByteArray("/a") << QByteArray("/a/b") << false;
        QTest::newRow("the root holds everything") << QByteArray("/etc") << QByteArray("/") << true;
        // An empty folder contains nothing, not even the path "/a".
        QTest::newRow("no folder chosen yet") << QByteArray("/a") << QByteArray() << false;
        // An empty path is not inside anything, even the root.
        QTest::newRow("no path") << QByteArray() << QByteArray("/") << false;
    }

    void insideIsByWholeNames()
    {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, folder);
        QFETCH(bool, inside);
        QCOMPARE(RealPlace::IsInside(path, folder), inside);
    }

    void localPathOfAddresses_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("cyrillic in UTF-8")
            << QUrl(u"file:///k/%D0%B0.htm"_s) << QByteArray("/k/\xd0\xb0.htm");
        QTest::newRow("a byte that is not UTF-8")
            << QUrl(u"file:///k/%FE"_s) << QByteArray("/k/\xfe");
        // A path with a NUL in it cannot reach the system whole, so LocalPath gives nothing.
        QTest::newRow("a NUL names nothing") << QUrl(u"file:///k/%00x"_s) << QByteArray();
        // Only file URLs map to a local path.
        QTest::newRow("not a file") << QUrl(u"http://127.0.0.1/x"_s) << QByteArray();
    }

    void localPathOfAddresses()
    {
        QFETCH(QUrl, url);
        QFETCH(QByteArray, path);
        QCOMPARE(RealPlace::LocalPath(url), path);
    }
};

QTEST_GUILESS_MAIN(TestRealPlace)
#include "tst_realplace.moc"
