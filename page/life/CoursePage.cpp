#include "CoursePage.h"

#include "ArchiveScheme.h"
#include "IeCompatibility.h"
#include "ModalPageDialog.h"
#include "ModalPageHandler.h"
#include "ModalPageScheme.h"
#include "OnScreen.h"
#include "PageBoundary.h"
#include "PageNotes.h"
#include "ScriptAnswer.h"
#include "StylePaths.h"
#include "SymbolText.h"
#include "UnshownContent.h"

#include <QAction>
#include <QBuffer>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineView>

#include <utility>

using namespace Qt::StringLiterals;

// The engine writes a page's console messages under this name.
Q_LOGGING_CATEGORY(lcPageConsole, "js", QtWarningMsg)

namespace {

const QString OkText = u"ОК"_s;
const QString CancelText = u"Отмена"_s;

// The engine's own texts for these are English unless a translation happens
// to be loaded; the page's menu shows them.
void nameActions(QWebEnginePage &page)
{
    const std::pair<QWebEnginePage::WebAction, QString> names[] = {
        {QWebEnginePage::Back, u"Назад"_s},
        {QWebEnginePage::Forward, u"Вперёд"_s},
        {QWebEnginePage::Reload, u"Обновить"_s},
        {QWebEnginePage::Cut, u"Вырезать"_s},
        {QWebEnginePage::Copy, u"Копировать"_s},
        {QWebEnginePage::Paste, u"Вставить"_s},
        {QWebEnginePage::SelectAll, u"Выделить всё"_s},
    };
    for (const auto &[action, text] : names)
        page.action(action)->setText(text);
    // Shown in the menu; PageKeys makes them work in the window.
    page.action(QWebEnginePage::Back)->setShortcut(QKeySequence(Qt::AltModifier | Qt::Key_Left));
    page.action(QWebEnginePage::Forward)
        ->setShortcut(QKeySequence(Qt::AltModifier | Qt::Key_Right));
}

} // namespace

CoursePage::CoursePage(PageBoundary *boundary, QObject *parent, const CoursePage *opener)
    : QWebEnginePage(boundary->NewProfile(nullptr), parent)
    , boundary_(boundary)
    , opener_(opener)
{
    // A child goes after the page object's engine side, as a profile must.
    profile()->setParent(this);
    connect(profile(), &QWebEngineProfile::downloadRequested, this, &CoursePage::refuseDownload);
    if (ModalPageScheme::IsRegistered())
        profile()->installUrlSchemeHandler(
            ModalPageScheme::Name(),
            new ModalPageHandler(
                [this](const QString &request, QWebEngineUrlRequestJob *job) {
                    ShowModalPage(request, job);
                },
                profile()));
    nameActions(*this);
    consoleDropLine_.setSingleShot(true);
    connect(&consoleDropLine_, &QTimer::timeout, this, &CoursePage::logDroppedMessages);
    scripts().insert(IeCompatibility::Script());
    scripts().insert(UnshownContent::Script());
    scripts().insert(SymbolText::Script());
    scripts().insert(StylePaths::Script());
    connect(this, &QWebEnginePage::loadStarted, this, [this] { loading_ = true; });
    connect(this, &QWebEnginePage::loadFinished, this, [this] {
        loading_ = false;
        // The page shown without its scripts is in: whatever comes next has them.
        if (std::exchange(scriptsHeld_, false))
            settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
        showWithoutScripts();
    });
    // Left unanswered, the request goes on to createWindow, which counts it.
    connect(this, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest &request) {
                const QUrl url = request.requestedUrl();
                const bool clicked = request.isUserInitiated();
                // Not from inside the engine's call.
                QTimer::singleShot(0, this, [this, url, clicked] { showInstead(url, clicked); });
            });
}

CoursePage::~CoursePage()
{
    logDroppedMessages();
}

