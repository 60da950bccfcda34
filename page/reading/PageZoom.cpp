#include "PageZoom.h"

#include "ViewInput.h"

#include <QAction>
#include <QChildEvent>
#include <QWebEngineView>
#include <QWheelEvent>

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

// One notch of an ordinary mouse wheel.
constexpr int WheelNotch = 120;

QAction *zoomAction(const QString &text, const QList<QKeySequence> &keys, QWidget *scope)
{
    auto *action = new QAction(text, scope);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    scope->addAction(action);
    return action;
}

} // namespace

PageZoom::PageZoom(QWebEngineView *view, QWidget *scope)
    : QObject(scope)
    , view_(view)
    // Ctrl+= is the plus key without Shift on most layouts. The keypad's keys
    // match these too: shortcuts fall back to the same key off the keypad.
    , zoomIn_(zoomAction(u"Увеличить"_s,
                         {QKeySequence(Qt::ControlModifier | Qt::Key_Plus),
                          QKeySequence(Qt::ControlModifier | Qt::Key_Equal)},
                         scope))
    , zoomOut_(
          zoomAction(u"Уменьшить"_s, {QKeySequence(Qt::ControlModifier | Qt::Key_Minus)}, scope))
    , reset_(
          zoomAction(u"Обычный размер"_s, {QKeySequence(Qt::ControlModifier | Qt::Key_0)}, scope))
{
    connect(zoomIn_, &QAction::triggered, this, [this] { setPercent(StepAbove(percent_)); });
    connect(zoomOut_, &QAction::triggered, this, [this] { setPercent(StepBelow(percent_)); });
    connect(reset_, &QAction::triggered, this, [this] { setPercent(100); });

    WatchViewInput(view_, this);
}

void PageZoom::SetPage(QWebEnginePage *page)
{
    page_ = page;
    // The page object keeps this factor for every document it shows later,
    // whatever site it comes from.
    page_->setZoomFactor(Factor());
}

int PageZoom::StepAbove(int percent)
{
    const auto *next = std::upper_bound(std::begin(Steps), std::end(Steps), percent);
    return next == std::end(Steps) ? percent : *next;
}

int PageZoom::StepBelow(int percent)
{
    const auto *next = std::lower_bound(std::begin(Steps), std::end(Steps), percent);
    return next == std::begin(Steps) ? percent : *(next - 1);
}

void PageZoom::setPercent(int percent)
{
    percent_ = percent;
    if (page_)
        page_->setZoomFactor(Factor());
}

bool PageZoom::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::Wheel)
        return wheel(static_cast<QWheelEvent *>(event));
    return false;
}

bool PageZoom::wheel(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        wheelRest_ = 0;
        return false;
    }
    const int turn = event->angleDelta().y();
    // A turn the other way starts counting afresh.
    if ((turn > 0 && wheelRest_ < 0) || (turn < 0 && wheelRest_ > 0))
        wheelRest_ = 0;
    wheelRest_ += turn;
    int percent = percent_;
    for (; wheelRest_ >= WheelNotch; wheelRest_ -= WheelNotch)
        percent = StepAbove(percent);
    for (; wheelRest_ <= -WheelNotch; wheelRest_ += WheelNotch)
        percent = StepBelow(percent);
    if (percent != percent_)
        setPercent(percent);
    event->accept();
    return true;
}
