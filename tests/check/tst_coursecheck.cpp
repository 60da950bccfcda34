/*
 * Tests the course checker in two ways. Most tests build a course in a temporary folder with
 * makeCourse and call CheckCourse directly, then read the text report through pageLines and the
 * JSON report through jsonFindings. The rest start the program built at program() as a child
 * process and read its exit code, standard output and standard error. Each data-driven slot is a
 * pair: its _data function adds typed columns and rows, and the test function reads them back with
 * QFETCH in the same order. Courses are described as Files maps from a path relative to the course
 * folder to that file's bytes. Process tests point XDG_DATA_HOME at an empty temporary folder, so
 * any menu entry written by mistake shows up.
 */
#include "CourseCheck.h"
#include "DesktopEntry.h"
#include "HtmlScanner.h"
#include "Reports.h"
#include "support/WebArchives.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

using Files = QMap<QString, QByteArray>;
// Registering the map type lets QTest::addColumn<Files> and QFETCH(Files, …) carry whole courses
// as row data.
Q_DECLARE_METATYPE(Files)

namespace {

// makeCourse writes each of these as htm/<name>.htm. Tests that expect 8 pages, or 8 × 41 in the
// large course, count on this list's size.
const QStringList SectionPages{u"anot"_s, u"metoduk"_s, u"1"_s,     u"2"_s,
                               u"3"_s,    u"4"_s,       u"gloss"_s, u"oprog"_s};

// A page whose body starts on line 3, so that a row's first tag is on line 3.
QByteArray page(const QString &body)
{
    return (u"<html><head><meta charset=\"utf-8\"><title>Страница</title></head>\n<body>\n"_s + body
            + u"\n</body></html>\n"_s)
        .toUtf8();
}

// Turns text into the bytes of a named codec. Rows use it to write pages in windows-1251 or
// KOI8-R, so the checker has real single-byte Cyrillic to detect or compare with a declaration.
QByteArray encoded(const char *encoding, const QString &text)
{
    QStringEncoder encoder(encoding);
    return encoder.encode(text);
}

// Running text long enough to tell Cyrillic encodings apart.
const QString RussianText = u"<p>Восстановление системы начинается с проверки диска. Образ "
                            u"раздела сохраняют на другом диске и проверяют перед работой.</p>"_s;

// Parent folders are made first, so a row can name a file deep in folders that do not exist yet,
// such as Рисунки/схема.gif.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QFile file(path);
    // The write counts only if every byte was written. QFile's WriteOnly truncates, so a row's
    // file fully replaces the default section page at the same path.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A course with the eight section pages, then the row's own files: an empty
// key's value names nothing; a value "<dir>" makes a folder, "<gone>" leaves a
// section page out.
bool makeCourse(const QString &folder, const Files &files)
{
    // The section pages are written before the row's own files, so a row entry with the same path
    // (for example htm/gloss.htm) overwrites the default page.
    for (const QString &name : SectionPages) {
        if (!writeFile(folder + u"/htm/"_s + name + u".htm"_s, page(u"<p>Текст раздела.</p>"_s)))
            return false;
    }
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QString path = folder + u'/' + it.key();
        // Removal must succeed. A "<gone>" entry for a path that was never written makes
        // makeCourse fail, and the row fails at QVERIFY before the check runs.
        if (it.value() == "<gone>") {
            if (!QFile::remove(path))
                return false;
        } else if (it.value() == "<dir>") {
            // Any file already at that path is removed first, so a section page can be replaced by
            // a folder. The result is ignored because usually nothing is there.
            QFile::remove(path);
            if (!QDir().mkpath(path))
                return false;
        } else if (it.value().startsWith("<link>")) {
            QFile::remove(path);
            if (!QFile::link(QString::fromUtf8(it.value().mid(6)), path))
                return false;
        } else if (!writeFile(path, it.value())) {
            return false;
        }
    }
    return true;
}

// The lines under a page's heading in the text report.
QStringList pageLines(const QString &report, const QString &pagePath)
{
    // Searches the report line by line. Collecting starts after a page heading that does not begin
    // with a space and shows the path either after " — " followed by " (", or after " — " at the
    // end of the line. Collecting stops at the first empty or non-indented line. If the heading
    // never appears, the list is empty, and callers treat that as a failure.
    QStringList lines;
    bool in = false;
    for (const QString &line : report.split(u'\n')) {
        // This stop test comes first, so the heading line itself is never collected: the in flag
        // only turns on once the heading has been seen.
        if (in && (line.isEmpty() || !line.startsWith(u"  "_s)))
            break;
        if (in)
            lines.append(line);
        else if (!line.startsWith(u' ')
                 && (line.contains(u" — "_s + pagePath + u" ("_s)
                     || line.endsWith(u" — "_s + pagePath)))
            in = true;
    }
    return lines;
}

QJsonArray jsonFindings(const QByteArray &json, const QString &pagePath)
{
    // Looks at the top-level "pages" array. If the bytes do not parse, the document is null and
    // the array is empty, so no findings come back.
    const QJsonArray pages = QJsonDocument::fromJson(json).object().value(u"pages"_s).toArray();
    for (const QJsonValue &page : pages) {
        const QJsonObject object = page.toObject();
        // A page matches by "found" (the file actually found, such as htm/1.HTM) or by "path" (the
        // name the course expects). Only the first matching page's findings are returned.
        if (object.value(u"found"_s).toString() == pagePath
            || object.value(u"path"_s).toString() == pagePath)
            return object.value(u"findings"_s).toArray();
    }
    return {};
}

QString program()
{
    // The program's path comes from a macro set at build time, so the process-based tests run the
    // checker that was just built.
    return QStringLiteral(TALVERIN_CHECK_PROGRAM);
}

// A slide show saved as a web page by PowerPoint 2000-2003 (Generator 9-11)
// or 2007 (12): the main page's browser test sends Internet Explorer into
// the show's folder and writes a "click here" for every other browser;
// frame.htm holds the outline and the slide in frames; each part names the
// main page as its Main-File.
Files slideShow(const QString &name, const char *charset, int version, const QString &title)
{
    // Every part of the show lives in <name>_files beside the main page. All paths are later
    // prefixed with htm/, so the main page replaces a section page of the same name.
    const QString folder = name + u"_files"_s;
    // The charset and generator version are put into every HTML part, so each part declares its
    // own encoding, as the encoding-declared rows expect.
    const QString head = u"<meta http-equiv=Content-Type content=\"text/html; charset=%1\">\n"
                         u"<meta name=ProgId content=PowerPoint.Slide>\n"
                         u"<meta name=Generator content=\"Microsoft PowerPoint %2\">\n"_s
                             .arg(QString::fromLatin1(charset))
                             .arg(version);
    // The main page's only way into the show is a script. One branch replaces the location with
    // <folder>/frame.htm, and the link for other browsers exists only inside a document.writeln
    // string. Reaching frame.htm therefore needs the checker to follow script-written addresses,
    // which the reached column checks.
    const QString main = u"<html xmlns:v=\"urn:schemas-microsoft-com:vml\"\n"
                         u"xmlns:o=\"urn:schemas-microsoft-com:office:office\"\n"
                         u"xmlns:p=\"urn:schemas-microsoft-com:office:powerpoint\"\n"
                         u"xmlns=\"http://www.w3.org/TR/REC-html40\">\n\n<head>\n"_s
        + head
        + u"<link id=Main-File rel=Main-File href=\"%1.htm\">\n"
          u"<link rel=Preview href=\"%2/preview.wmf\">\n"
          u"<!--[if !mso]>\n<style>\nv\\:* {behavior:url(#default#VML);}\n"
          u"o\\:* {behavior:url(#default#VML);}\np\\:* {behavior:url(#default#VML);}\n"
          u".shape {behavior:url(#default#VML);}\nv\\:textbox {display:none;}\n</style>\n"
          u"<![endif]-->\n<title>%3</title>\n<script>\n"
          u"var appVer = navigator.appVersion;\n"
          u"var msie = appVer.indexOf ( \"MSIE \" );\n"
          u"var msieWin31 = (appVer.indexOf ( \"Windows 3.1\" ) >= 0), isMac = "
          u"(appVer.indexOf(\"Macintosh\") >= 0);\n"
          u"var ver = 0;\n"
          u"if ( msie >= 0 )\n"
          u"\tver = parseFloat ( appVer.substring ( msie+5, appVer.indexOf ( \";\", msie ) ) );\n"
          u"else\n\tver = parseInt ( appVer );\n"
          u"browserSupported=0;\n"
          u"if ( !isMac && ver >= 4 && msie >= 0 ) {\n"
          u"\tbrowserSupported=1;\n"
          u"\twindow.location.replace( '%2/frame.htm'+document.location.hash );\n"
          u"}\n</script>\n\n</head>\n\n<body>\n<script><!--\n\n"
          u"if ( !browserSupported )\n"
          u"\tdocument.writeln('<p align=\"center\"><b>This presentation contains content that "
          u"your browser may not be able to show properly. This presentation was optimized for "
          u"more recent versions of Microsoft Internet Explorer.</b></p><p align=\"center\"><b>If "
          u"you would like to proceed anyway, click <a href=\"%2/frame.htm\">here</a>.</b></p>');"
          u"\n\n//-->\n</script>\n\n<noscript>\n<p align=\"center\"><b>This presentation "
          u"contains content that your browser may not be able to show properly.</b></p>\n"
          u"</noscript>\n\n</body>\n\n</html>\n"_s.arg(name, folder, title);
    // The header shared by the parts: it closes no head, so each part adds its own. Its Main-File
    // link "../<name>.htm" leads back to the main page, which a slide's own page must not be taken
    // as an export of.
    const QString part = u"<html>\n<head>\n"_s + head
        + u"<link id=Main-File rel=Main-File href=\"../%1.htm\">\n<title>%2</title>\n"_s.arg(name,
                                                                                             title);
    // Two frames load outline.htm and one loads slide0001.htm. The outer frameset is what leads
    // the checker into the folder's pages from frame.htm.
    const QString frame = part
        + u"<script src=script.js></script>\n</head>\n"
          u"<frameset rows=\"*,25\" border=0 onload=\"Load()\">\n"
          u" <frameset cols=\"25%,*\">\n"
          u"  <frame src=outline.htm title=\"Outline\" name=PPTOtl>\n"
          u"  <frame src=slide0001.htm title=\"Slide\" name=PPTSld>\n"
          u" </frameset>\n"
          u" <frame src=outline.htm title=\"Navigation\" name=PPTNav scrolling=no noresize>\n"
          u"</frameset>\n</html>\n"_s;
    // The outline's links are javascript: calls to GoToSld with a slide's file name, not plain
    // addresses.
    const QString outline = part
        + u"<script src=script.js></script>\n</head>\n<body onload=\"LoadOtl()\">\n"
          u"<table><tr><td><a href=\"javascript:GoToSld('slide0001.htm')\">1</a></td></tr>\n"
          u"<tr><td><a href=\"javascript:GoToSld('slide0002.htm')\">2</a></td></tr></table>\n"
          u"</body>\n</html>\n"_s;
    // Each slide's visible text is the title followed by the slide number. The slide has no
    // heading, so this text is all the page shows.
    auto slide = [&](int n) {
        return part
            + u"<script src=script.js></script>\n"
              u"<script for=window event=onload>\n<!--\nif( !IsSldOrNts() ) return;\n"
              u"if( MakeNotesVis() ) return;\nrunAnimations = _InitAnimations();\n"
              u"if( IsWin(\"PPTSld\") ) return;\n//-->\n</script>\n</head>\n"
              u"<body lang=RU style='margin:0px;background-color:black' "
              u"onresize=\"_RSW()\">\n<div id=SlideObj class=slide>"
              u"<p>%1 %2</p></div>\n</body>\n</html>\n"_s.arg(title)
                  .arg(n);
    };
    // The script file is pure ASCII, written with toUtf8 rather than in the show's charset, unlike
    // the HTML parts.
    const QString script = u"function GoToSld( sldHref )\n{\n\tif( sldHref != \"\" ) {\n"
                           u"\t\tif( IsWin(\"PPTSld\") )\n\t\t\tPPTSld.location.href = "
                           u"sldHref\n\t}\n}\n"
                           u"function IsWin( name ) { return window.name == name }\n"_s;
    const QString htm = u"htm/"_s;
    // Six files in all: the main page, frame, outline, two slides and the script. Each HTML part
    // is encoded in the requested charset by WebArchives::Encoded.
    return Files{{htm + name + u".htm"_s, WebArchives::Encoded(main, charset)},
                 {htm + folder + u"/frame.htm"_s, WebArchives::Encoded(frame, charset)},
                 {htm + folder + u"/outline.htm"_s, WebArchives::Encoded(outline, charset)},
                 {htm + folder + u"/slide0001.htm"_s, WebArchives::Encoded(slide(1), charset)},
                 {htm + folder + u"/slide0002.htm"_s, WebArchives::Encoded(slide(2), charset)},
                 {htm + folder + u"/script.js"_s, script.toUtf8()}};
}

