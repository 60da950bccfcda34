#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEnginePage>

class PageBoundary;
class QDialog;
class QWebEngineDownloadRequest;
class QWebEngineUrlRequestJob;

// A page object: one page the student chose, with the links followed from
// it, in a renderer and a profile of its own (see PageLife). What the engine
// tells of it, its dialogs, the files it offers, the windows it asks for,
// its console, comes through this object and is its own, whenever it comes.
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
    // Made with a profile of its own that boundary guards, which goes with it.
    // opener: the page object whose showModalDialog this one shows a page for.
    CoursePage(PageBoundary *boundary, QObject *parent, const CoursePage *opener = nullptr);
    ~CoursePage() override;
    Q_DISABLE_COPY_MOVE(CoursePage)

    // A page writes to the log this many console messages in a period, each
    // cut to a length; the rest is counted in one line of its own.
    static constexpr int ConsoleMessagesPerPeriod = 20;
    static constexpr int ConsolePeriodMs = 5000;
    static constexpr int ConsoleMessageChars = 1000;

    // Starts the renderer ahead of the first page, so that a page chosen
    // later loads at once.
    void Warm();

    // Ends the page object: its dialog, if one is open, closes, and the object
    // deletes itself, its renderer with it, as soon as nothing of its own is
    // on the stack. It tells nothing more from then on.
    void Retire();

    // Loads the page the user chose in the tree, or shows it again. A page
    // shown without its scripts gets them back for it.
    void LoadChosen(const QUrl &url);

    // The page object of the student's choice this one belongs to: itself,
    // or for a page a dialog shows, its opener's.
    const QObject *Choice() const { return opener_ ? opener_->Choice() : this; }

    // Whether one of its dialogs is open now.
    bool HasDialog() const { return !dialog_.isNull(); }

    // Whether a page has come into it: nothing of a page runs before, so a
    // page object with none yet is as good as a fresh one.
    bool HasHadAPage() const;
    // Whether the page at url is in it now.
    bool Holds(const QUrl &url) const { return SamePage(history()->currentItem().url(), url); }

    // Local files by their paths, whatever their case: the engine gives back
    // a file's address with its name's characters encoded its own way, and a
    // page asked for in another case than its file's is shown from the file.
    static bool SamePage(const QUrl &a, const QUrl &b);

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
    // The page offered a file for saving, which was refused at once: the
    // program writes nothing to disk. fileName is the name it suggested.
    void FileOffered(const QUrl &url, const QString &fileName);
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
    void refuseDownload(QWebEngineDownloadRequest *download);

    PageBoundary *boundary_;
    QPointer<const CoursePage> opener_; // gone before it, it is nobody's choice
    QPointer<QDialog> dialog_;
    bool retired_ = false;
    bool heldBack_ = false;
    bool modalPage_ = false; // dialog_ is a page's showModalDialog, open beside the engine
    bool loading_ = false;
    bool leftAsItLoaded_ = false; // a refused address asked for while the page loaded
    bool scriptsHeld_ = false;    // being shown again without its scripts for that

    // The page's console messages written to the log in the current period,
    // and those left out.
    QElapsedTimer consolePeriod_;
    int consoleWritten_ = 0;
    qint64 consoleDropped_ = 0;
    QTimer consoleDropLine_;
};
