#include "PagePrinting.h"

#include "OnScreen.h"

#include <QAction>
#include <QPrintDialog>
#include <QPrinter>
#include <QWebEnginePage>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

PagePrinting::PagePrinting(QWebEngineView *view, QWidget *scope)
    : QObject(scope)
    , view_(view)
    , print_(new QAction(u"Печать…"_s, scope))
    , printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    print_->setShortcut(QKeySequence::Print);
    print_->setShortcutContext(Qt::WindowShortcut);
    scope->addAction(print_);
    connect(print_, &QAction::triggered, this, &PagePrinting::OpenDialog);
    connect(view_, &QWebEngineView::printFinished, this, [this](bool ok) {
        if (printing_ && printing_ == view_->page())
            finish(ok);
    });
}

PagePrinting::~PagePrinting()
{
    // The dialog holds the printer.
    delete dialog_;
}

void PagePrinting::OpenDialog()
{
    // A note in the page's place is not the page, and a window off the screen
    // (the title picture, the test) is not to be covered.
    QWidget *window = view_->window();
    if (dialog_ || !view_->isVisible() || !OnScreen(window))
        return;
    // The name a PDF file is offered under.
    printer_->setDocName(view_->title());
    auto *dialog = new QPrintDialog(printer_.get(), window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(u"Печать страницы"_s);
    // Opened, not run: a page's window.print() comes from inside the engine,
    // and a loop of the dialog's own would nest in it.
    connect(dialog, &QDialog::accepted, this, [this] { PrintTo(printer_.get()); });
    dialog_ = dialog;
    dialog->open();
}

void PagePrinting::PrintTo(QPrinter *printer)
{
    QWebEnginePage *page = view_->page();
    if (!page) {
        emit Finished(false);
        return;
    }
    // One print at a time; one whose page went with its renderer is over.
    if (printing_ && printing_ == page)
        return;
    printing_ = page;
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()) {
        // The engine writes the PDF itself with the text as text; through a
        // printer it would be pictures of the pages.
        connect(
            page, &QWebEnginePage::pdfPrintingFinished, this,
            [this, page](const QString &, bool ok) {
                if (printing_ == page)
                    finish(ok);
            },
            Qt::SingleShotConnection);
        page->printToPdf(printer->outputFileName(), printer->pageLayout(), printer->pageRanges());
        return;
    }
    view_->print(printer);
}

void PagePrinting::finish(bool ok)
{
    printing_.clear();
    emit Finished(ok);
}
