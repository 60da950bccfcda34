// Every row of the table of embedded kinds (model/EmbeddedKinds) fed to the
// viewer's page area and to the course check: the test fails where what the
// student sees and what the teacher is told disagree, or disagree with the
// table.
#include "Application.h"
#include "CourseCheck.h"
#include "EmbeddedKinds.h"
#include "FileKinds.h"
#include "Look.h"
#include "PageAttachments.h"
#include "WebBrowser.h"
#include "support/Gui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <map>

using namespace Qt::StringLiterals;

namespace {

using EmbeddedKinds::Seen;

// A small picture in PNG, as the engine draws it.
const QByteArray Png = QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlE"
                                              "QVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==");

// The first bytes of a 64-bit program for Linux: its header says "executable".
QByteArray elfProgram()
{
    QByteArray header(64, '\0');
    // Overwrites the first seven bytes in place, so the array stays 64 bytes long. The literal is
    // split after "\x7f" because a hex escape keeps reading hex digits, and the following 'E'
    // would otherwise be taken into it.
    header.replace(0, 7,
                   QByteArray("\x7f"
                              "ELF\x02\x01\x01",
                              7));
    // Every byte the function does not set keeps the zero it was created with.
    header[16] = 2;
    return header;
}

// One sample page for a kind: the HTML that goes inside the page's body, and the files that HTML
// refers to.
struct Case
{
    QString body;
    // Keys may name subdirectories, such as 4_files/ or tools/; write() creates those directories
    // before writing the file.
    std::map<QString, QByteArray> files; // under htm/
    // A link's file the viewer would hand to the desktop on the click, for a
    // refused row.
    QString linked = {};
};

// What courses hold of each kind, as their tools wrote it.
const std::multimap<QString, Case> &cases()
{
    // A multimap lets one kind have several cases. Iteration runs in key order, and in insertion
    // order within a key, so both "activex" cases come first. The map is a function-local static,
    // built on the first call and shared by every test after that.
    static const std::multimap<QString, Case> all{
        {u"media-played"_s,
         {u"<embed src=\"clip.webm\" width=\"320\" height=\"240\">"_s,
          {{u"clip.webm"_s, "\x1a\x45\xdf\xa3"}}}},
        {u"media-played"_s,
         {u"<object classid=\"CLSID:6BF52A52-394A-11d3-B153-00C04F79FAA6\">"
          u"<param name=\"URL\" value=\"song.mp3\"></object>"_s,
          {{u"song.mp3"_s, "ID3"}}}},
        {u"media"_s, {u"<embed src=\"lab4.avi\">"_s, {{u"lab4.avi"_s, "RIFF"}}}},
        {u"media"_s,
         {u"<object classid=\"CLSID:6BF52A52-394A-11d3-B153-00C04F79FAA6\" width=\"320\">"
          u"<param name=\"URL\" value=\"lesson.wmv\"><param name=\"autoStart\" value=\"0\">"
          u"</object>"_s,
          {{u"lesson.wmv"_s, "0&"}}}},
        {u"activex"_s,
         {u"<object classid=\"clsid:0002E559-0000-0000-C000-000000000046\"></object>"_s, {}}},
        {u"activex"_s,
         {u"<object classid=\"clsid:6BF52A52-394A-11D3-B153-00C04F79FAA6\"></object>"_s, {}}},
        {u"applet"_s,
         {u"<applet code=\"Pendulum.class\" width=\"300\" height=\"200\"></applet>"_s,
          {{u"Pendulum.class"_s, "\xca\xfe\xba\xbe"}}}},
        {u"applet"_s, {u"<object classid=\"java:Pendulum.class\" width=\"300\"></object>"_s, {}}},
        {u"flash"_s, {u"<embed src=\"anim.swf\" width=\"400\">"_s, {{u"anim.swf"_s, "FWS"}}}},
        {u"flash"_s,
         {u"<object classid=\"clsid:D27CDB6E-AE6D-11cf-96B8-444553540000\">"
          u"<param name=\"movie\" value=\"anim.swf\"></object>"_s,
          {{u"anim.swf"_s, "FWS"}}}},
        {u"vml"_s,
         {u"<p>Схема:</p><!--[if gte vml 1]><v:shape style='width:200pt;height:100pt'>"
          u"<v:imagedata src=\"4_files/image001.wmz\" o:title=\"\"/></v:shape><![endif]-->"_s,
          {{u"4_files/image001.wmz"_s, "\x1f\x8b"}}}},
        {u"vml"_s,
         {u"<v:oval style='width:100pt;height:50pt' fillcolor=\"red\"></v:oval><p>Текст</p>"_s,
          {}}},
        {u"vml-picture"_s,
         {u"<v:shape id=\"_x0000_i1025\" type=\"#_x0000_t75\" style='width:30pt;height:20pt'>"
          u"<v:imagedata src=\"4_files/image002.png\" o:title=\"Схема\"/></v:shape>"_s,
          {{u"4_files/image002.png"_s, Png}}}},
        {u"bgsound"_s, {u"<bgsound src=\"music.mid\" loop=\"-1\">"_s, {{u"music.mid"_s, "MThd"}}}},
        {u"metafile"_s, {u"<img src=\"scheme.wmf\" width=\"200\">"_s, {{u"scheme.wmf"_s, "wmf"}}}},
        {u"embedded-program"_s, {u"<embed src=\"setup.exe\">"_s, {{u"setup.exe"_s, "MZ"}}}},
        {u"embedded-file"_s, {u"<embed src=\"scan.djvu\">"_s, {{u"scan.djvu"_s, "AT&TFORM"}}}},
        // A program by its first bytes alone, under a name that says nothing.
        {u"program"_s,
         {u"<a href=\"tools/model.dat\">Модель</a>"_s,
          {{u"tools/model.dat"_s, elfProgram()}},
          u"tools/model.dat"_s}},
        {u"program"_s,
         {u"<a href=\"run\">Запуск</a>"_s, {{u"run"_s, "#!/bin/sh\necho lab\n"}}, u"run"_s}},
        {u"windows-program"_s,
         {u"<a href=\"Simulator.EXE\">Тренажёр</a>"_s,
          {{u"Simulator.EXE"_s, "MZ"}},
          u"Simulator.EXE"_s}},
        {u"vbscript"_s, {u"<script language=\"VBScript\">MsgBox \"Привет\"</script>"_s, {}}},
        {u"encoded-script"_s,
         {u"<script language=\"JScript.Encode\">#@~^CAAAAA==C^+^mDkY`*&lt;4CAAAA==^#~@</script>"_s,
          {}}},
        {u"ie-script"_s,
         {u"<button id=\"b\">Ответ</button><script language=\"JScript\">\n"
          u"b.attachEvent('onclick', function () { b.innerText = 'Верно'; });\n</script>"_s,
          {}}},
        {u"ie-script"_s,
         {u"<button id=\"b\">Ответ</button><script type=\"text/jscript\">\n"
          u"var button = document.getElementById('b');\n"
          u"button.attachEvent('onclick', function () { button.innerText = 'Верно'; });\n"
          u"</script>"_s,
          {}}},
        {u"dynsrc"_s,
         {u"<img dynsrc=\"clip.avi\" src=\"poster.png\" loop=\"1\">"_s,
          {{u"clip.avi"_s, "RIFF"}, {u"poster.png"_s, Png}}}},
    };
    // Both the data function and everyRowHasACase walk this same map, so they see the cases in the
    // same order.
    return all;
}

