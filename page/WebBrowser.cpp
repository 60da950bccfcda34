#include "WebBrowser.h"

#include "CoursePage.h"
#include "FindBar.h"
#include "FreedMemory.h"
#include "PageBoundary.h"
#include "PageKeys.h"
#include "PageMenu.h"
#include "PageNotes.h"
#include "PagePath.h"
#include "PagePrinting.h"
#include "PageWatchdog.h"
#include "PageZoom.h"

#include <QAccessible>
#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace {

// A renderer that dies again this soon after it was started anew is not
// started a third time.
constexpr qint64 RecoveryWindowMs = 10000;

// A healthy renderer answers in a few milliseconds, a busy one may take a
// second; the student is promised the next page within two.
constexpr int UnansweredNavigationMs = 700;

// How many pages one page object shows before the next one gets a fresh one.
constexpr int PagesPerPageObject = 50;

// Freed memory is handed back once the student has stayed on a page for a
// moment, and then now and again while a screen reader is attached.
constexpr int AfterLoadTrimMs = 1000;
constexpr int ReaderTrimIntervalMs = 2000;

// A page that asks for more boxes, files or windows than this within a few
// seconds of its own time is stopped. A course page's dialogs answer the
// student's actions, one at a time; three in a row is the most seen.
constexpr int AsksLimit = 5;
constexpr qint64 AsksWindowMs = 5000;

// How long a refusal stays under the page.
constexpr int RefusalShownMs = 10000;

} // namespace

TWebBrowser::TWebBrowser(QWidget *parent)
    : QWidget(parent)
    // Without a storage name the profile is off the record: nothing of the
    // pages (cache, cookies, local storage) is written to disk.
    , profile_(new QWebEngineProfile(this))
    , stack_(new QStackedLayout)
    , view_(new QWebEngineView(this))
    , boundary_(new PageBoundary(profile_, view_))
    , note_(new QLabel(this))
    , refusal_(new QLabel(this))
    , zoom_(new PageZoom(view_, this))
    , findBar_(new FindBar(this))
    , printing_(new PagePrinting(view_, this))
{
    profile_->setHttpAcceptLanguage(u"ru"_s);
    returnMemory_.setSingleShot(true);
    connect(&returnMemory_, &QTimer::timeout, this, [this] {
        ReturnFreedMemory();
        // A screen reader keeps the engine's accessibility layer busy after a
        // page has loaded; go on handing memory back for as long as one reads.
        if (QAccessible::isActive())
            returnMemory_.start(ReaderTrimIntervalMs);
    });
    connect(profile_, &QWebEngineProfile::downloadRequested, this, &TWebBrowser::refuseDownload);
    connect(boundary_, &PageBoundary::Refused, this, &TWebBrowser::showRefusal);

    connect(view_, &QWebEngineView::loadStarted, this, &TWebBrowser::LoadStarted);
    connect(view_, &QWebEngineView::loadFinished, this, &TWebBrowser::LoadFinished);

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

    refusal_->setObjectName(u"PageRefusal"_s);
    refusal_->setAccessibleName(u"Сообщение о запрете"_s);
    refusal_->setTextFormat(Qt::PlainText);
    refusal_->setWordWrap(true);
    refusal_->setMargin(6);
    refusal_->setFrameShape(QFrame::StyledPanel);
    refusal_->hide();
    hideRefusal_.setSingleShot(true);
    hideRefusal_.setInterval(RefusalShownMs);
    connect(&hideRefusal_, &QTimer::timeout, refusal_, &QWidget::hide);

    stack_->addWidget(view_);
    stack_->addWidget(note_);
    setFocusProxy(view_);

    // The find bar takes room under the page only while it is open.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(stack_);
    column->addWidget(refusal_);
    column->addWidget(findBar_);
    auto *find = new QAction(this);
    find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    find->setShortcutContext(Qt::WindowShortcut);
    addAction(find);
    connect(find, &QAction::triggered, findBar_, &FindBar::Open);
    connect(findBar_, &FindBar::Closed, view_, [this] { view_->setFocus(Qt::OtherFocusReason); });

    new PageKeys(view_, this);
    connect(view_, &QWebEngineView::printRequested, this, [this] {
        pageAsked();
        if (!Note())
            printing_->OpenDialog();
    });
    connect(printing_, &PagePrinting::Finished, this, [this](bool ok) {
        if (!ok)
            showRefusal(PageNotes::PrintFailed());
    });

    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view_, &QWidget::customContextMenuRequested, this, &TWebBrowser::showPageMenu);
}

