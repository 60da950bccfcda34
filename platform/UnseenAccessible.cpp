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

// Asked about every object, some of them half destroyed: the class name is
// all that may be looked at before it is known to be one of ours.
QAccessibleInterface *create(const QString &className, QObject *object)
{
    if (!windowClasses().contains(className) || !object || !object->isWidgetType())
        return nullptr;
    return new UnseenAwareWindow(static_cast<QWidget *>(object));
}

} // namespace

void UnseenAccessible::Install(const QMetaObject &windowClass)
{
    const QString name = QString::fromLatin1(windowClass.className());
    if (windowClasses().contains(name))
        return;
    if (windowClasses().isEmpty())
        QAccessible::installFactory(create);
    windowClasses().append(name);
}
