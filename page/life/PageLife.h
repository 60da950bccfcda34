#pragma once

#include "HangRule.h"
#include "PageLimits.h"

#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>

class CoursePage;
class PageBoundary;
class QWebEngineLoadingInfo;

// The life of the page the student chose last: the page object it is shown
// in, the renderer behind it, and what became of them, said by signals.
//
// Each choice gets a page object of its own, with its renderer and profile
// (see CoursePage): the one made ahead while the student read the page
// before, so that a tree click waits for no renderer to start. A choice made
// before the page chosen last has come into its object takes that object,
// in which nothing of a page has run yet. The page
// left goes with its object, its renderer, its timers and all it kept; what
// it still sends on its way out comes through that object, and is its own
// by identity, never the chosen page's, however late it arrives.
//
// - "Is the renderer alive?" has one answer here (HangRule): a trivial script
//   of the program's own, in a script world the page cannot see or break,
//   asked while the renderer's main thread's processor time is watched. A
//   renderer that gives no answer while it works on past the limit is hung;
//   one that waits, or gets little of a slow computer's processor, is not.
// - A renderer that dies is started anew once with its page; one that dies
//   again before the student chooses another page is given up.
// - A renderer and what its page keeps in the program (its blobs, its
//   IndexedDB, which the engine holds there) are held to the memory limit.
// - Memory the program freed while a page was put on the screen is handed back
//   once the student stays on it, and with a screen reader once more after
//   the reader has read it.
// - A renderer runs below the program's own priority, so that a page's
//   endless workers leave the windows the time they need.
class PageLife final : public QObject
{
    Q_OBJECT

public:
    // The nice value of every renderer.
    static constexpr int RendererNice = 10;

    // Every page object is held to boundary.
    PageLife(PageBoundary *boundary, QObject *parent, const PageLimits &limits = {});
    ~PageLife() override;
    Q_DISABLE_COPY_MOVE(PageLife)

    const PageLimits &Limits() const { return limits_; }
    void SetLimits(const PageLimits &limits);

    // The page object of the page chosen last, or the one showing nothing
    // after a stop; null until the first Show.
    CoursePage *Page() const { return page_; }

    // Shows url, the page the student chose, in a page object of its own;
    // returns at once.
    void Show(const QUrl &url);

    // Leaves the page shown now behind with its renderer, whatever it is
    // doing, for a fresh page object that shows nothing until the next Show.
    void Stop();

signals:
    // A page object took the place of the one before, which goes on its own.
    void PageReplaced(CoursePage *page);
    // The chosen page began to load, and finished loading (also after the
    // renderer was started anew).
    void PageLoading();
    void PageShown(bool ok);
    // The page being read gave no sign of life while its renderer worked on
    // past the limit, or its renderer grew past the memory limit; the page
    // has been stopped.
    void Unresponsive();
    void TooLarge();
    // The renderer died, and its page is on the screen again in a fresh page
    // object.
    void Recovered();
    // The renderer died again before the student chose another page; the
    // page has been stopped.
    void RendererLost(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode);

private:
    // Where the chosen page stands. The diagram is the code's: every change of
    // state goes through enter().
    //
    //   Idle, Requested, Loading, Shown ──Show──▶ Requested, in the page
    //                                             object made ahead, or a
    //                                             fresh one; from Requested
    //                                             or Loading with no page in
    //                                             its object yet, in that one
    //   Requested ──its loading begins──▶ Loading      (PageLoading)
    //   Requested, Loading ──the first end of a loading in its page object──▶
    //       Shown: in, failed, or gone on to a page of its own (PageShown)
    //   Requested, Loading, Shown ──its renderer died──▶
    //       first time since Show: Requested, the page again in a fresh page
    //       object (Recovered once it is shown); again: Idle (RendererLost)
    //   Requested, Loading, Shown ──hung, too large, or Stop──▶ Idle, in a
    //       fresh page object showing nothing
    enum class State {
        Idle,      // nothing chosen, or the page chosen was stopped; nothing is watched
        Requested, // the chosen page is asked for in its page object
        Loading,   // its loading began
        Shown,     // its loading ended: the student reads it and follows its links
    };
    // shownOk: for Shown, whether the page is in or failed.
    void enter(State next, bool shownOk = true);

    void showInNewPageObject();
    CoursePage *takeSpare();
    void makeSpare();
    enum class Loads { Nothing, ChosenPage };
    void makeCurrent(CoursePage *page, Loads loads);
    void retire(CoursePage *page);
    void loadingChanged(const QWebEngineLoadingInfo &loading);
    void rendererEnded(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode);
    void stopFor(void (PageLife::*reason)());
    qint64 rendererCpuMs() const;
    void signOfLife();
    void ask();
    void check();
    void weigh();

    PageLimits limits_;
    PageBoundary *boundary_;
    State state_ = State::Idle;
    CoursePage *page_ = nullptr;  // of the page chosen last
    CoursePage *spare_ = nullptr; // made ahead for the next choice
    QUrl url_;                    // the page the student chose last
    // Its renderer died once since the student chose it, and it is shown in
    // a page object of its own again.
    bool restarted_ = false;

    HangRule hang_;
    QTimer tick_;
    QTimer weigh_;
    // Answers to questions asked of a page object since replaced, or from
    // inside its destructor, are not its successor's.
    quint64 serial_ = 0;

    QTimer returnMemory_;
    bool trimAgain_ = false; // a screen reader reads the page just shown, or a page object went

    // The program's own memory, in MiB: the least since the page was chosen.
    qint64 ownAtChoice_ = 0;
};
