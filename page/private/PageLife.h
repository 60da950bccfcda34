#pragma once

#include "PageLimits.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>

class CoursePage;
class PageBoundary;
class QWebEngineLoadingInfo;
class QWebEngineProfile;

// Keeps the page object the chosen course page is shown in, and the renderer
// behind it, alive and small, and says by its signals what became of them.
//
// - One question, "does the renderer answer?", has one answer here: a trivial
//   script of the program's own, run in a script world the page cannot see or
//   break. A script that never ends keeps the renderer's main thread, so the
//   request is never run. The same request answers both the student who has
//   just chosen a page (is the shown page's renderer free to load the next
//   one?) and the watch over a page being read.
// - A renderer that dies is started anew once with its page; one that dies
//   again within moments is given up.
// - A page object shows a limited number of pages, then the next page gets a
//   fresh one, which takes what the old renderer gathered with it.
// - Memory the program freed while a page was put on the screen is handed back
//   once the student stays on it, and with a screen reader once more after
//   the reader has read it.
// - What a page keeps in the program's own process (its blobs, its
//   IndexedDB, which the engine holds there for an off-the-record profile)
//   counts toward its memory limit with its renderer, and goes with a fresh
//   profile when the page is left.
// - A renderer runs below the program's own priority, so that a page's
//   endless workers leave the windows the time they need; one still busy when
//   its page is left goes with it, workers and all.
//
// Qt WebEngine 6.4.2 (Chromium 102 based) notices hung renderers itself but
// does not tell its embedder; the answer to a request of our own is the sign
// of life it does give.
class PageLife final : public QObject
{
    Q_OBJECT

public:
    // The nice value of every renderer.
    static constexpr int RendererNice = 10;

    // Every page object is made for profile and held to boundary.
    PageLife(QWebEngineProfile *profile, PageBoundary *boundary, QObject *parent,
             const PageLimits &limits = {});
    ~PageLife() override;
    Q_DISABLE_COPY_MOVE(PageLife)

    const PageLimits &Limits() const { return limits_; }
    void SetLimits(const PageLimits &limits) { limits_ = limits; }

    // The page object pages are shown in now; null until the first Show.
    CoursePage *Page() const { return page_; }

    // Shows url, the page the student chose; returns at once.
    void Show(const QUrl &url);

    // Whether the page object still runs a page the student left: another
    // one is chosen and not yet in it. The engine keeps the page before
    // going, timers and all, until the chosen one arrives.
    bool RunsPageLeft() const;

    // Leaves the page shown now behind with its renderer, whatever it is
    // doing, for a fresh page object that shows nothing until the next Show.
    void Stop();

signals:
    // A new page object took the place of the old one, which goes on its own.
    void PageReplaced(CoursePage *page);
    // A fresh profile took the place of the old one, which goes with the last
    // of its page objects; the next page object is made for it.
    void ProfileReplaced(QWebEngineProfile *profile);
    // The chosen page began to load, and finished loading (also after the
    // renderer was started anew).
    void PageLoading();
    void PageShown(bool ok);
    // The page being read gave no sign of life for longer than its limit, or
    // its renderer grew past the memory limit; the page has been stopped.
    void Unresponsive();
    void TooLarge();
    // The renderer died, and its page is on the screen again in a fresh page
    // object.
    void Recovered();
    // The renderer died again at once; the page has been stopped.
    void RendererLost(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode);

private:
    void replacePage();
    bool renewProfileIfLeftBehind();
    void retireProfile(QWebEngineProfile *profile);
    void load(bool freshPage);
    void loadingChanged(const QWebEngineLoadingInfo &loading);
    void chosenPageStarts();
    void chosenPageEnds(bool ok);
    bool refusedByChosenPage(const QUrl &tried) const;
    void rendererEnded(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode);
    void dialogOpened();
    void dialogClosed();
    bool watched() const { return page_ && pagesInPage_ > 0; }
    int limitMs() const;
    int checkIntervalMs() const;
    void ask();
    void answered();
    void check();
    void weigh();

    PageLimits limits_;
    QWebEngineProfile *profile_;
    PageBoundary *boundary_;
    CoursePage *page_ = nullptr;
    QUrl url_;            // the page the student chose last
    int pagesInPage_ = 0; // pages the current page object has been asked to show
    // Where the page the student chose last stands:
    //
    //   Show ──▶ choosing_: is the shown page's renderer free?
    //              │ it answers: the same page object
    //              │ no answer within chosenPageMs, or a busy page or one
    //              │ that left memory behind before: a fresh one
    //              ▼
    //   ┌──────▶ Requested ──its loading begins──▶ Loading ──its own end──▶ None
    //   │          (load)        (PageLoading)       │          (PageShown)
    //   │                                            │ cut short before its
    //   │                                            │ page arrived: once, in
    //   │                                            ▼ a fresh page object
    //   │                                         Loading (shownAnew_)
    //   └── the renderer died: anew in a fresh page object (recovering_);
    //       dead again within recoveryWindowMs: None (RendererLost)
    //
    //   From any state: silent past its limit (Unresponsive), too large
    //   (TooLarge), or Stop: None, in a fresh page object showing nothing.
    //   Until the chosen page arrives (chosenPageArrived_), the page object
    //   still runs the page before: RunsPageLeft.
    enum class Chosen {
        None,
        Requested,
        Loading,
    };
    Chosen chosen_ = Chosen::None;
    bool chosenPageArrived_ = false; // its page is in the page object, loaded or not
    bool shownAnew_ = false;         // it was cut short, and is being shown anew
    bool recovering_ = false;        // the chosen page is being shown again after a death
    QElapsedTimer sinceRecovery_; // valid from a renderer's death until the student chooses again

    // The one liveness check. Requests are numbered: an answer counts only
    // for the page object and the watch it was asked for.
    QTimer tick_;
    QTimer weigh_;
    QElapsedTimer silence_; // since the last sign of life, or the student's choice
    quint64 serial_ = 0;
    bool asking_ = false;
    bool choosing_ = false; // a chosen page waits for the shown page's renderer to answer
    bool loading_ = false;  // the page object is loading, whatever the address
    bool held_ = false;     // the page's own dialog is open: silence is the user's

    QTimer returnMemory_;
    bool trimAgain_ = false; // a screen reader reads the page just shown, or a profile went

    // The program's own memory, in MiB: the least since the chosen page was
    // chosen, and the least at rest since the profile was made (-1 until then).
    qint64 ownAtChoice_ = 0;
    qint64 ownAtRest_ = -1;

    // Whether the renderer kept a processor busy for the last whole window
    // with its page in.
    QElapsedTimer busyWindow_;
    qint64 busyTicks_ = 0;
    bool busy_ = false;
};
