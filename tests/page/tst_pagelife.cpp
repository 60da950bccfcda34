#include "Application.h"
#include "CoursePage.h"
#include "Look.h"
#include "PageBoundary.h"
#include "PageLife.h"
#include "ProcessInfo.h"
#include "support/CourseFolder.h"
#include "support/Gui.h"
#include "support/Processes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <csignal>
#include <memory>

#include <sys/types.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// The keeper of a page's life on its own, with a view of its own: what it says
// by its signals about the page, the renderer and the page objects.
namespace {

// Limits short enough for each rule to cost the tests moments.
PageLimits shortLimits()
{
    PageLimits limits;
    limits.loadedCpuMs = 1000 * Gui::Patience();
    return limits;
}

QByteArray html(const QString &title, const QString &body)
{
    return u"<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title></head>"
           u"<body>%2</body></html>"_s.arg(title, body)
               .toUtf8();
}

// A page that takes its renderer for good a moment after it has loaded, and
// says so by its title just before.
QByteArray hangingPage(const QString &title)
{
    return html(title,
                u"<script>setTimeout(function () { document.title = 'hung';"
                u" for (;;) {} }, 200);</script>"_s);
}

// A page area as the main window has it, less its widgets around the view.
class Area
{
public:
    explicit Area(const CourseFolder &course, const PageLimits &limits = shortLimits())
        : course_(course)
    {
        view_ = new QWebEngineView;
        boundary_ = new PageBoundary(view_);
        life_ = new PageLife(boundary_, &root_, limits);
        QObject::connect(life_, &PageLife::PageReplaced, view_,
                         [this](CoursePage *page) { view_->setPage(page); });
        view_->resize(640, 480);
        view_->show();
    }

    ~Area()
    {
        view_->setPage(nullptr);
        delete life_;
        delete view_;
    }

    Q_DISABLE_COPY_MOVE(Area)

    PageLife *life() const { return life_; }
    QWebEngineView *view() const { return view_; }

    QUrl url(const QString &page) const
    {
        return QUrl::fromLocalFile(course_.path() + u"/htm/"_s + page + u".htm"_s);
    }

    void show(const QString &page)
    {
        boundary_->SetCoursePage(url(page).toLocalFile());
        life_->Show(url(page));
    }

    // Shows page and waits until the keeper says it is on the screen.
    bool showAndWait(const QString &page)
    {
        QSignalSpy shown(life_, &PageLife::PageShown);
        show(page);
        return shown.wait(30000) && shown.first().first().toBool()
            && view_->title() == CourseFolder::title(u"L"_s, page);
    }

    qint64 rendererPid() const { return life_->Page()->renderProcessPid(); }

private:
    const CourseFolder &course_;
    QObject root_;
    QWebEngineView *view_;
    PageBoundary *boundary_;
    PageLife *life_;
};

} // namespace