// A workbook of two sheets saved as a web page by Excel: a frameset of the
// sheet and the tab strip, whose tabs lead to the sheets.
Files workbook(const QString &name)
{
    // Unlike slideShow, the workbook is always windows-1251.
    const QString folder = name + u"_files"_s;
    const QString head = u"<meta http-equiv=Content-Type content=\"text/html; "
                         u"charset=windows-1251\">\n<meta name=ProgId content=Excel.Sheet>\n"
                         u"<meta name=Generator content=\"Microsoft Excel 11\">\n"_s;
    // The main page is a frameset with no body text. Its frames load sheet001.htm and tabstrip.htm
    // from the folder, and its File-List link names filelist.xml there.
    const QString main = u"<html xmlns:v=\"urn:schemas-microsoft-com:vml\"\n"
                         u"xmlns:o=\"urn:schemas-microsoft-com:office:office\"\n"
                         u"xmlns:x=\"urn:schemas-microsoft-com:office:excel\"\n"
                         u"xmlns=\"http://www.w3.org/TR/REC-html40\">\n\n<head>\n"_s
        + head
        + u"<link rel=File-List href=\"%1/filelist.xml\">\n<title>Оценки</title>\n</head>\n"
          u"<frameset rows=\"*,39\" border=0 width=0 frameborder=no framespacing=0>\n"
          u" <frame src=\"%1/sheet001.htm\" name=\"frSheet\">\n"
          u" <frame src=\"%1/tabstrip.htm\" name=\"frTabs\" marginwidth=0 marginheight=0>\n"
          u"</frameset>\n</html>\n"_s.arg(folder);
    // Each sheet part starts with this shared head and Main-File link back to the main page, then
    // adds its own stylesheet link or closes the head.
    const QString part = u"<html>\n<head>\n"_s + head
        + u"<link id=Main-File rel=Main-File href=\"../%1.htm\">\n"_s.arg(name);
    // Both tabs target the "frSheet" frame. Only these tab links lead to sheet002.htm, so the row
    // that expects sheet002 to be read depends on them being followed.
    const QString tabs = part
        + u"</head>\n<body topmargin=0 leftmargin=0 bgcolor=\"#808080\">\n<table border=0 "
          u"cellspacing=1><tr>\n"
          u"<td bgcolor=\"#FFFFFF\" nowrap><b><small><small>&nbsp;<a href=\"sheet001.htm\" "
          u"target=\"frSheet\"><font face=\"Arial\" color=\"#000000\">Лист1</font></a>&nbsp;"
          u"</small></small></b></td>\n"
          u"<td bgcolor=\"#FFFFFF\" nowrap><b><small><small>&nbsp;<a href=\"sheet002.htm\" "
          u"target=\"frSheet\"><font face=\"Arial\" color=\"#000000\">Лист2</font></a>&nbsp;"
          u"</small></small></b></td>\n</tr></table>\n</body>\n</html>\n"_s;
    // A one-row table with "Оценка n" text and a numeric cell, so each sheet has words of its own.
    auto sheet = [&](int n) {
        return part
            + u"<link rel=Stylesheet href=stylesheet.css>\n</head>\n<body link=blue "
              u"vlink=purple>\n<table x:str border=0 cellpadding=0 cellspacing=0>\n"
              u" <tr height=17><td height=17>Оценка %1</td><td align=right x:num>5</td></tr>\n"
              u"</table>\n</body>\n</html>\n"_s.arg(n);
    };
    const QString htm = u"htm/"_s;
    // The stylesheet and filelist.xml are raw ASCII bytes. Every file the pages name exists, which
    // is why the workbook row expects no link-missing finding.
    return Files{
        {htm + name + u".htm"_s, WebArchives::Encoded(main, "windows-1251")},
        {htm + folder + u"/tabstrip.htm"_s, WebArchives::Encoded(tabs, "windows-1251")},
        {htm + folder + u"/sheet001.htm"_s, WebArchives::Encoded(sheet(1), "windows-1251")},
        {htm + folder + u"/sheet002.htm"_s, WebArchives::Encoded(sheet(2), "windows-1251")},
        {htm + folder + u"/stylesheet.css"_s, "td {font-family:Arial}\n"},
        {htm + folder + u"/filelist.xml"_s, "<xml></xml>\n"}};
}

// The map is taken by value, so the caller's map is untouched. A name that is not in it leaves the
// copy unchanged.
Files without(Files files, const QString &name)
{
    files.remove(name);
    return files;
}

} // namespace

