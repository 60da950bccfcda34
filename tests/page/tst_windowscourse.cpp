/*
 * Shows a course folder laid out the way Windows leaves it, built on disk by WindowsCourse,
 * through the real main window, and checks how its pages, links, pictures, files, printing and old
 * scripts behave in the page area. main first points HOME and the XDG lists at a scratch folder,
 * writes a MIME cache there and installs StandInOpener before running the tests. initTestCase
 * records every entry under the course folder, and cleanupTestCase compares against that record.
 * Most tests share one path: showProbe rewrites HTM/4.htm, clicks AnotEntry and then ProbeEntry,
 * and the probe page reports its answer by setting its title to "result:" plus a value, which the
 * test polls.
 */
#include "Application.h"
#include "Look.h"
#include "PageBoundary.h"
#include "PagePrinting.h"
#include "Unit1.h"
#include "Unit3.h"
#include "WebBrowser.h"
#include "support/BrowserInside.h"
#include "support/CurrentDirectory.h"
#include "support/Gui.h"
#include "support/MainWindow.h"
#include "support/StandInOpener.h"
#include "support/WebArchives.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWebEngineFindTextResult>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <QWebEngineView>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

// A course as courses made on Windows are laid out, built here: names in any
// case, attached files, pictures beside the pages, content of Windows' own,
// tried through the real windows. The desktop's opener is a stand-in first on
// PATH that logs what it is given, and the desktop's list of programs names
// programs for some file types only.
namespace {

// Tree rows by index, as MainWindow::ClickEntry takes them; the title each is expected to show
// comes from WindowsCourse's pages, so GlossEntry expects "W:gloss" and OprogEntry "W:oprog".
// AnotEntry doubles as the row clicked first so that the next click is a change of section.
constexpr int AnotEntry = 0;
constexpr int MetodukEntry = 1;
constexpr int FirstLabEntry = 3;
constexpr int ThirdLabEntry = 5;
constexpr int ProbeEntry = 6; // Лабораторная работа №4 -> 4.htm, rewritten by the tests
constexpr int GlossEntry = 8;
constexpr int OprogEntry = 9;

using MainWindow::View;

// Holds one folder path for the whole run in a function-local static. main sets it to the scratch
// QTemporaryDir before any test runs, and the printing tests put their output there, outside the
// course folder whose listing cleanupTestCase compares.
QString &scratchFolder()
{
    static QString folder;
    return folder;
}

// Builds a UTF-8 HTML page. The single multi-argument arg() fills %1 with the title, %2 with the
// body and %3 with the head in one pass, so a percent sign followed by a digit inside the body is
// not replaced a second time.
QString page(const QString &title, const QString &body, const QString &head = QString())
{
    return uR"(<!DOCTYPE html><html><head><meta charset="utf-8"><title>%1</title>%3</head>
<body>%2</body></html>)"_s.arg(title, body, head);
}

// The page reports what it found as its title.
QString probePage(const QString &body, const QString &script)
{
    // The report function and the row's script go at the end of the body, so they run after every
    // element before them has been parsed. Because .arg(script) applies only to the script
    // template, the row's body text is never scanned for placeholders; a body such as the cp1251
    // row's percent-encoded href is therefore kept as written.
    return page(u"probe"_s, body + uR"(<script>
function report(s) { document.title = 'result:' + s; }
%1
</script>)"_s.arg(script));
}

// Runs script in QWebEngineScript::ApplicationWorld: it sees the page's DOM but not the variables
// of the page's own scripts. The result comes back through a callback, so the function waits up to
// 10 s for it; on a timeout it returns an invalid QVariant, which reads as an empty string, 0 or
// false in the callers' comparisons.
QVariant runScript(const QString &script)
{
    QVariant result;
    bool done = false;
    View()->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                  [&](const QVariant &value) {
                                      result = value;
                                      done = true;
                                  });
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        return {};
    return result;
}

// The widget inside the view that receives mouse and keyboard events; clicks and key presses are
// sent there, not to the view itself.
QWidget *pageWidget()
{
    return Gui::pageWidget(View());
}

// Clicks with a real mouse event at the point Gui::elementPoint finds for selector, so the page
// sees a click made by the user, unlike a script's click(). Returns false when the element cannot
// be located yet, and the callers wrap it in QVERIFY.
bool clickElement(const QString &selector)
{
    const std::optional<QPoint> at = Gui::elementPoint(View(), selector);
    if (!at)
        return false;
    QTest::mouseClick(pageWidget(), Qt::LeftButton, {}, *at);
    return true;
}

// Gives the percent-encoded form of a file URL, which is how StandInOpener::Calls reports what the
// opener was given. The course path contains a space, Cyrillic letters and brackets, so the
// encoded form is what the expected and recorded strings have to agree on.
QString fileUrl(const QString &path)
{
    return QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded());
}

// What the opener is given for a file of the course or an address.

QString pdfText(const QString &pdf)
{
    // Runs pdftotext with UTF-8 output sent to standard output. If the tool cannot be started,
    // runs longer than 30 s or exits with an error, the function returns an empty string, and the
    // callers' checks for the printed text then fail and show that empty text.
    QProcess process;
    process.start(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

// The course on disk: its folder's name as teachers give them, the htm folder
// and the pages named as Windows left them.
class WindowsCourse
{
public:
    // Builds the whole course inside a fresh temporary folder. If that folder could not be made,
    // it returns at once with valid_ still false, and initTestCase fails on isValid.
    WindowsCourse()
    {
        if (!root_.isValid())
            return;
        // The course folder's name has a space, Cyrillic letters and brackets. The temporary root
        // is made canonical so that paths built here match the paths the program reports, even
        // when the temporary folder is reached through a symbolic link.
        path_ = QDir(root_.path()).canonicalPath() + u"/Курс Практикум (2006)"_s;
        // Each page's title and body are the same "W:" text. gloss.htm and Gloss.htm both exist so
        // that tests can tell an exact name from a match in another case, and the other names use
        // cases that links and tree entries do not use.
        const std::pair<const char *, const char *> pages[] = {
            {"HTM/Anot.htm", "W:anot"},   {"HTM/METODUK.HTM", "W:metoduk"},
            {"HTM/1.HTM", "W:1"},         {"HTM/2.htm", "W:2"},
            {"HTM/3.Htm", "W:3"},         {"HTM/4.htm", "W:4"},
            {"HTM/gloss.htm", "W:gloss"}, {"HTM/Gloss.htm", "W:Gloss in the other case"},
            {"HTM/OPROG.HTM", "W:oprog"},
        };
        // Every later step is chained onto valid_ with &&, so the first write that fails stops the
        // remaining steps and the course reports that it is not valid.
        valid_ = true;
        for (const auto &[name, title] : pages)
            valid_ = valid_
                && write(QString::fromLatin1(name),
                         page(QString::fromLatin1(title), QString::fromLatin1(title)));
        // A 40×30 picture: the probes that report naturalWidth expect 40. The same picture is also
        // saved as outside.png in the temporary root, beside the course folder rather than inside
        // it.
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        valid_ = valid_ && QDir().mkpath(path_ + u"/Images"_s)
            && picture.save(path_ + u"/Images/Ris.PNG"_s, "PNG")
            && picture.save(root_.path() + u"/outside.png"_s, "PNG");
        // Each attached file holds its own relative name as its text, so the fetch row can expect
        // "result:Files/Blank.DOC" from the bytes it reads.
        for (const char *file :
             {"Files/Blank.DOC", "Files/Manual.pdf", "Files/exercises.zip", "Files/lesson.avi",
              "Files/scan.djvu", "Files/setup.exe", "Files/movie.swf", "Images/scheme.wmf",
              "Files/Site.URL", "Files/start.jnlp", "Files/app.flatpakref", "Files/run.DeskTop"})
            valid_ = valid_ && write(QString::fromLatin1(file), QString::fromLatin1(file));
        // A style sheet written on Windows: its address goes from its own folder.
        valid_ = valid_
            && write(u"HTM/Win.css"_s, uR"(.sheet { background: url(..\images\ris.png) })"_s);
        // A frame of a frameset, with links out of the course and to a file.
        valid_ = valid_
            && write(u"HTM/frame.htm"_s,
                     page(u"frame"_s,
                          uR"(<p><a id="out" href="%1">Сайт</a></p>
                              <p><a id="doc" href="../Files/Blank.DOC">Бланк</a></p>)"_s.arg(
                              u"http://127.0.0.1:9/from-frame"_s)));
        // Names as Windows archives leave them on a Linux disk: a page in
        // cp866 as bsdtar and 7z write it, a picture as unzip writes cp866 (read
        // as cp850, in Latin-1), a page in UTF-8 that a link names in cp1251,
        // and a picture with a long name a short name stands for.
        valid_ = valid_ && write(u"HTM/Работа.htm"_s, page(u"W:rabota"_s, u"W:rabota"_s))
            && write(u"HTM/kurs.tmp"_s, page(u"W:kurs"_s, u"W:kurs"_s))
            && rename(u"HTM/kurs.tmp"_s, "HTM/\x8a\xe3\xe0\xe1.htm")
            && picture.save(file(u"Images/scheme.tmp"_s), "PNG")
            && rename(u"Images/scheme.tmp"_s, "Images/\xe6\xd5\xd1\xbc\xe1.png")
            && picture.save(file(u"Images/Picture of disk.png"_s), "PNG");
        // Beside the course, not in it, in a case no link names it by.
        QFile outside(root_.path() + u"/secret.htm"_s);
        // secret.htm sits in the temporary root, outside path_. The rows for content outside the
        // course ask for it and for outside.png only in other cases of their names, and expect
        // both to be refused.
        valid_ = valid_ && outside.open(QIODevice::WriteOnly)
            && outside.write(page(u"OUTSIDE"_s, u"OUTSIDE"_s).toUtf8()) > 0;
    }

    bool isValid() const { return valid_; }
    QString path() const { return path_; }
    // Joins the course path and relative with '/' and nothing else, so the case and separators
    // given are kept exactly as written.
    QString file(const QString &relative) const { return path_ + u'/' + relative; }

    // Creates missing parent folders and writes the content as UTF-8. The check is >= 0 rather
    // than the full size, so empty content counts as written; explorerScripts writes an empty
    // HTM/ie.js for most of its rows.
    bool write(const QString &relative, const QString &content) const
    {
        QFile file(this->file(relative));
        return QDir().mkpath(QFileInfo(file).absolutePath())
            && file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            && file.write(content.toUtf8()) >= 0;
    }

    // Writes raw bytes without creating folders, so the parent must already exist, and it succeeds
    // only if every byte was written. The windows-1251 page and the single-file archive go through
    // here because their bytes must not be converted to UTF-8.
    bool writeBytes(const QString &relative, const QByteArray &content) const
    {
        QFile file(this->file(relative));
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            && file.write(content) == content.size();
    }

    // Gives a file a name in bytes of another encoding, which no QString holds.
    bool rename(const QString &relative, const QByteArray &onDisk)
    {
        // The target is built from bytes because QString cannot hold such a name. It is recorded
        // before renaming, so the destructor tries to remove it even if the rename failed;
        // unlinking a name that does not exist only fails.
        const QByteArray to = QFile::encodeName(path_ + u'/') + onDisk;
        renamed_.append(to);
        // POSIX rename is used because QFile::rename takes only QString names.
        return ::rename(QFile::encodeName(file(relative)).constData(), to.constData()) == 0;
    }

    // The destructor body runs before members are destroyed, so these files are unlinked before
    // root_ removes the temporary tree.
    ~WindowsCourse()
    {
        // Qt's own removal of the folder cannot name them.
        for (const QByteArray &name : std::as_const(renamed_))
            ::unlink(name.constData());
    }

private:
    // Owns the temporary root; it is the last member removed, after the destructor has cleared the
    // names that QString cannot hold.
    QTemporaryDir root_;
    // Canonical path of the course folder inside root_; it stays empty when root_ could not be
    // made.
    QString path_;
    // False until the constructor has made every page, picture and file.
    bool valid_ = false;
    // Raw byte paths given by rename, which the destructor unlinks.
    QList<QByteArray> renamed_;
};

