// Slide shows and workbooks the office programs of Internet Explorer's time
// saved as web pages, opened from the tree as a student opens them, with the
// files those programs wrote (tests/page/data/).
#include "Application.h"
#include "CourseCheck.h"
#include "Look.h"
#include "Unit1.h"
#include "support/CourseFolder.h"
#include "support/CurrentDirectory.h"
#include "support/Gui.h"
#include "support/MainWindow.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using MainWindow::View;

// A slide show of three slides as the section Лабораторная работа №4 (4.htm
// and 4_files/, in cp1251), and a workbook of two sheets as №3 (3.htm and
// 3_files/, in gb2312).
constexpr int WorkbookEntry = 5;
constexpr int SlideShowEntry = 6;

bool copyInto(const QString &from, const QString &to)
{
    QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString target = to + file.mid(from.size());
        QFile::remove(target);
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(file, target))
            return false;
    }
    return true;
}

QString runScript(const QString &script)
{
    return Gui::runScript(View()->page(), script, QWebEngineScript::ApplicationWorld).toString();
}

// The slide shown, the slide bar's words and the notes pane, as the student
// sees them: "<slide's visibility>|<its title>|<the bar's text>|<notes>",
// the notes only while their pane is open.
QString slideShow()
{
    return runScript(uR"((function () {
        function frame(name) {
            var f = document.querySelector('frame[name="' + name + '"]');
            return f && f.contentDocument;
        }
        var slide = frame('PPTSld'), bar = frame('PPTNav'), notes = frame('PPTNts');
        if (!slide || !bar || !notes) return 'no slide show';
        var shown = slide.getElementById('SlideObj'), title = slide.querySelector('.T');
        var text = bar.getElementById('nav_text'), said = notes.getElementById('NotesObj');
        var pane = document.querySelector('frame[name="PPTNts"]').getBoundingClientRect();
        if (pane.height < 1) said = null;
        return [shown ? getComputedStyle(shown).visibility : 'none',
                title ? title.innerText.trim() : '', text ? text.innerText.trim() : '',
                said && getComputedStyle(said).display !== 'none' ? said.innerText.trim() : '']
            .join('|');
    })())"_s);
}

// The notes the viewer put in any frame of the page: none, where it works.
QString notesInFrames()
{
    return runScript(uR"((function () {
        var found = [];
        (function look(d) {
            d.querySelectorAll('[data-talverin-note]').forEach(function (n) { found.push(n.innerText); });
            d.querySelectorAll('frame, iframe').forEach(function (f) {
                if (f.contentDocument) look(f.contentDocument);
            });
        })(document);
        return found.join(' / ');
    })())"_s);
}

bool click(const QString &selector)
{
    const std::optional<QPoint> at = Gui::elementPoint(View(), selector);
    if (!at)
        return false;
    QTest::mouseClick(Gui::pageWidget(View()), Qt::LeftButton, {}, *at);
    return true;
}

} // namespace

