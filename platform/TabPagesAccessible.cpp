#include "TabPagesAccessible.h"

#include <QAccessibleWidget>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// The name QTabWidget gives its stack.
constexpr auto StackName = "qt_tabwidget_stackedwidget"_L1;

// Asked about every object, some of them half destroyed: only what QObject
// itself holds is looked at before the object is known to be a tab stack.
QAccessibleInterface *create(const QString &className, QObject *object)
{
    if (className != "QStackedWidget"_L1 || !object || !object->isWidgetType()
        || object->objectName() != StackName)
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Client);
}

} // namespace

void TabPagesAccessible::Install()
{
    static const bool installed = [] {
        QAccessible::installFactory(create);
        return true;
    }();
    Q_UNUSED(installed);
}
