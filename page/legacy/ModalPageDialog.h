#pragma once

#include <QDialog>
#include <QPointer>

class QWebEnginePage;
class QWebEngineView;

// A course page another one opened with showModalDialog, shown as Internet
// Explorer showed it: in a dialog over the program's window, sized as the
// page asked, the opener waiting until it closes. The page reads what it was
// given as window.dialogArguments and hands back window.returnValue; both
// travel as JSON, so values that are not data (functions, windows) are lost.
// The dialog's page is a course page like any other, inside the same
// boundary.
class ModalPageDialog final : public QDialog
{
    Q_OBJECT

public:
    // request is what the page's script sent: {url, args, features}; page is
    // a page object of the dialog's own, with a renderer and a profile of its
    // own (the opener's renderer waits inside its showModalDialog call, and
    // a page given that renderer would never load), which the dialog takes.
    ModalPageDialog(QWebEnginePage *page, const QString &request, QWidget *parent);
    ~ModalPageDialog() override;
    Q_DISABLE_COPY_MOVE(ModalPageDialog)

    // Whether the request named a page the dialog can show.
    bool IsValid() const { return page_ != nullptr; }

    // window.returnValue as JSON when the page set one; empty otherwise.
    QString ReturnValue() const { return returnValue_; }

    void done(int result) override;

private:
    QWebEngineView *view_ = nullptr;
    QPointer<QWebEnginePage> page_;
    QString returnValue_;
    bool collecting_ = false;
};
