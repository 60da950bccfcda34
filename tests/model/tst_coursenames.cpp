/*
 * Tests CourseNames, which resolves a path inside a course folder the way a case-insensitive file
 * system would. It reports whether the name was found exactly, found in another case, missing, or
 * led outside the folder, and gives the path relative to the folder as it is spelt on disk.
 * initTestCase builds one shared tree under a temporary root, with case variants and symbolic
 * links leading in, out and nowhere, and every row of findsAsWindowsWould reads it. The later
 * tests make their own folders to check that listings kept by one instance see new and removed
 * files and are not read again for each miss.
 */
#include "CourseNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

// Registering Match lets it be a QTest data column and a QCOMPARE operand.
Q_DECLARE_METATYPE(CourseNames::Match)

namespace {

// Creates any missing parent folders, then writes a one-byte file; false if either step fails, so
// callers can QVERIFY it.
bool writeFile(const QString &path)
{
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

} // namespace

// A course laid out as Windows-made courses are, beside a file and a folder
// outside it that links inside the course point to.
class TestCourseNames : public QObject
{
    Q_OBJECT

    QTemporaryDir root_;
    // Absolute path of the course folder, set once in initTestCase; its name holds Cyrillic
    // letters, spaces and brackets.
    QString course_;

private slots:
    void initTestCase()
    {
        QVERIFY(root_.isValid());
        course_ = root_.path() + u"/Курс Практикум (2006)"_s;
        // gloss.htm and Gloss.htm, and Dup.htm and DUP.htm, are pairs that differ only in case,
        // for the rows that choose between variants.
        for (const QString &file :
             {u"htm/1.htm"_s, u"htm/Anot.htm"_s, u"htm/METODUK.HTM"_s, u"htm/gloss.htm"_s,
              u"htm/Gloss.htm"_s, u"htm/Dup.htm"_s, u"htm/DUP.htm"_s, u"Images/Ris.PNG"_s,
              u"Рисунки/Схема.gif"_s, u"htm/page #2.htm"_s}) {
            QVERIFY(writeFile(course_ + u'/' + file));
        }
        // secret.txt and the elsewhere folder sit beside the course, not in it, as targets for
        // links and dot-dot paths that must come back Outside.
        QVERIFY(writeFile(root_.path() + u"/secret.txt"_s));
        QVERIFY(writeFile(root_.path() + u"/elsewhere/x.htm"_s));
        QVERIFY(QFile::link(root_.path() + u"/secret.txt"_s, course_ + u"/link-out"_s));
        QVERIFY(QFile::link(root_.path() + u"/elsewhere"_s, course_ + u"/dirlink"_s));
        // link-in points back inside and is treated as an ordinary name; dangling and dangling-out
        // point at names that do not exist, one inside and one outside.
        QVERIFY(QFile::link(course_ + u"/htm/1.htm"_s, course_ + u"/link-in"_s));
        QVERIFY(QFile::link(course_ + u"/nowhere"_s, course_ + u"/dangling"_s));
        QVERIFY(QFile::link(root_.path() + u"/nowhere"_s, course_ + u"/dangling-out"_s));
    }

    void findsAsWindowsWould_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<CourseNames::Match>("match");
        QTest::addColumn<QString>("relative");
        using M = CourseNames::Match;