QByteArray TWebBrowser::EngineSwitches()
{
    return PageBoundary::ChromiumSwitches();
}

TWebBrowser::~TWebBrowser()
{
    // A page must go before its profile, and the profile is the older child.
    view_->setPage(nullptr);
    delete page_;
}

void TWebBrowser::Navigate(const QString &pagePath)
{
    // Held back dialogs of the first page are asked for again once the main
    // window is on the screen.
    if (!window_ && window() != this) {
        window_ = window();
        window_->installEventFilter(this);
    }
    boundary_->SetCoursePage(pagePath);
    refusal_->hide();
    if (downloadBox_)
        downloadBox_->close();
    asks_.clear();
    dialogMs_ = 0;
    pageClock_.start();
    url_ = PageUrl(boundary_->FindInCourse(pagePath));
    sinceRecovery_.invalidate();
    chosenPageLoading_ = true;
    if (!page_ || Note()) {
        loadInFreshPage();
        return;
    }
    // Pages from local files share one renderer, so a page whose script never
    // ends would hold the next page behind it for good. Ask the renderer first:
    // a healthy one answers within milliseconds and keeps its page object,
    // which is the quickest way to the next page; one that does not answer in
    // time is left behind with its page, and the page is shown in a fresh one.
    const quint64 request = ++navigation_;
    QPointer<CoursePage> asked(page_);
    page_->runJavaScript(u"0"_s, QWebEngineScript::ApplicationWorld,
                         [self = QPointer(this), asked, request](const QVariant &) {
                             if (self && self->navigation_ == request && self->page_ == asked)
                                 self->loadInCurrentPage();
                         });
    QTimer::singleShot(UnansweredNavigationMs, this, [this, request] {
        if (navigation_ == request)
            loadInFreshPage();
    });
}

QLabel *TWebBrowser::Note() const
{
    return stack_->currentWidget() == note_ ? note_ : nullptr;
}

QLabel *TWebBrowser::Refusal() const
{
    return refusal_->isVisible() ? refusal_ : nullptr;
}

void TWebBrowser::loadInCurrentPage()
{
    // A renderer that has shown many pages keeps what its script engine and
    // caches gathered: over 1,000 switches it grew from 115 to 181 MB. A page
    // object of limited life takes that with it.
    if (++pagesInPage_ >= PagesPerPageObject) {
        loadInFreshPage();
        return;
    }
    ++navigation_;
    stack_->setCurrentWidget(view_);
    page_->load(url_);
}

void TWebBrowser::loadInFreshPage()
{
    ++navigation_;
    replacePage();
    stack_->setCurrentWidget(view_);
    page_->load(url_);
}

// A new page object gets a renderer process of its own.
CoursePage *TWebBrowser::replacePage()
{
    auto *page = new CoursePage(profile_, boundary_, this);
    pagesInPage_ = 0;
    connect(page, &QWebEnginePage::loadFinished, this, &TWebBrowser::explainFailedLoad);
    connect(page, &QWebEnginePage::loadFinished, this, &TWebBrowser::forgetEarlierPages);
    connect(page, &QWebEnginePage::renderProcessTerminated, this, &TWebBrowser::rendererGone);
    connect(page, &QWebEnginePage::loadFinished, this,
            [this] { returnMemory_.start(AfterLoadTrimMs); });
    auto *watchdog = new PageWatchdog(page);
    connect(watchdog, &PageWatchdog::Unresponsive, this, &TWebBrowser::stopUnresponsivePage);
    connect(watchdog, &PageWatchdog::TooLarge, this, [this, page] {
        if (page == page_)
            stopPage(PageNotes::LargePageNote(PageWatchdog::MemoryLimitMiB));
    });
    connect(watchdog, &PageWatchdog::EndedUnderDialog, page, &CoursePage::CloseDialog);
    connect(page, &CoursePage::DialogOpened, watchdog, &PageWatchdog::Hold);
    connect(page, &CoursePage::DialogClosed, watchdog, &PageWatchdog::Release);
    connect(page, &CoursePage::DialogOpened, this, [this, page] {
        if (page == page_)
            dialogClock_.start();
    });
    connect(page, &CoursePage::DialogClosed, this, [this] {
        if (dialogClock_.isValid())
            dialogMs_ += dialogClock_.elapsed();
        dialogClock_.invalidate();
    });
    connect(page, &CoursePage::Asked, this, [this, page] {
        if (page == page_)
            pageAsked();
    });

    view_->setPage(page);
    zoom_->SetPage(page);
    findBar_->SetPage(page);
    // Deleting the old page ends its renderer, hung or not. Later, not now:
    // this may run inside one of the old page's own signals or dialogs.
    if (page_)
        page_->Retire();
    if (downloadBox_)
        downloadBox_->close();
    dialogClock_.invalidate();
    page_ = page;
    return page;
}

