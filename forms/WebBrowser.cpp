#include "WebBrowser.h"

#include "CoursePage.h"
#include "FindBar.h"
#include "FreedMemory.h"
#include "PageMenu.h"
#include "PageNotes.h"
#include "PagePath.h"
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

} // namespace

TWebBrowser::TWebBrowser(QWidget *parent)
    : QWidget(parent)
    // Without a storage name the profile is off the record: nothing of the
    // pages (cache, cookies, local storage) is written to disk.
    , profile_(new QWebEngineProfile(this))
    , stack_(new QStackedLayout)
    , view_(new QWebEngineView(this))
    , note_(new QLabel(this))
    , zoom_(new PageZoom(view_, this))
    , findBar_(new FindBar(this))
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
    column->addWidget(findBar_);
    auto *find = new QAction(this);
    find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    find->setShortcutContext(Qt::WindowShortcut);
    addAction(find);
    connect(find, &QAction::triggered, findBar_, &FindBar::Open);
    connect(findBar_, &FindBar::Closed, view_, [this] { view_->setFocus(Qt::OtherFocusReason); });

    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view_, &QWidget::customContextMenuRequested, this, &TWebBrowser::showPageMenu);
}

TWebBrowser::~TWebBrowser()
{
    // A page must go before its profile, and the profile is the older child.
    view_->setPage(nullptr);
    delete page_;
}

void TWebBrowser::Navigate(const QString &pagePath)
{
    url_ = PageUrl(pagePath);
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
    auto *page = new CoursePage(profile_, this);
    pagesInPage_ = 0;
    connect(page, &QWebEnginePage::loadFinished, this, &TWebBrowser::explainFailedLoad);
    connect(page, &QWebEnginePage::loadFinished, this, &TWebBrowser::forgetEarlierPages);
    connect(page, &QWebEnginePage::renderProcessTerminated, this, &TWebBrowser::rendererGone);
    connect(page, &QWebEnginePage::loadFinished, this,
            [this] { returnMemory_.start(AfterLoadTrimMs); });
    auto *watchdog = new PageWatchdog(page);
    connect(watchdog, &PageWatchdog::Unresponsive, this, &TWebBrowser::stopUnresponsivePage);

    view_->setPage(page);
    zoom_->SetPage(page);
    findBar_->SetPage(page);
    // Deleting the old page ends its renderer, hung or not. Later, not now:
    // this may run inside one of the old page's own signals.
    if (page_)
        page_->deleteLater();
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
    // course's folder; say so instead of showing the engine's bare error.
    if (ok || sender() != page_ || !url_.isLocalFile() || QFileInfo::exists(url_.toLocalFile()))
        return;
    page_->setHtml(PageNotes::MissingPageHtml(url_.toLocalFile()), url_);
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
    ++navigation_;
    replacePage();
    showNote(PageNotes::UnresponsiveNote());
}

void TWebBrowser::refuseDownload(QWebEngineDownloadRequest *download)
{
    // A request that is not accepted writes nothing; cancelling says so at once.
    download->cancel();
    const QString text = PageNotes::DownloadRefused(download->downloadFileName());
    // Told from the event loop, not from inside the engine's request.
    QMetaObject::invokeMethod(
        this,
        [this, text] {
            QMessageBox box(QMessageBox::Information, PageNotes::DialogTitle(), text,
                            QMessageBox::Ok, window());
            box.setTextFormat(Qt::PlainText);
            box.exec();
        },
        Qt::QueuedConnection);
}

void TWebBrowser::showPageMenu(const QPoint &position)
{
    (new PageMenu(view_, *zoom_))->popup(view_->mapToGlobal(position));
}
