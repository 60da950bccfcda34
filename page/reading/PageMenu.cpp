/*
 * Builds a page's context menu from the view's last context menu request. The engine's edit flags
 * decide whether Copy, Select All, Cut and Paste are enabled, and Cut and Paste are added only on
 * editable content. The other entries are actions the caller owns.
 */
#include "PageMenu.h"

#include "PageZoom.h"

#include <QWebEngineContextMenuRequest>
#include <QWebEngineView>

using Request = QWebEngineContextMenuRequest;

PageMenu::PageMenu(QWebEngineView *view, const PageZoom &zoom, QAction *print,
                   QAction *searchCourse, QAction *backToResults)
    : QMenu(view)
{
    // The menu deletes itself on closing, so a new one can be made for each click without being
    // kept.
    setAttribute(Qt::WA_DeleteOnClose);
    QWebEnginePage *page = view->page();
    const Request *request = view->lastContextMenuRequest();
    // With no request the flags are empty: Copy and Select All show disabled, and Cut and Paste
    // are left out.
    const Request::EditFlags can = request ? request->editFlags() : Request::EditFlags();
    const bool editable = request && request->isContentEditable();

    // Back and forward retrace the links followed since the section was
    // chosen, and no further: the page area drops the history before a
    // section chosen in the tree.
    if (backToResults)
        addAction(backToResults);
    addAction(page->action(QWebEnginePage::Back));
    addAction(page->action(QWebEnginePage::Forward));
    addAction(page->action(QWebEnginePage::Reload));
    addSeparator();
    // These are the page's own action objects, so the enabled state set here stays on them after
    // the menu closes.
    const auto edit = [this, page](QWebEnginePage::WebAction which, bool enabled) {
        QAction *action = page->action(which);
        action->setEnabled(enabled);
        addAction(action);
    };
    if (editable)
        edit(QWebEnginePage::Cut, can.testFlag(Request::CanCut));
    edit(QWebEnginePage::Copy, can.testFlag(Request::CanCopy));
    if (editable)
        edit(QWebEnginePage::Paste, can.testFlag(Request::CanPaste));
    edit(QWebEnginePage::SelectAll, can.testFlag(Request::CanSelectAll));
    addSeparator();
    addAction(zoom.ZoomInAction());
    addAction(zoom.ZoomOutAction());
    addAction(zoom.ResetAction());
    addSeparator();
    addAction(print);
    addSeparator();
    addAction(searchCourse);
}