// Each slot creates a fresh temporary course and deletes it when it ends, so rows share no files.
// Slots that start the program also give it a fresh XDG_DATA_HOME.
class TestCourseCheck : public QObject
{
    Q_OBJECT

private slots:
    // Each row is a course with one thing in it the teacher should hear about
    // (or, where present is false, one that must not be reported), the line
    // the report gives for it under its page, and the exit status.
    void findings_data()
    {
        // findings reads these columns with QFETCH in the same order and with the same types; a
        // mismatch fails at run time, not at compile time.
        QTest::addColumn<Files>("files");
        QTest::addColumn<QString>("pagePath");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("line"); // %1: the course folder
        // When present is false, the row only checks that the kind is absent from the page's JSON
        // findings. The line column is then an empty QString and is never compared.
        QTest::addColumn<bool>("present");
        // In every row, a line marked ✗ goes with status 1, and a line marked ! or ·, or a row
        // with present false, goes with status 0.
        QTest::addColumn<int>("status");

        // The http-equiv declaration names windows-1251 and the bytes are encoded to match, so the
        // report should give that name as declared.
        const QString windows1251Page = u"<html><head><meta http-equiv=\"Content-Type\" "
                                        u"content=\"text/html; charset=windows-1251\"></head>"
                                        u"<body>"_s
            + RussianText + u"</body></html>"_s;

        // The section pages themselves.
        QTest::newRow("page named in capitals")
            << Files{{u"htm/1.htm"_s, "<gone>"}, {u"htm/1.HTM"_s, page(u"<p>Один</p>"_s)}}
            << u"htm/1.HTM"_s << u"page-other-case"_s
            << u"  ! страница найдена только без учёта регистра букв: htm/1.HTM (программа её "
               u"покажет, как показывала Windows; надёжнее назвать файл htm/1.htm)"_s
            << true << 0;
        // "<gone>" deletes the default section page. The expected line's %1 is filled with the
        // course folder in findings, because the message names the folder.
        QTest::newRow("page missing")
            << Files{{u"htm/oprog.htm"_s, "<gone>"}} << u"htm/oprog.htm"_s << u"page-missing"_s
            << u"  ✗ страницы нет: в папке %1/htm нет файла oprog.htm ни в каком регистре букв"_s
            << true << 1;
        // A file holding only a space, CR and LF counts as empty, not just a zero-byte file.
        QTest::newRow("page empty")
            << Files{{u"htm/gloss.htm"_s, " \r\n"}} << u"htm/gloss.htm"_s << u"page-empty"_s
            << u"  ✗ страница пуста: раздел покажется пустым"_s << true << 1;
        // A folder at the page's path is reported as unreadable, separately from a missing page.
        QTest::newRow("folder in place of a page")
            << Files{{u"htm/gloss.htm"_s, "<dir>"}} << u"htm/gloss.htm"_s << u"page-unreadable"_s
            << u"  ✗ на месте страницы папка, а не файл"_s << true << 1;

        // Encodings.
        QTest::newRow("windows-1251 declared")
            << Files{{u"htm/anot.htm"_s, encoded("windows-1251", windows1251Page)}}
            << u"htm/anot.htm"_s << u"encoding-declared"_s
            << u"  · кодировка: windows-1251 (указана в странице)"_s << true << 0;
        // Tags and attribute names are in capitals, and the charset is unquoted inside CONTENT and
        // written in lower case. The report still names it in its canonical form, KOI8-R.
        QTest::newRow("KOI8-R declared, old style")
            << Files{{u"htm/anot.htm"_s,
                      encoded("KOI8-R",
                              u"<HTML><HEAD><META HTTP-EQUIV=Content-Type "
                              u"CONTENT=\"text/html; charset=koi8-r\"></HEAD><BODY>"_s
                                  + RussianText)}}
            << u"htm/anot.htm"_s << u"encoding-declared"_s
            << u"  · кодировка: KOI8-R (указана в странице)"_s << true << 0;
        // With no declaration, the report gives its guess from the bytes as a notice, so the
        // status stays 0.
        QTest::newRow("windows-1251 undeclared")
            << Files{{u"htm/anot.htm"_s, encoded("windows-1251", u"<html><body>"_s + RussianText)}}
            << u"htm/anot.htm"_s << u"encoding-undeclared"_s
            << u"  ! кодировка не указана; программа определит её по содержимому (похоже на "
               u"windows-1251)"_s
            << true << 0;
        // Same text in KOI8-R: the guess must tell the two Cyrillic single-byte encodings apart,
        // which is why RussianText is long running text.
        QTest::newRow("KOI8-R undeclared")
            << Files{{u"htm/anot.htm"_s, encoded("KOI8-R", u"<html><body>"_s + RussianText)}}
            << u"htm/anot.htm"_s << u"encoding-undeclared"_s
            << u"  ! кодировка не указана; программа определит её по содержимому (похоже на "
               u"KOI8-R)"_s
            << true << 0;
        // The three leading bytes are the UTF-8 byte order mark. The report treats this mark as a
        // declaration of its own.
        QTest::newRow("UTF-8 with a byte order mark")
            << Files{{u"htm/anot.htm"_s,
                      "\xef\xbb\xbf" + (u"<html><body>"_s + RussianText).toUtf8()}}
            << u"htm/anot.htm"_s << u"encoding-declared"_s
            << u"  · кодировка: UTF-8 (указана меткой в начале файла)"_s << true << 0;
        // A declared encoding that the bytes contradict is a problem (status 1), while an
        // undeclared one is only a notice.
        QTest::newRow("UTF-8 declared, windows-1251 written")
            << Files{{u"htm/anot.htm"_s,
                      encoded("windows-1251",
                              u"<html><head><meta charset=utf-8></head><body>"_s + RussianText)}}
            << u"htm/anot.htm"_s << u"encoding-mismatch"_s
            << u"  ✗ указана кодировка UTF-8, но текст записан в windows-1251: буквы покажутся "
               u"неверно"_s
            << true << 1;
        // An unknown charset name is a notice, and the report adds its guess from the bytes, as
        // with no declaration.
        QTest::newRow("unknown encoding declared")
            << Files{{u"htm/anot.htm"_s,
                      encoded("windows-1251",
                              u"<html><head><meta charset=\"x-win-rus\"></head><body>"_s
                                  + RussianText)}}
            << u"htm/anot.htm"_s << u"encoding-unknown"_s
            << u"  ! указана неизвестная кодировка «x-win-rus»; программа определит кодировку "
               u"по содержимому (похоже на windows-1251)"_s
            << true << 0;

        // Links and pictures inside the course.
        QTest::newRow("link to nowhere")
            << Files{{u"htm/anot.htm"_s, page(u"<a href=\"Nope.htm\">дальше</a>"_s)}}
            << u"htm/anot.htm"_s << u"link-missing"_s
            << u"  ✗ строка 3: ссылка «Nope.htm» ведёт в никуда: в курсе нет файла htm/Nope.htm"_s
            << true << 1;
        // The link is an unquoted HREF in capitals. The default htm/gloss.htm exists, so the link
        // matches only when case is ignored.
        QTest::newRow("link found only in another case")
            << Files{{u"htm/anot.htm"_s, page(u"<P>См. <A HREF=Gloss.HTM>глоссарий</A>"_s)}}
            << u"htm/anot.htm"_s << u"link-other-case"_s
            << u"  ! строка 3: ссылка «Gloss.HTM» находит файл htm/gloss.htm только без учёта "
               u"регистра букв, как в Windows"_s
            << true << 0;
        // From htm/1.htm, "..\Рисунки\Схема.GIF" read with backslashes as slashes leads up to
        // Рисунки/ at the course root. The only file there differs in case, so the report shows
        // the target as written and the file as found.
        QTest::newRow("picture with backslashes in a cyrillic folder, another case")
            << Files{{u"htm/1.htm"_s, page(u"<img src=\"..\\Рисунки\\Схема.GIF\">"_s)},
                     {u"Рисунки/схема.gif"_s, "GIF89a"}}
            << u"htm/1.htm"_s << u"picture-other-case"_s
            << u"  ! строка 3: картинка «..\\Рисунки\\Схема.GIF» находит файл Рисунки/схема.gif "
               u"только без учёта регистра букв, как в Windows"_s
            << true << 0;
        // Two existing pictures and no words: the page is found but has nothing for the search to
        // index.
        QTest::newRow("text only in pictures, for the search")
            << Files{{u"htm/2.htm"_s, page(u"<img src=\"scan1.png\"><img src=\"scan2.png\">"_s)},
                     {u"htm/scan1.png"_s, "png"},
                     {u"htm/scan2.png"_s, "png"}}
            << u"htm/2.htm"_s << u"search-pictures-only"_s
            << u"  ! текст страницы только в картинках: поиск по курсу её не найдёт"_s << true << 0;
        // A non-breaking space and a rule are no text, so the search-no-text kind applies.
        QTest::newRow("no text at all, for the search")
            << Files{{u"htm/2.htm"_s, page(u"<p>&nbsp;</p><hr>"_s)}} << u"htm/2.htm"_s
            << u"search-no-text"_s << u"  ! на странице нет текста: поиск по курсу её не найдёт"_s
            << true << 0;
        // Written as raw bytes rather than through page(). The frameset names 3.htm and 4.htm,
        // which are default section pages, so the page has no words of its own and must not be
        // reported as textless.
        QTest::newRow("a frameset's words are in its frames")
            << Files{{u"htm/2.htm"_s,
                      "<html><frameset cols=\"50%,50%\"><frame src=\"3.htm\"><frame "
                      "src=\"4.htm\"></frameset></html>"}}
            << u"htm/2.htm"_s << u"search-no-text"_s << QString() << false << 0;
        QTest::newRow("picture missing, three times")
            << Files{{u"htm/1.htm"_s,
                      page(
                          u"<img src=img/ris.png>\n<img src=img/ris.png>\n<img src=img/ris.png>"_s)}}
            << u"htm/1.htm"_s << u"picture-missing"_s
            << u"  ✗ строка 3: картинка «img/ris.png» не покажется: в курсе нет файла "
               u"htm/img/ris.png (всего мест: 3)"_s
            << true << 1;
        // A table's background attribute counts as a picture too.
        QTest::newRow("background picture missing")
            << Files{{u"htm/1.htm"_s, page(u"<table background=\"fon.jpg\"><tr><td>x</table>"_s)}}
            << u"htm/1.htm"_s << u"picture-missing"_s
            << u"  ✗ строка 3: картинка «fon.jpg» не покажется: в курсе нет файла htm/fon.jpg"_s
            << true << 1;
        // The unquoted value's entity is decoded before the file is looked up, so img/a&b.png is
        // found and nothing is reported.
        QTest::newRow("unquoted value with an entity is found")
            << Files{{u"htm/1.htm"_s, page(u"<IMG SRC=img/a&amp;b.png ALT=x>"_s)},
                     {u"htm/img/a&b.png"_s, "png"}}
            << u"htm/1.htm"_s << u"picture-missing"_s << QString() << false << 0;
        // A style sheet link to a missing file has its own wording and uses the general
        // file-missing kind.
        QTest::newRow("style sheet missing")
            << Files{{u"htm/2.htm"_s, page(u"<link rel=\"stylesheet\" href=\"style.css\">"_s)}}
            << u"htm/2.htm"_s << u"file-missing"_s
            << u"  ✗ строка 3: стили «style.css» не подключатся: в курсе нет файла htm/style.css"_s
            << true << 1;
        QTest::newRow("background in a style sheet, taken from the sheet's folder")
            << Files{{u"htm/2.htm"_s, page(u"<link rel=\"stylesheet\" href=\"css/main.css\">"_s)},
                     {u"htm/css/main.css"_s, "body {\n  background: url('../img/fon.gif');\n}\n"}}
            << u"htm/2.htm"_s << u"picture-missing"_s
            << u"  ✗ htm/css/main.css, строка 2: картинка «../img/fon.gif» не покажется: в курсе "
               u"нет файла htm/img/fon.gif"_s
            << true << 1;
        // An address inside an inline style attribute is checked like an img src, including the
        // case-only match.
        QTest::newRow("picture in a style attribute, another case")
            << Files{{u"htm/2.htm"_s, page(u"<td style=\"background-image: url(Fon.JPG)\">"_s)},
                     {u"htm/fon.jpg"_s, "jpg"}}
            << u"htm/2.htm"_s << u"picture-other-case"_s
            << u"  ! строка 3: картинка «Fon.JPG» находит файл htm/fon.jpg только без учёта "
               u"регистра букв, как в Windows"_s
            << true << 0;
        QTest::newRow("imported style sheet missing")
            << Files{{u"htm/2.htm"_s, page(u"<style>\n@import \"print.css\";\n</style>"_s)}}
            << u"htm/2.htm"_s << u"file-missing"_s
            << u"  ✗ строка 4: стили «print.css» не подключатся: в курсе нет файла htm/print.css"_s
            << true << 1;
        // "%20" is decoded and "#top" dropped to find htm/extra/my page.htm. That page is then
        // checked in turn, and its finding appears under its own path.
        QTest::newRow("page reached by a percent-encoded link is read too")
            << Files{{u"htm/anot.htm"_s, page(u"<a href=\"extra/my%20page.htm#top\">x</a>"_s)},
                     {u"htm/extra/my page.htm"_s, page(u"<img src=\"../none.gif\">"_s)}}
            << u"htm/extra/my page.htm"_s << u"picture-missing"_s
            << u"  ✗ строка 3: картинка «../none.gif» не покажется: в курсе нет файла "
               u"htm/none.gif"_s
            << true << 1;

        // What leaves the course.
        QTest::newRow("web link")
            << Files{{u"htm/4.htm"_s, page(u"<a href=\"http://127.0.0.1:9/lab\">сайт</a>"_s)}}
            << u"htm/4.htm"_s << u"external-link"_s
            << u"  ✗ строка 3: ссылка в интернет «http://127.0.0.1:9/lab»: откроется в браузере "
               u"компьютера, если есть сеть"_s
            << true << 1;
        // A mailto address is its own kind, apart from web links.
        QTest::newRow("mail link")
            << Files{{u"htm/oprog.htm"_s, page(u"<a href=\"mailto:teacher@example.org\">"_s)}}
            << u"htm/oprog.htm"_s << u"mail-link"_s
            << u"  ✗ строка 3: ссылка на почту «mailto:teacher@example.org»: откроется в "
               u"почтовой программе компьютера, если она есть"_s
            << true << 1;
        // A picture with an https address is a remote file, not a web link, because it would have
        // to be loaded.
        QTest::newRow("picture from the web")
            << Files{{u"htm/oprog.htm"_s, page(u"<img src=\"https://127.0.0.1:9/logo.gif\">"_s)}}
            << u"htm/oprog.htm"_s << u"remote-file"_s
            << u"  ✗ строка 3: файл из интернета «https://127.0.0.1:9/logo.gif» не покажется: "
               u"программа не загружает файлы из сети"_s
            << true << 1;
        // A file: URL with a drive letter whose path the course does not hold is a problem.
        // Compare the row just below, where the path's tail exists in the course.
        QTest::newRow("file address on a Windows drive")
            << Files{{u"htm/3.htm"_s, page(u"<a href=\"file:///C:/Курс/1.htm\">"_s)}}
            << u"htm/3.htm"_s << u"windows-disk"_s
            << u"  ✗ строка 3: «file:///C:/Курс/1.htm» указывает на файл на диске Windows, а в "
               u"папке курса такого файла нет"_s
            << true << 1;
        // A bare drive path with backslashes is treated like the file: URL above.
        QTest::newRow("Windows path")
            << Files{{u"htm/3.htm"_s, page(u"<img src=\"C:\\Курс\\ris.gif\">"_s)}} << u"htm/3.htm"_s
            << u"windows-disk"_s
            << u"  ✗ строка 3: «C:\\Курс\\ris.gif» указывает на файл на диске Windows, а в папке "
               u"курса такого файла нет"_s
            << true << 1;
        // The viewer shows the course's file a Windows or CD path ends in.
        QTest::newRow("Windows path whose tail the course holds")
            << Files{{u"htm/3.htm"_s, page(u"<a href=\"C:\\Kurs\\htm\\1.htm\">"_s)}}
            << u"htm/3.htm"_s << u"windows-drive-path"_s
            << u"  ! строка 3: «C:\\Kurs\\htm\\1.htm» указывает на диск Windows: программа "
               u"покажет файл курса htm/1.htm"_s
            << true << 0;
        // Text in the symbol fonts of Windows: the viewer shows what the font drew.
        QTest::newRow("Word's symbol in Symbol")
            << Files{{u"htm/3.htm"_s,
                      page(u"<span style='font-family:Symbol;mso-char-type:symbol;"
                           u"mso-symbol-font-family:Symbol'>&#61603;</span>"_s)}}
            << u"htm/3.htm"_s << u"symbol-font"_s
            << u"  ! строка 3: текст набран шрифтом Symbol: программа покажет вместо букв знаки "
               u"этого шрифта (α, ≤, →, ✔), как их видел автор"_s
            << true << 0;
        // Two symbol fonts, one from a style sheet rule and one from <font face>, are joined into
        // one line as a comma-separated list.
        QTest::newRow("bullets in Wingdings by a style sheet and <font face>")
            << Files{{u"htm/3.htm"_s,
                      page(u"<style>li.arrow { font-family: \"Wingdings 3\", serif }</style>"
                           u"<font face=Webdings>a</font>"_s)}}
            << u"htm/3.htm"_s << u"symbol-font"_s
            << u"  ! строка 3: текст набран шрифтом Wingdings 3, Webdings: программа покажет "
               u"вместо букв знаки этого шрифта (α, ≤, →, ✔), как их видел автор"_s
            << true << 0;
        // The name only starts with Symbol, so it must not be reported; the match is on the whole
        // font name.
        QTest::newRow("a font only named like one")
            << Files{{u"htm/3.htm"_s, page(u"<font face=\"Symbolic Sans\">a</font>"_s)}}
            << u"htm/3.htm"_s << u"symbol-font"_s << QString() << false << 0;
        // "..\img\Fon.gif" leads to img/fon.gif at the course root, found in another case. This
        // row only checks the backslash notice given for addresses inside styles.
        QTest::newRow("style address with backslashes")
            << Files{{u"htm/3.htm"_s,
                      page(u"<div style=\"background: url(..\\img\\Fon.gif)\">x</div>"_s)},
                     {u"img/fon.gif"_s, "GIF89a"}}
            << u"htm/3.htm"_s << u"style-backslash"_s
            << u"  ! строка 3: адрес «..\\img\\Fon.gif» в стилях записан с обратной косой "
               u"чертой, как в Windows: программа прочтёт её как «/»"_s
            << true << 0;
        // A leading slash is read from the course root, where HTM/2.htm finds htm/2.htm. This is a
        // notice, unlike the /etc/hostname row, whose path the course does not hold.
        QTest::newRow("link from the root of a CD")
            << Files{{u"htm/3.htm"_s, page(u"<a href=\"/HTM/2.htm\">"_s)}} << u"htm/3.htm"_s
            << u"disk-root-path"_s
            << u"  ! строка 3: «/HTM/2.htm» написан от корня диска, как для компакт-диска: "
               u"программа покажет файл курса htm/2.htm"_s
            << true << 0;
        // The percent-encoded bytes are not UTF-8. The row expects them to resolve to
        // htm/Работа.htm through a name in another encoding, reported as a notice.
        QTest::newRow("link percent-encoded in cp1251")
            << Files{{u"htm/3.htm"_s, page(u"<a href=\"%D0%E0%E1%EE%F2%E0.htm\">"_s)},
                     {u"htm/Работа.htm"_s, page(u"<p>Работа</p>"_s)}}
            << u"htm/3.htm"_s << u"link-other-form"_s
            << u"  ! строка 3: «%D0%E0%E1%EE%F2%E0.htm» находит файл htm/Работа.htm только под "
               u"именем в другой кодировке или под коротким именем Windows: программа его "
               u"покажет"_s
            << true << 0;
        // From htm/3.htm, two levels of ".." go above the course folder.
        QTest::newRow("dot-dot above the course")
            << Files{{u"htm/3.htm"_s, page(u"<a href=\"../../other/1.htm\">"_s)}} << u"htm/3.htm"_s
            << u"outside"_s
            << u"  ✗ строка 3: ссылка «../../other/1.htm» ведёт за пределы папки курса: "
               u"программа такой файл не откроет"_s
            << true << 1;
        // An absolute path the course does not hold is reported as leaving the course.
        QTest::newRow("absolute path")
            << Files{{u"htm/3.htm"_s, page(u"<a href=\"/etc/hostname\">"_s)}} << u"htm/3.htm"_s
            << u"outside"_s
            << u"  ✗ строка 3: ссылка «/etc/hostname» ведёт за пределы папки курса: программа "
               u"такой файл не откроет"_s
            << true << 1;
        // htm/hosts.htm is a symbolic link made by makeCourse's "<link>" form. The link's text
        // stays inside the course, but the file it resolves to does not, and that is what is
        // judged.
        QTest::newRow("link inside the course pointing out of it")
            << Files{{u"htm/3.htm"_s, page(u"<a href=\"hosts.htm\">"_s)},
                     {u"htm/hosts.htm"_s, "<link>/etc/hosts"}}
            << u"htm/3.htm"_s << u"outside"_s
            << u"  ✗ строка 3: ссылка «hosts.htm» ведёт за пределы папки курса: программа такой "
               u"файл не откроет"_s
            << true << 1;
        // The extension is matched regardless of case, so .DOC counts as an attached document even
        // though the file exists.
        QTest::newRow("attached document")
            << Files{{u"htm/2.htm"_s, page(u"<a href=\"forms/Otchet.DOC\">бланк</a>"_s)},
                     {u"htm/forms/Otchet.DOC"_s, "doc"}}
            << u"htm/2.htm"_s << u"attached-file"_s
            << u"  ✗ строка 3: ссылка на прилагаемый файл «forms/Otchet.DOC» (документ): "
               u"откроется в программе компьютера для таких файлов, если она есть"_s
            << true << 1;
        // An existing .exe is its own kind, windows-program, because it cannot run on this system
        // at all.
        QTest::newRow("attached Windows program")
            << Files{{u"htm/2.htm"_s, page(u"<a href=\"setup.exe\">"_s)},
                     {u"htm/setup.exe"_s, "MZ"}}
            << u"htm/2.htm"_s << u"windows-program"_s
            << u"  ✗ строка 3: ссылка на программу Windows «setup.exe»: на этом компьютере она не "
               u"запустится"_s
            << true << 1;
        // A launcher file gets the general program kind, not windows-program; the two kinds carry
        // different messages.
        QTest::newRow("attached launcher")
            << Files{{u"htm/2.htm"_s, page(u"<a href=\"Start.JNLP\">"_s)},
                     {u"htm/Start.JNLP"_s, "<jnlp>"}}
            << u"htm/2.htm"_s << u"program"_s
            << u"  ✗ строка 3: ссылка на программу или ярлык запуска «Start.JNLP»: программа не "
               u"запускает их из курса"_s
            << true << 1;
        // Internet shortcut files are put with Windows programs, not with web links.
        QTest::newRow("attached Windows shortcut to a site")
            << Files{{u"htm/2.htm"_s, page(u"<a href=\"site.url\">"_s)},
                     {u"htm/site.url"_s, "[InternetShortcut]"}}
            << u"htm/2.htm"_s << u"windows-program"_s
            << u"  ✗ строка 3: ссылка на программу Windows «site.url»: на этом компьютере она не "
               u"запустится"_s
            << true << 1;
        // A refresh to an outside address is a problem; compare the refresh into the course in
        // whatTheViewerReads_data, which is just followed.
        QTest::newRow("page that leaves by itself")
            << Files{{u"htm/2.htm"_s,
                      page(
                          u"<meta http-equiv=\"refresh\" content=\"0; URL=http://127.0.0.1:9/\">"_s)}}
            << u"htm/2.htm"_s << u"external-refresh"_s
            << u"  ✗ строка 3: страница сама переходит на «http://127.0.0.1:9/»: программа не "
               u"уводит из курса без щелчка"_s
            << true << 1;

        // What can't be shown.
        QTest::newRow("Flash object with its embed")
            << Files{{u"htm/4.htm"_s,
                      page(u"<OBJECT classid=\"clsid:D27CDB6E-AE6D-11cf-96B8-444553540000\">\n"
                           u"<PARAM NAME=movie VALUE=\"intro.swf\">\n"
                           u"<EMBED src=\"intro.swf\"></EMBED></OBJECT>"_s)},
                     {u"htm/intro.swf"_s, "FWS"}}
            << u"htm/4.htm"_s << u"flash"_s
            << u"  ✗ строка 3: ролик Flash «intro.swf» не покажется"_s << true << 1;
        // An embed alone, with an extension in capitals, is still reported as the flash kind.
        QTest::newRow("Flash embed alone")
            << Files{{u"htm/4.htm"_s, page(u"<embed src=\"Anim.SWF\" width=100>"_s)},
                     {u"htm/Anim.SWF"_s, "FWS"}}
            << u"htm/4.htm"_s << u"flash"_s
            << u"  ✗ строка 3: ролик Flash «Anim.SWF» не покажется"_s << true << 1;
        // The picture exists, but a WMF file is reported as unshowable anyway.
        QTest::newRow("WMF picture")
            << Files{{u"htm/1.htm"_s, page(u"<img src=\"1_files/image001.wmf\">"_s)},
                     {u"htm/1_files/image001.wmf"_s, "wmf"}}
            << u"htm/1.htm"_s << u"metafile"_s
            << u"  ✗ строка 3: картинка WMF/EMF «1_files/image001.wmf» не покажется: движок "
               u"страниц не рисует такие картинки"_s
            << true << 1;
        // An object whose classid is not the one in the flash row is reported as the activex kind,
        // with the classid quoted.
        QTest::newRow("ActiveX control")
            << Files{{u"htm/4.htm"_s,
                      page(u"<object classid=\"clsid:6BF52A52-394A-11D3-B153-00C04F79FAA6\">"
                           u"</object>"_s)}}
            << u"htm/4.htm"_s << u"activex"_s
            << u"  ✗ строка 3: элемент ActiveX (clsid:6BF52A52-394A-11D3-B153-00C04F79FAA6) не "
               u"покажется: так умел только Internet Explorer"_s
            << true << 1;
        // An embed of a video file is the media kind, and the message names the type in brackets.
        QTest::newRow("video in an embed")
            << Files{{u"htm/4.htm"_s, page(u"<embed src=\"video/lab4.avi\">"_s)},
                     {u"htm/video/lab4.avi"_s, "RIFF"}}
            << u"htm/4.htm"_s << u"media"_s
            << u"  ✗ строка 3: встроенный файл «video/lab4.avi» (видео) не покажется на "
               u"странице"_s
            << true << 1;
        // The language attribute alone decides; the script's content is not looked at.
        QTest::newRow("VBScript")
            << Files{{u"htm/4.htm"_s,
                      page(u"<SCRIPT LANGUAGE=\"VBScript\">MsgBox \"x\"</SCRIPT>"_s)}}
            << u"htm/4.htm"_s << u"vbscript"_s
            << u"  ✗ строка 3: сценарий на VBScript не выполнится: так умел только Internet "
               u"Explorer"_s
            << true << 1;
        // The viewer gives a script written for IE alone IE's ways back.
        QTest::newRow("menu for Internet Explorer only")
            << Files{{u"htm/metoduk.htm"_s,
                      page(u"<script>\nfunction show(id) {\n  if (document.all) "
                           u"document.all[id].style.display = '';\n}\n</script>"_s)}}
            << u"htm/metoduk.htm"_s << u"ie-script"_s
            << u"  ! строка 3: сценарий написан только для Internet Explorer (attachEvent, "
               u"document.all): программа выполнит его так, как Internet Explorer"_s
            << true << 0;
        QTest::newRow("menu for Netscape 4 only")
            << Files{{u"htm/metoduk.htm"_s,
                      page(u"<script>\nfunction show(id) {\n  if (document.layers) "
                           u"document.layers[id].visibility = 'show';\n}\n</script>"_s)}}
            << u"htm/metoduk.htm"_s << u"old-dom"_s
            << u"  ✗ строка 5: сценарий написан для старых браузеров (document.layers): меню и "
               u"эффекты могут не работать (всего мест: 2)"_s
            << true << 1;
        // A VML-only drawing in a downlevel-hidden conditional comment, with no fallback image, is
        // a problem.
        QTest::newRow("drawing saved only as VML")
            << Files{{u"htm/4.htm"_s,
                      page(u"<!--[if gte vml 1]><v:shape style='width:10pt'><v:imagedata "
                           u"src=\"4_files/image001.wmz\" o:title=\"\"/></v:shape>"
                           u"<![endif]-->"_s)}}
            << u"htm/4.htm"_s << u"vml"_s
            << u"  ✗ строка 3: рисунок сохранён только в формате VML, который показывал лишь "
               u"Internet Explorer: программа его не покажет, на его месте будет заметка; "
               u"сохраните страницу из Word без «Использовать VML»"_s
            << true << 1;
        // A fallback img a.gif exists in a downlevel-revealed block, so the VML drawing must not
        // be reported.
        QTest::newRow("VML drawing with a picture for other browsers")
            << Files{{u"htm/4.htm"_s,
                      page(u"<!--[if gte vml 1]><v:shape><v:imagedata src=\"a.wmz\"/>"
                           u"</v:shape><![endif]--><![if !vml]><img src=\"a.gif\"><![endif]>"_s)},
                     {u"htm/a.gif"_s, "GIF89a"}}
            << u"htm/4.htm"_s << u"vml"_s << QString() << false << 0;
        // The same two document.layers uses, but getElementById is also there, so the old-dom
        // finding drops to a notice and the status stays 0.
        QTest::newRow("old browsers' branch beside the standard one")
            << Files{{u"htm/metoduk.htm"_s,
                      page(u"<script>\nfunction show(id) {\n  var e = document.layers ? "
                           u"document.layers[id] : document.getElementById(id);\n}\n</script>"_s)}}
            << u"htm/metoduk.htm"_s << u"old-dom"_s
            << u"  ! строка 5: сценарий проверяет document.layers, как делали для старых "
               u"браузеров; путь для новых в нём тоже есть, но меню и эффекты стоит проверить "
               u"(всего мест: 2)"_s
            << true << 0;
        // The message says a note with a link to the file takes the sound's place on the page.
        QTest::newRow("background sound")
            << Files{{u"htm/oprog.htm"_s, page(u"<BGSOUND SRC=\"music.mid\" LOOP=-1>"_s)}}
            << u"htm/oprog.htm"_s << u"bgsound"_s
            << u"  ✗ строка 3: фоновый звук «music.mid» (bgsound) не прозвучит: так умел только "
               u"Internet Explorer; на странице будет заметка со ссылкой на файл"_s
            << true << 1;

        // Scripts that ask something as the page opens.
        QTest::newRow("alert at load, hidden in a comment as old pages did")
            << Files{{u"htm/2.htm"_s,
                      page(u"<script><!--\nalert('Добро пожаловать');\n//-->"
                           u"</script>"_s)}}
            << u"htm/2.htm"_s << u"dialog-on-load"_s
            << u"  ! строка 4: при открытии страницы сценарий показывает окно сообщения (alert)"_s
            << true << 0;
        QTest::newRow("confirm in a load handler")
            << Files{{u"htm/2.htm"_s,
                      page(u"<script>\nwindow.onload = function () {\n  if (confirm('Начать?')) "
                           u"go();\n};\n</script>"_s)}}
            << u"htm/2.htm"_s << u"dialog-on-load"_s
            << u"  ! строка 5: при открытии страницы сценарий показывает окно сообщения "
               u"(confirm)"_s
            << true << 0;
        QTest::newRow("new window from the body's onload, in a script file")
            << Files{{u"htm/2.htm"_s,
                      page(u"<script src=\"menu.js\"></script>\n<body onload=\"init()\">"_s)},
                     {u"htm/menu.js"_s,
                      "function init() {\n  window.open('help.htm', 'help');\n}\n"}}
            << u"htm/2.htm"_s << u"window-on-load"_s
            << u"  ! htm/menu.js, строка 2: при открытии страницы сценарий открывает новое окно "
               u"(window.open)"_s
            << true << 0;
        // The alert sits in a function that only an onclick calls, so nothing runs it at load.
        QTest::newRow("alert only on a click is not reported")
            << Files{{u"htm/2.htm"_s,
                      page(u"<script>function hint() { alert('Подсказка'); }</script>\n"
                           u"<a href=\"#\" onclick=\"hint()\">?</a>"_s)}}
            << u"htm/2.htm"_s << u"dialog-on-load"_s << QString() << false << 0;
        // A string literal, a line comment and a block comment each hold a call. None of them is
        // code, so none may be reported.
        QTest::newRow("alert in a string or a comment is not reported")
            << Files{{u"htm/2.htm"_s,
                      page(u"<script>\nvar s = \"alert('x')\"; // alert('y')\n/* prompt('z') "
                           u"*/\n</script>"_s)}}
            << u"htm/2.htm"_s << u"dialog-on-load"_s << QString() << false << 0;
    }

