/*
 * Tests how names of files made on Windows are found on a Linux disk. WindowsNames::Forms lists
 * the Unicode readings of a name's bytes in a fixed order, IsShortName and FitsShortName match 8.3
 * short names against long ones, and DriveTails turns a Windows path into its possible relative
 * tails. CourseNames combines these to find an asked path among the real files of a course folder.
 * initTestCase builds that folder with POSIX calls so that non-UTF-8 names reach the disk byte for
 * byte, and cleanupTestCase removes them the same way, so every test here relies on initTestCase
 * having run first.
 */
#include "CourseNames.h"
#include "WindowsNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Registers Match for use as a data column.
Q_DECLARE_METATYPE(CourseNames::Match)

// Names of courses made on Windows as they reach a Linux disk. The bytes on
// disk are what the tools wrote, measured: unzip 6.0 of Debian 12, for a zip
// made on Windows with names in cp866, writes them read as cp850 in Latin-1
// ("Курс" -> E8 D2 D3 DF) in any locale; bsdtar 3.6.2 and 7z 16.02 write them
// read as cp437 in UTF-8 ("Разделы" -> "ÉáºñÑ½δ"; bsdtar in a UTF-8 locale,
// 7z in any); other tools leave the cp866 bytes as they are.
class TestWindowsNames : public QObject
{
    Q_OBJECT

    QTemporaryDir root_;
    // The root path as bytes, so raw names can be appended to it without any conversion.
    QByteArray course_;
    // Every path created, so that cleanup can unlink each one by its exact bytes.
    QList<QByteArray> made_;

    // open() receives the bytes exactly, with no QString conversion in between. The path is
    // recorded before writing, so even a file whose write fails is removed later. Returns true
    // only when one byte was written and the file closed.
    bool make(const QByteArray &relative)
    {
        const QByteArray path = course_ + '/' + relative;
        const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (descriptor < 0)
            return false;
        made_.append(path);
        return ::write(descriptor, "x", 1) == 1 && ::close(descriptor) == 0;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(root_.isValid());
        course_ = QFile::encodeName(root_.path());
        QVERIFY(QDir(root_.path()).mkpath(u"htm"_s));
        QVERIFY(QDir(root_.path()).mkpath(u"clean"_s));
        QVERIFY(make("htm/\x8a\xe3\xe0\xe1.htm"));         // Курс.htm, the cp866 bytes
        QVERIFY(make("htm/\xe6\xd5\xd1\xbc\xe1.gif"));     // Схема.gif by unzip
        QVERIFY(make("htm/\xd0\xa0\xd0\xb8\xd1\x81.jpg")); // Рис.jpg, UTF-8 as it should be
        // Разделы.svg by bsdtar and 7z
        QVERIFY(make("htm/\xc3\x89\xc3\xa1\xc2\xba\xc3\xb1\xc3\x91\xc2\xbd\xce\xb4.svg"));
        // The long names for the short-name rows. Both "Report" names fit REPORT~1.DOC, which
        // makes that short name ambiguous.
        QVERIFY(make("htm/Picture of disk.jpg"));
        QVERIFY(make("htm/Report one.doc"));
        QVERIFY(make("htm/REPORT two.doc"));
        // The clean folder holds only ASCII names, for the row where all names are UTF-8.
        QVERIFY(make("clean/1.htm"));
    }

    // Qt's own removal of the folder cannot name them.
    void cleanupTestCase()
    {
        for (const QByteArray &path : std::as_const(made_))
            ::unlink(path.constData());
    }

