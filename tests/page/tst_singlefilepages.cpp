// Single-file web pages through the real windows: shown from their parts, pictures and all.
#include "Unit1.h"
#include "WebBrowser.h"
#include "support/CourseFolder.h"
#include "support/CurrentDirectory.h"
#include "support/Gui.h"
#include "support/MainWindow.h"
#include "support/WebArchives.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

using MainWindow::BadEntry;
using MainWindow::View;

QStringList filesUnder(const QString &dir)
{
    QStringList files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}

} // namespace

class TestSingleFilePages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(MainWindow::OpenIn(course_, cwd_)); }
    void cleanupTestCase() { cwd_.reset(); }

    // The section's page is the archive, or leads to one by a link or a
    // refresh; what shows is the page inside, with its pictures, and the
    // tree keeps the section chosen.
    void archive_showsItsPageAndPictures_data()
    {
        QTest::addColumn<QString>("file"); // under htm/
        QTest::addColumn<QByteArray>("archive");
        QTest::addColumn<QString>("leadIn"); // the section page leading to it; empty: none
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("word"); // for the find line
        const QString russian = u"Закон Ома для участка цепи"_s;
        QTest::newRow("Word's single file as the section's .htm, cp1251")
            << MainWindow::BadPage << WebArchives::WordPage(u"Лекция 1"_s, russian, "windows-1251")
            << QString() << u"Лекция 1"_s << russian << u"участка"_s;
        QTest::newRow("Word's .mht in gb2312, by a link")
            << u"lecture.mht"_s
            << WebArchives::WordPage(u"讲义"_s, u"欧姆定律：导体中的电流"_s, "gb2312")
            << u"<a id=\"go\" href=\"lecture.mht\">讲义</a>"_s << u"讲义"_s
            << u"欧姆定律：导体中的电流"_s << u"电流"_s;
        QTest::newRow("Explorer's web archive as .mhtml, by a refresh")
            << u"page.mhtml"_s << WebArchives::ExplorerPage(u"Электростатика"_s, u"Заряд шара"_s)
            << u"<meta http-equiv=\"refresh\" content=\"0; url=page.mhtml\">"_s
            << u"Электростатика"_s << u"Заряд шара"_s << u"шара"_s;
    }
    void archive_showsItsPageAndPictures()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, archive);
        QFETCH(QString, leadIn);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, word);

        QVERIFY(course_.writePage(file, archive));
        if (!leadIn.isEmpty())
            QVERIFY(course_.writePage(MainWindow::BadPage,
                                      (u"<html><head><meta charset=\"utf-8\">"_s
                                       + (leadIn.startsWith(u"<meta"_s) ? leadIn : QString())
                                       + u"<title>lead</title></head><body>"_s
                                       + (leadIn.startsWith(u"<a"_s) ? leadIn : QString())
                                       + u"</body></html>"_s)
                                          .toUtf8()));
        const QStringList filesBefore = filesUnder(course_.path());
        QVERIFY(MainWindow::ClickEntryAndWait(MainWindow::GoodEntry));
        QVERIFY(MainWindow::ClickEntryAndWait(BadEntry));
        if (leadIn.startsWith(u"<a"_s))
            Gui::runScript(View()->page(), u"document.getElementById('go').click()"_s);
        const int wait = MainWindow::ClickShowsPageMs * 2;
        QTRY_COMPARE_WITH_TIMEOUT(View()->title(), title, wait);

        // The title may come ahead of the body.
        QTRY_VERIFY_WITH_TIMEOUT(Gui::plainText(View()->page()).contains(text), wait);
        const QString shown = Gui::plainText(View()->page());
        QVERIFY2(!shown.contains(u"Content-Type"_s) && !shown.contains(u"=3D"_s),
                 qPrintable(shown));
        // The picture came from inside the archive: no such file exists.
        QTRY_COMPARE_WITH_TIMEOUT(
            Gui::runScript(View()->page(),
                           u"Array.from(document.images).filter(function (i) {"
                           u" return i.complete && i.naturalWidth === 24; }).length"_s)
                .toInt(),
            1, wait);
        QCOMPARE(Form1->Tree()->currentItem(), Form1->Entry(BadEntry));

        // The find line finds the page's words, not the archive's.
        bool answered = false;
        int matches = -1;
        View()->page()->findText(word, {}, [&](const QWebEngineFindTextResult &result) {
            matches = result.numberOfMatches();
            answered = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(answered, wait);
        QCOMPARE(matches, 1);
        View()->page()->findText(QString());

        // Nothing was unpacked to the disk.
        QCOMPARE(filesUnder(course_.path()), filesBefore);
    }

    // Internet Explorer kept a frameset's pages in its archive: each frame
    // shows its part, with its pictures from inside.
    void archiveOfAFrameset_showsItsFrames()
    {
        QVERIFY(course_.writePage(MainWindow::BadPage, WebArchives::ExplorerFrameset()));
        QVERIFY(MainWindow::ClickEntryAndWait(MainWindow::GoodEntry));
        QVERIFY(MainWindow::ClickEntryAndWait(BadEntry));
        const int wait = MainWindow::ClickShowsPageMs * 2;
        QTRY_COMPARE_WITH_TIMEOUT(View()->title(), u"Курс"_s, wait);
        const QString frames
            = u"(function () { try { return Array.from(window.frames).map(function (f) {"
              u" return f.document.body.innerText.trim() + ':' + Array.from(f.document.images)"
              u".map(function (i) { return i.complete ? i.naturalWidth : -1; }).join(); })"
              u".join('|'); } catch (e) { return String(e); } })()"_s;
        QTRY_COMPARE_WITH_TIMEOUT(Gui::runScript(View()->page(), frames).toString(),
                                  u"Оглавление:24|Текст урока:24,0"_s, wait);
    }

    // What the archive's page names outside the archive is the course's file,
    // judged as any other: a picture beside it shows, a file outside the
    // course folder does not, and a link leads on to the course's page.
    void archive_referencesLeadIntoTheCourseOnly()
    {
        QTemporaryDir elsewhere;
        const QString outside = elsewhere.filePath(u"outside.png"_s);
        QFile out(outside);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(WebArchives::Picture()) > 0);
        out.close();
        QVERIFY(course_.writePage(u"beside.png"_s, WebArchives::Picture()));
        QVERIFY(course_.writePage(u"prak.htm"_s,
                                  "<html><head><meta charset=\"utf-8\"><title>prak</title>"
                                  "</head><body><p>Практикум</p></body></html>"));
        const QString html = u"<html><head><meta http-equiv=Content-Type content=\"text/html; "
                             u"charset=windows-1251\"><title>Ссылки</title></head><body>"
                             u"<img id=beside src=\"beside.png\">"
                             u"<img id=out src=\"%1\">"
                             u"<a id=go href=\"prak.htm\">Практикум</a></body></html>"_s.arg(
                                 QUrl::fromLocalFile(outside).toString());
        const QByteArray archive = "MIME-Version: 1.0\r\nContent-Type: multipart/related; "
                                   "boundary=\"----=_NextPart_01D5A6B2.3C4D5E60\"\r\n\r\n"
                                   "------=_NextPart_01D5A6B2.3C4D5E60\r\n"
                                   "Content-Location: file:///C:/0D3F5A21/links.htm\r\n"
                                   "Content-Transfer-Encoding: quoted-printable\r\n"
                                   "Content-Type: text/html; charset=\"windows-1251\"\r\n\r\n"
            + WebArchives::QuotedPrintable(WebArchives::Encoded(html, "windows-1251"))
            + "\r\n------=_NextPart_01D5A6B2.3C4D5E60--\r\n";
        QVERIFY(course_.writePage(MainWindow::BadPage, archive));
        QVERIFY(MainWindow::ClickEntryAndWait(MainWindow::GoodEntry));
        QVERIFY(MainWindow::ClickEntryAndWait(BadEntry));
        const int wait = MainWindow::ClickShowsPageMs * 2;
        QTRY_COMPARE_WITH_TIMEOUT(View()->title(), u"Ссылки"_s, wait);
        const QString loaded = u"(function () { var i = document.getElementById('%1');"
                               u" return i.complete ? i.naturalWidth : -1; })()"_s;
        QTRY_COMPARE_WITH_TIMEOUT(Gui::runScript(View()->page(), loaded.arg(u"beside"_s)).toInt(),
                                  24, wait);
        QTRY_COMPARE_WITH_TIMEOUT(Gui::runScript(View()->page(), loaded.arg(u"out"_s)).toInt(), 0,
                                  wait);

        Gui::runScript(View()->page(), u"document.getElementById('go').click()"_s);
        QTRY_COMPARE_WITH_TIMEOUT(View()->title(), u"prak"_s, wait);
        QCOMPARE(View()->url(), QUrl::fromLocalFile(course_.path() + u"/htm/prak.htm"_s));
        QCOMPARE(Form1->Tree()->currentItem(), Form1->Entry(BadEntry));
    }

    // A link the archive's page opens in a window of its own shows the
    // course's page in the page area, on the user's click, as any page's.
    void archive_linkToANewWindow_showsHere()
    {
        QVERIFY(course_.writePage(u"prak.htm"_s,
                                  "<html><head><meta charset=\"utf-8\"><title>prak</title>"
                                  "</head><body><p>Практикум</p></body></html>"));
        const QString html = u"<html><head><meta http-equiv=Content-Type content=\"text/html; "
                             u"charset=windows-1251\"><title>Окно</title></head><body>"
                             u"<p><a id=win href=\"prak.htm\" target=\"_blank\">Практикум в "
                             u"новом окне</a></p></body></html>"_s;
        const QByteArray archive = "MIME-Version: 1.0\r\nContent-Type: multipart/related; "
                                   "boundary=\"----=_NextPart_01D5A6B2.3C4D5E60\"\r\n\r\n"
                                   "------=_NextPart_01D5A6B2.3C4D5E60\r\n"
                                   "Content-Location: file:///C:/0D3F5A21/win.htm\r\n"
                                   "Content-Transfer-Encoding: quoted-printable\r\n"
                                   "Content-Type: text/html; charset=\"windows-1251\"\r\n\r\n"
            + WebArchives::QuotedPrintable(WebArchives::Encoded(html, "windows-1251"))
            + "\r\n------=_NextPart_01D5A6B2.3C4D5E60--\r\n";
        QVERIFY(course_.writePage(MainWindow::BadPage, archive));
        QVERIFY(MainWindow::ClickEntryAndWait(MainWindow::GoodEntry));
        QVERIFY(MainWindow::ClickEntryAndWait(BadEntry));
        const int wait = MainWindow::ClickShowsPageMs * 2;
        QTRY_COMPARE_WITH_TIMEOUT(View()->title(), u"Окно"_s, wait);
        std::optional<QPoint> at;
        QTRY_VERIFY_WITH_TIMEOUT((at = Gui::elementPoint(View(), u"#win"_s)).has_value(), wait);
        QTest::mouseClick(Gui::pageWidget(View()), Qt::LeftButton, {}, *at);
        QTRY_COMPARE_WITH_TIMEOUT(View()->title(), u"prak"_s, wait);
        QCOMPARE(Form1->Tree()->currentItem(), Form1->Entry(BadEntry));
    }

    // A single-file page cut off before its page shows an empty page, and
    // the next section comes as always.
    void archiveCutShort_showsNothingAndLetsGo()
    {
        const QByteArray whole = WebArchives::WordPage(u"Лекция"_s, u"Закон Ома"_s, "windows-1251");
        QVERIFY(course_.writePage(MainWindow::BadPage, whole.left(whole.indexOf("This document"))));
        QVERIFY(MainWindow::ClickEntryAndWait(MainWindow::GoodEntry));
        QVERIFY(MainWindow::ClickEntryAndWait(BadEntry));
        QTRY_VERIFY_WITH_TIMEOUT(View()->url().scheme() == u"talverin-archive"_s,
                                 MainWindow::ClickShowsPageMs);
        QCOMPARE(Gui::plainText(View()->page()).trimmed(), QString());
        QVERIFY(MainWindow::ClickEntryAndWait(MainWindow::GoodEntry));
        QCOMPARE(View()->title(), CourseFolder::title(u"A"_s, u"2"_s));
    }

    // A course unzipped from Windows keeps its names in cp1251: a single-file
    // page named so is found by its link and shown from its parts.
    void archiveNamedInCp1251_shows()
    {
        const QByteArray name = QByteArray("\xcb\xe5\xea\xf6\xe8\xff.mht"); // «Лекция»
        const QByteArray path = QFile::encodeName(course_.path()) + "/htm/" + name;
        const QByteArray archive
            = WebArchives::WordPage(u"Лекция 2"_s, u"Правила Кирхгофа"_s, "windows-1251");
        const int out = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        QVERIFY(out >= 0);
        const bool written = ::write(out, archive.constData(), archive.size()) == archive.size();
        ::close(out);
        QVERIFY(written);
        QVERIFY(course_.writePage(
            MainWindow::BadPage,
            u"<html><head><meta charset=\"utf-8\"><title>lead</title></head>"
            u"<body><a id=\"go\" href=\"Лекция.mht\">Лекция</a></body></html>"_s.toUtf8()));
        QVERIFY(MainWindow::ClickEntryAndWait(MainWindow::GoodEntry));
        QVERIFY(MainWindow::ClickEntryAndWait(BadEntry));
        Gui::runScript(View()->page(), u"document.getElementById('go').click()"_s);
        const int wait = MainWindow::ClickShowsPageMs * 2;
        QTRY_COMPARE_WITH_TIMEOUT(View()->title(), u"Лекция 2"_s, wait);
        QTRY_VERIFY_WITH_TIMEOUT(Gui::plainText(View()->page()).contains(u"Правила Кирхгофа"_s),
                                 wait);
        QTRY_COMPARE_WITH_TIMEOUT(
            Gui::runScript(View()->page(),
                           u"Array.from(document.images).filter(function (i) {"
                           u" return i.complete && i.naturalWidth === 24; }).length"_s)
                .toInt(),
            1, wait);
    }

private:
    CourseFolder course_{u"A"_s};
    std::unique_ptr<CurrentDirectory> cwd_;
};

TALVERIN_GUI_TEST_MAIN(TestSingleFilePages)
#include "tst_singlefilepages.moc"