        // relative is the spelling on disk, with forward slashes and without a leading slash or
        // empty and dot names.
        QTest::newRow("exact, as a page path") << u"/htm/1.htm"_s << M::Exact << u"htm/1.htm"_s;
        QTest::newRow("backslashes") << u"htm\\1.htm"_s << M::Exact << u"htm/1.htm"_s;
        QTest::newRow("empty names and dots") << u"htm//./1.htm"_s << M::Exact << u"htm/1.htm"_s;
        // An empty path names the folder itself: Exact, with an empty relative path and the folder
        // as the full path.
        QTest::newRow("the folder itself") << QString() << M::Exact << QString();
        QTest::newRow("folder and file in capitals")
            << u"/HTM/1.HTM"_s << M::OtherCase << u"htm/1.htm"_s;
        QTest::newRow("page named with a capital")
            << u"htm/anot.htm"_s << M::OtherCase << u"htm/Anot.htm"_s;
        QTest::newRow("back up and down with backslashes")
            << u"htm/..\\htm\\Metoduk.htm"_s << M::OtherCase << u"htm/METODUK.HTM"_s;
        QTest::newRow("exact wins over a case variant")
            << u"htm/gloss.htm"_s << M::Exact << u"htm/gloss.htm"_s;
        QTest::newRow("exact wins, the other way")
            << u"htm/Gloss.htm"_s << M::Exact << u"htm/Gloss.htm"_s;
        // Neither Gloss.htm nor gloss.htm matches GLOSS.HTM exactly, so the one first in UTF-16
        // code-unit order wins, and G sorts before g.
        QTest::newRow("two variants, none exact: code-unit order")
            << u"htm/GLOSS.HTM"_s << M::OtherCase << u"htm/Gloss.htm"_s;
        // In the same way DUP.htm beats Dup.htm, since their second letters compare U before u.
        QTest::newRow("two variants of a name nobody asked exactly")
            << u"htm/dup.htm"_s << M::OtherCase << u"htm/DUP.htm"_s;
        QTest::newRow("picture folder and extension")
            << u"images/ris.png"_s << M::OtherCase << u"Images/Ris.PNG"_s;
        QTest::newRow("cyrillic names")
            << u"РИСУНКИ/схема.GIF"_s << M::OtherCase << u"Рисунки/Схема.gif"_s;
        QTest::newRow("characters of a URL")
            << u"HTM/Page #2.htm"_s << M::OtherCase << u"htm/page #2.htm"_s;
        QTest::newRow("missing file") << u"htm/nope.htm"_s << M::Missing << u"htm/nope.htm"_s;
        // On a miss, the part already found keeps its spelling on disk and the rest keeps the
        // spelling asked for, so HTM becomes htm.
        QTest::newRow("missing folder keeps what was found")
            << u"HTM/nope/1.htm"_s << M::Missing << u"htm/nope/1.htm"_s;
        QTest::newRow("a file taken for a folder")
            << u"htm/1.htm/x"_s << M::Missing << u"htm/1.htm/x"_s;
        // nope and the dot-dot after it cancel in the text, so the missing name is never looked up
        // and the path resolves to htm/1.htm.
        QTest::newRow("missing name before a dot-dot is never looked at")
            << u"nope/../htm/1.htm"_s << M::Exact << u"htm/1.htm"_s;
        QTest::newRow("dot-dot above the folder") << u"../secret.txt"_s << M::Outside << QString();
        QTest::newRow("dot-dot above, from inside")
            << u"htm\\..\\..\\secret.txt"_s << M::Outside << QString();
        // Going above the folder is Outside even when the path comes back in.
        QTest::newRow("dot-dot above and back in")
            << u"../Курс Практикум (2006)/htm/1.htm"_s << M::Outside << QString();
        QTest::newRow("link to a file outside") << u"link-out"_s << M::Outside << QString();
        QTest::newRow("link to a folder outside") << u"dirlink/x.htm"_s << M::Outside << QString();
        QTest::newRow("link to a folder outside, other case")
            << u"DIRLINK/X.HTM"_s << M::Outside << QString();
        QTest::newRow("link inside") << u"link-in"_s << M::Exact << u"link-in"_s;
        QTest::newRow("link to nothing") << u"dangling"_s << M::Missing << u"dangling"_s;
        // Whether a file outside exists must not tell in the answer.
        QTest::newRow("link to nothing outside") << u"dangling-out"_s << M::Outside << QString();
    }

    void findsAsWindowsWould()
    {
        QFETCH(QString, path);
        QFETCH(CourseNames::Match, match);
        QFETCH(QString, relative);

        const CourseNames names(course_);
        const CourseNames::Found found = names.Find(path);
        QCOMPARE(found.match, match);
        QCOMPARE(found.relative, relative);
        // Outside answers carry no full path, and the remaining checks apply only to answers
        // inside the folder.
        if (match == CourseNames::Match::Outside) {
            QVERIFY(found.path.isEmpty());
            return;
        }
        // The full path is the course folder joined with relative, or the folder alone when
        // relative is empty.
        QCOMPARE(found.path, relative.isEmpty() ? course_ : course_ + u'/' + relative);
        // Exists() must agree with the file system for the path returned, whatever the match.
        QCOMPARE(QFileInfo::exists(found.path), found.Exists());
        // The same instance answers the same from its kept listings.
        QCOMPARE(names.Find(path).relative, relative);
    }