    // Each row is checked twice over the same report: once as text, through the page's lines, and
    // once as JSON, through its findings' kinds. The status is compared in both.
    void findings()
    {
        QFETCH(Files, files);
        QFETCH(QString, pagePath);
        QFETCH(QString, kind);
        QFETCH(QString, line);
        QFETCH(bool, present);
        QFETCH(int, status);

        QTemporaryDir root;
        QVERIFY(root.isValid());
        // The course folder has a Cyrillic name under the temporary root, so the checker's path
        // handling gets a non-ASCII folder in every row. It is also the value substituted for %1
        // in expected lines.
        const QString folder = root.path() + u"/курс"_s;
        QVERIFY(makeCourse(folder, files));

        const CourseReport report = CheckCourse(folder);
        const QString text = ReportText(report);
        const QStringList lines = pageLines(text, pagePath);
        // The page's heading must be in the report even when the kind is expected to be absent, so
        // a row cannot pass just because its page was skipped.
        QVERIFY2(!lines.isEmpty(), qPrintable(text));
        if (present)
            QVERIFY2(lines.contains(line.contains(u"%1") ? line.arg(folder) : line),
                     qPrintable(text));
        QCOMPARE(report.Status(), status);

        bool inJson = false;
        // Any finding of the page with the row's kind counts. inJson then has to equal present, so
        // an unwanted finding fails a row just as a missing one does.
        for (const QJsonValue &finding : jsonFindings(ReportJson(report), pagePath)) {
            if (finding.toObject().value(u"kind"_s).toString() == kind)
                inJson = true;
        }
        QVERIFY2(inJson == present, qPrintable(QString::fromUtf8(ReportJson(report))));
        // The JSON carries its own status, which must agree with Status() and so with the exit
        // code the program would give.
        QCOMPARE(QJsonDocument::fromJson(ReportJson(report)).object().value(u"status"_s).toInt(),
                 status);
    }

