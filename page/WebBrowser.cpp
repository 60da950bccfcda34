#include "WebBrowser.h"

#include "AccessibleLeftovers.h"
#include "ArchiveScheme.h"
#include "CoursePage.h"
#include "CourseSearch.h"
#include "FindBar.h"
#include "ModalPageScheme.h"
#include "OnScreen.h"
#include "PageAsks.h"
#include "PageBoundary.h"
#include "PageClipboard.h"
#include "PageKeys.h"
#include "PageLife.h"
#include "PageMenu.h"
#include "PageNotes.h"
#include "PagePath.h"
#include "PagePrinting.h"
#include "PageRefusals.h"
#include "PageZoom.h"
#include "ProcessInfo.h"
#include "SearchMode.h"
#include "WindowsFonts.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEngineView>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The search's index is read this long after the main window first shows,
// once its first page has had the machine to itself.
constexpr int SearchPrepareDelayMs = 1500;

} // namespace

TWebBrowser::TWebBrowser(QWidget *parent)
    : QWidget(parent)
    , stack_(new QStackedLayout)
    , view_(new QWebEngineView(this))
    , boundary_(new PageBoundary(view_))
    , note_(new QLabel(this))
    , refusals_(new PageRefusals(this))
    , zoom_(new PageZoom(view_, this))
    , findBar_(new FindBar(this))
    , life_(new PageLife(boundary_, this, PageLimits::ForMemory(ProcessInfo::UsableMemoryMiB())))
    , printing_(new PagePrinting(view_, this))
    , search_(new CourseSearch(this))
    , searchMode_(new SearchMode(view_, zoom_, findBar_, boundary_, search_, this))
    , searchCourse_(new QAction(u"Поиск по курсу…"_s, this))
    , asks_(std::make_unique<PageAsks>())
{
    AddWindowsFontNames();
    connect(boundary_, &PageBoundary::Refused, this,
            [this](const QString &note, const QObject *from) {
                // The student's own doing counts against the page shown, and
                // a dialog's page's against the page that opened it.
                if (!from)
                    from = life_->Page();
                if (const auto *page = qobject_cast<const CoursePage *>(from))
                    from = page->Choice();
                if (asks_->IsChosen(from))
                    showRefusal(note, from);
            });

    connect(life_, &PageLife::PageReplaced, this, &TWebBrowser::takePage);
    connect(life_, &PageLife::PageLoading, this, &TWebBrowser::LoadStarted);
    connect(life_, &PageLife::PageShown, this, &TWebBrowser::chosenPageShown);
    connect(life_, &PageLife::PageShown, this, &TWebBrowser::LoadFinished);
    connect(life_, &PageLife::Unresponsive, this, [this] {
        showStop(PageStop::Hung, PageNotes::UnresponsiveNote());
        emit PageUnresponsive();
        emit PageStopped(PageStop::Hung);
    });
    connect(life_, &PageLife::Recovered, this, &TWebBrowser::RendererRecovered);
    connect(life_, &PageLife::TooLarge, this, [this] {
        showStop(PageStop::TooLarge, PageNotes::LargePageNote(life_->Limits().memoryMiB));
        emit PageStopped(PageStop::TooLarge);
    });
    connect(life_, &PageLife::RendererLost, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                const QString reason = PageNotes::RendererGoneReason(status, exitCode);
                showStop(PageStop::RendererLost, PageNotes::RendererGoneNote(reason));
                emit PageStopped(PageStop::RendererLost);
                const QString report
                    = PageNotes::RendererGoneReport(PageUrl(pagePath_).toLocalFile(), reason);
                if (OnScreen(window()))
                    emit PageFailed(report);
                else
                    heldReport_ = report;
            });

    new AccessibleLeftovers(view_);

    view_->setObjectName(u"PageView"_s);
    view_->setAccessibleName(u"Страница раздела"_s);
    note_->setObjectName(u"PageNote"_s);
    note_->setAccessibleName(u"Сообщение о странице"_s);
    note_->setTextFormat(Qt::RichText);
    note_->setWordWrap(true);
    note_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    note_->setMargin(24);
    note_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    note_->setFocusPolicy(Qt::StrongFocus);
    note_->setBackgroundRole(QPalette::Base);
    note_->setAutoFillBackground(true);

    stack_->addWidget(view_);
    stack_->addWidget(note_);
    setFocusProxy(view_);

    // The find bar takes room under the page only while it is open.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(stack_);
    column->addWidget(refusals_->Line());
    column->addWidget(findBar_);
    auto *find = new QAction(this);
    find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    find->setShortcutContext(Qt::WindowShortcut);
    addAction(find);
    connect(find, &QAction::triggered, findBar_, &FindBar::Open);
    connect(findBar_, &FindBar::Closed, view_, [this] { view_->setFocus(Qt::OtherFocusReason); });

    searchCourse_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    searchCourse_->setShortcutContext(Qt::WindowShortcut);
    addAction(searchCourse_);
    connect(searchCourse_, &QAction::triggered, findBar_, &FindBar::OpenForCourse);
    connect(searchMode_, &SearchMode::Shown, this, &TWebBrowser::showOnTop);
    connect(searchMode_, &SearchMode::HitOpened, this,
            [this](const QString &pagePath, int section) {
                showPage(pagePath);
                emit SearchResultOpened(section);
            });

    new PageKeys(view_, this, [this] { return searchMode_->Back(); });
    clipboard_ = new PageClipboard(view_);
    connect(clipboard_, &PageClipboard::Refused, boundary_,
            [this] { boundary_->Refuse(PageNotes::ClipboardKept(), nullptr); });
    connect(view_, &QWebEngineView::printRequested, this, [this] {
        pageAsked(view_->page());
        if (!Note())
            printing_->OpenDialog();
    });
    connect(printing_, &PagePrinting::Finished, this, [this](bool ok) {
        if (!ok)
            showRefusal(PageNotes::PrintFailed(), nullptr);
    });

    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view_, &QWidget::customContextMenuRequested, this, &TWebBrowser::showPageMenu);
}