class TestOfficeExports : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(course_.isValid());
        const QString data = QStringLiteral(TALVERIN_SOURCE_DIR "/tests/page/data/");
        QVERIFY(copyInto(data + u"slideshow"_s, course_.path() + u"/htm"_s));
        QVERIFY(copyInto(data + u"workbook"_s, course_.path() + u"/htm"_s));
        QVERIFY(MainWindow::OpenIn(course_, here_));
    }

    // The main page's test of the browser passes as IE's did, and the slide,
    // the outline and the slide bar come up, with the tree's section kept.
    void slideShow_opensOnItsFirstSlide()
    {
        openSlideShow();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(Form1->Tree()->currentItem(), Form1->Entry(SlideShowEntry));
        QVERIFY(View()->url().path().endsWith(u"/htm/4_files/frame.htm"_s));
        QCOMPARE(runScript(uR"((function () {
            var f = document.querySelector('frame[name="PPTOtl"]').contentDocument;
            var o = f.getElementById('OtlObj');
            return getComputedStyle(o).visibility + '|' + f.getElementById('PPTL2').innerText;
        })())"_s),
                 u"visible|Пузырьковая сортировка"_s);
        QCOMPARE(notesInFrames(), QString());
    }

    // Each way the presenter moved on: the outline, the bar's buttons, the
    // space bar on the slide.
    void slideShow_movesAsThePresenterDid_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("slide");

        QTest::newRow("outline") << u"outline"_s << u"visible|Сортировка вставками|Слайд 3 из 3|"_s;
        QTest::newRow("next button")
            << u"next"_s << u"visible|Пузырьковая сортировка|Слайд 2 из 3|"_s;
        QTest::newRow("space bar")
            << u"space"_s << u"visible|Пузырьковая сортировка|Слайд 2 из 3|"_s;
    }

    void slideShow_movesAsThePresenterDid()
    {
        QFETCH(QString, way);
        QFETCH(QString, slide);
        openSlideShow();
        if (QTest::currentTestFailed())
            return;
        if (way == "outline"_L1) {
            QVERIFY(click(u"frame[name=PPTOtl] >> #PPTL3"_s));
        } else if (way == "next"_L1) {
            QVERIFY(click(u"frame[name=PPTNav] >> #nb_nextBorder"_s));
        } else {
            QVERIFY(click(u"frame[name=PPTSld] >> #SlideObj"_s));
            QTest::keyClick(Gui::pageWidget(View()), Qt::Key_Space);
        }
        QTRY_COMPARE_WITH_TIMEOUT(slideShow(), slide, 15000);
        // And back by the bar's other button.
        QVERIFY(click(u"frame[name=PPTNav] >> #nb_prevBorder"_s));
        QTRY_COMPARE_WITH_TIMEOUT(slideShow().section(u'|', 2, 2),
                                  way == "outline"_L1 ? u"Слайд 2 из 3"_s : u"Слайд 1 из 3"_s,
                                  15000);
        QCOMPARE(Form1->Tree()->currentItem(), Form1->Entry(SlideShowEntry));
        QCOMPARE(notesInFrames(), QString());
    }

    // The notes pane opens under the slide and says the speaker's notes of
    // the slide shown.
    void slideShow_notesPane()
    {
        openSlideShow();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(click(u"frame[name=PPTNav] >> #nb_nts"_s));
        QTRY_COMPARE_WITH_TIMEOUT(runScript(u"document.getElementById('PPTVertAdjust').rows"_s),
                                  u"80%,20%"_s, 15000);
        QVERIFY(click(u"frame[name=PPTOtl] >> #PPTL2"_s));
        QTRY_COMPARE_WITH_TIMEOUT(
            slideShow(),
            u"visible|Пузырьковая сортировка|Слайд 2 из 3|Рассказать, почему метод назван "
            u"пузырьковым."_s,
            15000);
    }

    // The workbook's sheet tabs, which worked before, still do: its test of
    // the browser asks for Windows as well, and gets this computer's answer.
    void workbook_sheetTabsSwitchSheets()
    {
        QVERIFY(MainWindow::ClickEntryAndWait(WorkbookEntry));
        const QString sheet = uR"((function () {
            var f = document.querySelector('frame[name="frSheet"]');
            return f && f.contentDocument && f.contentDocument.body
                ? f.contentDocument.body.innerText.replace(/\s+/g, ' ').trim() : '';
        })())"_s;
        QTRY_COMPARE_WITH_TIMEOUT(runScript(sheet), u"学生 分数 王明 92 李华 85"_s, 15000);
        QVERIFY(click(u"frame[name=frTabs] >> td:nth-child(2) a"_s));
        QTRY_COMPARE_WITH_TIMEOUT(runScript(sheet), u"平均分 88.5 最高分 92"_s, 15000);
        QCOMPARE(Form1->Tree()->currentItem(), Form1->Entry(WorkbookEntry));
    }

    // The check reads the same files: nothing in them will fail to show, and
    // the slide show's main page is named as a script for IE that the
    // viewer runs as IE did.
    void check_findsNothingThatWillNotShow()
    {
        const CourseReport report = CheckCourse(course_.path());
        QStringList problems;
        for (const PageReport &page : report.pages) {
            for (const Finding &finding : page.findings) {
                if (finding.severity >= Finding::Severity::Problem)
                    problems.append(page.path + u": "_s + finding.text);
            }
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u"\n"_s)));
        const auto show
            = std::find_if(report.pages.begin(), report.pages.end(),
                           [](const PageReport &p) { return p.path == "htm/4.htm"_L1; });
        QVERIFY(show != report.pages.end());
        QVERIFY(std::any_of(show->findings.begin(), show->findings.end(), [](const Finding &f) {
            return f.kind == "ie-script"_L1 && f.text.contains(u"проверяет, что браузер"_s);
        }));
    }

    // Only a page written for IE alone is told it runs in IE.
    void browserName_staysHonestElsewhere()
    {
        QVERIFY(MainWindow::ClickEntryAndWait(MainWindow::GoodEntry));
        QVERIFY(!Gui::runScript(View()->page(), u"navigator.userAgent + navigator.appVersion"_s)
                     .toString()
                     .contains(u"MSIE"_s));
    }

private:
    // From another section, as a student comes to it.
    void openSlideShow()
    {
        QVERIFY(MainWindow::ClickEntryAndWait(MainWindow::GoodEntry));
        QVERIFY(MainWindow::ClickEntryAndWait(SlideShowEntry));
        QTRY_COMPARE_WITH_TIMEOUT(slideShow(), u"visible|Сортировка массивов|Слайд 1 из 3|"_s,
                                  15000);
    }

    CourseFolder course_{u"A"_s};
    std::unique_ptr<CurrentDirectory> here_;
};

TALVERIN_GUI_TEST_MAIN(TestOfficeExports)
#include "tst_officeexports.moc"
