#include "Application.h"
#include "Look.h"
#include "ProcessInfo.h"
#include "RadioGroup.h"
#include "Sections.h"
#include "Transitions.h"
#include "Unit1.h"
#include "Unit3.h"
#include "WebBrowser.h"
#include "support/CourseFolder.h"
#include "support/CurrentDirectory.h"
#include "support/Gui.h"
#include "support/MainWindow.h"
#include "support/Processes.h"

#include <QRadioButton>
#include <QWebEngineView>

#include <memory>

using namespace Qt::StringLiterals;

// The real windows under a long burst of use: tree clicks that do not wait for
// their pages, and the test opened and left again and again with answers given.
namespace {

// Slower builds take fewer rounds in about the same time.
const int DefaultClicks = 1000 / Gui::Patience();
const int DefaultOpenings = 200 / Gui::Patience();

int rounds(const char *variable, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(variable, &ok);
    return ok && value > 0 ? value : fallback;
}

// Resident memory of this process once it has settled, in KiB.
qint64 residentKiB()
{
    return Processes::settledKiB([] { return ProcessInfo::StatusKiB("VmRSS"); });
}

QString shownTitleOf(int entry)
{
    return CourseFolder::title(u"A"_s,
                               Sections[entry].Page.toString().section(u'/', -1).chopped(4));
}

} // namespace

class TestStress : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(MainWindow::OpenIn(course_, cwd_)); }

    void cleanupTestCase() { cwd_.reset(); }

    void manyClicksWithoutWaiting_showTheLastClickedPage()
    {
        QList<int> pageEntries;
        for (int index = 0; index < int(Sections.size()); ++index) {
            if (Sections[index].Action == TSectionAction::ShowPage)
                pageEntries.append(index);
        }
        const int clicks = rounds("TALVERIN_STRESS_CLICKS", DefaultClicks);
        int last = -1;
        qint64 early = 0;
        // Memory is weighed with the last clicked page on the screen and the
        // process at rest, after a few clicks and after all of them.
        for (int n = 0; n < clicks; ++n) {
            last = pageEntries[n % pageEntries.size()];
            MainWindow::ClickEntry(last);
            QCoreApplication::processEvents();
            if (n == 10) {
                QTRY_COMPARE_WITH_TIMEOUT(MainWindow::View()->title(), shownTitleOf(last), 30000);
                QVERIFY(Processes::restingPageArea());
                early = residentKiB();
            }
        }
        QTRY_COMPARE_WITH_TIMEOUT(MainWindow::View()->title(), shownTitleOf(last), 30000);
        QVERIFY(Form1->Entry(last)->isSelected());
        QVERIFY(Form1->Browser()->Note() == nullptr);
        QVERIFY(Processes::restingPageArea());
        const qint64 late = residentKiB();
        qInfo("resident memory after 10 clicks: %lld KiB, after %d: %lld KiB", early, clicks, late);
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizer holds freed blocks back, up to 256 MB, to catch their
        // use after free: the process grows whatever the program does.
        Q_UNUSED(early)
#else
        QVERIFY2(late <= early * 105 / 100, "the burst of clicks grew the memory by more than 5 %");
#endif
    }

    void testOpenedAndLeftManyTimes_keepsAnswersAndTab()
    {
        const int openings = rounds("TALVERIN_STRESS_OPENINGS", DefaultOpenings);
        for (int n = 0; n < openings; ++n) {
            MainWindow::ClickEntry(7); // "Тест"
            QVERIFY(Form3->isVisible());
            const int question = n % QuestionCount;
            Form3->Pages()->setCurrentIndex(question);
            Form3->Group(question)->Button(n % 2)->click();
            if (n % 2)
                Form3->ExitButton()->click();
            else
                Form3->close();
            QVERIFY(Form1->isVisible());
            QCoreApplication::processEvents();
        }
        for (int question = 0; question < qMin(openings, QuestionCount); ++question) {
            const int lastRound = (openings - 1) - ((openings - 1 - question) % QuestionCount);
            QCOMPARE(Form3->Answers()[question], lastRound % 2);
        }
        QCOMPARE(Form3->Pages()->currentIndex(), (openings - 1) % QuestionCount);
    }

private:
    CourseFolder course_{u"A"_s};
    std::unique_ptr<CurrentDirectory> cwd_;
};

TALVERIN_GUI_TEST_MAIN(TestStress)

#include "tst_stress.moc"