QByteArray TWebBrowser::EngineSwitches()
{
    return PageBoundary::ChromiumSwitches();
}

void TWebBrowser::RegisterEngineSchemes()
{
    ModalPageScheme::Register();
    ArchiveScheme::Register();
}

TWebBrowser::~TWebBrowser()
{
    // Pages must go before their profile, and the profile is the older child.
    view_->setPage(nullptr);
    delete std::exchange(searchMode_, nullptr);
    delete std::exchange(life_, nullptr);
}

void TWebBrowser::Navigate(const QString &pagePath)
{
    // What the first page asked for while the title picture showed comes once
    // the main window is on the screen.
    if (!window_ && window() != this) {
        window_ = window();
        window_->installEventFilter(this);
    }
    boundary_->SetCoursePage(pagePath);
    // A section chosen is a new start: the way back to the results goes.
    searchMode_->ForgetWayBack();
    showPage(pagePath);
}

// A page of the course the student chose, in the section or from the results.
void TWebBrowser::showPage(const QString &pagePath)
{
    searchMode_->Leave(life_->Page());
    refusals_->Forget();
    heldReport_.clear();
    pagePath_ = boundary_->FindInCourse(pagePath);
    stop_.reset();
    showOnTop();
    life_->Show(PageUrl(pagePath));
}

bool TWebBrowser::ShowsResults() const
{
    return searchMode_->Showing();
}

const PageLimits &TWebBrowser::Limits() const
{
    return life_->Limits();
}

void TWebBrowser::SetLimits(const PageLimits &limits)
{
    life_->SetLimits(limits);
}

QLabel *TWebBrowser::Note() const
{
    return stop_ && !searchMode_->Showing() ? note_ : nullptr;
}

QLabel *TWebBrowser::Refusal() const
{
    return refusals_->Line()->isVisible() ? refusals_->Line() : nullptr;
}

// Each page object shown gets the view, the page's tools and the watch on
// what it asks for. What it asks once it is no longer the chosen page's is
// nobody's: the student has left it.
void TWebBrowser::takePage(CoursePage *page)
{
    connect(page, &QWebEnginePage::loadFinished, this,
            [this, page](bool ok) { explainFailedLoad(page, ok); });
    connect(page, &CoursePage::DialogOpened, this, [this, page] { asks_->DialogOpened(page); });
    connect(page, &CoursePage::DialogClosed, this, [this, page] { asks_->DialogClosed(page); });
    connect(page, &CoursePage::Asked, this, [this, page] { pageAsked(page); });
    connect(page, &CoursePage::FileOffered, this,
            [this, page](const QUrl &url, const QString &fileName) {
                if (asks_->IsChosen(page))
                    fileOffered(url, fileName);
            });
    asks_->Choose(page);

    if (!searchMode_->Showing()) {
        view_->setPage(page);
        zoom_->SetPage(page);
    }
    findBar_->SetPage(page);
    refusals_->CloseBox();
}