// Returns true only when the parent directory exists or was made, the file opened for writing, and
// every byte was written. Callers wrap it in QVERIFY, so any failure stops the test at that step.
bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Short-circuit order matters here: mkpath must run before open, or a nested name such as
    // tools/model.dat cannot be opened.
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly)
        && file.write(bytes) == bytes.size();
}

} // namespace

// All tests share one browser window, created in initTestCase and deleted in cleanupTestCase. Each
// test writes its own course into a temporary directory and navigates that window to it.
class TestEmbeddedKinds : public QObject
{
    Q_OBJECT

private slots:
    // Checks in both directions. A table row with no case fails, and a case whose kind is not in
    // the table fails, so a new row or a misspelled key is caught.
    void everyRowHasACase()
    {
        for (const EmbeddedKinds::Row &row : EmbeddedKinds::Rows())
            QVERIFY2(cases().count(row.kind.toString()) > 0, qPrintable(row.kind.toString()));
        for (const auto &[kind, c] : cases())
            QVERIFY2(EmbeddedKinds::Find(kind), qPrintable(kind));
    }

    // What the table says the engine plays is what it plays, for every video
    // and sound the course's files may be.
    void playedFormats_areTheEnginesOwn()
    {
        using FileKinds::Kind;
        // Collects every mismatch instead of stopping at the first one, so a single run lists all
        // the suffixes that disagree.
        QStringList differ;
        for (Kind kind : {Kind::Video, Kind::Sound}) {
            for (const QString &suffix : FileKinds::Suffixes(kind)) {
                // canPlayType returns an empty string when the engine cannot play the type, and a
                // non-empty answer otherwise, so any non-empty answer counts as playing. The
                // script runs in the application world, apart from any scripts the page itself
                // runs.
                const bool plays
                    = Gui::runScript(
                          browser_->View()->page(),
                          u"document.createElement('video').canPlayType('%1') !== ''"_s.arg(
                              FileKinds::MediaType(suffix)),
                          QWebEngineScript::ApplicationWorld)
                          .toBool();
                // Reports disagreement either way. For example, a suffix that plays but is missing
                // from PlayedSuffixes is listed as "<suffix> plays".
                if (plays != EmbeddedKinds::PlayedSuffixes().contains(suffix))
                    differ.append(suffix + (plays ? u" plays"_s : u" does not play"_s));
            }
        }
        QVERIFY2(differ.isEmpty(), qPrintable(differ.join(u", "_s)));
    }