// Its tests share one course folder and one running program. Each test rewrites HTM/4.htm or moves
// a file aside and puts it back, so the list of names taken at the start still holds at the end.
class TestWindowsCourse : public QObject
{
    Q_OBJECT

private slots:
    // The listing is taken before the program opens, and the current folder is made the course
    // folder before MainWindow::Open. The program then has to find Anot.htm in HTM/ and show
    // "W:anot" within 15 s. MainWindow::GiveAnswers comes after that, and cleanupTestCase checks
    // it with AnswersKept.
    void initTestCase()
    {
        QVERIFY(course_.isValid());
        filesAtStart_ = filesUnder(course_.path());
        cwd_ = std::make_unique<CurrentDirectory>(course_.path());
        QVERIFY(cwd_->ok());
        // The first page is Anot.htm in HTM/, asked for as htm/anot.htm.
        QVERIFY(MainWindow::Open());
        QTRY_COMPARE_WITH_TIMEOUT(View()->title(), u"W:anot"_s, 15000);
        MainWindow::GiveAnswers();
    }

    // filesUnder compares names only, so files that were overwritten with new content, such as
    // HTM/4.htm, pass. A new entry in the course folder fails the comparison: a leftover ie.js, a
    // print file or anything the program unpacked.
    void cleanupTestCase()
    {
        // The program is alive, the answers are kept, and the tree works.
        QVERIFY(MainWindow::ClickEntryAndWait(AnotEntry));
        QCOMPARE(View()->title(), u"W:anot"_s);
        QVERIFY(MainWindow::AnswersKept());
        cwd_.reset();
        // Printing, opening and showing wrote nothing into the course folder.
        QCOMPARE(filesUnder(course_.path()), filesAtStart_);
    }

    // Runs before every test row, so StandInOpener::Calls in a row is compared after each row
    // starts afresh with StandInOpener::StartRow.
    void init() { StandInOpener::StartRow(); }