class TestPageLife : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(course_.isValid()); }

    void chosenPage_isLoadingThenShown_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("ok");
        QTest::newRow("course page") << u"anot"_s << true;
        QTest::newRow("missing page") << u"nowhere"_s << false;
    }

    void chosenPage_isLoadingThenShown()
    {
        QFETCH(QString, page);
        QFETCH(bool, ok);
        Area area(course_);
        QSignalSpy loading(area.life(), &PageLife::PageLoading);
        QSignalSpy shown(area.life(), &PageLife::PageShown);
        area.show(page);
        QVERIFY(shown.wait(30000));
        QCOMPARE(loading.size(), 1);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().first().toBool(), ok);
        if (ok)
            QCOMPARE(area.view()->title(), CourseFolder::title(u"L"_s, page));

        // The next page in the same page object, and said once, too.
        QVERIFY(area.showAndWait(u"gloss"_s));
        QCOMPARE(loading.size(), 2);
        QCOMPARE(shown.size(), 2);
    }

    // A page whose script never ends: noticed while the student reads it, it is
    // stopped and said to be unresponsive; left before that, it is left behind
    // without a word. Either way the next page comes in a page object and a
    // renderer of its own, where nothing of the hung one can hold it up. Once
    // at the program's own limits, whose silence a hung page must outlast.
    void hungPage_nextPageShowsInAFreshPageObject_data()
    {
        QTest::addColumn<bool>("readUntilNoticed");
        QTest::addColumn<bool>("realLimits");
        QTest::newRow("noticed while read") << true << false;
        QTest::newRow("noticed while read, at the program's limits") << true << true;
        QTest::newRow("left before it is noticed") << false << false;
    }

    void hungPage_nextPageShowsInAFreshPageObject()
    {
        QFETCH(bool, readUntilNoticed);
        QFETCH(bool, realLimits);
        QVERIFY(course_.writePage(u"3.htm"_s, hangingPage(CourseFolder::title(u"L"_s, u"3"_s))));
        Area area(course_, realLimits ? PageLimits() : shortLimits());
        QVERIFY(area.showAndWait(u"anot"_s));
        QVERIFY(area.showAndWait(u"3"_s));
        QPointer<CoursePage> hung(area.life()->Page());
        QSignalSpy unresponsive(area.life(), &PageLife::Unresponsive);
        QTRY_COMPARE(area.view()->title(), u"hung"_s);
        const qint64 hungRenderer = area.rendererPid();
        if (readUntilNoticed) {
            QElapsedTimer silent;
            silent.start();
            // The limit is the renderer's processor time, which a busy
            // machine hands out more slowly than the clock runs: the test
            // waits for as much of it as the limit and a look more, however
            // long that takes, then for the keeper's word.
            const qint64 renderer = area.rendererPid();
            const qint64 hungAt = ProcessInfo::ThreadCpuMs(renderer, renderer);
            const qint64 worked = area.life()->Limits().loadedCpuMs + 1500;
            QVERIFY(QTest::qWaitFor(
                [&] {
                    return !unresponsive.isEmpty()
                        || ProcessInfo::ThreadCpuMs(renderer, renderer) - hungAt >= worked;
                },
                400000));
            QVERIFY(!unresponsive.isEmpty() || unresponsive.wait(10000));
            // Not before its limit: a page busy for a moment is no hung one.
            // Its renderer's main thread has at most as much of the processor
            // as of the clock.
            QVERIFY2(silent.elapsed() >= area.life()->Limits().loadedCpuMs - 1000,
                     qPrintable(QString::number(silent.elapsed())));
            QVERIFY(area.life()->Page() != hung);
        }

        QVERIFY(area.showAndWait(u"2"_s));
        QVERIFY(area.life()->Page() != hung);
        QVERIFY(area.rendererPid() > 0);
        QVERIFY(area.rendererPid() != hungRenderer);
        QCOMPARE(unresponsive.size(), readUntilNoticed ? 1 : 0);
        // The hung page object goes, and its renderer with it.
        QTRY_VERIFY_WITH_TIMEOUT(hung.isNull(), 10000);
    }

    // A page whose timer keeps trying to leave it, for a file attached to the
    // course, a program's scheme or the web, all refused without the user's
    // click: each try is a loading of its own, which may end between the chosen
    // page's start and end, or cut the chosen page off and leave the page
    // before on the screen. The chosen page is on the screen when it is said
    // to be shown, and said to be shown by its own loading alone.
    void leavingPage_refusedTriesAreNotTheChosenPagesLoad_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("attached file") << u"notes.doc"_s;
        QTest::newRow("unknown scheme") << u"talvprobe:run"_s;
        QTest::newRow("web") << u"http://127.0.0.1:9/"_s;
    }

    void leavingPage_refusedTriesAreNotTheChosenPagesLoad()
    {
        QFETCH(QString, target);
        QVERIFY(course_.writePage(u"notes.doc"_s, "attached"));
        QVERIFY(course_.writePage(
            u"4.htm"_s,
            html(CourseFolder::title(u"L"_s, u"4"_s),
                 u"<script>setInterval(function () { location.href = '%1'; }, 5);</script>"_s.arg(
                     target))));
        Area area(course_);
        for (int round = 0; round < 10; ++round) {
            QVERIFY(area.showAndWait(u"4"_s));
            QSignalSpy shown(area.life(), &PageLife::PageShown);
            area.show(u"gloss"_s);
            QVERIFY2(shown.wait(30000), qPrintable(u"round %1"_s.arg(round)));
            QVERIFY2(shown.first().first().toBool(), qPrintable(u"round %1"_s.arg(round)));
            QCOMPARE(area.view()->title(), CourseFolder::title(u"L"_s, u"gloss"_s));
        }
    }

    void deadRenderer_recoversOnce_isLostWhenItDiesAgainAtOnce_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("status");
        QTest::newRow("killed") << SIGKILL << int(QWebEnginePage::KilledTerminationStatus);
        QTest::newRow("crashed") << SIGSEGV << int(QWebEnginePage::CrashedTerminationStatus);
    }

    void deadRenderer_recoversOnce_isLostWhenItDiesAgainAtOnce()
    {
        QFETCH(int, signal);
        QFETCH(int, status);
        Area area(course_);
        QVERIFY(area.showAndWait(u"gloss"_s));
        QSignalSpy recovered(area.life(), &PageLife::Recovered);
        QSignalSpy lost(area.life(), &PageLife::RendererLost);

        const qint64 first = area.rendererPid();
        QVERIFY(first > 0);
        QVERIFY(::kill(pid_t(first), signal) == 0);
        QVERIFY(recovered.wait(30000));
        QCOMPARE(area.view()->title(), CourseFolder::title(u"L"_s, u"gloss"_s));
        QTRY_VERIFY(area.rendererPid() > 0);
        QVERIFY(area.rendererPid() != first);
        QCOMPARE(lost.size(), 0);

        QVERIFY(::kill(pid_t(area.rendererPid()), signal) == 0);
        QVERIFY(lost.wait(30000));
        QCOMPARE(lost.first().at(0).value<QWebEnginePage::RenderProcessTerminationStatus>(),
                 QWebEnginePage::RenderProcessTerminationStatus(status));
        QCOMPARE(recovered.size(), 1);

        // The student's next choice is shown as ever.
        QVERIFY(area.showAndWait(u"2"_s));
    }

    // A renderer that dies long after its last recovery is started again, as
    // the first time: the window is counted from the death, not forever.
    void deadRenderer_afterTheStudentChoseAgain_recoversAgain()
    {
        Area area(course_);
        QVERIFY(area.showAndWait(u"gloss"_s));
        QSignalSpy recovered(area.life(), &PageLife::Recovered);
        QSignalSpy lost(area.life(), &PageLife::RendererLost);
        QVERIFY(::kill(pid_t(area.rendererPid()), SIGKILL) == 0);
        QVERIFY(recovered.wait(30000));

        QVERIFY(area.showAndWait(u"oprog"_s));
        QTRY_VERIFY(area.rendererPid() > 0);
        QVERIFY(::kill(pid_t(area.rendererPid()), SIGKILL) == 0);
        QVERIFY(recovered.wait(30000));
        QCOMPARE(lost.size(), 0);
        QCOMPARE(area.view()->title(), CourseFolder::title(u"L"_s, u"oprog"_s));
    }

    // Each choice is shown in a page object of its own, the one made ahead
    // while the page before was read; the page left goes, and its renderer
    // with it.
    void eachChoice_hasAPageObjectOfItsOwn_thePageLeftGoes()
    {
        Area area(course_);
        QVERIFY(area.showAndWait(u"anot"_s));
        QPointer<CoursePage> left(area.life()->Page());
        const qint64 leftRenderer = area.rendererPid();
        QVERIFY(leftRenderer > 0);
        // The spare's renderer is started once the page is in.
        QTRY_COMPARE_WITH_TIMEOUT(Processes::renderers(), 2, 10000);

        QVERIFY(area.showAndWait(u"gloss"_s));
        QVERIFY(area.life()->Page() != left);
        QTRY_VERIFY_WITH_TIMEOUT(left.isNull(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(::kill(pid_t(leftRenderer), 0) != 0, 10000);
        // The page shown and the one made ahead for the next choice, no more.
        QTRY_COMPARE_WITH_TIMEOUT(Processes::renderers(), 2, 10000);
        QVERIFY(Gui::holdsFor([] { return Processes::renderers() == 2; }));
    }

    // A renderer that gets no processor time (stopped here, as a slow or
    // loaded computer gives a renderer little of it) is waiting, not hung,
    // however long the clock runs: the page is not stopped, and answers
    // once it runs again.
    void rendererWithoutTheProcessor_isNotTakenForAHungOne()
    {
        Area area(course_);
        QVERIFY(area.showAndWait(u"gloss"_s));
        QSignalSpy unresponsive(area.life(), &PageLife::Unresponsive);
        const qint64 renderer = area.rendererPid();
        QVERIFY(::kill(pid_t(renderer), SIGSTOP) == 0);
        const bool unstopped = Gui::holdsFor([&] { return unresponsive.isEmpty(); },
                                             3 * area.life()->Limits().loadedCpuMs + 2000);
        QVERIFY(::kill(pid_t(renderer), SIGCONT) == 0);
        QVERIFY(unstopped);
        QVERIFY(Gui::holdsFor([&] { return unresponsive.isEmpty(); }));
        QCOMPARE(area.view()->title(), CourseFolder::title(u"L"_s, u"gloss"_s));
    }

    // The engine runs a page's pending script callbacks while the page object
    // is being deleted, when it is no longer the page object the keeper made:
    // the keeper goes cleanly, and takes the renderer with it, hung or not.
    void keeperGoneWhileTheRendererIsAsked_endsCleanly_data()
    {
        QTest::addColumn<bool>("hung");
        QTest::newRow("renderer that answers") << false;
        QTest::newRow("renderer that never answers") << true;
    }

    void keeperGoneWhileTheRendererIsAsked_endsCleanly()
    {
        QFETCH(bool, hung);
        QVERIFY(course_.writePage(u"3.htm"_s, hangingPage(u"endless"_s)));
        auto area = std::make_unique<Area>(course_);
        if (hung) {
            QSignalSpy shown(area->life(), &PageLife::PageShown);
            area->show(u"3"_s);
            QVERIFY(shown.wait(30000));
            QTRY_COMPARE(area->view()->title(), u"hung"_s);
        } else {
            QVERIFY(area->showAndWait(u"anot"_s));
        }
        const qint64 renderer = area->rendererPid();
        QVERIFY(renderer > 0);
        QPointer<CoursePage> page(area->life()->Page());
        // The keeper has asked the shown page's renderer, and is asked to
        // show the next page.
        area->show(u"gloss"_s);
        area.reset();
        QVERIFY(page.isNull());
        QTRY_VERIFY_WITH_TIMEOUT(::kill(pid_t(renderer), 0) != 0, 10000);
    }

private:
    // Cyrillic, a space and the number sign, as a course folder's name may have.
    CourseFolder course_{u"L"_s, u"Курс № 1"_s};
};

TALVERIN_GUI_TEST_MAIN(TestPageLife)
#include "tst_pagelife.moc"
