/*
 * Reports the windows of registered widget classes to assistive tools as invisible while they are
 * drawn off screen. Install registers a class by name; the factory then builds the wrapper for any
 * widget of a listed class.
 */
#include "UnseenAccessible.h"

#include <QAccessibleWidget>
#include <QMetaObject>
#include <QStringList>
#include <QWidget>

namespace {

class UnseenAwareWindow final : public QAccessibleWidget
{
public:
    explicit UnseenAwareWindow(QWidget *window)
        : QAccessibleWidget(window, QAccessible::Window)
    {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (widget()->testAttribute(Qt::WA_DontShowOnScreen))
            state.invisible = true;
        return state;
    }
};

QStringList &windowClasses()
{
    static QStringList classes;
    return classes;
}

QAccessibleInterface *create(const QString &className, QObject *object)
{
    // A null answer leaves the object to Qt's other factories.
    if (!object || !object->isWidgetType() || !windowClasses().contains(className))
        return nullptr;
    return new UnseenAwareWindow(static_cast<QWidget *>(object));
}

} // namespace

void UnseenAccessible::Install(const QMetaObject &windowClass)
{
    const QString name = QString::fromLatin1(windowClass.className());
    if (windowClasses().contains(name))
        return;
    // The factory goes in with the first class only; later classes just join the list.
    if (windowClasses().isEmpty())
        QAccessible::installFactory(create);
    windowClasses().append(name);
}