    // Each row is a tree entry and the title its page must show, whatever case the file has on
    // disk.
    void sectionPages_foundWhateverTheirCase_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("title");
        QTest::newRow("METODUK.HTM in HTM/") << MetodukEntry << u"W:metoduk"_s;
        QTest::newRow("1.HTM") << FirstLabEntry << u"W:1"_s;
        QTest::newRow("3.Htm") << ThirdLabEntry << u"W:3"_s;
        QTest::newRow("OPROG.HTM") << OprogEntry << u"W:oprog"_s;
        // gloss.htm and Gloss.htm both exist; the entry must open the exact name, which is titled
        // "W:gloss".
        QTest::newRow("exact name wins over Gloss.htm") << GlossEntry << u"W:gloss"_s;
    }

    void sectionPages_foundWhateverTheirCase()
    {
        QFETCH(int, entry);
        QFETCH(QString, title);
        // Clicks another entry first so that the click on entry is a change of section. When the
        // entry itself is AnotEntry, MetodukEntry takes that place.
        QVERIFY(MainWindow::ClickEntryAndWait(AnotEntry == entry ? MetodukEntry : AnotEntry));
        QVERIFY(MainWindow::ClickEntryAndWait(entry));
        QTRY_COMPARE_WITH_TIMEOUT(View()->title(), title, 15000);
        // A page found under a name in another case must not bring up a note in the program's
        // window.
        QVERIFY(Form1->Browser()->Note() == nullptr);
    }

    // Each row's body and script go into a probe page at HTM/4.htm; expected is the title the view
    // ends with, either another course page's "W:" title or the probe's "result:" value.
    void linksAndPictures_foundWhateverTheirCase_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("expected"); // the title the view ends with

        // A script click is enough for these rows; the rows about user clicks use clickElement
        // instead.
        const QString follow = u"document.getElementById('go').click();"_s;
        QTest::newRow("link gloss.htm, exact, beside Gloss.htm")
            << uR"(<a id="go" href="gloss.htm">x</a>)"_s << follow << u"W:gloss"_s;
        // Neither is exact: the first in code-unit order, on every computer.
        QTest::newRow("link GLOSS.HTM to Gloss.htm of gloss.htm and Gloss.htm")
            << uR"(<a id="go" href="GLOSS.HTM">x</a>)"_s << follow
            << u"W:Gloss in the other case"_s;
        // 3.htm is not on disk, only 3.Htm, so the link has to be matched in another case.
        QTest::newRow("link 3.htm to 3.Htm")
            << uR"(<a id="go" href="3.htm">x</a>)"_s << follow << u"W:3"_s;
        // The link uses backslashes, the folder in another case and a fragment; it must still
        // reach 1.HTM in HTM/, titled "W:1".
        QTest::newRow("link with backslashes and another case")
            << uR"(<a id="go" href="..\htm\1.htm#part">x</a>)"_s << follow << u"W:1"_s;
        // The picture has to load from Images/Ris.PNG: 40 is the width of the picture
        // WindowsCourse saved, and 'broken' reports that it failed to load.
        QTest::newRow("picture images/ris.png to Images/Ris.PNG")
            << uR"(<img id="p" src="../images/ris.png">)"_s
            << uR"(var p = document.getElementById('p');
                   p.onload = () => report(p.naturalWidth); p.onerror = () => report('broken');)"_s
            << u"result:40"_s;
        // Backslashes in style addresses are a path's, as Windows read them.
        const QString background = uR"(var tries = 0;
            (function wait() {
                var image = getComputedStyle(document.getElementById('b')).backgroundImage;
                // The engine writes it url("..."): quotes and all.
                if (/\/images\/ris\.png.\)$/i.test(image)) {
                    var p = new Image();
                    p.onload = () => report(p.naturalWidth); p.onerror = () => report('broken');
                    p.src = image.slice(5, -2);
                } else if (++tries > 100) report(image);
                else setTimeout(wait, 50);
            })();)"_s;
        // The background script polls the computed backgroundImage every 50 ms, up to 100 times,
        // which is about 5 s. Once the value ends in /images/ris.png followed by a quote and a
        // bracket, it cuts off the five characters url(" in front and the two characters ") at the
        // end, and loads that address as an Image to report its width.
        QTest::newRow("CSS url with backslashes in <style>")
            << uR"(<style>#b { background: url(..\images\ris.png) }</style><div id="b">x</div>)"_s
            << background << u"result:40"_s;
        QTest::newRow("CSS url with backslashes in a style attribute")
            << u"<div id=\"b\" style=\"background-image: url('..\\images\\ris.png')\">x</div>"_s
            << background << u"result:40"_s;
        // Win.css is in HTM/, so its ..\images\ris.png is resolved from the style sheet's own
        // folder, not the page's, and reaches Images/Ris.PNG.
        QTest::newRow("CSS url with backslashes in the course's style sheet")
            << uR"(<link rel="stylesheet" href="win.css"><div id="b" class="sheet">x</div>)"_s
            << background << u"result:40"_s;
        // The frame's onload reports the title of the document inside it, which has to be
        // METODUK.HTM's "W:metoduk".
        QTest::newRow("frame METODUK.htm") << uR"(<iframe id="f" src="metoduk.htm"></iframe>)"_s
                                           << uR"(var f = document.getElementById('f');
                   f.onload = () => report(f.contentDocument.title);)"_s
                                           << u"result:W:metoduk"_s;
        // The fetch has to resolve the folder and the file in other cases and read the file's
        // text, which is its own relative name.
        QTest::newRow("fetch of FILES/BLANK.doc")
            << QString() << uR"(fetch('../FILES/BLANK.doc').then(r => r.text())
                   .then(t => report(t), () => report('refused'));)"_s
            << u"result:Files/Blank.DOC"_s;
        // The file on disk was renamed to cp866 bytes by WindowsCourse, and the page carrying
        // "W:kurs" must be reached from a link written in UTF-8 Cyrillic.
        QTest::newRow("page named in cp866 on disk, linked in Cyrillic")
            << uR"(<a id="go" href="курс.htm">x</a>)"_s << follow << u"W:kurs"_s;
        // The percent-encoded cp1251 name has to reach the page written under a UTF-8 Cyrillic
        // name, titled "W:rabota".
        QTest::newRow("link percent-encoded in cp1251")
            << uR"(<a id="go" href="%D0%E0%E1%EE%F2%E0.htm">x</a>)"_s << follow << u"W:rabota"_s;
        // The picture's name on disk is in the raw bytes WindowsCourse gave it; the link names it
        // in Cyrillic, and it must load at width 40.
        QTest::newRow("picture named as unzip left cp866, in Cyrillic")
            << uR"(<img id="p" src="../images/Схема.png">)"_s
            << uR"(var p = document.getElementById('p');
                   p.onload = () => report(p.naturalWidth); p.onerror = () => report('broken');)"_s
            << u"result:40"_s;
        // PICTUR~1.PNG has to find "Picture of disk.png" in Images/, again with the folder in
        // another case.
        QTest::newRow("picture by its short name")
            << uR"(<img id="p" src="../IMAGES/PICTUR~1.PNG">)"_s
            << uR"(var p = document.getElementById('p');
                   p.onload = () => report(p.naturalWidth); p.onerror = () => report('broken');)"_s
            << u"result:40"_s;
        // A course made to run from a CD's root, or on a Windows disk.
        QTest::newRow("link from the root of a CD")
            << uR"(<a id="go" href="/htm/2.htm">x</a>)"_s << follow << u"W:2"_s;
        // A link from the root with backslashes; the root means the course folder, so it has to
        // reach HTM/METODUK.HTM.
        QTest::newRow("link from the root with backslashes")
            << uR"(<a id="go" href="\HTM\Metoduk.htm">x</a>)"_s << follow << u"W:metoduk"_s;
        // A path on a Windows drive has to lead to the course's own HTM/3.Htm, titled "W:3".
        QTest::newRow("link to a Windows drive's path")
            << uR"(<a id="go" href="C:\Kurs\htm\3.htm">x</a>)"_s << follow << u"W:3"_s;
        // The same as a file: address on a Windows drive.
        QTest::newRow("file address on a Windows drive")
            << uR"(<a id="go" href="file:///C:/Kurs/htm/3.htm">x</a>)"_s << follow << u"W:3"_s;
        // A picture from the root has to load from the course's Images folder at width 40.
        QTest::newRow("picture from the root of a CD") << uR"(<img id="p" src="/images/ris.png">)"_s
                                                       << uR"(var p = document.getElementById('p');
                   p.onload = () => report(p.naturalWidth); p.onerror = () => report('broken');)"_s
                                                       << u"result:40"_s;
        // Beside the course there is secret.htm and outside.png: no other case
        // of their names reaches them.
        QTest::newRow("picture outside the course in another case")
            << uR"(<img id="p" src="../../OUTSIDE.PNG">)"_s
            << uR"(var p = document.getElementById('p');
                   p.onload = () => report('shown'); p.onerror = () => report('broken');)"_s
            << u"result:broken"_s;
        // 'read' would mean the outside file's text came through, and 'empty' that a reply came
        // without it; only a refused fetch passes.
        QTest::newRow("fetch outside the course in another case")
            << QString() << uR"(fetch('../../Secret.HTM').then(r => r.text())
                   .then(t => report(t.includes('OUTSIDE') ? 'read' : 'empty'),
                         () => report('refused'));)"_s
            << u"result:refused"_s;
    }

    // Each row shows its probe from the tree and waits up to 15 s for the title the row expects.
    void linksAndPictures_foundWhateverTheirCase()
    {
        QFETCH(QString, body);
        QFETCH(QString, script);
        QFETCH(QString, expected);
        QVERIFY(showProbe(body, script));
        QTRY_COMPARE_WITH_TIMEOUT(View()->title(), expected, 15000);
    }

    // A course unpacked from a Windows archive whose own folder's name came
    // out in cp866 bytes: the program started there shows its pages.
    void courseFolderNamedInAnotherEncoding_showsItsPages()
    {
        // The folder is made outside the course and named in raw bytes, so QDir and QFile cannot
        // name it, and POSIX calls do all the work.
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QByteArray folder = QFile::encodeName(root.path()) + "/\x8a\xe3\xe0\xe1";
        const QByteArray file = folder + "/htm/1.htm";
        const QByteArray text = page(u"B:1"_s, u"B:1"_s).toUtf8();
        QVERIFY(::mkdir(folder.constData(), 0755) == 0);
        QVERIFY(::mkdir((folder + "/htm").constData(), 0755) == 0);
        // O_CREAT without O_TRUNC is enough because the temporary folder is new and empty.
        const int descriptor = ::open(file.constData(), O_WRONLY | O_CREAT, 0644);
        QVERIFY(descriptor >= 0);
        QVERIFY(::write(descriptor, text.constData(), text.size()) == text.size());
        ::close(descriptor);
        // The program finds the course from the process's current folder, so clicking a section
        // now reads this folder's htm/1.htm.
        QVERIFY(::chdir(folder.constData()) == 0);
        // The outcome and the title are kept in variables, and the checks wait until the folder
        // has been removed. That way a failed click does not leave the process inside a folder
        // that is about to be deleted.
        const bool shown = MainWindow::ClickEntryAndWait(FirstLabEntry);
        const QString title = View()->title();
        // The current folder goes back to the course before anything else, so the rows after this
        // one read the course again.
        QVERIFY(QDir::setCurrent(course_.path()));
        // Qt's own removal of the folder cannot name it.
        ::unlink(file.constData());
        ::rmdir((folder + "/htm").constData());
        ::rmdir(folder.constData());
        // Checked only after cleanup, so the raw-named folder is removed whether the click worked
        // or not.
        QVERIFY(shown);
        QCOMPARE(title, u"B:1"_s);
        QVERIFY(Form1->Browser()->Note() == nullptr);
    }

    // Text set in the fonts of Windows keeps its widths: tables and columns
    // of a course's pages stay as their author laid them out.
    void windowsFontNames_findFontsOfTheSameWidths()
    {
        // Each comparison measures the same 40 px text in a Windows font name and in its expected
        // substitute. The last one compares 'iiii' with 'MMMM' in a single font, which gives equal
        // widths only if that font is monospaced. The result joins the four booleans with commas.
        QVERIFY(showProbe(QString(), uR"(
            function width(family, text) {
                var s = document.createElement('span');
                s.style.fontFamily = family; s.style.fontSize = '40px'; s.textContent = text;
                document.body.appendChild(s);
                var w = s.getBoundingClientRect().width; s.remove(); return w; }
            var t = 'Практикум Windows 1234';
            report([width('"Arial Cyr"', t) === width('"Liberation Sans"', t),
                    width('"MS Sans Serif"', t) === width('"Liberation Sans"', t),
                    width('"Times New Roman Cyr"', t) === width('"Liberation Serif"', t),
                    width('"Courier New Cyr"', 'iiii') === width('"Courier New Cyr"', 'MMMM')]
                   .join());)"_s));
        // All four must hold; Look::InstallFontSubstitutes, called in main, is what these names
        // depend on.
        QTRY_COMPARE_WITH_TIMEOUT(View()->title(), u"result:true,true,true,true"_s, 15000);
    }

    // how chooses the case: "section" moves HTM/3.Htm aside, "outside" starts in an empty folder
    // that is not a course, and "link" follows a probe's link to a page that does not exist.
    // advice is a Russian phrase the error page must contain.
    void missingPage_namesTheFileAndTheFolder_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("file"); // relative to the folder looked in
        QTest::addColumn<QString>("advice");
        QTest::newRow("section, course folder found")
            << u"section"_s << u"htm/3.htm"_s << u"не полностью"_s;
        QTest::newRow("section, started outside any course")
            << u"outside"_s << u"htm/3.htm"_s << u"из папки курса"_s;
        QTest::newRow("link to a page missing in any case")
            << u"link"_s << u"HTM/Nowhere.htm"_s << u"не полностью"_s;
    }

    // Checks that the program's not-found page gives the full path of the missing file, names the
    // folder it looked in, and gives advice that depends on whether a course folder was found.
    void missingPage_namesTheFileAndTheFolder()
    {
        QFETCH(QString, how);
        QFETCH(QString, file);
        QFETCH(QString, advice);
        QTemporaryDir elsewhere;
        // The folder the error page has to name: the empty temporary folder for "outside",
        // otherwise the course folder.
        const QString folder
            = how == u"outside"_s ? QDir(elsewhere.path()).canonicalPath() : course_.path();
        // The link names Nowhere.htm from HTM/4.htm, so the expected path is HTM/Nowhere.htm under
        // the course, with the folder in the case it has on disk.
        if (how == u"link"_s) {
            QVERIFY(showProbe(uR"(<a id="go" href="Nowhere.htm">x</a>)"_s,
                              u"document.getElementById('go').click();"_s));
        } else {
            // Shows Anot before the file is moved or the folder changed, so the click on the third
            // lab below is a change of section.
            QVERIFY(MainWindow::ClickEntryAndWait(AnotEntry));
            // The section's page is renamed rather than deleted, so the scope guard can put it
            // back under its old name.
            const QString kept = course_.file(u"HTM/3.Htm.kept"_s);
            std::unique_ptr<CurrentDirectory> cwd;
            // For "section" the page goes away and the course remains; for "outside" only the
            // current folder changes, through a CurrentDirectory that lives until the end of this
            // block.
            if (how == u"section"_s)
                QVERIFY(QFile::rename(course_.file(u"HTM/3.Htm"_s), kept));
            else
                cwd = std::make_unique<CurrentDirectory>(folder);
            // Renames the page back even when the wait below fails and leaves the test early, so
            // the later rows and the final listing find 3.Htm again.
            const auto restore = qScopeGuard([&] {
                if (how == u"section"_s)
                    QFile::rename(kept, course_.file(u"HTM/3.Htm"_s));
            });
            // A plain click, not ClickEntryAndWait, because the page that comes is the error page,
            // not the section's own page.
            MainWindow::ClickEntry(ThirdLabEntry);
            QTRY_COMPARE_WITH_TIMEOUT(View()->title(), u"Страница не найдена"_s, 15000);
        }
        // Repeated so that the "link" branch, which skipped the wait above, also waits for the
        // error page.
        QTRY_COMPARE_WITH_TIMEOUT(View()->title(), u"Страница не найдена"_s, 15000);
        const QString text = runScript(u"document.body.innerText"_s).toString();
        // For the section row this is the course path followed by /htm/3.htm: the name the tree
        // asks for, not 3.Htm as it is on disk.
        QVERIFY2(text.contains(folder + u'/' + file), qPrintable(text));
        // The folder must appear on its own as well, either in brackets or followed by a space,
        // not only as part of the file's path.
        QVERIFY2(text.contains(u"("_s + folder + u")"_s) || text.contains(folder + u" "_s),
                 qPrintable(text));
        QVERIFY2(text.contains(advice), qPrintable(text));
    }

    // Files of the course a page links to, and mail addresses, open in the
    // desktop's program on the user's click, and never by a page alone or
    // with a box.
    void linksOutOfThePage_openOnTheUsersClick_data()
    {
        // Each row shows a probe, optionally clicks an element, and then expects exactly one of
        // these outcomes: the opener receives opened, the refusal line contains note, or nothing
        // at all happens. lateMs lengthens the final quiet wait for rows whose script acts late.
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("click");  // a selector, or empty for no click
        QTest::addColumn<QString>("opened"); // the file or address given to the opener, if any
        QTest::addColumn<QString>("note");   // what the line under the page says, if anything
        QTest::addColumn<int>("lateMs");     // how long the row's script waits before it tries

        // A link template whose %1 takes the file or address that the row clicks.
        const QString link = uR"(<a id="go" href="%1">Файл</a>)"_s;
        QTest::newRow("report form .doc") << link.arg(u"../Files/Blank.DOC"_s) << QString()
                                          << u"#go"_s << u"Files/Blank.DOC"_s << QString() << 0;
        // The link names the folder and the file in other cases; the opener must receive the file
        // as it is on disk, Files/Manual.pdf.
        QTest::newRow("manual .pdf named in another case")
            << link.arg(u"../files/MANUAL.PDF"_s) << QString() << u"#go"_s << u"Files/Manual.pdf"_s
            << QString() << 0;
        // Backslashes in the link still have to reach Files/exercises.zip.
        QTest::newRow("exercises .zip") << link.arg(u"..\\Files\\exercises.zip"_s) << QString()
                                        << u"#go"_s << u"Files/exercises.zip"_s << QString() << 0;
        QTest::newRow("video .avi") << link.arg(u"../Files/lesson.avi"_s) << QString() << u"#go"_s
                                    << u"Files/lesson.avi"_s << QString() << 0;
        // main's MIME cache has no program for this type, so nothing reaches the opener and the
        // refusal line names the file.
        QTest::newRow("a type the desktop has no program for")
            << link.arg(u"../Files/scan.djvu"_s) << QString() << u"#go"_s << QString()
            << u"scan.djvu"_s << 0;
        // A program inside the course is not handed to the opener; the refusal line names it
        // instead.
        QTest::newRow("a program in the course") << link.arg(u"../Files/setup.exe"_s) << QString()
                                                 << u"#go"_s << QString() << u"setup.exe"_s << 0;
        // Launchers start what they name; some desktops' openers hand them on.
        for (const char *launcher : {"Site.URL", "start.jnlp", "app.flatpakref", "run.DeskTop"}) {
            const QString name = QString::fromLatin1(launcher);
            QTest::addRow("a launcher %s in the course", launcher)
                << link.arg(u"../Files/"_s + name) << QString() << u"#go"_s << QString()
                << u"«%1» — это программа или ярлык"_s.arg(name) << 0;
        }
        // The navigation comes from the page's own handler of the user's click, and it still opens
        // Blank.DOC.
        QTest::newRow("a course's button that opens a file by script")
            << uR"(<button id="go" onclick="location.href='../Files/Blank.DOC'">Бланк</button>)"_s
            << QString() << u"#go"_s << u"Files/Blank.DOC"_s << QString() << 0;
        // The page's own navigation as it loads, with no click: nothing reaches the opener and no
        // note appears.
        QTest::newRow("a script alone, as the page loads")
            << QString() << u"location.href = '../Files/Blank.DOC';"_s << QString() << QString()
            << QString() << 0;
        // The click lands on a paragraph and the navigation comes 2000 ms later; lateMs is 2000,
        // so the quiet wait lasts longer than that delay and would catch a late call to the
        // opener.
        QTest::newRow("a click elsewhere, then a script")
            << uR"(<p id="go" style="font-size: 30px">Текст</p>)"_s
            << uR"(document.getElementById('go').addEventListener('click', () => setTimeout(
                   () => { location.href = '../Files/Blank.DOC'; }, 2000));)"_s
            << u"#go"_s << QString() << QString() << 2000;
        // The user clicks a link to Manual.pdf, but the page's handler cancels it and sends
        // Blank.DOC instead; neither file may be opened.
        QTest::newRow("a click on one link, another file")
            << link.arg(u"../Files/Manual.pdf"_s)
            << uR"(document.getElementById('go').addEventListener('click', e => {
                   e.preventDefault(); location.href = '../Files/Blank.DOC'; });)"_s
            << u"#go"_s << QString() << QString() << 0;
        // The frame loads frame.htm from WindowsCourse. It is made 500×150 so its links have room
        // to be located and clicked; the "#f >> ..." selectors name elements inside it.
        const QString frame
            = uR"(<iframe id="f" src="frame.htm" style="width: 500px; height: 150px"></iframe>)"_s;
        QTest::newRow("link out of the course in a frame")
            << frame << QString() << u"#f >> #out"_s << u"http://127.0.0.1:9/from-frame"_s
            << QString() << 0;
        QTest::newRow("link to a file in a frame")
            << frame << QString() << u"#f >> #doc"_s << u"Files/Blank.DOC"_s << QString() << 0;
        // main's MIME cache lists no mail program, so the refusal line has to say so.
        QTest::newRow("mailto without a mail program")
            << link.arg(u"mailto:teacher@example.org"_s) << QString() << u"#go"_s << QString()
            << u"почтовой программы"_s << 0;
        // The embed is replaced by a note element marked data-talverin-note; clicking the link
        // inside that note has to hand the video file to the opener.
        QTest::newRow("a video in an embed, then its placeholder's link")
            << uR"(<embed src="../Files/lesson.avi" width="320" height="240">)"_s << QString()
            << u"[data-talverin-note] a"_s << u"Files/lesson.avi"_s << QString() << 0;
    }

    // A single-file page's link to an attached file opens it as any page's
    // link does: the address its page sees is under the archive's scheme.
    void singleFilePage_linkToAFile_opensOnTheUsersClick()
    {
        // The probe page is written into an archive, so the link's address is resolved against the
        // archive page's own address rather than HTM/.
        const QString html = probePage(uR"(<a id="go" href="../Files/Blank.DOC">Файл</a>)"_s,
                                       u"report('ready');"_s);
        // One quoted-printable part in UTF-8, written over HTM/4.htm so ProbeEntry shows it. Its
        // Content-Location names a Windows path, and the link's ../Files/Blank.DOC has to reach
        // the course's file anyway.
        const QByteArray archive = "MIME-Version: 1.0\r\nContent-Type: multipart/related; "
                                   "boundary=\"----=_NextPart_01D5A6B2.3C4D5E60\"\r\n\r\n"
                                   "------=_NextPart_01D5A6B2.3C4D5E60\r\n"
                                   "Content-Location: file:///C:/0D3F5A21/4.htm\r\n"
                                   "Content-Transfer-Encoding: quoted-printable\r\n"
                                   "Content-Type: text/html; charset=\"utf-8\"\r\n\r\n"
            + WebArchives::QuotedPrintable(html.toUtf8())
            + "\r\n------=_NextPart_01D5A6B2.3C4D5E60--\r\n";
        // The opener must be given the file's own file: URL in the course, not the address the
        // archive's page sees.
        const QStringList calls{fileUrl(course_.file(u"Files/Blank.DOC"_s))};
        // A QVERIFY inside the lambda returns from the lambda only. That is why the test checks
        // currentTestFailed afterwards, before it reads the closed boxes or compares the calls
        // again.
        const QList<Gui::ModalDialog> boxes = Gui::closeModalDialogsDuring(
            [&] {
                // writeBytes, because the archive is already bytes in its own transfer encoding.
                QVERIFY(course_.writeBytes(u"HTM/4.htm"_s, archive));
                QVERIFY(MainWindow::ClickEntryAndWait(AnotEntry));
                QVERIFY(MainWindow::ClickEntryAndWait(ProbeEntry));
                QTRY_COMPARE_WITH_TIMEOUT(View()->title(), u"result:ready"_s, 15000);
                QVERIFY(clickElement(u"#go"_s));
                QTRY_COMPARE_WITH_TIMEOUT(StandInOpener::Calls(), calls, 10000);
            },
            0);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.value(0).text));
        QCOMPARE(StandInOpener::Calls(), calls);
    }

    void linksOutOfThePage_openOnTheUsersClick()
    {
        QFETCH(QString, body);
        QFETCH(QString, script);
        QFETCH(QString, click);
        QFETCH(QString, opened);
        QFETCH(QString, note);
        QFETCH(int, lateMs);
        // No opened value means no call is expected. A value with a colon is an address and is
        // expected as written. Anything else is relative to the course, so "Files/Blank.DOC"
        // becomes the encoded file: URL of that file under the course path.
        const QStringList calls = opened.isEmpty() ? QStringList()
            : opened.contains(u':')                ? QStringList{opened}
                                                   : QStringList{fileUrl(course_.file(opened))};

        // Any modal box that appears during the lambda is closed and returned, and the row then
        // requires that list to be empty.
        const QList<Gui::ModalDialog> boxes = Gui::closeModalDialogsDuring(
            [&] {
                QVERIFY(showProbe(body, script + u"report('ready');"_s));
                QTRY_COMPARE_WITH_TIMEOUT(View()->title(), u"result:ready"_s, 15000);
                // Once the element is there (a placeholder, a frame's link comes later).
                if (!click.isEmpty()) {
                    // A placeholder note or a link inside a frame comes in after the probe reports
                    // ready, so the click waits until the element can be located.
                    QTRY_VERIFY_WITH_TIMEOUT(Gui::elementPoint(View(), click).has_value(), 10000);
                    QVERIFY(clickElement(click));
                }
                // When a row expects a call, that call alone is awaited; otherwise a row with note
                // waits for the refusal line and checks its text.
                if (!opened.isEmpty()) {
                    QTRY_COMPARE_WITH_TIMEOUT(StandInOpener::Calls(), calls, 10000);
                } else if (!note.isEmpty()) {
                    QTRY_VERIFY_WITH_TIMEOUT(Form1->Browser()->Refusal() != nullptr, 10000);
                    QVERIFY2(Form1->Browser()->Refusal()->text().contains(note),
                             qPrintable(Form1->Browser()->Refusal()->text()));
                }
                // Nothing else opens late, and no box comes: longer than a
                // row's script waits before it tries.
                QVERIFY(Gui::holdsFor([&] { return StandInOpener::Calls() == calls; },
                                      lateMs + Gui::QuietPeriodMs));
            },
            0);
        // Leaves after a failure inside the lambda, so the checks below do not fail a second time
        // on the same cause.
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.value(0).text));
        QCOMPARE(StandInOpener::Calls(), calls);
        // The page stays.
        QCOMPARE(View()->title(), u"result:ready"_s);
        // The rows may refuse with the refusal line, but none of them may raise the program's
        // note.
        QVERIFY(Form1->Browser()->Note() == nullptr);
    }

    // title is the page the view must end on, and opened is an address the opener must receive;
    // "result:ready" as the title means the probe page stays.
    void newWindows_showTheCoursePageHere_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("opened");

        // The link names Gloss.htm exactly, so the page from the file with the capital G appears
        // in the page area.
        QTest::newRow("target=_blank link to a course page")
            << uR"(<a id="go" target="_blank" href="Gloss.htm">Глоссарий</a>)"_s << QString()
            << u"W:Gloss in the other case"_s << QString();
        // window.open on the user's click shows 1.HTM in place rather than in a new window.
        QTest::newRow("window.open of a course page on a click")
            << uR"html(<button id="go" onclick="window.open('1.htm', 'lab')">Открыть</button>)html"_s
            << QString() << u"W:1"_s << QString();
        // Shown in place, it would come back each time the user went back.
        QTest::newRow("window.open of a course page as the page loads")
            << uR"(<p id="go">Текст</p>)"_s << u"window.open('1.htm');"_s << u"result:ready"_s
            << QString();
        // An address outside the course opened in a new window goes to the opener, and the probe
        // page stays.
        QTest::newRow("target=_blank link out of the course")
            << uR"(<a id="go" target="_blank" href="http://127.0.0.1:9/site">Сайт</a>)"_s
            << QString() << u"result:ready"_s << u"http://127.0.0.1:9/site"_s;
    }

    // Rows without a script are driven by a real click on #go. The row with a script opens a
    // window as the page loads; for it the refusal line has to mention 1.htm, and the page does
    // not change.
    void newWindows_showTheCoursePageHere()
    {
        QFETCH(QString, body);
        QFETCH(QString, script);
        QFETCH(QString, title);
        QFETCH(QString, opened);
        QVERIFY(showProbe(body, script + u"report('ready');"_s));
        QTRY_COMPARE_WITH_TIMEOUT(View()->title(), u"result:ready"_s, 15000);
        if (script.isEmpty())
            QVERIFY(clickElement(u"#go"_s));
        else
            QTRY_VERIFY_WITH_TIMEOUT(
                Form1->Browser()->Refusal() != nullptr
                    && Form1->Browser()->Refusal()->text().contains(u"1.htm"_s),
                10000);
        // Only the row that leaves the course expects the opener to be called.
        if (!opened.isEmpty())
            QTRY_COMPARE_WITH_TIMEOUT(StandInOpener::Calls(), QStringList{opened}, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(View()->title(), title, 15000);
        // No window of its own.
        const QWidgetList windows = QApplication::topLevelWidgets();
        // No visible top-level window other than Form1 and Form3 may exist after the new window
        // was asked for.
        QVERIFY(std::none_of(windows.begin(), windows.end(), [](QWidget *window) {
            return window->isVisible() && window != Form1 && window != Form3;
        }));
        // When a course page replaced the probe, the probe must be in the view's history right
        // behind it, and Back returns to it.
        if (title != u"result:ready"_s) {
            // The page that asked is one step back.
            QVERIFY(View()->history()->canGoBack());
            View()->page()->triggerAction(QWebEnginePage::Back);
            QTRY_COMPARE_WITH_TIMEOUT(View()->title(), u"result:ready"_s, 15000);
        }
    }

    // Back and forward are tried with Alt and the arrow keys from both the page and the tree, and
    // with the dedicated Back and Forward keys from the page.
    void backAndForward_byKeys_data()
    {
        QTest::addColumn<Qt::Key>("back");
        QTest::addColumn<Qt::Key>("forward");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("focusInTree");
        QTest::newRow("Alt+Left, Alt+Right in the page")
            << Qt::Key_Left << Qt::Key_Right << Qt::KeyboardModifiers(Qt::AltModifier) << false;
        QTest::newRow("Alt+Left, Alt+Right in the tree")
            << Qt::Key_Left << Qt::Key_Right << Qt::KeyboardModifiers(Qt::AltModifier) << true;
        QTest::newRow("Back and Forward keys")
            << Qt::Key_Back << Qt::Key_Forward << Qt::KeyboardModifiers() << false;
    }

    // Builds a two-page history, probe then 2.htm, by a real click, and then goes back and forward
    // by keys alone.
    void backAndForward_byKeys()
    {
        QFETCH(Qt::Key, back);
        QFETCH(Qt::Key, forward);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, focusInTree);
        QVERIFY(showProbe(uR"(<a id="go" href="2.htm">Дальше</a>)"_s, u"report('ready');"_s));
        QTRY_COMPARE_WITH_TIMEOUT(View()->title(), u"result:ready"_s, 15000);
        QVERIFY(clickElement(u"#go"_s));
        QTRY_COMPARE_WITH_TIMEOUT(View()->title(), u"W:2"_s, 15000);

        // The window is activated first so the key events go to a focused widget in the active
        // window.
        QVERIFY(Gui::activate(Form1));
        // The tree row checks that the keys work while the focus is in the tree and not in the
        // page.
        QWidget *target = focusInTree ? static_cast<QWidget *>(Form1->Tree()) : pageWidget();
        target->setFocus();
        QTest::keyClick(target, back, modifiers);
        QTRY_COMPARE_WITH_TIMEOUT(View()->title(), u"result:ready"_s, 15000);
        QTest::keyClick(target, forward, modifiers);
        QTRY_COMPARE_WITH_TIMEOUT(View()->title(), u"W:2"_s, 15000);
    }

    // Printing: how the dialog is asked for, and what reaches the PDF file
    // chosen in it. The page's print style holds, as in any browser.
    void printing_opensTheDialogAndWritesThePage_data()
    {
        // The three ways the print dialog can be asked for: Ctrl+P, the page's context menu, and
        // the course's own window.print() button.
        QTest::addColumn<QString>("how");
        QTest::newRow("Ctrl+P") << u"keys"_s;
        QTest::newRow("page menu") << u"menu"_s;
        QTest::newRow("the course's own button, window.print()") << u"button"_s;
    }

    // Each way has to bring up the program's print dialog, and accepting it has to write the page
    // to the PDF file set beforehand.
    void printing_opensTheDialogAndWritesThePage()
    {
        QFETCH(QString, how);
        // The print and screen media rules hide opposite paragraphs, so the PDF shows whether the
        // print style was applied: "Только на бумаге" must be in it and "Только на экране" must
        // not.
        QVERIFY(showProbe(uR"html(<style>@media print { .screen { display: none } }
                              @media screen { .paper { display: none } }</style>
            <h1>Лабораторная работа №4</h1><p>Измерение сопротивления проводника.</p>
            <p class="screen">Только на экране</p><p class="paper">Только на бумаге</p>
            <button id="print" class="screen" onclick="window.print()">Печать</button>)html"_s,
                          u"report('ready');"_s));
        QTRY_COMPARE_WITH_TIMEOUT(View()->title(), u"result:ready"_s, 15000);

        // The output goes to the scratch folder, named after the data tag with spaces made dashes;
        // the "page menu" row writes printed-page-menu.pdf.
        const QString pdf = scratchFolder() + u"/printed-"_s
            + QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'-') + u".pdf"_s;
        // The program's own QPrinter is set to PDF output before the dialog is opened, so
        // accepting the dialog prints to that file.
        QPrinter *printer = BrowserInside::Printing(*Form1->Browser()).Printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        // The spy is attached before printing starts, so the Finished signal cannot be missed.
        QSignalSpy finished(&BrowserInside::Printing(*Form1->Browser()), &PagePrinting::Finished);
        QVERIFY(Gui::activate(Form1));

        if (how == u"keys"_s) {
            pageWidget()->setFocus();
            QTest::keyClick(pageWidget(), Qt::Key_P, Qt::ControlModifier);
        } else if (how == u"menu"_s) {
            // A right click near the page's top-left corner brings up the page's context menu.
            const QPoint at(20, 20);
            QTest::mouseClick(pageWidget(), Qt::RightButton, {}, at);
            QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QMenu *>(QApplication::activePopupWidget()),
                                     10000);
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QAction *print = nullptr;
            // The print entry is found by its Russian text, and its shortcut has to be the
            // platform's standard Print key.
            for (QAction *action : menu->actions()) {
                if (action->text() == u"Печать…"_s)
                    print = action;
            }
            QVERIFY(print);
            QCOMPARE(print->shortcut(), QKeySequence(QKeySequence::Print));
            // The popup is closed first and the action is then triggered directly, as choosing the
            // menu entry would do.
            menu->close();
            print->trigger();
        } else {
            QVERIFY(clickElement(u"#print"_s));
        }
        // The dialog is modal and comes asynchronously, so the test polls the active modal widget
        // for it.
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QPrintDialog *>(QApplication::activeModalWidget()),
                                 10000);
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        QCOMPARE(dialog->windowTitle(), u"Печать страницы"_s);
        // The dialog is Qt's own, in Russian with Qt's translation.
        for (const QPushButton *button : dialog->findChildren<QPushButton *>()) {
            if (button->isVisible())
                QVERIFY2(!button->text().contains(QRegularExpression(u"[A-Za-z]"_s)),
                         qPrintable(button->text()));
        }
        dialog->accept();
        // wait() returns false if the signal came before it started, so a spy that already holds
        // an emission also counts.
        QVERIFY(finished.wait(30000) || !finished.isEmpty());
        // The first argument of Finished is whether printing succeeded.
        QCOMPARE(finished.first().first().toBool(), true);

        // An empty result means the text could not be read, and then every contains check below
        // fails with that empty text.
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(u"Лабораторная работа №4"_s), qPrintable(text));
        QVERIFY2(text.contains(u"Измерение сопротивления проводника."_s), qPrintable(text));
        QVERIFY2(text.contains(u"Только на бумаге"_s), qPrintable(text));
        QVERIFY2(!text.contains(u"Только на экране"_s), qPrintable(text));
        QVERIFY(Form1->Browser()->Refusal() == nullptr);
    }

    // A printer other than a PDF file gets the pages as the engine draws them.
    void printing_toAPrinter_finishes()
    {
        // Prints to a QPrinter the test owns, one that is not in PDF format, straight through
        // PrintTo, without the dialog.
        QVERIFY(showProbe(u"<h1>Лабораторная работа №4</h1>"_s, u"report('ready');"_s));
        QTRY_COMPARE_WITH_TIMEOUT(View()->title(), u"result:ready"_s, 15000);
        QPrinter printer(QPrinter::HighResolution);
        const QString spool = scratchFolder() + u"/spooled.prn"_s;
        printer.setOutputFileName(spool);
        // Without a printing system QPrinter does not stay in native format, and the test is
        // skipped.
        if (printer.outputFormat() != QPrinter::NativeFormat)
            QSKIP("No printing system here: every printer is a PDF file");
        QSignalSpy finished(&BrowserInside::Printing(*Form1->Browser()), &PagePrinting::Finished);
        BrowserInside::Printing(*Form1->Browser()).PrintTo(&printer);
        QVERIFY(finished.wait(30000) || !finished.isEmpty());
        QCOMPARE(finished.first().first().toBool(), true);
        // The spool file must end up with content once Finished reports success.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(spool).size() > 0, 10000);
    }

    // Where the engine cannot show something, a note in its place says what.
    // A page as Word's "Save as Web Page" leaves it, in windows-1251: Greek
    // letters, signs and bullets typed in the symbol fonts. What the student
    // reads, copies, finds and hears is what the author saw.
    void symbolFonts_showTheCharactersTheyDrew()
    {
        // Raw windows-1251 bytes: each paragraph names a symbol font in a different way, through a
        // style attribute, Word's mso- style properties, a font element, a class from the style
        // sheet, and a character reference. #plain has no symbol font at all, and #later gets its
        // font element from a script after the page has loaded.
        const QByteArray page
            = "<html><head><meta http-equiv=Content-Type content=\"text/html; "
              "charset=windows-1251\">"
              "<title>symbols</title><style>.sym { font-family: Wingdings }</style></head><body>"
              "<p id=greek><span style='font-family:Symbol'>a b p W D S</span></p>"
              "<p id=less><span lang=RU>\xcf\xe0\xec\xff\xf2\xfc </span><span "
              "style='font-family:Symbol;mso-ascii-font-family:\"Times New Roman\";"
              "mso-char-type:symbol;mso-symbol-font-family:Symbol'><span "
              "style='mso-char-type:symbol;mso-symbol-font-family:Symbol'>\xa3</span></span>"
              " 32 \xc3\xc1</p>"
              "<p id=bullets><span style='font-family:Wingdings;mso-fareast-font-family:Wingdings'>"
              "\xd8\xfc\xa7v</span></p>"
              "<p id=face><font face=\"Symbol\">\xae</font></p>"
              "<p id=sheet><span class=sym>\xfc</span></p>"
              "<p id=private><span style='font-family:Symbol'>&#61537;</span></p>"
              "<p id=plain>\xd8\xfc</p>"
              "<p id=later></p><script>setTimeout(function () {"
              " document.getElementById('later').innerHTML ="
              " \"<font face=Wingdings>\xe8</font>\"; }, 0);</script>"
              "</body></html>";
        // writeBytes keeps the windows-1251 bytes as they are; write would turn them into UTF-8.
        QVERIFY(course_.writeBytes(u"HTM/4.htm"_s, page));
        QVERIFY(MainWindow::ClickEntryAndWait(AnotEntry));
        QVERIFY(MainWindow::ClickEntryAndWait(ProbeEntry));
        // Joins each paragraph's innerText with '|' in a fixed order, so a single comparison
        // covers all eight paragraphs.
        const QString read = uR"(['greek', 'less', 'bullets', 'face', 'sheet', 'private', 'plain',
                                  'later'].map(id => document.getElementById(id).innerText).join('|'))"_s;
        // In the expected text "Шь" is the #plain paragraph: without a symbol font the same bytes
        // remain ordinary letters.
        QTRY_COMPARE_WITH_TIMEOUT(
            runScript(read).toString(),
            u"α β π Ω Δ Σ|Память ≤ 32 ГБ|⮚✔▪❖|→|✔|α|Шь|🡺"_s,
            10000);
        // Find in page meets the characters, not the letters they were typed as.
        QSignalSpy found(View()->page(), &QWebEnginePage::findTextFinished);
        // The find has to match the character shown, so exactly one match is expected.
        View()->page()->findText(u"≤ 32"_s);
        QVERIFY(found.wait(10000));
        QCOMPARE(found.first().first().value<QWebEngineFindTextResult>().numberOfMatches(), 1);
    }

    // Scripts written for Internet Explorer 5 and 6 alone work as they did
    // there; a page that has a standard way beside them keeps taking it.
    void explorerScripts_workAsTheyDidThere_data()
    {
        QTest::addColumn<QString>("file"); // HTM/ie.js, when the row has one
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("result");

        // Traced: the first click runs counted once, although it was attached twice, and then the
        // document's handler pushes BODY,true; after detachEvent the second click runs only the
        // document's handler, which gives "again,BODY,true,BODY,true".
        QTest::newRow("attachEvent and window.event") << QString() << QString()
                                                      << uR"(var hits = [];
                   document.attachEvent('onclick', function (e) {
                       hits.push(window.event.srcElement.tagName, this === window); });
                   function counted() { hits.push('again'); }
                   document.body.attachEvent('onclick', counted);
                   document.body.attachEvent('onclick', counted);
                   document.body.click();
                   document.body.detachEvent('onclick', counted);
                   document.body.click();
                   report(hits.join());)"_s << u"again,BODY,true,BODY,true"_s;
        // The branch behind document.all must run: document.all by call and by property name the
        // same element, tags() finds the div, and currentStyle gives the colour.
        QTest::newRow("menu behind if (document.all)")
            << QString() << u"<div id=menu style='color: rgb(0, 0, 255)'>Меню</div>"_s
            << uR"(if (document.all) {
                       document.all.menu.style.display = 'none';
                       report([document.all('menu') === document.all.menu,
                               document.all.tags('DIV').length > 0,
                               document.all.menu.currentStyle.color].join());
                   } else report('dead');)"_s
            << u"true,true,rgb(0, 0, 255)"_s;
        // The script file attaches the handler and the page's own script clicks the body, so the
        // title becomes "result:clicked".
        QTest::newRow("a script file written for IE")
            << u"document.attachEvent('onclick', function () { document.title = 'result:clicked'; });"_s
            << u"<script src=\"ie.js\"></script>"_s << u"document.body.click();"_s << u"clicked"_s;
        // What IE had and this engine has not is said once, not left silent.
        QTest::newRow("an IE feature still missing") << QString() << QString()
                                                     << uR"(if (document.all) {
                       setTimeout(() => report(Array.from(document.getElementsByTagName('div'))
                           .filter(d => d.hasAttribute('data-talverin-note')).length), 500);
                       document.body.filters.alpha.opacity = 50;
                   })"_s << u"1"_s;
        // IE ran the text of a script for an event as that event's handler,
        // where a return leaves it.
        QTest::newRow("scripts for an event")
            << QString()
            << uR"html(<button id="answer">Ответ</button><script>var menu = document.all;</script>
                   <script for="answer" event="onclick()">if (!document.all) return;
                   report(['click', window.event.srcElement.id, window.event.type].join());</script>
                   <script for="window" event="onload">if (!document.all) return;
                   document.getElementById('answer').click();</script>)html"_s
            << QString() << u"click,answer,click"_s;
        // IE's own name for its JavaScript: its scripts use attachEvent
        // whatever else they use.
        QTest::newRow("attachEvent in a JScript script")
            << QString() << uR"(<button id="answer">Ответ</button><script language="JScript">
                   var button = document.getElementById('answer');
                   button.attachEvent('onclick', function () { document.title = 'result:jscript'; });
                   button.click();</script>)"_s
            << QString() << u"jscript"_s;
        // Such a page is told it runs in IE, on this computer's platform.
        QTest::newRow("browser test in a page for IE")
            << QString() << QString()
            << uR"(if (document.all) report([navigator.appVersion.indexOf('MSIE 6.0') > 0,
                       navigator.userAgent.indexOf('MSIE') > 0, navigator.platform === 'Win32'].join());)"_s
            << u"true,true,false"_s;
        // A page that tests appName is not told it is IE, so its branch for other browsers runs
        // and reports "others".
        QTest::newRow("a branch for other browsers stays theirs")
            << QString() << QString()
            << uR"(if (navigator.appName == 'Microsoft Internet Explorer') report('ie');
                   else if (document.images) report('others');)"_s
            << u"others"_s;
        // Here document.all tests false and attachEvent is undefined, so the page takes its
        // standard branch.
        QTest::newRow("a standards branch stays standard")
            << QString() << QString() << uR"(if (document.all) report('ie');
                   else if (document.getElementById) report('standards:' + typeof document.attachEvent);)"_s
            << u"standards:undefined"_s;
        // window.external.AddFavorite has to return without throwing, so the script gets as far as
        // reporting "quiet".
        QTest::newRow("favourites asked for quietly")
            << QString() << QString() << uR"(if (window.sidebar) report('other');
                   else if (window.external) { window.external.AddFavorite(location.href, 'Курс');
                                               report('quiet'); })"_s
            << u"quiet"_s;
        // dialog.htm, written in the test, sets returnValue to the question plus '!', so the
        // opener's page receives "да!".
        QTest::newRow("showModalDialog hands back returnValue")
            << QString() << QString()
            << uR"(var answer = window.showModalDialog('dialog.htm', {question: 'да'},
                                                        'dialogWidth:300px;dialogHeight:200px');
                   report(answer && answer.answer);)"_s
            << u"да!"_s;
    }

    // Each row rewrites ie.js and dialog.htm and then shows its probe, whose title has to become
    // "result:" followed by the row's result.
    void explorerScripts_workAsTheyDidThere()
    {
        QFETCH(QString, file);
        QFETCH(QString, body);
        QFETCH(QString, script);
        QFETCH(QString, result);
        // Removes both files when the row ends, even after a failure, so the final listing finds
        // only the names it recorded at the start.
        const auto removeFiles = qScopeGuard([this] {
            QFile::remove(course_.file(u"HTM/ie.js"_s));
            QFile::remove(course_.file(u"HTM/dialog.htm"_s));
        });
        // Written even when file is empty, which write accepts because it checks for >= 0.
        QVERIFY(course_.write(u"HTM/ie.js"_s, file));
        QVERIFY(course_.write(u"HTM/dialog.htm"_s, page(u"dialog"_s, uR"(<script>
            window.returnValue = {answer: window.dialogArguments.question + '!'};
            window.close();</script>)"_s)));
        QVERIFY(showProbe(body, script));
        QTRY_COMPARE_WITH_TIMEOUT(View()->title(), u"result:"_s + result, 15000);
    }

    // A VML drawing Word saved with a picture the engine shows is that picture.
    void vmlDrawingWithAPicture_showsThePicture()
    {
        // A drawing inside Word's VML conditional comment that points to a picture the engine can
        // show has to become an img. The probe expects its alt from o:title, a loaded image and
        // the 120pt width from the shape's style, with no note beside it.
        QVERIFY(showProbe(uR"(<!--[if gte vml 1]><v:shape style='width:120pt;height:60pt'>
                   <v:imagedata src="../Images/Picture of disk.png" o:title="Диск"/>
                   </v:shape><![endif]-->)"_s,
                          u"report('ready');"_s));
        QTRY_COMPARE_WITH_TIMEOUT(View()->title(), u"result:ready"_s, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(
            runScript(uR"((function () { var p = document.querySelector('img');
                return p ? [p.alt, p.naturalWidth > 0, p.style.width].join() : 'none'; })())"_s)
                .toString(),
            u"Диск,true,120pt"_s, 10000);
        // A note would mean the drawing was treated as something that cannot be shown, which this
        // row does not accept.
        QVERIFY(!runScript(u"!!document.querySelector('[data-talverin-note]')"_s).toBool());
    }

    // The same, written as elements outside Word's comments.
    void bareVmlDrawingWithAPicture_showsThePicture()
    {
        // The same drawing without the conditional comment, written as bare elements.
        QVERIFY(showProbe(uR"(<v:shape style='width:120pt;height:60pt'>
                   <v:imagedata src="../Images/Picture of disk.png" o:title="Диск"/>
                   </v:shape>)"_s,
                          u"report('ready');"_s));
        QTRY_COMPARE_WITH_TIMEOUT(View()->title(), u"result:ready"_s, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(
            runScript(uR"((function () { var p = document.querySelector('img');
                return p ? [p.alt, p.naturalWidth > 0, p.style.width].join() : 'none'; })())"_s)
                .toString(),
            u"Диск,true,120pt"_s, 10000);
        QVERIFY(!runScript(u"!!document.querySelector('[data-talverin-note]')"_s).toBool());
    }

    // note is text the page's note must contain, and link is whether the note holds exactly one
    // link for opening the file.
    void unshownContent_saysWhatItIs_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("link"); // whether the note offers to open a file

        // Flash in an embed: the note names it and offers a link to the file.
        QTest::newRow("Flash in an embed")
            << uR"(<embed src="../Files/movie.swf" width="400" height="300">)"_s << u"Flash"_s
            << true;
        QTest::newRow("Flash in an object with an embed inside")
            << uR"(<object classid="clsid:D27CDB6E-AE6D-11cf-96B8-444553540000" width="400">
                   <param name="movie" value="../Files/movie.swf">
                   <embed src="../Files/movie.swf"></object>)"_s
            << u"Flash-ролик «movie.swf»"_s << true;
        // An ActiveX object points to no file, so its note has no link.
        QTest::newRow("ActiveX object")
            << uR"(<object classid="clsid:0002E559-0000-0000-C000-000000000046"></object>)"_s
            << u"ActiveX"_s << false;
        // A media player object whose file is given in a param named URL: the note offers the
        // video.
        QTest::newRow("video in a Windows Media Player object")
            << uR"(<object classid="CLSID:6BF52A52-394A-11d3-B153-00C04F79FAA6">
                   <param name="URL" value="../Files/lesson.avi"></object>)"_s
            << u"Видео «lesson.avi»"_s << true;
        // A WMF picture the engine cannot draw: its note offers to open the file.
        QTest::newRow("WMF picture Word exported")
            << uR"(<img src="../Images/scheme.wmf" width="200" height="100" alt="Схема">)"_s
            << u"WMF"_s << true;
        QTest::newRow("EMF picture")
            << uR"(<img src="../Images/SCHEME.EMF">)"_s << u"EMF"_s << true;
        // A drawing that has only its VML form, with no other picture: its note names the wmz
        // file.
        QTest::newRow("drawing saved only as VML")
            << uR"(<p>Схема:</p><!--[if gte vml 1]><v:shape id="_x0000_s1026"
                   style='width:200pt;height:100pt'><v:imagedata src="../Images/scheme.wmz"
                   o:title=""/></v:shape><![endif]--><p>Текст</p>)"_s
            << u"Рисунок VML «scheme.wmz»"_s << true;
        // A background sound: the note names the file and offers a link to it.
        QTest::newRow("background sound")
            << uR"(<bgsound src="../Files/music.mid" loop="-1"><p>Текст</p>)"_s
            << u"Фоновый звук «music.mid»"_s << true;
        // Encoded script cannot be run, and its note offers no file.
        QTest::newRow("encoded JScript")
            << uR"(<script language="JScript.Encode">#@~^CAAAAA==C^+^mDkY`*4CAAAA==^#~@</script>
                   <p>Текст</p>)"_s
            << u"JScript.Encode"_s << false;
        // The same VML-only drawing written outside the comments: the same note.
        QTest::newRow("VML drawing outside the comments")
            << uR"(<p>Схема:</p><v:shape style='width:200pt;height:100pt'><v:imagedata
                   src="../Images/scheme.wmz" o:title=""/></v:shape><p>Текст</p>)"_s
            << u"Рисунок VML «scheme.wmz»"_s << true;
        // In a page for IE, a VBScript handler for an event is not read as
        // JavaScript: one note, for VBScript.
        QTest::newRow("VBScript for an event in a page for IE")
            << uR"html(<script>var menu = document.all;</script><script language="VBScript"
                   for="window" event="onload">MsgBox "Привет"</script><p>Текст</p>)html"_s
            << u"VBScript"_s << false;
        // A plain VBScript block: one note, with no link.
        QTest::newRow("VBScript")
            << uR"(<script language="VBScript">MsgBox "Привет"</script><p>Текст</p>)"_s
            << u"VBScript"_s << false;
    }

    // Each row's page has to get exactly one note element, marked data-talverin-note, with the
    // expected text and a link if the row expects one, with some width, and with no box.
    void unshownContent_saysWhatItIs()
    {
        QFETCH(QString, body);
        QFETCH(QString, note);
        QFETCH(bool, link);
        const QList<Gui::ModalDialog> boxes = Gui::closeModalDialogsDuring(
            [&] {
                QVERIFY(showProbe(body, u"report('ready');"_s));
                QTRY_COMPARE_WITH_TIMEOUT(View()->title(), u"result:ready"_s, 15000);
                QTRY_VERIFY_WITH_TIMEOUT(
                    runScript(u"!!document.querySelector('[data-talverin-note]')"_s).toBool(),
                    10000);
            },
            0);
        // Stops here if the lambda failed, since a QVERIFY there leaves only the lambda.
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.value(0).text));
        // For every note element: its text, the number of links inside it, and its rendered width.
        const QVariantList notes = runScript(uR"(Array.from(
            document.querySelectorAll('[data-talverin-note]'),
            n => [n.innerText, n.querySelectorAll('a').length, n.getBoundingClientRect().width]))"_s)
                                       .toList();
        // Exactly one note is accepted; a second note for the same content fails.
        QCOMPARE(notes.size(), 1);
        const QVariantList found = notes.first().toList();
        QVERIFY2(found.value(0).toString().contains(note), qPrintable(found.value(0).toString()));
        // With link true the note must hold exactly one link; with link false, any other count
        // passes.
        QCOMPARE(found.value(1).toInt() == 1, link);
        // The note must take up room on the page, not only exist in the DOM.
        QVERIFY(found.value(2).toDouble() > 0);
    }