    // FindLocal takes an absolute path; a %1 in a row is replaced by the folder before the lookup.
    void localPathsAreFoundOnlyUnderTheFolder_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<CourseNames::Match>("match");
        QTest::addColumn<QString>("relative");
        using M = CourseNames::Match;
        QTest::newRow("page") << u"%1/htm/Gloss.htm"_s << M::Exact << u"htm/Gloss.htm"_s;
        QTest::newRow("page in another case")
            << u"%1/HTM/ANOT.HTM"_s << M::OtherCase << u"htm/Anot.htm"_s;
        QTest::newRow("not cleaned") << u"%1/htm/../htm/1.htm"_s << M::Exact << u"htm/1.htm"_s;
        QTest::newRow("beside the folder") << u"%1/../secret.txt"_s << M::Outside << QString();
        // A sibling whose name merely begins with the folder's name is not under it, though a
        // plain text prefix test would take it as inside.
        QTest::newRow("a folder whose name begins the same")
            << u"%1 copy/htm/1.htm"_s << M::Outside << QString();
        // An absolute path from the file system root is not under the folder, though Find takes
        // the same text as relative to the course.
        QTest::newRow("root") << u"/htm/1.htm"_s << M::Outside << QString();
    }

    void localPathsAreFoundOnlyUnderTheFolder()
    {
        QFETCH(QString, path);
        QFETCH(CourseNames::Match, match);
        QFETCH(QString, relative);

        // A course started through a link to its folder: a page's address
        // may name the folder as given or its real place.
        const QString linked = root_.path() + u"/course-link"_s;
        // The result is not checked: on later rows the link already exists, and the one made by
        // the first row still serves.
        QFile::link(course_, linked);
        for (const QString &folder : {course_, linked}) {
            const CourseNames names(folder);
            // Each instance is asked with its own folder in the path and with the real folder, and
            // both must give the same answer.
            for (const QString &prefix : {folder, course_}) {
                const QString local = path.contains(u"%1") ? path.arg(prefix) : path;
                const CourseNames::Found found = names.FindLocal(local);
                QCOMPARE(found.match, match);
                QCOMPARE(found.relative, relative);
            }
        }
    }

    // Kept listings must not hide a file made after a miss, nor keep one that was removed.
    void fileAddedInAnotherCaseIsSeenAtOnce()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.path() + u"/htm/1.htm"_s));
        const CourseNames names(dir.path());
        QCOMPARE(names.Find(u"htm/New.htm").match, CourseNames::Match::Missing);
        QVERIFY(writeFile(dir.path() + u"/htm/NEW.HTM"_s));
        const CourseNames::Found found = names.Find(u"htm/New.htm");
        QCOMPARE(found.match, CourseNames::Match::OtherCase);
        QCOMPARE(found.relative, u"htm/NEW.HTM"_s);
        QVERIFY(QFile::remove(dir.path() + u"/htm/NEW.HTM"_s));
        QCOMPARE(names.Find(u"htm/New.htm").match, CourseNames::Match::Missing);
    }

    // A page that asks for missing names in a loop in a folder of many names
    // stamped in the future must not have the folder read for each of them.
    void missingNamesReadAFolderAFewTimesPerChange()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.path() + u"/big/0.htm"_s));
        // A year ahead, as a computer with a wrong clock leaves it.
        const timespec ahead{std::time(nullptr) + 365 * 24 * 3600, 0};
        const timespec times[2] = {ahead, ahead};
        // utimensat sets both the access and modification times of big to that moment, and a zero
        // return means success.
        QVERIFY(
            ::utimensat(AT_FDCWD, QFile::encodeName(dir.path() + u"/big"_s).constData(), times, 0)
            == 0);
        const CourseNames names(dir.path());
        for (int i = 0; i < 200; ++i)
            QCOMPARE(names.Find(u"big/NOPE%1"_s.arg(i)).match, CourseNames::Match::Missing);
        // ListingsRead counts the folder listings this instance has read; 200 missing names must
        // raise it to no more than 2.
        QCOMPARE_LE(names.ListingsRead(), 2);
        // A name in another case is still found in what was read.
        QCOMPARE(names.Find(u"BIG/0.HTM").match, CourseNames::Match::OtherCase);
    }

    // A course folder that does not exist finds every name Missing, even the empty path that
    // otherwise names the folder itself.
    void missingCourseFolderFindsNothing()
    {
        const CourseNames names(root_.path() + u"/no such course"_s);
        QCOMPARE(names.Find(u"htm/1.htm").match, CourseNames::Match::Missing);
        QCOMPARE(names.Find(QString()).match, CourseNames::Match::Missing);
    }

    void rootFolderAsTheCourse()
    {
        const CourseNames names(u"/"_s);
        // ETC and the dot-dot cancel before any lookup, leaving etc, found exactly at /etc; any
        // dot-dot above / is Outside.
        const CourseNames::Found found = names.Find(u"ETC/../etc");
        QCOMPARE(found.match, CourseNames::Match::Exact);
        QCOMPARE(found.path, u"/etc"_s);
        QCOMPARE(found.relative, u"etc"_s);
        QCOMPARE(names.Find(u"../etc").match, CourseNames::Match::Outside);
    }
};

QTEST_GUILESS_MAIN(TestCourseNames)
#include "tst_coursenames.moc"
