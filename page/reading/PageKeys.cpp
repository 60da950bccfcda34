#include "PageKeys.h"

#include <QAction>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>

PageKeys::PageKeys(QWebEngineView *view, QWidget *scope, std::function<bool()> backOut)
    : QObject(scope)
{
    const auto add = [=](QWebEnginePage::WebAction which, Qt::Key arrow, Qt::Key key) {
        auto *action = new QAction(scope);
        action->setShortcuts({QKeySequence(Qt::AltModifier | arrow), QKeySequence(key)});
        action->setShortcutContext(Qt::WindowShortcut);
        // Always enabled, as the zoom's are: a disabled shortcut lets its key
        // through to the page, which hands it back to the window later.
        QObject::connect(action, &QAction::triggered, view, [view, which, backOut] {
            QWebEnginePage *page = view->page();
            if (which == QWebEnginePage::Back && backOut && (!page || !page->history()->canGoBack())
                && backOut())
                return;
            if (page)
                page->triggerAction(which);
        });
        scope->addAction(action);
    };
    add(QWebEnginePage::Back, Qt::Key_Left, Qt::Key_Back);
    add(QWebEnginePage::Forward, Qt::Key_Right, Qt::Key_Forward);
}
