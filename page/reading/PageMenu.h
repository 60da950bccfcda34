#pragma once

#include <QMenu>

class PageZoom;
class QWebEngineView;

// The menu a right click on a page opens. It offers only what works in this
// program and writes nothing: moving back and forward within the page, loading
// it again, the clipboard, the zoom and printing. The engine's own menu would
// also offer saving the page and showing its source.
class PageMenu final : public QMenu
{
    Q_OBJECT

public:
    // For the click the view reported last; the menu deletes itself once closed.
    // backToResults: offered first while a page opened from the search's
    // results can go back to them; null otherwise.
    PageMenu(QWebEngineView *view, const PageZoom &zoom, QAction *print, QAction *searchCourse,
             QAction *backToResults = nullptr);
    Q_DISABLE_COPY_MOVE(PageMenu)
};
