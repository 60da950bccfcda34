#pragma once

#include <QObject>

class QWebEngineView;

// Deletes what the engine leaves under the view of the accessibility trees
// of pages gone. The web engine of Debian 12 (Qt 6.4) gives each node of a page's
// accessibility tree a plain QObject, made a child of the view or of its
// parent node's object, so that a screen reader can name it. When the page
// goes, its nodes go but their objects stay with the view for as long as the
// view lives: with a screen reader on, each page shown left some hundred
// objects behind, tens of megabytes over a lesson.
//
// This deletes those the engine has let go once each page has loaded: a
// child of the view of QObject's own class none of whose objects still
// stands for a node. Nothing is done while no screen reader listens, as the
// engine then builds no tree.
class AccessibleLeftovers final : public QObject
{
    Q_OBJECT

public:
    explicit AccessibleLeftovers(QWebEngineView *view);

    // Deletes the objects of nodes gone; returns how many of the view's
    // children went.
    int Sweep();

private:
    QWebEngineView *view_;
};