// A page of the course asked for in a window of its own is shown here, where
// Back returns to the page that asked; any other address is judged as a link
// followed in this page.
void CoursePage::showInstead(const QUrl &asked, bool clicked)
{
    // A single-file page names the course's files under its own scheme.
    const QUrl url = ArchiveScheme::Holds(asked) ? ArchiveScheme::FileUrl(asked) : asked;
    if (retired_ || url.isEmpty() || url.scheme() == "about"_L1)
        return;
    if (!url.isLocalFile() || !boundary_->MayRead(url)) {
        boundary_->AcceptNavigation(url, NavigationTypeLinkClicked, true, this);
        return;
    }
    // A page opened so as the page that asked loads would come back each time
    // the user went back to that page.
    if (!clicked) {
        boundary_->Refuse(PageNotes::WindowWithoutClick(QFileInfo(url.toLocalFile()).fileName()),
                          this);
        return;
    }
    load(url);
}

// The history has a page the moment it is in, before the engine tells of
// its address and before any of its scripts runs.
bool CoursePage::HasHadAPage() const
{
    return history()->count() > 0 && !history()->currentItem().url().isEmpty();
}

bool CoursePage::SamePage(const QUrl &givenA, const QUrl &givenB)
{
    // A single-file web page is the file it is shown from.
    const QUrl a = ArchiveScheme::Holds(givenA) ? ArchiveScheme::FileUrl(givenA) : givenA;
    const QUrl b = ArchiveScheme::Holds(givenB) ? ArchiveScheme::FileUrl(givenB) : givenB;
    if (a.isLocalFile() && b.isLocalFile())
        return a.toLocalFile().compare(b.toLocalFile(), Qt::CaseInsensitive) == 0;
    return a.matches(b, QUrl::None);
}

void CoursePage::Warm()
{
    // The first script asked of a page object makes its renderer, as its
    // first page would.
    runJavaScript(u"0"_s, QWebEngineScript::ApplicationWorld);
}

void CoursePage::LoadChosen(const QUrl &url)
{
    leftAsItLoaded_ = false;
    if (std::exchange(scriptsHeld_, false))
        settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    load(url);
}

void CoursePage::Retire()
{
    retired_ = true;
    if (dialog_ && modalPage_) {
        dialog_->reject();
        deleteLater();
        return;
    }
    if (dialog_) {
        dialog_->reject();
        return; // runDialog deletes the object once the dialog has returned
    }
    deleteLater();
}

void CoursePage::CloseDialog()
{
    if (dialog_)
        dialog_->reject();
}

QWidget *CoursePage::dialogParent() const
{
    QWebEngineView *view = QWebEngineView::forPage(this);
    return view ? view->window() : nullptr;
}

bool CoursePage::runDialog(QDialog &dialog)
{
    if (retired_)
        return false;
    emit Asked();
    QWidget *window = dialogParent();
    // The title picture is never covered and the test window never interrupted:
    // a dialog then would also nest its loop inside theirs.
    if (retired_ || !OnScreen(window)) {
        heldBack_ = !retired_;
        return false;
    }
    dialog_ = &dialog;
    emit DialogOpened();
    const int result = dialog.exec();
    dialog_ = nullptr;
    emit DialogClosed();
    if (retired_) {
        // Posted now, the deletion waits until the engine's call has returned.
        deleteLater();
        return false;
    }
    return result == QDialog::Accepted;
}

void CoursePage::javaScriptAlert(const QUrl &, const QString &msg)
{
    QMessageBox box(QMessageBox::Information, PageNotes::DialogTitle(), msg, QMessageBox::NoButton,
                    dialogParent());
    box.setTextFormat(Qt::PlainText);
    box.setEscapeButton(box.addButton(OkText, QMessageBox::AcceptRole));
    runDialog(box);
}

bool CoursePage::javaScriptConfirm(const QUrl &, const QString &msg)
{
    QMessageBox box(QMessageBox::Question, PageNotes::DialogTitle(), msg, QMessageBox::NoButton,
                    dialogParent());
    box.setTextFormat(Qt::PlainText);
    QPushButton *ok = box.addButton(OkText, QMessageBox::AcceptRole);
    box.setEscapeButton(box.addButton(CancelText, QMessageBox::RejectRole));
    box.setDefaultButton(ok);
    runDialog(box);
    return !retired_ && box.clickedButton() == ok;
}

