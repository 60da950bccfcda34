/*
 * Checks the FileKinds table, which maps a file name's suffix to a kind, tells whether that kind
 * is shown in the view, and gives the Russian type name a user sees; it also checks that every
 * video and sound suffix has a media type. Suffixes match without regard to case, as the rows in
 * capitals show.
 */
#include "FileKinds.h"

#include <QTest>

using namespace Qt::StringLiterals;
using FileKinds::Kind;

// Registering Kind lets it be a data column.
Q_DECLARE_METATYPE(FileKinds::Kind)

// The one table the viewer, its page scripts and the course check read.
class TestFileKinds : public QObject
{
    Q_OBJECT

private slots:
    // In these rows only pages, pictures and style sheets are shown in the view; media, drawings,
    // documents, programs and unknown files are not.
    void kindOfACoursesFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("typeName");

        QTest::newRow("page, Windows case")
            << u"HTM/1.HTM"_s << Kind::Page << true << u"файл .htm"_s;
        QTest::newRow("picture") << u"Images/Ris.PNG"_s << Kind::Picture << true << u"файл .png"_s;
        QTest::newRow("style sheet") << u"style.css"_s << Kind::Text << true << u"файл .css"_s;
        QTest::newRow("Word's drawing")
            << u"4_files/image001.WMZ"_s << Kind::Metafile << false << u"файл .wmz"_s;
        QTest::newRow("Flash") << u"movie.swf"_s << Kind::Flash << false << u"ролик Flash"_s;
        QTest::newRow("video") << u"lesson.AVI"_s << Kind::Video << false << u"видео"_s;
        QTest::newRow("sound") << u"music.mid"_s << Kind::Sound << false << u"звук"_s;
        QTest::newRow("PDF") << u"Manual.pdf"_s << Kind::Document << false << u"документ PDF"_s;
        // A PDF and an archive share the Document kind but have different type names.
        QTest::newRow("archive") << u"exercises.zip"_s << Kind::Document << false << u"архив"_s;
        // What the viewer never starts, the check must not call a document.
        QTest::newRow("Windows program")
            << u"setup.exe"_s << Kind::Program << false << u"программа Windows"_s;
        // Some programs have a type name of their own, while others, such as a .jar or a .desktop
        // launcher, fall back to the suffix form.
        QTest::newRow("Java program") << u"tool.jar"_s << Kind::Program << false << u"файл .jar"_s;
        QTest::newRow("desktop launcher, odd case")
            << u"run.DeskTop"_s << Kind::Program << false << u"файл .desktop"_s;
        // An Internet shortcut is a Program and has the same type name as an .exe.
        QTest::newRow("Internet shortcut")
            << u"Site.URL"_s << Kind::Program << false << u"программа Windows"_s;
        QTest::newRow("unknown") << u"data.xyz"_s << Kind::Other << false << u"файл .xyz"_s;
        // A name without a dot gets its own type name instead of an empty suffix.
        QTest::newRow("no suffix")
            << u"README"_s << Kind::Other << false << u"файл без расширения"_s;
    }

    void kindOfACoursesFile()
    {
        QFETCH(QString, name);
        QFETCH(Kind, kind);
        QFETCH(bool, shown);
        QFETCH(QString, typeName);
        QCOMPARE(FileKinds::Of(name), kind);
        QCOMPARE(FileKinds::ShownInView(FileKinds::Of(name)), shown);
        QCOMPARE(FileKinds::TypeName(name), typeName);
    }

    // Every video and sound has the media type the page asks the engine about.
    void playableKindsHaveTheirMediaTypes()
    {
        // Suffixes(kind) lists the suffixes the table maps to that kind, and a failing check
        // prints the suffix.
        for (Kind kind : {Kind::Video, Kind::Sound}) {
            for (const QString &suffix : FileKinds::Suffixes(kind))
                QVERIFY2(!FileKinds::MediaType(suffix).isEmpty(), qPrintable(suffix));
        }
        // A page suffix has no media type, so MediaType does not give a value for every suffix.
        QVERIFY(FileKinds::MediaType(u"htm"_s).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestFileKinds)
#include "tst_filekinds.moc"