    // The check reads what the viewer reads: a single-file page's page and
    // pictures, a slide show past its browser test, every encoding the
    // engine decodes; and it names what a teacher's tool made.
    void whatTheViewerReads_data()
    {
        // Unlike findings, these rows list several kinds that must be present, several that must
        // not be, and pages that must have been read, all checked through JSON.
        QTest::addColumn<Files>("files");
        QTest::addColumn<QString>("pagePath");
        QTest::addColumn<QStringList>("kinds");    // findings on pagePath
        QTest::addColumn<QStringList>("notKinds"); // not on pagePath
        QTest::addColumn<QStringList>("reached");  // pages the check read
        QTest::addColumn<int>("status");

        // The Russian text is shared by the single-file rows, so each is decoded from the same
        // words in its own charset.
        const QString russian = u"Закон Ома для участка цепи"_s;
        // A single-file page saved over a section's .htm name: the check must open the archive,
        // see its declared charset and read its parts. If it read the raw file, the kinds in the
        // second list would appear.
        QTest::newRow("Word's single file as a section's .htm, cp1251")
            << Files{{u"htm/3.htm"_s, WebArchives::WordPage(u"Лекция"_s, russian, "windows-1251")}}
            << u"htm/3.htm"_s << QStringList{u"web-archive"_s, u"encoding-declared"_s}
            << QStringList{u"encoding-unknown"_s, u"picture-missing"_s, u"link-missing"_s,
                           u"encoding-undeclared"_s}
            << QStringList() << 0;
        // The .mht is reached by a link and must be read as a page, not reported as an attached
        // file. Its parts are in gb2312.
        QTest::newRow("Word's .mht in gb2312, linked from a section")
            << Files{{u"htm/3.htm"_s, page(u"<a href=\"lecture.mht\">讲义</a>"_s)},
                     {u"htm/lecture.mht"_s,
                      WebArchives::WordPage(u"讲义"_s, u"欧姆定律：导体中的电流"_s, "gb2312")}}
            << u"htm/lecture.mht"_s << QStringList{u"web-archive"_s, u"encoding-declared"_s}
            << QStringList{u"encoding-unknown"_s, u"picture-missing"_s, u"attached-file"_s}
            << QStringList{u"htm/lecture.mht"_s} << 0;
        // The same with a .mhtml extension. This archive declares no charset kind that the row
        // checks.
        QTest::newRow("Explorer's web archive as .mhtml")
            << Files{{u"htm/3.htm"_s, page(u"<a href=\"page.mhtml\">Статья</a>"_s)},
                     {u"htm/page.mhtml"_s,
                      WebArchives::ExplorerPage(u"Электростатика"_s, u"Заряд"_s)}}
            << u"htm/page.mhtml"_s << QStringList{u"web-archive"_s}
            << QStringList{u"encoding-unknown"_s, u"picture-missing"_s}
            << QStringList{u"htm/page.mhtml"_s} << 0;
        // The link inside the archive's HTML must be followed into the course, so htm/prak.htm is
        // read and no link is missing.
        QTest::newRow("single file's links lead on into the course")
            << Files{{u"htm/3.htm"_s,
                      WebArchives::WordPage(u"Лекция"_s, russian, "windows-1251", u"prak.htm"_s)},
                     {u"htm/prak.htm"_s, page(u"<p>Практикум</p>"_s)}}
            << u"htm/3.htm"_s << QStringList{u"web-archive"_s} << QStringList{u"link-missing"_s}
            << QStringList{u"htm/prak.htm"_s} << 0;
        // A link inside the archive to a file that does not exist is a problem, so the status is
        // 1.
        QTest::newRow("single file's link to a missing page")
            << Files{{u"htm/3.htm"_s,
                      WebArchives::WordPage(u"Лекция"_s, russian, "windows-1251",
                                            u"nowhere.htm"_s)}}
            << u"htm/3.htm"_s << QStringList{u"web-archive"_s, u"link-missing"_s} << QStringList()
            << QStringList() << 1;
        // A picture missing inside an archived frameset is reported on the section page that holds
        // the archive.
        QTest::newRow("Explorer's archive of a frameset: frames and pictures inside")
            << Files{{u"htm/3.htm"_s, WebArchives::ExplorerFrameset()}} << u"htm/3.htm"_s
            << QStringList{u"web-archive"_s, u"picture-missing"_s} << QStringList{u"link-missing"_s}
            << QStringList() << 1;
        // The show's other parts are reached only through the main page's script and frames, as
        // slideShow builds them. The reached list proves the checker followed them.
        QTest::newRow("PowerPoint 2003 slide show, cp1251")
            << slideShow(u"3"_s, "windows-1251", 11, u"Электростатика"_s) << u"htm/3.htm"_s
            << QStringList{u"office-export"_s, u"encoding-declared"_s}
            << QStringList{u"link-missing"_s}
            << QStringList{u"htm/3_files/frame.htm"_s, u"htm/3_files/outline.htm"_s,
                           u"htm/3_files/slide0001.htm"_s}
            << 0;
        // slide0001.htm also names a generator and a Main-File, but it is a part of the show, so
        // it must carry no office-export finding of its own.
        QTest::newRow("PowerPoint 2003 slide's own page is no export of its own")
            << slideShow(u"3"_s, "windows-1251", 11, u"Электростатика"_s)
            << u"htm/3_files/slide0001.htm"_s << QStringList() << QStringList{u"office-export"_s}
            << QStringList() << 0;
        // The same layout in gb2312, under generator version 12; the charset must be known, so it
        // is not encoding-unknown.
        QTest::newRow("PowerPoint 2007 slide show in gb2312")
            << slideShow(u"3"_s, "gb2312", 12, u"电学"_s) << u"htm/3.htm"_s
            << QStringList{u"office-export"_s, u"encoding-declared"_s}
            << QStringList{u"encoding-unknown"_s}
            << QStringList{u"htm/3_files/frame.htm"_s, u"htm/3_files/slide0001.htm"_s} << 0;
        // Removing frame.htm leaves the script's target missing, which is reported on the main
        // page with status 1.
        QTest::newRow("slide show whose folder is missing")
            << without(slideShow(u"3"_s, "windows-1251", 11, u"Электростатика"_s),
                       u"htm/3_files/frame.htm"_s)
            << u"htm/3.htm"_s << QStringList{u"office-export"_s, u"link-missing"_s} << QStringList()
            << QStringList() << 1;
        // sheet002.htm is reached only through the tab strip's links, so it appears in the reached
        // list only if the frames' pages are followed too.
        QTest::newRow("Excel workbook of two sheets")
            << workbook(u"3"_s) << u"htm/3.htm"_s << QStringList{u"office-export"_s}
            << QStringList{u"link-missing"_s}
            << QStringList{u"htm/3_files/sheet001.htm"_s, u"htm/3_files/sheet002.htm"_s,
                           u"htm/3_files/tabstrip.htm"_s}
            << 0;
        // The first assignment is in a // comment and must not be followed; if it were,
        // comment.htm would be a missing link. The second leads to next/start.htm, which must be
        // read.
        QTest::newRow("script sends the page on, by location.href")
            << Files{{u"htm/3.htm"_s,
                      page(u"<script>\n// location.href = 'comment.htm';\n"
                           u"if (true) location.href = \"next/start.htm\";\n</script>"_s)},
                     {u"htm/next/start.htm"_s, page(u"<p>Начало</p>"_s)}}
            << u"htm/3.htm"_s << QStringList() << QStringList{u"link-missing"_s}
            << QStringList{u"htm/next/start.htm"_s} << 0;
        // A location assigned in an onclick attribute is followed like a link. Its target does not
        // exist, so the status is 1.
        QTest::newRow("button sends the page to a missing one")
            << Files{{u"htm/3.htm"_s,
                      page(u"<input type=button onclick=\"window.location='gone.htm'\">"_s)}}
            << u"htm/3.htm"_s << QStringList{u"link-missing"_s} << QStringList() << QStringList()
            << 1;
        // The url part of the refresh's content is followed into a subfolder, and the page there
        // is read.
        QTest::newRow("meta refresh into a folder")
            << Files{{u"htm/3.htm"_s,
                      page(u"<meta http-equiv=refresh content=\"0; url=in/index.htm\">"_s)},
                     {u"htm/in/index.htm"_s, page(u"<p>Внутри</p>"_s)}}
            << u"htm/3.htm"_s << QStringList() << QStringList{u"link-missing"_s}
            << QStringList{u"htm/in/index.htm"_s} << 0;
    }

