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
#include "SearchResults.h"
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

// The first word the search marked in a page's snippet, as the page writes
// it: what the find line looks for once the page is open.
QString firstMarked(const QString &snippet)
{
    const qsizetype start = snippet.indexOf(u"<mark>"_s);
    const qsizetype end = snippet.indexOf(u"</mark>"_s, start);
    if (start < 0 || end < 0)
        return {};
    QString word = snippet.mid(start + 6, end - start - 6);
    return word.replace(u"&lt;"_s, u"<"_s)
        .replace(u"&gt;"_s, u">"_s)
        .replace(u"&quot;"_s, u"\""_s)
        .replace(u"&#39;"_s, u"'"_s)
        .replace(u"&amp;"_s, u"&"_s);
}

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
    , searchCourse_(new QAction(u"Поиск по курсу…"_s, this))
    , backToResults_(new QAction(u"Назад к результатам поиска"_s, this))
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
        showNote(PageNotes::UnresponsiveNote());
        emit PageUnresponsive();
        emit PageStopped(PageStop::Hung);
    });
    connect(life_, &PageLife::Recovered, this, &TWebBrowser::RendererRecovered);
    connect(life_, &PageLife::TooLarge, this, [this] {
        showNote(PageNotes::LargePageNote(life_->Limits().memoryMiB));
        emit PageStopped(PageStop::TooLarge);
    });
    connect(life_, &PageLife::RendererLost, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                const QString reason = PageNotes::RendererGoneReason(status, exitCode);
                showNote(PageNotes::RendererGoneNote(reason));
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
    connect(backToResults_, &QAction::triggered, this, &TWebBrowser::backToResults);
    connect(findBar_, &FindBar::CourseSearchAsked, this, &TWebBrowser::searchCourse);
    connect(search_, &CourseSearch::Waiting, findBar_, [this] {
        findBar_->SetCourseStatus(u"Курс ещё читается, результаты будут через мгновение…"_s);
    });
    connect(search_, &CourseSearch::Answered, this, &TWebBrowser::showResults);

    new PageKeys(view_, this, [this] { return backToResults(); });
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
    delete std::exchange(results_, nullptr);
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
    backToResults_->setEnabled(false);
    showPage(pagePath);
}

// A page of the course the student chose, in the section or from the results.
void TWebBrowser::showPage(const QString &pagePath)
{
    if (showsResults_) {
        showsResults_ = false;
        if (life_->Page()) {
            view_->setPage(life_->Page());
            zoom_->SetPage(life_->Page());
        }
    }
    refusals_->Forget();
    heldReport_.clear();
    pagePath_ = boundary_->FindInCourse(pagePath);
    stack_->setCurrentWidget(view_);
    life_->Show(PageUrl(pagePath));
}

bool TWebBrowser::ShowsResults() const
{
    return showsResults_ && view_->page() == results_;
}

void TWebBrowser::searchCourse(const QString &query)
{
    search_->Search(boundary_->CourseFolder(), query);
}

void TWebBrowser::showResults(const SearchAnswer &answer)
{
    if (!results_)
        results_ = makeResults();
    results_->Show(answer);
    backToResults_->setEnabled(false);
    putResultsInView();
    QString status = SearchResults::Summary(answer);
    if (!answer.searchedFor.isEmpty())
        status += u" для «%1»"_s.arg(answer.searchedFor);
    findBar_->SetCourseStatus(status);
    // The keyboard goes to the results it asked for, where Tab reaches the
    // first one and a screen reader reads the heading and the count; not
    // from wherever the student went while the course was being read.
    const QWidget *focused = QApplication::focusWidget();
    if (focused && (findBar_->isAncestorOf(focused) || view_->isAncestorOf(focused)))
        view_->setFocus(Qt::OtherFocusReason);
}

// The results in the view, in place of the page, at the zoom pages have.
void TWebBrowser::putResultsInView()
{
    showsResults_ = true;
    stack_->setCurrentWidget(view_);
    view_->setPage(results_);
    zoom_->SetPage(results_);
}

// With a profile of its own, which the boundary guards as it guards pages.
SearchResults *TWebBrowser::makeResults()
{
    auto *results = new SearchResults(boundary_->NewProfile(nullptr), this);
    connect(results, &SearchResults::HitChosen, this, &TWebBrowser::openHit);
    connect(results, &SearchResults::QueryChosen, this, [this](const QString &query) {
        findBar_->ShowForCourse(query, {});
        searchCourse(query);
    });
    connect(results, &SearchResults::MoreChosen, this, [this](const QString &query, int limit) {
        search_->Search(boundary_->CourseFolder(), query, limit);
    });
    return results;
}

void TWebBrowser::openHit(int index)
{
    const SearchAnswer &answer = results_->Answer();
    const SearchHit hit = answer.hits.value(index);
    QString word = firstMarked(hit.snippet);
    if (word.isEmpty())
        word = answer.Words().section(u' ', 0, 0);
    showPage(boundary_->CourseFolder() + u'/' + hit.relative);
    backToResults_->setEnabled(true);
    emit SearchResultOpened(hit.section);
    findBar_->ShowForPage(word);
}

bool TWebBrowser::backToResults()
{
    if (!backToResults_->isEnabled() || !results_ || showsResults_)
        return false;
    backToResults_->setEnabled(false);
    putResultsInView();
    findBar_->ShowForCourse(results_->Answer().query, SearchResults::Summary(results_->Answer()));
    view_->setFocus(Qt::OtherFocusReason);
    return true;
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
    return stack_->currentWidget() == note_ ? note_ : nullptr;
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

    if (!showsResults_) {
        view_->setPage(page);
        zoom_->SetPage(page);
    }
    findBar_->SetPage(page);
    refusals_->CloseBox();
}

void TWebBrowser::showNote(const QString &richText)
{
    note_->setText(richText);
    const bool hadFocus = view_->hasFocus();
    stack_->setCurrentWidget(note_);
    if (hadFocus)
        note_->setFocus();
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
    showNote(note);
    emit PageStopped(why);
}

void TWebBrowser::fileOffered(const QUrl &url, const QString &fileName)
{
    // A stopped page's files find its note here.
    if (Note())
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
    if (!Note())
        refusals_->TellFileRefused(PageNotes::DownloadRefused(fileName));
}

void TWebBrowser::showRefusal(const QString &text, const QObject *from)
{
    refusals_->Tell(text);
    pageAsked(from ? from : life_->Page());
}

void TWebBrowser::pageAsked(const QObject *from)
{
    if (Note())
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
    refusals_->WindowBack(Note() != nullptr);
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
                              backToResults_->isEnabled() ? backToResults_ : nullptr);
    connect(menu, &QMenu::triggered, clipboard_, [this](QAction *chosen) {
        QWebEnginePage *page = view_->page();
        if (page
            && (chosen == page->action(QWebEnginePage::Copy)
                || chosen == page->action(QWebEnginePage::Cut)))
            clipboard_->UserCopies();
    });
    menu->popup(view_->mapToGlobal(position));
}
