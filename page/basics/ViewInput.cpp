/*
 * Keeps one filter on every widget child of a web view: a ChildWatcher, parented to the filter and
 * so deleted with it, watches the view's own events and installs the filter on each widget child,
 * both those present now and those added later.
 */
#include "ViewInput.h"

#include <QChildEvent>
#include <QEvent>
#include <QObject>
#include <QWebEngineView>

namespace {

class ChildWatcher final : public QObject
{
public:
    ChildWatcher(QWebEngineView *view, QObject *filter)
        : QObject(filter)
        , filter_(filter)
    {
        view->installEventFilter(this);
        for (QObject *child : view->children())
            watch(child);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded)
            watch(static_cast<QChildEvent *>(event)->child());
        // Returning false lets every event, ChildAdded included, reach the view unchanged.
        return false;
    }

private:
    void watch(QObject *child)
    {
        if (child->isWidgetType())
            child->installEventFilter(filter_);
    }

    QObject *filter_;
};

} // namespace

void WatchViewInput(QWebEngineView *view, QObject *filter)
{
    new ChildWatcher(view, filter);
}
