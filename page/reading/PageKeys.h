#pragma once

#include <QObject>

#include <functional>

class QWebEngineView;
class QWidget;

// Back and forward through the links followed in the page area by the keys
// browsers use: Alt+Left and Alt+Right, and the Back and Forward keys some
// keyboards have. They work in the whole window around scope, the section
// tree included, as the page menu's entries and the mouse's side buttons do.
// Where the page has nowhere back to go, backOut may take the student
// somewhere of the program's own (the search's results); true when it did.
class PageKeys final : public QObject
{
    Q_OBJECT

public:
    PageKeys(QWebEngineView *view, QWidget *scope, std::function<bool()> backOut = {});
    Q_DISABLE_COPY_MOVE(PageKeys)
};