bool CoursePage::javaScriptPrompt(const QUrl &, const QString &msg, const QString &defaultValue,
                                  QString *result)
{
    QInputDialog dialog(dialogParent());
    dialog.setWindowTitle(PageNotes::DialogTitle());
    dialog.setLabelText(msg);
    // A page's text is shown as it is, never as markup.
    if (auto *label = dialog.findChild<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    dialog.setTextValue(defaultValue);
    dialog.setOkButtonText(OkText);
    dialog.setCancelButtonText(CancelText);
    if (!runDialog(dialog))
        return false;
    *result = dialog.textValue();
    return true;
}

void CoursePage::ShowModalPage(const QString &request, QWebEngineUrlRequestJob *job)
{
    emit Asked();
    QWidget *window = dialogParent();
    if (retired_ || dialog_ || !OnScreen(window)) {
        heldBack_ = !retired_ && !dialog_;
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    auto *dialog = new ModalPageDialog(new CoursePage(boundary_, nullptr, this), request, window);
    if (!dialog->IsValid()) {
        delete dialog;
        job->fail(QWebEngineUrlRequestJob::UrlInvalid);
        return;
    }
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog_ = dialog;
    modalPage_ = true;
    emit DialogOpened();
    // The engine ends the request when the opener goes; the dialog goes too.
    connect(job, &QObject::destroyed, dialog, &QDialog::reject);
    connect(dialog, &QDialog::finished, this,
            [this, dialog, answer = QPointer<QWebEngineUrlRequestJob>(job)] {
                dialog_ = nullptr;
                modalPage_ = false;
                emit DialogClosed();
                if (!answer)
                    return;
                auto *body = new QBuffer(answer);
                body->setData(dialog->ReturnValue().toUtf8());
                answer->reply("application/json", body);
            });
    dialog->open();
}

bool CoursePage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (retired_)
        return false;
    const bool accepted = boundary_->AcceptNavigation(url, type, isMainFrame, this);
    if (!accepted && isMainFrame && loading_ && !scriptsHeld_)
        leftAsItLoaded_ = true;
    return accepted;
}

// A page that goes to a refused address as it loads has stopped being read
// where its script began to leave, and the engine draws nothing more of it:
// the section before would stay on the screen under the new choice. It is
// shown again with its scripts off, so that it neither leaves nor runs them
// a second time; the page object has them back once that page is in.
void CoursePage::showWithoutScripts()
{
    if (!std::exchange(leftAsItLoaded_, false) || retired_)
        return;
    // Only a page cut off before its body: one that has it on the screen and
    // keeps asking to leave is the keeper's to stop.
    const QUrl shown = url();
    runJavaScript(u"document.body === null"_s, QWebEngineScript::ApplicationWorld,
                  ScriptAnswer(this, [shown](CoursePage &page, const QVariant &cutOff) {
                      if (page.retired_ || !cutOff.toBool() || page.url() != shown)
                          return;
                      page.scriptsHeld_ = true;
                      page.settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
                      page.load(shown);
                  }));
}

void CoursePage::refuseDownload(QWebEngineDownloadRequest *download)
{
    // A request that is not accepted writes nothing; cancelling says so at once.
    download->cancel();
    if (!retired_)
        emit FileOffered(download->url(), download->downloadFileName());
}

// No page opens windows of its own; asking is counted like a box.
QWebEnginePage *CoursePage::createWindow(WebWindowType)
{
    if (!retired_)
        emit Asked();
    return nullptr;
}

// A page that writes to its console in a loop would fill the disk with the
// log and take the main thread for the writing.
void CoursePage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                          const QString &message, int lineNumber,
                                          const QString &sourceID)
{
    if (!consolePeriod_.isValid() || consolePeriod_.elapsed() >= ConsolePeriodMs) {
        logDroppedMessages();
        consolePeriod_.start();
        consoleWritten_ = 0;
    }
    if (consoleWritten_ >= ConsoleMessagesPerPeriod) {
        if (consoleDropped_++ == 0)
            consoleDropLine_.start(
                int(qMax(ConsolePeriodMs - consolePeriod_.elapsed(), qint64(0))));
        return;
    }
    ++consoleWritten_;
    QWebEnginePage::javaScriptConsoleMessage(level, message.left(ConsoleMessageChars), lineNumber,
                                             sourceID.left(ConsoleMessageChars));
}

void CoursePage::logDroppedMessages()
{
    consoleDropLine_.stop();
    if (const qint64 dropped = std::exchange(consoleDropped_, 0))
        qCWarning(lcPageConsole, "%s", qUtf8Printable(PageNotes::ConsoleMessagesDropped(dropped)));
}