void TWebBrowser::showNote(const QString &richText)
{
    note_->setText(richText);
    const bool hadFocus = view_->hasFocus();
    stack_->setCurrentWidget(note_);
    if (hadFocus)
        note_->setFocus();
}

void TWebBrowser::explainFailedLoad(bool ok)
{
    // A missing page is the usual sign of a program started outside the
    // course's folder, or of a course copied in part; say which instead of
    // showing the engine's bare error, for a section and for a link alike.
    const QUrl failed = sender() == page_ ? page_->url() : QUrl();
    if (ok || !failed.isLocalFile() || QFileInfo::exists(failed.toLocalFile()))
        return;
    page_->setHtml(PageNotes::MissingPageHtml(failed.toLocalFile(), boundary_->CourseFolder(),
                                              boundary_->HasPageFolder()),
                   failed);
}

// Back and forward retrace only the links followed since the section was
// chosen: going back across sections would show one section's page while the
// tree has another one chosen. A page object kept for the next section still
// holds the pages before it, so they are dropped once the chosen page is in.
void TWebBrowser::forgetEarlierPages(bool ok)
{
    if (!ok || sender() != page_ || !chosenPageLoading_)
        return;
    chosenPageLoading_ = false;
    page_->history()->clear();
}

void TWebBrowser::rendererGone(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode)
{
    if (sender() != page_)
        return;
    if (!sinceRecovery_.isValid() || sinceRecovery_.elapsed() > RecoveryWindowMs) {
        sinceRecovery_.start();
        loadInFreshPage();
        return;
    }
    // It died again at once: showing it a third time would only loop.
    sinceRecovery_.invalidate();
    ++navigation_;
    replacePage();
    const QString reason = PageNotes::RendererGoneReason(status, exitCode);
    showNote(PageNotes::RendererGoneNote(reason));
    emit PageFailed(PageNotes::RendererGoneReport(url_.toLocalFile(), reason));
}

void TWebBrowser::stopUnresponsivePage()
{
    if (sender() && sender()->parent() != page_)
        return;
    stopPage(PageNotes::UnresponsiveNote());
}

void TWebBrowser::stopPage(const QString &note)
{
    ++navigation_;
    replacePage();
    showNote(note);
}

void TWebBrowser::refuseDownload(QWebEngineDownloadRequest *download)
{
    // A request that is not accepted writes nothing; cancelling says so at once.
    download->cancel();
    if (!page_ || download->page() != page_)
        return;
    // A file of the course is the user's to open, never a box to answer.
    if (boundary_->MayRead(download->url())) {
        if (boundary_->OfferFile(download->url()))
            pageAsked();
        return;
    }
    pageAsked();
    // One box until the student has read it; it goes with its page.
    if (downloadBox_)
        return;
    // Opened, not run: a loop of its own would nest inside the engine's request.
    auto *box = new QMessageBox(QMessageBox::Information, PageNotes::DialogTitle(),
                                PageNotes::DownloadRefused(download->downloadFileName()),
                                QMessageBox::Ok, window());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    downloadBox_ = box;
    box->open();
}

void TWebBrowser::showRefusal(const QString &text)
{
    refusal_->setText(text);
    refusal_->show();
    hideRefusal_.start();
    pageAsked();
}

qint64 TWebBrowser::pageTime() const
{
    return pageClock_.elapsed() - dialogMs_ - (dialogClock_.isValid() ? dialogClock_.elapsed() : 0);
}

void TWebBrowser::pageAsked()
{
    if (!page_ || Note())
        return;
    const qint64 now = pageTime();
    asks_.append(now);
    while (asks_.first() < now - AsksWindowMs)
        asks_.removeFirst();
    if (asks_.size() > AsksLimit) {
        asks_.clear();
        stopPage(PageNotes::AskingPageNote());
    }
}

bool TWebBrowser::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window_ && event->type() == QEvent::Show && page_ && page_->HeldBackADialog()
        && !window_->testAttribute(Qt::WA_DontShowOnScreen)) {
        page_->ForgetHeldBackDialog();
        page_->triggerAction(QWebEnginePage::Reload);
    }
    return QWidget::eventFilter(watched, event);
}

void TWebBrowser::showPageMenu(const QPoint &position)
{
    (new PageMenu(view_, *zoom_, printing_->PrintAction()))->popup(view_->mapToGlobal(position));
}
