#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>

class PageBoundary;
class QDialog;
class QWebEngineUrlRequestJob;

// The page object the page area loads course pages into. It lasts while its
// renderer stays healthy; a page that hangs or kills its renderer gets a new
// one (see TWebBrowser).
//
// A page's script dialogs (alert, confirm, prompt) are the program's own:
// Russian, titled with its name and modal over its window. The engine waits
// for each answer inside a nested event loop, so a page object with an open
// dialog is never deleted under it: Retire() closes the dialog and the object
// goes once the dialog has returned to the engine.
//
// A page opens no windows: a page of the course it asks for in one on the
// user's click (a link with target="_blank", window.open) is shown in its
// place, and one it asks for by itself is not shown.
class CoursePage final : public QWebEnginePage
{
    Q_OBJECT

public:
    CoursePage(QWebEngineProfile *profile, PageBoundary *boundary, QObject *parent);
    ~CoursePage() override;
    Q_DISABLE_COPY_MOVE(CoursePage)

    // A page writes to the log this many console messages in a period, each
    // cut to a length; the rest is counted in one line of its own.
    static constexpr int ConsoleMessagesPerPeriod = 20;
    static constexpr int ConsolePeriodMs = 5000;
    static constexpr int ConsoleMessageChars = 1000;

    // Ends the page object: its dialog, if one is open, closes, and the object
    // deletes itself as soon as nothing of its own is on the stack.
    void Retire();

    // Loads the page the user chose in the tree. The page shown leaves without
    // asking first (beforeunload): the tree has moved on already, and a
    // cancel would leave the tree and the page disagreeing.
    void LoadChosen(const QUrl &url);

    // Whether the page object refused to go to url in its main frame since
    // the chosen page was asked for: such a try ends as a loading of its own.
    bool Refused(const QUrl &url) const { return refused_.contains(url); }

    // A page the course opened with showModalDialog, in a dialog over the
    // window; job, the page's waiting request, gets its returnValue.
    void ShowModalPage(const QString &request, QWebEngineUrlRequestJob *job);

    // Closes the page's open dialog, if any, as if the student had cancelled it.
    void CloseDialog();

    // A dialog the page asked for while its window was not on the screen (the
    // title picture or the test window showed) was answered with nothing; the
    // page area shows the page again once its window is back.
    bool HeldBackADialog() const { return heldBack_; }
    void ForgetHeldBackDialog() { heldBack_ = false; }

signals:
    // The page asked for a box or a window of its own.
    void Asked();
    // One of its dialogs opened or closed; time in between is the user's.
    void DialogOpened();
    void DialogClosed();

protected:
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg,
                          const QString &defaultValue, QString *result) override;
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                  int lineNumber, const QString &sourceID) override;

private:
    void showInstead(const QUrl &url, bool clicked);
    QWidget *dialogParent() const;
    // Runs dialog modally; false when it was not shown or not accepted.
    bool runDialog(QDialog &dialog);

    void logDroppedMessages();
    void showWithoutScripts();

    PageBoundary *boundary_;
    QPointer<QDialog> dialog_;
    bool retired_ = false;
    bool heldBack_ = false;
    bool modalPage_ = false;        // dialog_ is a page's showModalDialog, open beside the engine
    bool leavingForChosen_ = false; // until the chosen page's loading starts
    bool loading_ = false;
    bool leftAsItLoaded_ = false; // a refused address asked for while the page loaded
    bool scriptsHeld_ = false;    // being shown again without its scripts for that
    QList<QUrl> refused_;         // the last main-frame addresses refused, since LoadChosen

    // The page's console messages written to the log in the current period,
    // and those left out.
    QElapsedTimer consolePeriod_;
    int consoleWritten_ = 0;
    qint64 consoleDropped_ = 0;
    QTimer consoleDropLine_;
};