    void formsOfANameOnDisk_data()
    {
        QTest::addColumn<QByteArray>("onDisk");
        QTest::addColumn<QStringList>("forms");
        QTest::newRow("ASCII") << QByteArray("1.htm") << QStringList{u"1.htm"_s};
        QTest::newRow("Cyrillic in UTF-8")
            << QByteArray("\xd0\xa0\xd0\xb8\xd1\x81.jpg") << QStringList{u"Рис.jpg"_s};
        // QCOMPARE checks the whole list in order, so these rows fix both which readings appear
        // and which comes first.
        QTest::newRow("the cp866 bytes as they are")
            << QByteArray("\x8a\xe3\xe0\xe1") << QStringList{u"Курс"_s, u"Љгаб"_s};
        QTest::newRow("cp866 read as cp850, as unzip leaves it in Latin-1")
            << QByteArray("\xe8\xd2\xd3\xdf") << QStringList{u"Курс"_s, u"ш╥╙▀"_s, u"иТУЯ"_s};
        QTest::newRow("the same written in UTF-8")
            << QByteArray("\xc3\xa8\xc3\x92\xc3\x93\xc3\x9f") << QStringList{u"èÒÓß"_s, u"Курс"_s};
        QTest::newRow("cp866 read as cp437, as bsdtar and 7z write it in UTF-8")
            << QByteArray("\xc3\x89\xc3\xa1\xc2\xba\xc3\xb1\xc3\x91\xc2\xbd\xce\xb4")
            << QStringList{u"\u00c9\u00e1\u00ba\u00f1\u00d1\u00bd\u03b4"_s, u"Разделы"_s};
        // Valid UTF-8 that reads as a Western name keeps that reading first, with the Cyrillic
        // reading second.
        QTest::newRow("a Western name stays first")
            << QByteArray("caf\xc3\xa9") << QStringList{u"café"_s, u"cafВ"_s};
    }

    void formsOfANameOnDisk()
    {
        QFETCH(QByteArray, onDisk);
        QFETCH(QStringList, forms);
        QCOMPARE(WindowsNames::Forms(onDisk), forms);
    }

    void shortNames_data()
    {
        QTest::addColumn<QString>("shortName");
        QTest::addColumn<QString>("longName");
        QTest::addColumn<bool>("fits");
        // The short name is the first six letters of the long name with spaces dropped, in upper
        // case, then "~" and a digit, then the extension cut to three letters.
        QTest::newRow("first six letters, spaces dropped")
            << u"PICTUR~1.JPG"_s << u"Picture of disk.jpg"_s << true;
        QTest::newRow("extension cut to three")
            << u"METODU~1.HTM"_s << u"metodukazania.html"_s << true;
        QTest::newRow("other extension") << u"PICTUR~1.JPG"_s << u"Picture.jpeg"_s << false;
        QTest::newRow("other letters") << u"PICTUR~1.JPG"_s << u"Photo.jpg"_s << false;
        QTest::newRow("Cyrillic, as Russian Windows made them")
            << u"ЛАБОРА~2.HTM"_s << u"Лабораторная 2.htm"_s << true;
        QTest::newRow("no extension") << u"README~1"_s << u"Readme first"_s << true;
        // Without a tilde, IsShortName is false, so the row fails even though the letters match.
        QTest::newRow("a plain name is no short name")
            << u"PICTURE.JPG"_s << u"Picture.jpg"_s << false;
    }

    void shortNames()
    {
        QFETCH(QString, shortName);
        QFETCH(QString, longName);
        QFETCH(bool, fits);
        QCOMPARE(WindowsNames::IsShortName(shortName)
                     && WindowsNames::FitsShortName(shortName, longName),
                 fits);
    }