// The page chosen was stopped: its note stands in its place until the
// student chooses again.
void TWebBrowser::showStop(PageStop why, const QString &note)
{
    stop_ = why;
    note_->setText(note);
    const bool hadFocus = view_->hasFocus();
    showOnTop();
    if (hadFocus && Note())
        note_->setFocus();
}

// The search's results, else a stopped page's note, else the page.
void TWebBrowser::showOnTop()
{
    stack_->setCurrentWidget(Note() ? static_cast<QWidget *>(note_) : view_);
}

void TWebBrowser::chosenPageShown(bool ok)
{
    // Back and forward retrace only the links followed since the section was
    // chosen: going back across sections would show one section's page while
    // the tree has another one chosen. A page object kept for the next section
    // still holds the pages before it.
    CoursePage *page = life_->Page();
    if (ok) {
        page->history()->clear();
        return;
    }
    // A missing chosen page is followed by its note, which goes the same way.
    const QUrl url = PageUrl(pagePath_);
    if (!url.isLocalFile() || QFileInfo::exists(url.toLocalFile()))
        return;
    connect(
        page, &QWebEnginePage::loadFinished, this,
        [this, page] {
            if (page == life_->Page())
                page->history()->clear();
        },
        Qt::SingleShotConnection);
}

void TWebBrowser::explainFailedLoad(CoursePage *page, bool ok)
{
    // A missing page is the usual sign of a program started outside the
    // course's folder, or of a course copied in part; say which instead of
    // showing the engine's bare error, for a section and for a link alike.
    const QUrl failed = page == life_->Page() ? page->url() : QUrl();
    if (ok || !failed.isLocalFile() || QFileInfo::exists(failed.toLocalFile()))
        return;
    page->setHtml(PageNotes::MissingPageHtml(failed.toLocalFile(), boundary_->CourseFolder(),
                                             boundary_->HasPageFolder(),
                                             boundary_->ForeignNamesNear(failed)),
                  failed);
}

void TWebBrowser::stopPage(PageStop why, const QString &note)
{
    life_->Stop();
    showStop(why, note);
    emit PageStopped(why);
}

void TWebBrowser::fileOffered(const QUrl &url, const QString &fileName)
{
    // A stopped page's files find its note here.
    if (stop_)
        return;
    CoursePage *page = life_->Page();
    // A file of the course is the user's to open, never a box to answer.
    if (boundary_->MayRead(url)) {
        if (boundary_->OfferFile(url, page))
            pageAsked(page);
        return;
    }
    pageAsked(page);
    // The page stopped for asking just now brings no box.
    if (!stop_)
        refusals_->TellFileRefused(PageNotes::DownloadRefused(fileName));
}

void TWebBrowser::showRefusal(const QString &text, const QObject *from)
{
    refusals_->Tell(text);
    pageAsked(from ? from : life_->Page());
}

void TWebBrowser::pageAsked(const QObject *from)
{
    if (stop_)
        return;
    if (asks_->Ask(from, life_->Limits()) == PageAsks::Verdict::TooOften)
        stopPage(PageStop::AskedTooOften, PageNotes::AskingPageNote());
}

bool TWebBrowser::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window_ && event->type() == QEvent::Show && life_ && OnScreen(window_)) {
        windowBack();
        if (!searchPrepared_) {
            searchPrepared_ = true;
            QTimer::singleShot(SearchPrepareDelayMs, search_,
                               [this] { search_->Prepare(boundary_->CourseFolder()); });
        }
    }
    if (watched == window_ && event->type() == QEvent::Hide)
        refusals_->WindowGone();
    return QWidget::eventFilter(watched, event);
}

void TWebBrowser::windowBack()
{
    refusals_->WindowBack(stop_.has_value());
    if (!heldReport_.isEmpty())
        emit PageFailed(std::exchange(heldReport_, QString()));
    CoursePage *page = life_->Page();
    if (page && page->HeldBackADialog()) {
        page->ForgetHeldBackDialog();
        page->triggerAction(QWebEnginePage::Reload);
    }
}

void TWebBrowser::showPageMenu(const QPoint &position)
{
    auto *menu = new PageMenu(view_, *zoom_, printing_->PrintAction(), searchCourse_,
                              searchMode_->BackAction()->isEnabled() ? searchMode_->BackAction()
                                                                     : nullptr);
    connect(menu, &QMenu::triggered, clipboard_, [this](QAction *chosen) {
        QWebEnginePage *page = view_->page();
        if (page
            && (chosen == page->action(QWebEnginePage::Copy)
                || chosen == page->action(QWebEnginePage::Cut)))
            clipboard_->UserCopies();
    });
    menu->popup(view_->mapToGlobal(position));
}
