#pragma once

#include <QObject>
#include <QPointer>
#include <QWebEnginePage>

class QAction;
class QEvent;
class QWebEngineView;
class QWheelEvent;
class QWidget;

// The page area's zoom. One factor holds for every page shown until the
// program ends: a page may come in a new page object, so the factor is kept
// here and given to every page object as it comes. Nothing of it is saved.
//
// The zoom goes through fixed steps, as in web browsers, from Ctrl+plus,
// Ctrl+minus, Ctrl+0 and Ctrl+wheel over the page.
class PageZoom final : public QObject
{
    Q_OBJECT

public:
    // The steps, in per cent.
    static constexpr int Steps[]
        = {25, 33, 50, 67, 75, 80, 90, 100, 110, 125, 150, 175, 200, 250, 300, 400, 500};

    // The actions carry the shortcuts for the whole window around scope, so
    // they also work while the keyboard focus is in the section tree. They
    // stay enabled at either end of the steps, where they change nothing: a
    // disabled one would let its key through to the page, and the engine
    // hands a key the page did not use back to the window later, when the
    // zoom may have moved off that end and the key would step it once more.
    PageZoom(QWebEngineView *view, QWidget *scope);
    Q_DISABLE_COPY_MOVE(PageZoom)

    qreal Factor() const { return percent_ / 100.0; }

    // The page shown from now on; it takes the current factor.
    void SetPage(QWebEnginePage *page);

    QAction *ZoomInAction() const { return zoomIn_; }
    QAction *ZoomOutAction() const { return zoomOut_; }
    QAction *ResetAction() const { return reset_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The step above or below percent; percent itself at either end.
    static int StepAbove(int percent);
    static int StepBelow(int percent);

    void setPercent(int percent);
    bool wheel(QWheelEvent *event);

    QWebEngineView *view_;
    QPointer<QWebEnginePage> page_;
    QAction *zoomIn_;
    QAction *zoomOut_;
    QAction *reset_;
    int percent_ = 100;
    int wheelRest_ = 0; // wheel turn not yet worth a step, as from a touchpad
};