    void viewerAndCheckAgree_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QVariantMap>("files");
        QTest::addColumn<QString>("linked");
        // The counter runs across all kinds rather than restarting for each one, so rows get names
        // like "activex 1" and "activex 2" and stay unique even when a kind has several cases.
        int n = 0;
        for (const auto &[kind, c] : cases()) {
            // The files travel through a QVariantMap because a test data column needs a registered
            // type. Each value holds a QByteArray and is read back with toByteArray().
            QVariantMap files;
            for (const auto &[name, bytes] : c.files)
                files.insert(name, bytes);
            QTest::addRow("%s %d", qPrintable(kind), ++n) << kind << c.body << files << c.linked;
        }
    }

    void viewerAndCheckAgree()
    {
        QFETCH(QString, kind);
        QFETCH(QString, body);
        QFETCH(QVariantMap, files);
        QFETCH(QString, linked);
        const EmbeddedKinds::Row *row = EmbeddedKinds::Find(kind);
        QVERIFY(row);
        // Rows the student sees as a note or a refusal are the ones the check must report as a
        // problem. The "!" marks this in the comparison below.
        const bool note = row->seen == Seen::Note || row->seen == Seen::Refused;

        // The directory and everything written into it are removed when this object goes out of
        // scope.
        QTemporaryDir course;
        const QString htm = course.path() + u"/htm/"_s;
        // The charset declaration makes the viewer read the Cyrillic text in the bodies as the
        // UTF-8 that toUtf8() writes.
        QVERIFY(write(htm + u"4.htm"_s,
                      (u"<html><head><meta charset=\"utf-8\"><title>kinds</title></head><body>"_s
                       + body + u"</body></html>"_s)
                          .toUtf8()));
        for (auto file = files.cbegin(); file != files.cend(); ++file)
            QVERIFY(write(htm + file.key(), file.value().toByteArray()));

        // The check: one finding of the row's kind, a problem where the
        // student gets a note or a refusal.
        const CourseReport report = CheckCourse(course.path());
        // Pages are matched by their path relative to the course root, written with a forward
        // slash.
        const auto page
            = std::find_if(report.pages.begin(), report.pages.end(),
                           [](const PageReport &p) { return p.path == "htm/4.htm"_L1; });
        QVERIFY(page != report.pages.end());
        // Only findings whose kind is in the table are kept, so unrelated findings on the page do
        // not affect the comparison.
        QStringList told;
        for (const Finding &finding : page->findings) {
            if (EmbeddedKinds::Find(finding.kind))
                told.append(finding.kind
                            + (finding.severity == Finding::Severity::Problem ? u"!"_s : u""_s));
        }
        // Requires exactly one finding from the table. For a kind "k" whose row is a Note, the
        // list must be {"k!"}. A second finding, a different kind, or a missing "!" all fail.
        QCOMPARE(told, QStringList{kind + (note ? u"!"_s : u""_s)});

        // The viewer: a refused link is the page boundary's to refuse; the
        // rest is what the page shows.
        if (row->seen == Seen::Refused) {
            // linked is relative to htm/, the same base that the case's file names use.
            QVERIFY(PageAttachments::IsProgram(htm + linked));
            return;
        }
        // The spy is attached before Navigate, so a load that finishes quickly is still counted.
        QSignalSpy loaded(browser_, &TWebBrowser::LoadFinished);
        browser_->Navigate(htm + u"4.htm"_s);
        // wait() returns false on timeout. Gui::Patience() scales every timeout in this file.
        QVERIFY(loaded.wait(30000 * Gui::Patience()));
        // Joins the kinds of all note elements with commas. Two notes of "vml" would give
        // "vml,vml" and fail the comparison with "vml", so exactly one note is expected.
        const QString notes = u"Array.from(document.querySelectorAll('[data-talverin-note]'), "
                              u"n => n.getAttribute('data-talverin-kind')).join()"_s;
        // Notes may appear after the load has finished, so the value is polled until it matches or
        // the time runs out.
        if (note) {
            QTRY_COMPARE_WITH_TIMEOUT(
                Gui::runScript(browser_->View()->page(), notes, QWebEngineScript::ApplicationWorld)
                    .toString(),
                kind, 10000 * Gui::Patience());
        } else {
            // Joining an empty array gives an empty string, and QString compares an empty string
            // equal to QString(), so this passes only when there are no notes at all.
            QCOMPARE(
                Gui::runScript(browser_->View()->page(), notes, QWebEngineScript::ApplicationWorld)
                    .toString(),
                QString());
        }
        // The shape's imagedata must end up as a loaded image that carries its o:title as alt
        // text.
        if (kind == "vml-picture"_L1) {
            QTRY_VERIFY_WITH_TIMEOUT(Gui::runScript(browser_->View()->page(),
                                                    u"[...document.images].some(i => "
                                                    u"i.naturalWidth > 0 && i.alt === 'Схема')"_s,
                                                    QWebEngineScript::ApplicationWorld)
                                         .toBool(),
                                     10000 * Gui::Patience());
        }
        // The page's handler is attached with attachEvent. The test passes only if a real click
        // changes the button's text.
        if (kind == "ie-script"_L1) {
            // elementPoint returns an empty optional when no element matches the selector.
            const std::optional<QPoint> at = Gui::elementPoint(browser_->View(), u"#b"_s);
            QVERIFY(at);
            QTest::mouseClick(Gui::pageWidget(browser_->View()), Qt::LeftButton, {}, *at);
            // The script refers to the button as the global "b", which is the name its id gives
            // it.
            QTRY_COMPARE_WITH_TIMEOUT(Gui::runScript(browser_->View()->page(), u"b.innerText"_s,
                                                     QWebEngineScript::ApplicationWorld)
                                          .toString(),
                                      u"Верно"_s, 10000 * Gui::Patience());
        }
    }

    // A slide's shapes are VML elements whose text the slide also gives in
    // HTML, naming them in v:shape: neither the viewer nor the check has
    // anything to say of them.
    void shapesThePageGivesInHtml_areLeftToIt()
    {
        QTemporaryDir course;
        const QString htm = course.path() + u"/htm/"_s;
        // The title shape's text also appears in a div that names it in v:shape, and the picture
        // appears as an img naming it in v:shapes. Only image002.png is written to disk;
        // image001.wmz is not.
        QVERIFY(write(htm + u"4.htm"_s, uR"(<html><head><meta charset="utf-8"></head><body>
<div id=SlideObj class=sld><p:slide coordsize="720,540"><v:shape id="_x0000_s1026"
 type="#_x0000_m1026" style='position:absolute;left:54pt;top:48pt;width:612pt;height:90pt'>
 <v:fill o:detectmouseclick="f"/><p:placeholder type="title"/></v:shape>
 <div v:shape="_x0000_s1026" class=T>Сортировка</div><![if !vml]><img border=0
 v:shapes="_x0000_s1032" src="image002.png"><![endif]><v:group id="_x0000_s1030"><v:shape
 id="_x0000_s1032"><v:imagedata src="image001.wmz"/></v:shape></v:group></p:slide></div>
</body></html>)"_s.toUtf8()));
        QVERIFY(write(htm + u"image002.png"_s, Png));
        const CourseReport report = CheckCourse(course.path());
        // Any finding whose kind starts with "vml", including "vml-picture", fails the test, with
        // the finding's text as the message.
        for (const PageReport &page : report.pages) {
            for (const Finding &finding : page.findings)
                QVERIFY2(!finding.kind.startsWith(u"vml"_s), qPrintable(finding.text));
        }
        QSignalSpy loaded(browser_, &TWebBrowser::LoadFinished);
        browser_->Navigate(htm + u"4.htm"_s);
        QVERIFY(loaded.wait(30000 * Gui::Patience()));
        // The viewer must add no note element at all to this page.
        QCOMPARE(Gui::runScript(browser_->View()->page(),
                                u"document.querySelectorAll('[data-talverin-note]').length"_s,
                                QWebEngineScript::ApplicationWorld)
                     .toInt(),
                 0);
    }

    // Loading a blank page first means the first test's Navigate starts from a window that has
    // already finished a load.
    void initTestCase()
    {
        browser_ = new TWebBrowser;
        browser_->resize(1024, 768);
        browser_->show();
        QVERIFY(QTest::qWaitForWindowExposed(browser_));
        QSignalSpy loaded(browser_, &TWebBrowser::LoadFinished);
        // blank_ is a member, so this page's directory lasts as long as the test object does.
        QVERIFY(write(blank_.path() + u"/htm/blank.htm"_s, "<p>blank"));
        browser_->Navigate(blank_.path() + u"/htm/blank.htm"_s);
        QVERIFY(loaded.wait(30000 * Gui::Patience()));
    }

    // Deletes the window; blank_ removes its own directory when the test object is destroyed.
    void cleanupTestCase() { delete browser_; }

private:
    TWebBrowser *browser_ = nullptr;
    QTemporaryDir blank_;
};

TALVERIN_GUI_TEST_MAIN(TestEmbeddedKinds)
#include "tst_embeddedkinds.moc"