    void driveTails_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("tails");
        // Every tail after the drive is listed, longest first, with backslashes turned into
        // slashes.
        QTest::newRow("Windows path")
            << u"C:\\Kurs\\htm\\3.htm"_s
            << QStringList{u"Kurs/htm/3.htm"_s, u"htm/3.htm"_s, u"3.htm"_s};
        // The leading slash that a file address puts before the drive letter is accepted.
        QTest::newRow("file address's path")
            << u"/D:/htm/3.htm"_s << QStringList{u"htm/3.htm"_s, u"3.htm"_s};
        QTest::newRow("mixed separators")
            << u"c:/Kurs\\3.htm"_s << QStringList{u"Kurs/3.htm"_s, u"3.htm"_s};
        QTest::newRow("no drive") << u"/htm/3.htm"_s << QStringList{};
        // A colon that does not follow a single leading letter is no drive, so the path gives no
        // tails.
        QTest::newRow("a name with a colon") << u"htm/a:b.htm"_s << QStringList{};
    }

    void driveTails()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, tails);
        QCOMPARE(WindowsNames::DriveTails(path), tails);
    }

    // What a page's address finds in a course unpacked from a Windows archive.
    void courseFindsWindowsForms_data()
    {
        QTest::addColumn<QByteArray>("asked");
        QTest::addColumn<CourseNames::Match>("match");
        QTest::addColumn<QString>("relative");
        // Also the rows' expected foreignNames and ambiguousShortName flags, which are checked
        // only when nothing exists.
        QTest::addColumn<QByteArray>("onDisk"); // relative; empty where missing
        QTest::addColumn<bool>("foreign");
        QTest::addColumn<bool>("ambiguous");
        using M = CourseNames::Match;
        QTest::newRow("cp866 name asked in Cyrillic")
            << QByteArray("htm/Курс.htm") << M::OtherForm << u"htm/Курс.htm"_s
            << QByteArray("htm/\x8a\xe3\xe0\xe1.htm") << false << false;
        QTest::newRow("unzip's name asked in Cyrillic, another case")
            << QByteArray("HTM/схема.GIF") << M::OtherForm << u"htm/Схема.gif"_s
            << QByteArray("htm/\xe6\xd5\xd1\xbc\xe1.gif") << false << false;
        QTest::newRow("bsdtar's and 7z's name asked in Cyrillic")
            << QByteArray("htm/Разделы.svg") << M::OtherForm << u"htm/Разделы.svg"_s
            << QByteArray("htm/\xc3\x89\xc3\xa1\xc2\xba\xc3\xb1\xc3\x91\xc2\xbd\xce\xb4.svg")
            << false << false;
        // The asked bytes are in cp1251. They must still find the file whose name is stored in
        // UTF-8.
        QTest::newRow("link percent-encoded in cp1251")
            << QByteArray("htm/\xd0\xe8\xf1.jpg") << M::OtherForm << u"htm/Рис.jpg"_s
            << QByteArray("htm/\xd0\xa0\xd0\xb8\xd1\x81.jpg") << false << false;
        // Asking for the stored bytes themselves is an Exact match, while relative still gives the
        // Unicode reading.
        QTest::newRow("the bytes on disk, exactly")
            << QByteArray("htm/\x8a\xe3\xe0\xe1.htm") << M::Exact << u"htm/Курс.htm"_s
            << QByteArray("htm/\x8a\xe3\xe0\xe1.htm") << false << false;
        QTest::newRow("short name of one long name")
            << QByteArray("htm/PICTUR~1.JPG") << M::OtherForm << u"htm/Picture of disk.jpg"_s
            << QByteArray("htm/Picture of disk.jpg") << false << false;
        // Two long names fit, so nothing is chosen. The miss is marked ambiguous, and it is
        // foreign because "htm" holds names that are not UTF-8.
        QTest::newRow("short name two long names fit")
            << QByteArray("htm/REPORT~1.DOC") << M::Missing << u"htm/REPORT~1.DOC"_s << QByteArray()
            << true << true;
        QTest::newRow("missing where names are in another encoding")
            << QByteArray("htm/nope.htm") << M::Missing << u"htm/nope.htm"_s << QByteArray() << true
            << false;
        // The clean folder has only ASCII names, so a miss there is not put down to another
        // encoding.
        QTest::newRow("missing where all names are UTF-8")
            << QByteArray("clean/nope.htm") << M::Missing << u"clean/nope.htm"_s << QByteArray()
            << false << false;
    }

    void courseFindsWindowsForms()
    {
        QFETCH(QByteArray, asked);
        QFETCH(CourseNames::Match, match);
        QFETCH(QString, relative);
        QFETCH(QByteArray, onDisk);
        QFETCH(bool, foreign);
        QFETCH(bool, ambiguous);
        // CourseNames is built for each row from the root path, so no row depends on another.
        const CourseNames names(root_.path());
        const CourseNames::Found found = names.FindBytes(asked);
        QCOMPARE(found.match, match);
        QCOMPARE(found.relative, relative);
        // onDisk is compared as the absolute path in bytes, root plus '/' plus the relative bytes.
        if (!onDisk.isEmpty())
            QCOMPARE(found.onDisk, course_ + '/' + onDisk);
        // The two flags only explain a miss, so they are compared only when nothing was found.
        if (!found.Exists()) {
            QCOMPARE(found.foreignNames, foreign);
            QCOMPARE(found.ambiguousShortName, ambiguous);
        }
        // The same from a page's absolute address.
        QCOMPARE(names.FindLocalBytes(course_ + '/' + asked).match, match);
    }
};

QTEST_GUILESS_MAIN(TestWindowsNames)
#include "tst_windowsnames.moc"
