#include "Application.h"
#include "Look.h"
#include "PageLife.h"
#include "RadioGroup.h"
#include "Unit1.h"
#include "Unit3.h"
#include "WebBrowser.h"
#include "support/CourseFolder.h"
#include "support/CurrentDirectory.h"
#include "support/FolderNames.h"
#include "support/Gui.h"
#include "support/MainWindow.h"

#include <QColor>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <csignal>
#include <memory>

#include <sys/types.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Whatever a course page holds, the student can go on to the next section:
// each case puts one kind of page where "Методические указания" expects its
// page, opens it, then clicks "Лабораторная работа №2" and expects that page.
namespace {

using MainWindow::BadEntry;
using MainWindow::ClickShowsPageMs;
using MainWindow::GoodEntry;
using MainWindow::View;

// The discard port: nothing listens on it here, so the address does not answer.
const QString DeadAddress = u"http://127.0.0.1:9/"_s;

QByteArray html(const QString &title, const QString &body)
{
    return u"<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title></head>"
           u"<body>%2</body></html>"_s.arg(title, body)
               .toUtf8();
}

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(20261212);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

QByteArray hugePage()
{
    QByteArray page = html(u"huge"_s, QString()).replace("</body></html>", "");
    const QByteArray paragraph = "<p>Раздел жёсткого диска, точка восстановления, архив.</p>\n";
    while (page.size() < 40 * 1024 * 1024)
        page += paragraph;
    return page + "</body></html>";
}

QByteArray windows1251Page()
{
    // "Пример" and "Привет" in the windows-1251 code page.
    const QByteArray title("\xcf\xf0\xe8\xec\xe5\xf0");
    const QByteArray text("\xcf\xf0\xe8\xe2\xe5\xf2");
    return "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
           "charset=windows-1251\"><title>"
        + title + "</title></head><body><p>" + text + "</p></body></html>";
}

QStringList filesUnder(const QString &dir)
{
    QStringList files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}

} // namespace

class TestBadPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(MainWindow::OpenIn(course_, cwd_));
        // Answers given before the bad pages, to be found intact afterwards.
        MainWindow::GiveAnswers();
    }

    void cleanupTestCase() { cwd_.reset(); }

    // Each row starts on the good entry's page, where the last one left it.
    void init()
    {
        if (View()->title() != CourseFolder::title(u"A"_s, u"2"_s))
            QVERIFY(MainWindow::ClickEntryAndWait(GoodEntry));
    }

    // After each row, at the program's own limits again, the program is
    // alive, with the test's answers kept and the tree working.
    void cleanup()
    {
        Form1->Browser()->SetLimits(PageLimits());
        QString why;
        QVERIFY2(MainWindow::StillWorking(why), qPrintable(why));
    }

    void badPage_nextClickShowsTheNextPage_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("shownTitle");      // the bad page's own title, when it has one
        QTest::addColumn<QStringList>("dialogTexts"); // the boxes it brings up, in turn

        QTest::newRow("empty file") << QByteArray() << QString() << QStringList();
        QTest::newRow("random bytes") << randomBytes(64 * 1024) << QString() << QStringList();
        QTest::newRow("40 MB page") << hugePage() << u"huge"_s << QStringList();
        QTest::newRow("windows-1251 page") << windows1251Page() << u"Пример"_s << QStringList();
        QTest::newRow("alert, confirm, prompt")
            << html(u"dialogs"_s, u"<script>alert('a'); confirm('b'); prompt('c', 'd');</script>"_s)
            << u"dialogs"_s << QStringList{u"a"_s, u"b"_s, u"c"_s};
        QTest::newRow("window.open, window.close")
            << html(u"windows"_s, u"<script>window.open('2.htm'); window.close();</script>"_s)
            << u"windows"_s << QStringList();
        // As in a browser, a page may ask for the print dialog once; it has
        // no text of its own, so its title stands for it here.
        QTest::newRow("window.print") << html(u"print"_s, u"<script>window.print();</script>"_s)
                                      << u"print"_s << QStringList{u"Печать страницы"_s};
        QTest::newRow("redirect to an address that does not answer")
            << html(u"redirect"_s,
                    u"<meta http-equiv=\"refresh\" content=\"0; url=%1\">"_s.arg(DeadAddress))
            << QString() << QStringList();
        QTest::newRow("link to an address that does not answer")
            << html(u"link"_s,
                    u"<a id=\"away\" href=\"%1\">away</a><script>"
                    u"document.getElementById('away').click();</script>"_s.arg(DeadAddress))
            << QString() << QStringList();
        QTest::newRow("page that embeds itself")
            << html(u"self"_s, u"<iframe src=\"metoduk.htm\"></iframe>"_s) << u"self"_s
            << QStringList();
        QTest::newRow("page that embeds itself with a new address each time")
            << html(u"self again"_s,
                    u"<script>document.write('<iframe src=\"metoduk.htm?' + "
                    u"(Number(location.search.slice(1)) + 1) + '\"></iframe>');</script>"_s)
            << u"self again"_s << QStringList();
        // Each frame inside the one before, as deep as the engine allows.
        QTest::newRow("1000 nested frames")
            << html(u"nested"_s,
                    u"<script>var d = document; for (var i = 0; i < 1000; ++i) { "
                    u"var f = d.createElement('iframe'); (d.body || d.documentElement)"
                    u".appendChild(f); d = f.contentDocument; d.open(); "
                    u"d.write('<p>' + i + '</p>'); d.close(); } "
                    u"document.title = 'nested';</script>"_s)
            << u"nested"_s << QStringList();
        QTest::newRow("script that never ends")
            << html(u"endless"_s, u"<script>for (;;) {}</script>"_s) << QString() << QStringList();
    }

    void badPage_nextClickShowsTheNextPage()
    {
        QFETCH(QByteArray, page);
        QFETCH(QString, shownTitle);
        QFETCH(QStringList, dialogTexts);
        QVERIFY(course_.writePage(MainWindow::BadPage, page));

        // The bad page has had its say once the view went to it (it may go on
        // elsewhere at once) and, when it has a title, shows it.
        QSignalSpy went(View(), &QWebEngineView::urlChanged);
        const auto wentToTheBadPage = [&went] {
            return std::any_of(went.cbegin(), went.cend(), [](const QList<QVariant> &signal) {
                return signal.at(0).toUrl().fileName() == u"metoduk.htm"_s;
            });
        };
        const QList<Gui::ModalDialog> dialogs = Gui::closeModalDialogsDuring(
            [&] {
                MainWindow::ClickEntry(BadEntry);
                QTRY_VERIFY_WITH_TIMEOUT(wentToTheBadPage(), 60000);
                if (!shownTitle.isEmpty())
                    QTRY_COMPARE_WITH_TIMEOUT(View()->title(), shownTitle, 60000);
            },
            int(dialogTexts.size()));
        QStringList texts;
        for (const Gui::ModalDialog &dialog : dialogs)
            texts.append(dialog.text.isEmpty() ? dialog.title : dialog.text);
        QCOMPARE(texts, dialogTexts);

        MainWindow::ClickEntry(GoodEntry);
        QTRY_COMPARE_WITH_TIMEOUT(View()->title(), CourseFolder::title(u"A"_s, u"2"_s),
                                  ClickShowsPageMs);
        QVERIFY(Form1->Browser()->Note() == nullptr);
        QVERIFY(Form1->isVisible());
    }

    // A chosen page that goes to a refused address as it loads: the refusal
    // breaks its loading off before it is drawn, and the page before, another
    // section's, must not stay on the screen under the new choice.
    void refusedAddressAsThePageLoads_neverLeavesThePageBefore_data()
    {
        QTest::addColumn<QString>("script");
        QTest::newRow("web") << u"location = 'http://127.0.0.1:9/x';"_s;
        QTest::newRow("file outside the course") << u"location = 'file:///etc/passwd';"_s;
        QTest::newRow("unknown scheme") << u"location = 'talvprobe:run';"_s;
        QTest::newRow("web, in place of the page")
            << u"location.replace('http://127.0.0.1:9/x');"_s;
    }

    void refusedAddressAsThePageLoads_neverLeavesThePageBefore()
    {
        QFETCH(QString, script);
        QVERIFY(course_.writePage(
            MainWindow::BadPage,
            u"<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>refused</title>"
            u"<script>%1</script></head><body><p>Указания</p></body></html>"_s.arg(script)
                .toUtf8()));
        // The page before is all red; the chosen one has no red at all.
        QVERIFY(course_.writePage(
            u"3.htm"_s,
            html(CourseFolder::title(u"A"_s, u"3"_s),
                 u"<style>html, body { background: #f00; height: 100%; }</style>"_s)));
        const auto redShown = [] {
            const QImage shot = View()->grab().toImage();
            return shot.pixelColor(shot.width() / 2, shot.height() / 2) == QColor(255, 0, 0);
        };
        for (int round = 0; round < 2; ++round) {
            QVERIFY(MainWindow::ClickEntryAndWait(5));
            QTRY_VERIFY(redShown());
            QSignalSpy finished(Form1->Browser(), &TWebBrowser::LoadFinished);
            MainWindow::ClickEntry(BadEntry);
            QVERIFY(finished.wait(30000));
            QCOMPARE(View()->title(), u"refused"_s);
            QTRY_VERIFY2(!redShown(), qPrintable(u"round %1"_s.arg(round)));
        }
    }

    void hugePage_isNotTakenForAHungOne()
    {
        // Its renderer parses it for more than a minute and answers only now
        // and then; at the program's own limits, it is given longer than the
        // limit while loading.
        QVERIFY(course_.writePage(MainWindow::BadPage, hugePage()));
        MainWindow::ClickEntry(BadEntry);
        QTRY_COMPARE_WITH_TIMEOUT(View()->title(), u"huge"_s, 10000);
        const bool unstopped = Gui::holdsFor([] { return Form1->Browser()->Note() == nullptr; },
                                             Form1->Browser()->Limits().loadingCpuMs + 2000);
        const QLabel *note = Form1->Browser()->Note();
        QVERIFY2(unstopped, qPrintable(note ? note->text() : QString()));
    }

    void windows1251Page_isDecodedByItsMetaTag()
    {
        QVERIFY(course_.writePage(MainWindow::BadPage, windows1251Page()));
        QVERIFY(MainWindow::ClickEntryAndWait(BadEntry));
        QCOMPARE(Gui::plainText(View()->page()).trimmed(), u"Привет"_s);
    }

    void hungPage_isReplacedByANoteAndTheTreeStillWorks()
    {
        Form1->Browser()->SetLimits(MainWindow::ShortLimits());
        // The page loads, then its script takes the renderer for good.
        QVERIFY(course_.writePage(
            MainWindow::BadPage,
            html(u"hangs later"_s,
                 u"<script>setTimeout(function () { for (;;) {} }, 200);</script>"_s)));
        QVERIFY(MainWindow::ClickEntryAndWait(BadEntry));
        QSignalSpy stopped(Form1->Browser(), &TWebBrowser::PageStopped);
        // Stopped once its renderer has worked the limit through, which a
        // busy machine spreads over more of the clock.
        QTRY_VERIFY_WITH_TIMEOUT(Form1->Browser()->Note() != nullptr, 120000);
        QVERIFY2(Form1->Browser()->Note()->text().contains(u"не отвечает"_s),
                 qPrintable(Form1->Browser()->Note()->text()));
        QCOMPARE(stopped.size(), 1);
        QCOMPARE(stopped[0][0].value<PageStop>(), PageStop::Hung);
        QCOMPARE(Form1->Browser()->Stop(), std::optional(PageStop::Hung));

        MainWindow::ClickEntry(GoodEntry);
        QTRY_COMPARE_WITH_TIMEOUT(View()->title(), CourseFolder::title(u"A"_s, u"2"_s),
                                  ClickShowsPageMs);
        QVERIFY(Form1->Browser()->Note() == nullptr);
        QVERIFY(!Form1->Browser()->Stop());
    }

    void deadRenderer_showsItsPageAgain_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("killed") << SIGKILL;
        QTest::newRow("crashed") << SIGSEGV;
    }

    void deadRenderer_showsItsPageAgain()
    {
        QFETCH(int, signal);
        QVERIFY(MainWindow::ClickEntryAndWait(8));
        const qint64 first = View()->page()->renderProcessPid();
        QVERIFY(first > 0);

        Gui::LoadWaiter load(View());
        QVERIFY(::kill(pid_t(first), signal) == 0);
        QVERIFY(load.wait());
        QCOMPARE(View()->title(), CourseFolder::title(u"A"_s, u"gloss"_s));
        QTRY_VERIFY(View()->page()->renderProcessPid() > 0);
        QVERIFY(View()->page()->renderProcessPid() != first);
        QVERIFY(Form1->Browser()->Note() == nullptr);
    }

    void rendererDyingAgainAtOnce_isExplainedAndReported_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("reason");
        QTest::newRow("killed") << SIGKILL << u"принудительно завершён"_s;
        QTest::newRow("crashed") << SIGSEGV << u"аварийно завершился"_s;
    }

    void rendererDyingAgainAtOnce_isExplainedAndReported()
    {
        QFETCH(int, signal);
        QFETCH(QString, reason);
        QVERIFY(MainWindow::ClickEntryAndWait(9));
        QSignalSpy reported(TApplication::instance(), &TApplication::ErrorShown);

        Gui::LoadWaiter reloaded(View());
        QVERIFY(::kill(pid_t(View()->page()->renderProcessPid()), signal) == 0);
        QVERIFY(reloaded.wait());
        QTRY_VERIFY(View()->page()->renderProcessPid() > 0);

        QSignalSpy stopped(Form1->Browser(), &TWebBrowser::PageStopped);
        const QList<Gui::ModalDialog> dialogs = Gui::closeModalDialogsDuring([&] {
            QVERIFY(::kill(pid_t(View()->page()->renderProcessPid()), signal) == 0);
            QTRY_VERIFY_WITH_TIMEOUT(Form1->Browser()->Note() != nullptr, 10000);
        });
        QCOMPARE(stopped.size(), 1);
        QCOMPARE(stopped[0][0].value<PageStop>(), PageStop::RendererLost);
        QVERIFY2(Form1->Browser()->Note()->text().contains(reason),
                 qPrintable(Form1->Browser()->Note()->text()));
        QCOMPARE(reported.size(), 1);
        QVERIFY2(reported[0][0].toString().contains(reason), qPrintable(reported[0][0].toString()));
        QVERIFY(reported[0][0].toString().contains(u"oprog.htm"_s));
        QCOMPARE(dialogs.size(), 1);

        QVERIFY(MainWindow::ClickEntryAndWait(GoodEntry));
        QCOMPARE(View()->title(), CourseFolder::title(u"A"_s, u"2"_s));
        QVERIFY(Form1->Browser()->Note() == nullptr);
    }

    // A file of the course a page's script alone asks for is refused without a
    // word: a click would have opened it, and a box on every visit is worse
    // than none. A file the page made itself is refused with a box.
    void fileToDownload_isRefusedAndNothingIsWritten_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("href"); // the file itself when empty
        QTest::addColumn<int>("boxes");
        QTest::newRow("archive") << u"work.zip"_s << QByteArray("PK\x03\x04 not really a zip")
                                 << QString() << 0;
        QTest::newRow("program") << u"setup.exe"_s << QByteArray("MZ\x90\x00", 4) << QString() << 0;
        QTest::newRow("unknown kind") << u"image.tib"_s << randomBytes(4096) << QString() << 0;
        QTest::newRow("made by the page")
            << u"made.zip"_s << QByteArray() << u"data:application/zip;base64,UEsDBA=="_s << 1;
    }

    void fileToDownload_isRefusedAndNothingIsWritten()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, href);
        QFETCH(int, boxes);
        if (href.isEmpty())
            QVERIFY(course_.writePage(file, content));
        QVERIFY(course_.writePage(MainWindow::BadPage,
                                  html(u"download"_s,
                                       u"<a id=\"get\" download=\"%1\" href=\"%2\">get</a><script>"
                                       u"document.getElementById('get').click();</script>"_s.arg(
                                           file, href.isEmpty() ? file : href))));
        const QStringList before = filesUnder(course_.path()) + filesUnder(QDir::homePath());

        // The refusal is told a moment after the page asked.
        const QList<Gui::ModalDialog> dialogs = Gui::closeModalDialogsDuring(
            [&] { QVERIFY(MainWindow::ClickEntryAndWait(BadEntry)); }, boxes);
        QCOMPARE(dialogs.size(), boxes);
        if (boxes > 0) {
            QVERIFY2(dialogs[0].text.contains(u"не сохраняет файлы"_s),
                     qPrintable(dialogs[0].text));
            QVERIFY(dialogs[0].text.contains(file));
        }
        QCOMPARE(filesUnder(course_.path()) + filesUnder(QDir::homePath()), before);
        QCOMPARE(View()->title(), u"download"_s);
    }

    void pagesInOddlyNamedFolders_areShown_data() { addFolderNameRows(); }

    void pagesInOddlyNamedFolders_areShown()
    {
        QFETCH(QString, folder);
        const QString marker = QString::fromUtf8(QTest::currentDataTag());
        CourseFolder course(marker, folder);
        QVERIFY(course.isValid());
        CurrentDirectory cwd(course.path());
        QVERIFY(MainWindow::ClickEntryAndWait(BadEntry));
        QCOMPARE(View()->title(), CourseFolder::title(marker, u"metoduk"_s));
    }

    void noCourseFolder_isExplained()
    {
        QTemporaryDir nowhere;
        CurrentDirectory cwd(nowhere.path());
        // The failed load, then the note's own: only then is the note all in,
        // and a later click is not answered by its load.
        QSignalSpy loads(View(), &QWebEngineView::loadFinished);
        MainWindow::ClickEntry(BadEntry);
        QTRY_COMPARE_WITH_TIMEOUT(View()->title(), u"Страница не найдена"_s, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(loads.size() >= 2, 30000);
    }

private:
    CourseFolder course_{u"A"_s};
    std::unique_ptr<CurrentDirectory> cwd_;
};

int main(int argc, char *argv[])
{
    // Whatever the engine might save goes under the home folder: make it one
    // the test can see is left untouched.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qunsetenv("XDG_DOWNLOAD_DIR");
    return TALVERIN_RUN_GUI_TEST(TestBadPages, argc, argv);
}

#include "tst_badpages.moc"
