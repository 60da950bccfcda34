#include "AccessibleLeftovers.h"

#include <QAccessible>
#include <QWebEngineView>

#include <algorithm>

namespace {

// Whether object, or an object under it, stands for a node of a page still
// shown: the accessibility cache holds an interface for it.
bool standsForANode(QObject *object)
{
    if (QAccessible::queryAccessibleInterface(object))
        return true;
    const QObjectList children = object->children();
    return std::any_of(children.begin(), children.end(), standsForANode);
}

} // namespace

AccessibleLeftovers::AccessibleLeftovers(QWebEngineView *view)
    : QObject(view)
    , view_(view)
{
    connect(view, &QWebEngineView::loadFinished, this, &AccessibleLeftovers::Sweep);
}

int AccessibleLeftovers::Sweep()
{
    if (!QAccessible::isActive())
        return 0;
    int deleted = 0;
    const QObjectList children = view_->children();
    for (QObject *child : children) {
        if (child->metaObject() != &QObject::staticMetaObject || standsForANode(child))
            continue;
        delete child;
        ++deleted;
    }
    return deleted;
}
