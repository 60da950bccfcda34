#pragma once

#include <QAccessible>
#include <QString>
#include <QWidget>

// What a screen reader announces for a widget.
inline QString spokenName(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}
