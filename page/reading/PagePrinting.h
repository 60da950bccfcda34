#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class QAction;
class QPrintDialog;
class QPrinter;
class QWebEnginePage;
class QWebEngineView;
class QWidget;

// Printing the page shown, in the page's own print style, to a printer or a
// PDF file, through the system's print dialog. «Печать…» in the page's menu,
// Ctrl+P and a page's own window.print() all come here. The printer is kept,
// so the choices made in the dialog hold for the next print while the
// program runs.
class PagePrinting final : public QObject
{
    Q_OBJECT

public:
    // The action's shortcut works in the whole window around scope.
    PagePrinting(QWebEngineView *view, QWidget *scope);
    ~PagePrinting() override;
    Q_DISABLE_COPY_MOVE(PagePrinting)

    QAction *PrintAction() const { return print_; }
    QPrinter *Printer() const { return printer_.get(); }

    // Opens the print dialog over the window, unless one is open already or
    // the window is not on the screen; returns at once.
    void OpenDialog();

    // Prints the page shown with printer, as the dialog does once accepted;
    // Finished says how it went. A PDF file gets the page's text as text.
    // Asked again while the page is still printing, it does nothing.
    void PrintTo(QPrinter *printer);

signals:
    void Finished(bool ok);

private:
    void finish(bool ok);

    QWebEngineView *view_;
    QAction *print_;
    std::unique_ptr<QPrinter> printer_;
    QPointer<QPrintDialog> dialog_;
    QPointer<QWebEnginePage> printing_; // the page being printed, while it is
};