private:
    // Shows a probe page as the fourth lab's, from the tree.
    bool showProbe(const QString &body, const QString &script)
    {
        // The && chain stops at the first step that fails. Clicking AnotEntry first makes the
        // click on ProbeEntry a change of section, so the rewritten 4.htm is loaded instead of an
        // earlier probe.
        return course_.write(u"HTM/4.htm"_s, probePage(body, script))
            && MainWindow::ClickEntryAndWait(AnotEntry)
            && MainWindow::ClickEntryAndWait(ProbeEntry);
    }

    // Lists folders as well as files, hidden and system ones included, sorted. A new empty folder
    // also changes the listing, which the single-file test's file-only helper would not notice.
    static QStringList filesUnder(const QString &folder)
    {
        QStringList files;
        QDirIterator it(folder,
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(it.next());
        files.sort();
        return files;
    }

    // Declared first, so it is destroyed last: cwd_ has already left the course folder before the
    // temporary tree is removed.
    WindowsCourse course_;
    QStringList filesAtStart_;
    // Keeps the course folder as the current folder from initTestCase until cleanupTestCase resets
    // it.
    std::unique_ptr<CurrentDirectory> cwd_;
};

int main(int argc, char *argv[])
{
    // Lives until main returns, so the home folder, the MIME lists, the opener and the printed
    // PDFs all outlast the tests.
    QTemporaryDir scratch;
    scratchFolder() = scratch.path();
    const QString home = scratch.path() + u"/home"_s;
    const QString share = scratch.path() + u"/share"_s;
    QDir().mkpath(home);
    QDir().mkpath(share + u"/applications"_s);
    // With the XDG home variables unset, the desktop lookups fall back to folders under this new
    // HOME, so none of the user's own settings or program lists take part.
    qputenv("HOME", home.toUtf8());
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
    // The system configuration list points to a folder under scratch that is not created here.
    qputenv("XDG_CONFIG_DIRS", (scratch.path() + u"/etc"_s).toUtf8());
    // The machine's own lists come after the test's; none of them names a
    // program for DjVu or for mail.
    qputenv("XDG_DATA_DIRS", share.toUtf8() + ":/usr/share");
    // Maps document types to programs. Flash is listed with an empty program list, and neither
    // DjVu nor mail has an entry, which is what the rows that expect a refusal rely on.
    QFile programs(share + u"/applications/mimeinfo.cache"_s);
    // write returns -1 on failure, and then main exits with 1 before any test runs.
    if (!programs.open(QIODevice::WriteOnly)
        || programs.write("[MIME Cache]\napplication/msword=office.desktop;\n"
                          "application/pdf=reader.desktop;\napplication/zip=archiver.desktop;\n"
                          "video/x-msvideo=player.desktop;\napplication/x-shockwave-flash=;\n"
                          // Launchers that desktops do have programs for: that is the danger.
                          "application/x-mswinurl=browser.desktop;\n"
                          "application/x-java-jnlp-file=javaws.desktop;\n"
                          "application/vnd.flatpak.ref=software.desktop;\n"
                          "application/x-desktop=launcher.desktop;\n")
            < 0)
        return 1;
    programs.close();

    // Must come before the application starts, so that the program's calls to the desktop opener
    // reach the logging opener that StandInOpener::Calls reads.
    if (!StandInOpener::Install(scratch.path()))
        return 1;

    // Set up before TApplication exists, and the font substitutes are installed after it;
    // windowsFontNames_findFontsOfTheSameWidths depends on those substitutes.
    PrepareGuiTestEnvironment();
    TApplication application(argc, argv);
    ChooseDrawingPathForThisMachine();
    Look::InstallFontSubstitutes();
    TestWindowsCourse test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowscourse.moc"