    // The course sits directly in the temporary root, so pagePath and reached paths are relative
    // to it.
    void whatTheViewerReads()
    {
        QFETCH(Files, files);
        QFETCH(QString, pagePath);
        QFETCH(QStringList, kinds);
        QFETCH(QStringList, notKinds);
        QFETCH(QStringList, reached);
        QFETCH(int, status);

        QTemporaryDir root;
        QVERIFY(makeCourse(root.path(), files));
        const CourseReport report = CheckCourse(root.path());
        const QString text = ReportText(report);
        QStringList found;
        // Collects every kind on the page so that both kinds and notKinds are checked against the
        // same list.
        for (const QJsonValue &finding : jsonFindings(ReportJson(report), pagePath))
            found.append(finding.toObject().value(u"kind"_s).toString());
        for (const QString &kind : kinds)
            QVERIFY2(found.contains(kind), qPrintable(kind + u"\n"_s + text));
        for (const QString &kind : notKinds)
            QVERIFY2(!found.contains(kind), qPrintable(kind + u"\n"_s + text));
        QStringList read;
        // found holds each read page's path as found on disk, which is what reached names.
        for (const PageReport &page : report.pages)
            read.append(page.found);
        for (const QString &page : reached)
            QVERIFY2(read.contains(page), qPrintable(page + u"\n"_s + text));
        // Nothing of the MIME text reaches the teacher.
        QVERIFY2(!text.contains(u"=3D"_s) && !text.contains(u"3Dwindows"_s), qPrintable(text));
        QCOMPARE(report.Status(), status);
    }

    // A link whose name is not UTF-8 names no file as text; the check follows
    // its bytes as the viewer does, to wherever they lead.
    void linkWithANameNotInUtf8_isJudgedByWhereItLeads_data()
    {
        // The link's percent-encoded byte is not valid UTF-8 on its own. The test makes a symbolic
        // link with that raw byte as its name, pointing to the target.
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<bool>("outside");
        // A target of "/" leads to the root folder, which counts as outside just as a file there
        // does.
        QTest::newRow("to a file outside") << QByteArray("/etc/hosts") << true;
        QTest::newRow("to the root folder") << QByteArray("/") << true;
        // A relative target is resolved from htm/, where 1.htm is a default section page inside
        // the course.
        QTest::newRow("to a page of the course") << QByteArray("1.htm") << false;
    }

    void linkWithANameNotInUtf8_isJudgedByWhereItLeads()
    {
        QFETCH(QByteArray, target);
        QFETCH(bool, outside);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString folder = root.path() + u"/курс"_s;
        // The page links to "%FE", which decodes to one byte that names no file as text.
        QVERIFY(makeCourse(folder, {{u"htm/3.htm"_s, page(u"<a href=\"%FE\">x</a>"_s)}}));
        // The name is built as raw bytes from the encoded folder plus 0xFE, because no QString
        // could name that file.
        const QByteArray name = QFile::encodeName(folder + u"/htm/"_s) + "\xfe";
        // POSIX symlink takes byte strings, so the link gets exactly that name; a dangling target
        // is allowed.
        QVERIFY(::symlink(target.constData(), name.constData()) == 0);

        const CourseReport report = CheckCourse(folder);
        // Qt's own removal cannot name it.
        ::unlink(name.constData());
        // Only the outside kind is looked for; leaves must match the row's expectation either way.
        bool leaves = false;
        for (const QJsonValue &finding : jsonFindings(ReportJson(report), u"htm/3.htm"_s))
            leaves = leaves || finding.toObject().value(u"kind"_s).toString() == "outside"_L1;
        QVERIFY2(leaves == outside, qPrintable(ReportText(report)));
    }

    // Old pages as editors and hands wrote them: what the reader takes for
    // tags, written as "line:name[attribute=value,...]", closing tags as "/name".
    void tolerantReading_data()
    {
        // Each row feeds a page's markup to ScanHtml and compares what it read against a compact
        // string of tags.
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("tags");
        // Names come back in lower case, and "&amp;" in the quoted value is decoded. The closing
        // </A> appears as "/a" without a line.
        QTest::newRow("capitals, unquoted values and entities")
            << u"<A HREF=\"x.htm?a=1&amp;b=2\" TARGET=_blank>x</A>"_s
            << u"1:a[href=x.htm?a=1&b=2,target=_blank] /a"_s;
        // The script's text, including "<b" and a quoted "<img", yields no tags. Only the script
        // tag, its closing tag and the img after it are read.
        QTest::newRow("script text is no markup")
            << u"<script>if (a<b) document.write('<img src=z.gif>')</script><img src=w.gif>"_s
            << u"1:script[] /script 1:img[src=w.gif]"_s;
        // The img inside the comment is skipped; only the one after it is read.
        QTest::newRow("a comment hides its tags")
            << u"<!-- <img src=a.gif> --><img src=b.gif>"_s << u"1:img[src=b.gif]"_s;
        QTest::newRow("lines of a tag over several lines")
            << u"\n\n<img\nsrc=a.gif>\n<a href=b>"_s << u"3:img[src=a.gif] 5:a[href=b]"_s;
        // An unclosed quote ends at the tag's ">", so the next line's img is still read as a tag
        // of its own.
        QTest::newRow("unclosed quote ends with the tag")
            << u"<img src=\"a.gif>\n<img src=c.gif>"_s << u"1:img[src=a.gif] 2:img[src=c.gif]"_s;
        // Markup cut off inside a tag still yields that tag, with an empty attribute value.
        QTest::newRow("cut off at the end") << u"<p>text <a href="_s << u"1:p[] 1:a[href=]"_s;
        // A "<" followed by a space, ">" or a digit is text, so only the img is a tag.
        QTest::newRow("stray angle brackets are text")
            << u"a < b <> c <1> <img src=x.gif>"_s << u"1:img[src=x.gif]"_s;
        // A doctype, an XML declaration and the conditional comment markers are skipped, and the
        // img between them is read.
        QTest::newRow("declarations and conditional comments")
            << u"<!DOCTYPE html><?xml version=\"1.0\"?><![if !vml]><img src=v.gif><![endif]>"_s
            << u"1:img[src=v.gif]"_s;
    }

