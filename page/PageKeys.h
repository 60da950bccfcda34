#pragma once

#include <QObject>

class QWebEngineView;
class QWidget;

// Back and forward through the links followed in the page area by the keys
// browsers use: Alt+Left and Alt+Right, and the Back and Forward keys some
// keyboards have. They work in the whole window around scope, the section
// tree included, as the page menu's entries and the mouse's side buttons do.
class PageKeys final : public QObject
{
    Q_OBJECT

public:
    PageKeys(QWebEngineView *view, QWidget *scope);
    Q_DISABLE_COPY_MOVE(PageKeys)
};
