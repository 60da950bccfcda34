/*
 * Keeps attached children at a fixed distance from their parent's right and bottom edges. Attach
 * records those distances once, from the child's geometry at that moment. Each resize of the
 * parent then re-applies them through the event filter installed in the constructor.
 */
#include "Anchors.h"

#include <QEvent>
#include <QWidget>

Anchors::Anchors(QWidget *parent)
    : QObject(parent)
    , parent_(parent)
{
    parent->installEventFilter(this);
}

void Anchors::Attach(QWidget *child, Qt::Edges anchors)
{
    Q_ASSERT(child->parentWidget() == parent_);
    const QRect geometry = child->geometry();
    // Margins are measured from the child's far edges. For example, in a 400-wide parent, x 10 and
    // width 100 give a right margin of 290.
    anchored_.append({child, anchors, parent_->width() - geometry.x() - geometry.width(),
                      parent_->height() - geometry.y() - geometry.height()});
}

bool Anchors::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent_ && event->type() == QEvent::Resize) {
        for (const Anchored &anchored : std::as_const(anchored_))
            apply(anchored);
    }
    // The resize is not consumed, so the parent still gets it after its children are placed.
    return QObject::eventFilter(watched, event);
}

void Anchors::apply(const Anchored &anchored) const
{
    QRect geometry = anchored.widget->geometry();
    const int right = parent_->width() - anchored.rightMargin;
    const int bottom = parent_->height() - anchored.bottomMargin;
    if (anchored.anchors & Qt::RightEdge) {
        if (anchored.anchors & Qt::LeftEdge)
            geometry.setRight(right - 1);
        else
            geometry.moveRight(right - 1);
    }
    if (anchored.anchors & Qt::BottomEdge) {
        if (anchored.anchors & Qt::TopEdge)
            geometry.setBottom(bottom - 1);
        else
            geometry.moveBottom(bottom - 1);
    }
    anchored.widget->setGeometry(geometry);
}