    void tolerantReading()
    {
        QFETCH(QString, html);
        QFETCH(QString, tags);
        QStringList read;
        for (const HtmlTag &tag : ScanHtml(html)) {
            // Closing tags are written as "/name" with no line, matching the expected strings.
            if (tag.closing) {
                read.append(u'/' + tag.name);
                continue;
            }
            QStringList attributes;
            for (const auto &[name, value] : tag.attributes)
                attributes.append(name + u'=' + value);
            // Attributes keep the order ScanHtml returned them in, joined by commas; a tag with
            // none shows "[]".
            read.append(u"%1:%2[%3]"_s.arg(tag.line).arg(tag.name, attributes.join(u',')));
        }
        QCOMPARE(read.join(u' '), tags);
    }

    // A course laid out as on Windows: the folder and every page in capitals.
    void courseInCapitals()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        // The folder is HTM and every page NAME.HTM. Each links to "anot.htm" in lower case, so
        // every link matches only when case is ignored.
        for (const QString &name : SectionPages) {
            QVERIFY(writeFile(root.path() + u"/HTM/"_s + name.toUpper() + u".HTM"_s,
                              page(u"<a href=\"anot.htm\">к началу</a>"_s)));
        }
        const CourseReport report = CheckCourse(root.path());
        QCOMPARE(report.Status(), 0);
        // All eight pages are still found, through the case-insensitive lookup.
        QCOMPARE(report.pages.size(), 8);
        for (const PageReport &page : report.pages) {
            // found is the name on disk, such as HTM/ANOT.HTM, built here from the expected path's
            // base name.
            QCOMPARE(page.found,
                     u"HTM/"_s + QFileInfo(page.path).completeBaseName().toUpper() + u".HTM"_s);
            // The page-other-case notice comes before the link finding in each page's list, and
            // the link finding names the file found on disk.
            QCOMPARE(page.findings.first().kind, u"page-other-case"_s);
            QCOMPARE(page.findings.last().kind, u"link-other-case"_s);
            QCOMPARE(page.findings.last().file, u"HTM/ANOT.HTM"_s);
        }
    }

    void cleanCourseSaysSo()
    {
        QTemporaryDir root;
        // An empty Files map gives only the eight default section pages, each a plain paragraph
        // with nothing to report.
        QVERIFY(makeCourse(root.path(), {}));
        const CourseReport report = CheckCourse(root.path());
        QCOMPARE(report.Status(), 0);
        QCOMPARE(report.pages.size(), 8);
        QVERIFY(ReportText(report).endsWith(u"Курс в порядке: всё покажется как задумано.\n"_s));
    }

    // A course unpacked from a Windows archive with its folder's name in
    // cp866 (as bsdtar and 7z leave it), named to the program in those bytes
    // as a shell passes them, or the folder the teacher started the check in.
    void courseFolderNamedInAnotherEncoding_isChecked_data()
    {
        // The command runs under /bin/sh -c, with the program's path as $0.
        QTest::addColumn<QString>("command"); // run in the folder holding the course
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        // printf writes four raw bytes given in octal; the double quotes keep them one argument.
        // They are the same bytes the folder is renamed to in the test.
        const QString named = u"\"$(printf '\\212\\343\\340\\341')\""_s;
        // --no-load skips loading pages in the viewer, so only the static check runs.
        QTest::newRow("named in its bytes") << u"exec \"$0\" --no-load "_s + named << 0
                                            << u"Проверка курса в папке Курс\n"_s << QString();
        // %1 is filled with the canonical temporary root, since the program prints the full path
        // of the folder it was started in.
        QTest::newRow("started in it, no folder named")
            << u"cd "_s + named + u" && exec \"$0\" --no-load"_s << 0
            << u"Проверка курса в папке %1/Курс\n"_s << QString();
        // "." must be shown the same way as no argument: as the full path of the current folder.
        QTest::newRow("started in it, named as the dot")
            << u"cd "_s + named + u" && exec \"$0\" --no-load ."_s << 0
            << u"Проверка курса в папке %1/Курс\n"_s << QString();
        // A menu entry is UTF-8 text: it cannot hold the name.
        QTest::newRow("a menu entry for it")
            << u"exec \"$0\" --no-load --make-entry "_s + named << 2 << QString()
            << u"пункт меню не записан: имя папки «Курс» записано не в UTF-8"_s;
    }

    void courseFolderNamedInAnotherEncoding_isChecked()
    {
        QFETCH(QString, command);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        // The course is made under an ASCII name and then renamed through POSIX with raw bytes.
        // Qt's paths are QStrings, and these bytes may not be valid in the file name encoding.
        QVERIFY(makeCourse(root.path() + u"/course"_s, {}));
        const QByteArray folder = QFile::encodeName(root.path()) + "/\x8a\xe3\xe0\xe1";
        QVERIFY(
            ::rename(QFile::encodeName(root.path() + u"/course"_s).constData(), folder.constData())
            == 0);
        // A fresh data folder as XDG_DATA_HOME: the final check that no applications folder
        // appeared relies on it starting empty.
        QTemporaryDir data;
        QProcess check;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_DATA_HOME"_s, data.path());
        check.setProcessEnvironment(environment);
        check.setWorkingDirectory(root.path());
        // The third argument to sh becomes $0 inside the command, so the command can exec the
        // program without quoting its path itself.
        check.start(u"/bin/sh"_s, {u"-c"_s, command, program()});
        QVERIFY(check.waitForFinished(60000));
        // Qt's own removal of the folder cannot name it.
        QVERIFY(
            ::rename(folder.constData(), QFile::encodeName(root.path() + u"/course"_s).constData())
            == 0);
        const QString stdOut = QString::fromUtf8(check.readAllStandardOutput());
        const QString stdErr = QString::fromUtf8(check.readAllStandardError());
        QCOMPARE(check.exitCode(), status);
        // Only a successful check prints the summary, which must count all eight section pages.
        if (status == 0)
            QVERIFY2(stdOut.contains(u"страниц разделов: 8"_s), qPrintable(stdOut));
        // Shown to the teacher as its author named it.
        QVERIFY2(stdOut.startsWith(out.arg(QDir(root.path()).canonicalPath())), qPrintable(stdOut));
        QVERIFY2(stdErr.contains(err), qPrintable(stdErr));
        // No row may write a menu entry: three only check, and the fourth must refuse.
        QVERIFY(!QDir(data.path() + u"/applications"_s).exists());
    }

    // The sample course at the repository's root, through the program itself.
    void sampleCourseIsClean()
    {
        QProcess check;
        // The source tree's root is passed as the course folder, so the sample course there is
        // checked as a user would check it.
        check.start(program(), {QStringLiteral(TALVERIN_SOURCE_DIR)});
        QVERIFY(check.waitForFinished(60000));
        const QString out = QString::fromUtf8(check.readAllStandardOutput());
        QCOMPARE(check.exitCode(), 0);
        // Notices appear as indented lines starting "  ! ", and problems carry ✗; neither may
        // appear. Informational · lines are allowed.
        QVERIFY2(!out.contains(u"✗"_s) && !out.contains(u"\n  ! "_s), qPrintable(out));
        QVERIFY2(out.contains(u"страниц разделов: 8, страниц по ссылкам: 0"_s), qPrintable(out));
        // Only the start of the search line is matched, so the word count can change with the
        // sample's text.
        QVERIFY2(out.contains(u"поиск по курсу знает страниц: 8, разных слов: "_s),
                 qPrintable(out));
        QVERIFY2(out.endsWith(u"Курс в порядке: всё покажется как задумано.\n"_s), qPrintable(out));
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        // help and version exit 0 and print to standard output.
        QTest::newRow("help") << QStringList{u"--help"_s} << 0 << u"Использование:"_s << QString();
        QTest::newRow("version") << QStringList{u"--version"_s} << 0 << u"talverin-check 1.0"_s
                                 << QString();
        QTest::newRow("unknown option") << QStringList{u"--bogus"_s} << 2 << QString()
                                        << u"talverin-check: неизвестный параметр «--bogus»"_s;
        // An unknown option fails with status 2 even when --help comes before it, so arguments are
        // all read before help is acted on.
        QTest::newRow("unknown option beside help")
            << QStringList{u"--help"_s, u"-x"_s} << 2 << QString()
            << u"talverin-check: неизвестный параметр «-x»"_s;
        // Only one folder is accepted; the extra argument is named.
        QTest::newRow("two folders") << QStringList{u"a"_s, u"b"_s} << 2 << QString()
                                     << u"talverin-check: лишний аргумент «b»"_s;
        QTest::newRow("entry without a folder")
            << QStringList{u"--make-entry"_s} << 2 << QString()
            << u"talverin-check: после --make-entry укажите папку курса"_s;
        // An empty string as the folder is refused with status 2.
        QTest::newRow("empty folder argument")
            << QStringList{QString()} << 2 << QString() << u"пустой аргумент"_s;
        // A missing folder is reported on standard output in the report's own form, still with
        // status 2.
        QTest::newRow("no such folder") << QStringList{u"/no/such/course"_s} << 2
                                        << u"  ✗ папки /no/such/course нет"_s << QString();
        // The source tree's check folder exists but has no htm folder, so the course cannot be
        // read at all.
        QTest::newRow("folder without htm")
            << QStringList{QStringLiteral(TALVERIN_SOURCE_DIR) + u"/check"_s} << 2
            << u"нет папки htm со страницами курса"_s << QString();
        // --make-entry for an unreadable course prints the failed check and refuses the entry on
        // standard error.
        QTest::newRow("entry for a folder without htm")
            << QStringList{u"--make-entry"_s, QStringLiteral(TALVERIN_SOURCE_DIR) + u"/check"_s}
            << 2 << u"Курс не прочитан."_s
            << u"talverin-check: пункт меню не записан: курс не прочитан"_s;
    }

    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);

        QTemporaryDir data;
        QProcess check;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_DATA_HOME"_s, data.path());
        check.setProcessEnvironment(environment);
        check.start(program(), arguments);
        QVERIFY(check.waitForFinished(60000));
        const QString stdOut = QString::fromUtf8(check.readAllStandardOutput());
        const QString stdErr = QString::fromUtf8(check.readAllStandardError());
        QCOMPARE(check.exitCode(), status);
        QVERIFY2(stdOut.contains(out), qPrintable(stdOut));
        QVERIFY2(stdErr.contains(err), qPrintable(stdErr));
        // Status 2 means nothing was done, so no menu entry may have been written either.
        if (status == 2)
            QVERIFY(!QDir(data.path() + u"/applications"_s).exists());
    }

    void jsonHasTheSameFindings()
    {
        QTemporaryDir root;
        // Only htm/gloss.htm differs from the default course: it links to a missing page, so the
        // run has one problem and status 1.
        QVERIFY(
            makeCourse(root.path(), {{u"htm/gloss.htm"_s, page(u"<a href=\"Nope.htm\">x</a>"_s)}}));
        QProcess check;
        // --json puts the whole report on standard output as JSON.
        check.start(program(), {u"--json"_s, root.path()});
        QVERIFY(check.waitForFinished(60000));
        QCOMPARE(check.exitCode(), 1);
        QJsonParseError error;
        const QJsonObject json
            = QJsonDocument::fromJson(check.readAllStandardOutput(), &error).object();
        // The output must parse in full; a trailing text line would make the parse fail here.
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(json.value(u"status"_s).toInt(), 1);
        QCOMPARE(json.value(u"pages"_s).toArray().size(), 8);
        // counts.problems is one, matching the single link-missing finding.
        QCOMPARE(json.value(u"counts"_s).toObject().value(u"problems"_s).toInt(), 1);
        // The object is written back to bytes so that jsonFindings, which parses bytes, can be
        // reused.
        const QJsonArray findings = jsonFindings(QJsonDocument(json).toJson(), u"htm/gloss.htm"_s);
        // The missing link is the page's last finding. Its line comes from page(), and file is the
        // resolved path relative to the course folder.
        const QJsonObject missing = findings.last().toObject();
        QCOMPARE(missing.value(u"kind"_s).toString(), u"link-missing"_s);
        QCOMPARE(missing.value(u"severity"_s).toString(), u"problem"_s);
        QCOMPARE(missing.value(u"line"_s).toInt(), 3);
        QCOMPARE(missing.value(u"target"_s).toString(), u"Nope.htm"_s);
        QCOMPARE(missing.value(u"file"_s).toString(), u"htm/Nope.htm"_s);
    }

    // Pages with scripts are loaded once in the viewer's own page area, by
    // the program, and what its page keeper stops is reported.
    void loadedPages_data()
    {
        QTest::addColumn<Files>("files");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("line"); // empty: no line about loading
        QTest::addColumn<int>("status");
        // The endless loop starts 100 ms after load, so only a check that loads the page and waits
        // can see it.
        const Files hangs{
            {u"htm/3.htm"_s,
             page(u"<script>setTimeout(function () { for (;;) {} }, 100);</script>"_s)}};
        const QString stopped = u"  ✗ сценарий страницы выполняется без конца: программа "
                                u"остановит страницу и покажет вместо неё сообщение"_s;
        // The keeper's stop is a problem, so the status is 1.
        QTest::newRow("script without end after the load")
            << hangs << QStringList() << stopped << 1;
        // With --no-load the page is not run, so the same course passes with no loading line.
        QTest::newRow("the same, not loaded on request")
            << hangs << QStringList{u"--no-load"_s} << QString() << 0;
        // A window.open every 20 ms is stopped as a flood of windows rather than as endless
        // script.
        QTest::newRow("windows asked for again and again")
            << Files{{u"htm/3.htm"_s,
                      page(u"<script>setInterval(function () { window.open('2.htm'); }, 20);"
                           u"</script>"_s)}}
            << QStringList()
            << u"  ✗ страница раз за разом открывает окна сообщений, загрузки или новые "
               u"окна: программа её остановит"_s
            << 1;
        // The page to be wrapped as a single file, declared and encoded as windows-1251.
        const QString hangingPage
            = u"<html><head><meta http-equiv=Content-Type content=\"text/html; "
              u"charset=windows-1251\"><title>Лекция</title></head><body><p>Текст</p>"
              u"<script>var hang = function () { for (;;) {} }; setTimeout(hang, 100);</script>"
              u"</body></html>"_s;
        // A MIME multipart file with one quoted-printable HTML part, given a .htm name. The loop
        // must be found only in the decoded page, so the check loads it as the viewer shows it.
        QTest::newRow("single-file page's script without end, loaded as the viewer shows it")
            << Files{{u"htm/3.htm"_s,
                      "MIME-Version: 1.0\r\nContent-Type: multipart/related; "
                      "boundary=\"----=_NextPart_01D5A6B2.3C4D5E60\"\r\n\r\n"
                      "------=_NextPart_01D5A6B2.3C4D5E60\r\n"
                      "Content-Location: file:///C:/0D3F5A21/3.htm\r\n"
                      "Content-Transfer-Encoding: quoted-printable\r\n"
                      "Content-Type: text/html; charset=\"windows-1251\"\r\n\r\n"
                          + WebArchives::QuotedPrintable(
                              WebArchives::Encoded(hangingPage, "windows-1251"))
                          + "\r\n------=_NextPart_01D5A6B2.3C4D5E60--\r\n"}}
            << QStringList() << stopped << 1;
        // An alert at load must not count as endless running: the program holds the box back and
        // the page goes on to set its title.
        QTest::newRow("message box at load is held back, the page answers")
            << Files{{u"htm/3.htm"_s,
                      page(u"<script>alert('Начинаем'); document.title = 'x';</script>"_s)}}
            << QStringList() << QString() << 0;
    }

    void loadedPages()
    {
        QFETCH(Files, files);
        QFETCH(QStringList, options);
        QFETCH(QString, line);
        QFETCH(int, status);

        QTemporaryDir root;
        QVERIFY(makeCourse(root.path(), files));
        QProcess check;
        // The folder is appended after the row's options, so the options come first on the command
        // line.
        check.start(program(), options << root.path());
        // Twice the other tests' limit, since pages are loaded and run.
        QVERIFY(check.waitForFinished(120000));
        const QString out = QString::fromUtf8(check.readAllStandardOutput());
        QCOMPARE(check.exitCode(), status);
        const QStringList lines = pageLines(out, u"htm/3.htm"_s);
        // With no expected line, only the endless-script message is checked as absent.
        if (line.isEmpty())
            QVERIFY2(!out.contains(u"сценарий страницы выполняется без конца"_s), qPrintable(out));
        else
            QVERIFY2(lines.contains(line), qPrintable(out));
    }

    // The entry a teacher makes for a course, as the desktop reads it.
    void menuEntry_data()
    {
        // folderName is the course folder's last path part; name, when set, is passed as the
        // entry's display name after the folder.
        QTest::addColumn<QString>("folderName");
        QTest::addColumn<QString>("name"); // empty: none given
        QTest::addColumn<QString>("shown");
        QTest::newRow("cyrillic folder with spaces and brackets")
            << u"Курс Практикум (2006)"_s << QString() << u"Курс Практикум (2006)"_s;
        QTest::newRow("name given")
            << u"kurs"_s << u"Информатика, 9 класс"_s << u"Информатика, 9 класс"_s;
        // A backslash and a percent sign in the folder test the entry's escaping. The given name's
        // outer spaces are trimmed and its newline becomes one space.
        QTest::newRow("backslash and percent in the folder")
            << u"a\\b 100%"_s << u"  Два\nслова "_s << u"Два слова"_s;
    }

    void menuEntry()
    {
        QFETCH(QString, folderName);
        QFETCH(QString, name);
        QFETCH(QString, shown);

        QTemporaryDir root, data;
        // The canonical path is used so that Path= matches what the program writes, even if the
        // temporary root goes through a symbolic link.
        const QString folder = QDir(root.path()).canonicalPath() + u'/' + folderName;
        QVERIFY(makeCourse(folder, {}));
        QProcess check;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_DATA_HOME"_s, data.path());
        check.setProcessEnvironment(environment);
        QStringList arguments{u"--make-entry"_s, folder};
        if (!name.isEmpty())
            arguments.append(name);
        check.start(program(), arguments);
        QVERIFY(check.waitForFinished(60000));
        const QString out = QString::fromUtf8(check.readAllStandardOutput());
        QCOMPARE(check.exitCode(), 0);

        // The entry's file name is computed by the same DesktopEntry::FileName the program uses.
        const QString entry = data.path() + u"/applications/"_s + DesktopEntry::FileName(folder);
        QVERIFY2(out.endsWith(u"Пункт меню записан: %1\n"_s.arg(entry)), qPrintable(out));
        QFile file(entry);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList keys = QString::fromUtf8(file.readAll()).split(u'\n');
        // Keys are compared as whole lines, so each must be written exactly as key=value with no
        // spaces.
        QVERIFY(keys.contains(u"Exec=talverin"_s));
        QVERIFY(keys.contains(u"Name="_s + shown));
        // A backslash in a desktop entry value is written doubled, so the folder "a\b 100%" must
        // appear with "\\".
        QString escapedFolder = folder;
        escapedFolder.replace(u"\\"_s, u"\\\\"_s);
        QVERIFY(keys.contains(u"Path="_s + escapedFolder));

        QProcess validate;
        // The external validator must exit 0 and print nothing, so even its warnings fail the
        // test.
        validate.start(u"desktop-file-validate"_s, {entry});
        QVERIFY(validate.waitForFinished(60000));
        QVERIFY2(validate.exitCode() == 0 && validate.readAllStandardOutput().isEmpty(),
                 qPrintable(QString::fromUtf8(validate.readAllStandardOutput())));
    }

    // A course of about 10 MB: many pages reached from the sections, each with
    // pictures. Every page must be read, and soon: the README gives about a
    // tenth of a second, and a walk that reads a file more than once, or
    // matches names against every name, takes a hundred times that.
    void tenMegabyteCourse()
    {
        QTemporaryDir root;
        Files files;
        // Each picture is 10 KiB. 8 sections × 40 pages × 3 pictures = 960 pictures, about 9.4
        // MiB, with the pages' text on top.
        const QByteArray picture(10 * 1024, 'p');
        constexpr int PagesPerSection = 40;
        for (const QString &section : SectionPages) {
            QString links;
            for (int i = 0; i < PagesPerSection; ++i) {
                const QString name = u"%1_%2.htm"_s.arg(section).arg(i);
                links += u"<a href=\"pages/%1\">%1</a>\n"_s.arg(name);
                QString body;
                for (int k = 0; k < 3; ++k) {
                    // Pictures are stored under Images/ with a .GIF extension. Pages refer to them
                    // in lower case through ../../images/, so each resolves only when case is
                    // ignored.
                    const QString pictureName = u"%1_%2_%3.GIF"_s.arg(section).arg(i).arg(k);
                    files.insert(u"Images/"_s + pictureName, picture);
                    // Each paragraph repeats RussianText 8 times, giving every page real text for
                    // the check to read.
                    body += u"<p>"_s + RussianText.repeated(8)
                        + u"<img src=\"../../images/%1\"></p>\n"_s.arg(pictureName.toLower());
                }
                files.insert(u"htm/pages/"_s + name, page(body));
            }
            // Each section page is replaced by one with 40 links into htm/pages, written in the
            // case the files have.
            files.insert(u"htm/"_s + section + u".htm"_s, page(links));
        }
        QVERIFY(makeCourse(root.path(), files));

        const CourseReport report = CheckCourse(root.path());
        // report.bytes must exceed 9 MiB, so every picture's size was counted.
        QVERIFY(report.bytes > 9 * 1024 * 1024);
        // 8 sections plus 8 × 40 linked pages: 328 pages read.
        QCOMPARE(report.pages.size(), SectionPages.size() * (PagesPerSection + 1));
        // Every link and picture resolves, so no finding is a problem.
        QCOMPARE(report.Count(Finding::Severity::Problem), 0);
        // Each picture is named in lower case and found in another case.
        QCOMPARE(report.Count(Finding::Severity::Notice),
                 SectionPages.size() * PagesPerSection * 3);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestCourseCheck)
#include "tst_coursecheck.moc"
