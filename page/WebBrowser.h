#pragma once

#include "PageLimits.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class CoursePage;
class PageAsks;
class CourseSearch;
class FindBar;
class SearchMode;
class PageBoundary;
class PageClipboard;
class PageLife;
class PagePrinting;
class PageRefusals;
class PageZoom;
class QLabel;
class QStackedLayout;
class QWebEngineView;

// The main window's page area. It shows one course page at a time and keeps
// the viewer usable whatever a page does: a page that hangs is stopped and
// explained, a renderer that dies is started again once (both are PageLife's
// to notice), and files a page offers for saving are refused, as the program
// writes nothing to disk. Each page the student chooses has a page object of
// its own, and only what the chosen page's object asks for counts against it.
// What a page may read, send and start is its PageBoundary's to say; a page
// that asks for boxes, files or windows again and again, or grows past the
// memory limit, is stopped. While its window is
// not on the screen (see OnScreen), nothing of a page comes up as a box: a
// refused download and a lost renderer are told once the window is back.
class TWebBrowser final : public QWidget
{
    Q_OBJECT
    // What only the tests look at inside (tests/support/BrowserInside.h).
    friend struct BrowserInside;

public:
    explicit TWebBrowser(QWidget *parent = nullptr);
    ~TWebBrowser() override;
    Q_DISABLE_COPY_MOVE(TWebBrowser)

    // The engine's command-line switches the page area needs; see
    // PrepareWebEngineEnvironment.
    static QByteArray EngineSwitches();
    // Registers the address schemes of the page area's own with the engine;
    // before the application object is made.
    static void RegisterEngineSchemes();

    // Shows the page file at pagePath, a local path; returns at once.
    void Navigate(const QString &pagePath);

    // The view the pages are drawn in.
    QWebEngineView *View() const { return view_; }

    // The note that stands in place of a page that cannot be shown, or null
    // while a page or the search's results are shown.
    QLabel *Note() const;
    // Why the page chosen last was stopped; nothing while it was not.
    std::optional<PageStop> Stop() const { return stop_; }

    // The line under the page that says what a page was refused last, or null
    // while there is nothing to say.
    QLabel *Refusal() const;

    // How far a page may go before it is stopped.
    const PageLimits &Limits() const;
    void SetLimits(const PageLimits &limits);

    // Whether the view shows the search's results now.
    bool ShowsResults() const;

signals:
    // A page could not be shown; the text is for the error report.
    void PageFailed(const QString &message);
    // The page last chosen began to load, and finished loading.
    void LoadStarted();
    void LoadFinished(bool ok);
    // The page being read stopped answering and was stopped; its renderer died
    // and the page is on the screen again (see PageLife).
    void PageUnresponsive();
    void RendererRecovered();
    // A page was opened from the search's results; section is its entry of
    // Sections, to be shown as selected without being chosen anew.
    void SearchResultOpened(int section);
    // A page was stopped, and its note is shown in its place.
    void PageStopped(PageStop why);

private:
    void showPage(const QString &pagePath);
    void takePage(CoursePage *page);
    void showStop(PageStop why, const QString &note);
    void showOnTop();
    void chosenPageShown(bool ok);
    void explainFailedLoad(CoursePage *page, bool ok);
    void stopPage(PageStop why, const QString &note);
    void fileOffered(const QUrl &url, const QString &fileName);
    // from: the page object refused, null for the page shown.
    void showRefusal(const QString &text, const QObject *from);
    void windowBack();
    void pageAsked(const QObject *from);
    void showPageMenu(const QPoint &position);
    bool eventFilter(QObject *watched, QEvent *event) override;

    QStackedLayout *stack_;
    QWebEngineView *view_;
    PageBoundary *boundary_;
    PageClipboard *clipboard_ = nullptr;
    QLabel *note_;
    PageRefusals *refusals_;
    QPointer<QWidget> window_; // watched for coming on the screen
    PageZoom *zoom_;
    FindBar *findBar_;
    PageLife *life_;
    PagePrinting *printing_;
    CourseSearch *search_;
    SearchMode *searchMode_;
    QAction *searchCourse_;
    bool searchPrepared_ = false;
    std::optional<PageStop> stop_;
    QString pagePath_; // the page the student chose last

    // Told once the main window is back on the screen: the title picture and
    // the test window are never covered by a page's boxes.
    QString heldReport_;

    std::unique_ptr<PageAsks> asks_; // of the page chosen, whose page object it knows
};
