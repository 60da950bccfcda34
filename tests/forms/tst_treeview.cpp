#include "TreeView.h"
#include "support/Gui.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The names of what a reader was told has the focus, in order.
QStringList focusTold;

void recordFocus(QAccessibleEvent *event)
{
    if (event->type() != QAccessible::Focus)
        return;
    QAccessibleInterface *face = event->accessibleInterface();
    focusTold.append(face ? face->text(QAccessible::Name) : QString());
}

} // namespace

class TestTreeView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // What is told to a reader is worked out only while one listens.
        QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
        QAccessible::installUpdateHandler(recordFocus);
    }

    void cleanupTestCase() { QAccessible::installUpdateHandler(nullptr); }

    // A student back in the tree from the page hears where in it they are,
    // after the tree's own name: a reader speaks only the latest.
    void focusBack_tellsAReaderTheCurrentEntry_afterTheTree_data()
    {
        QTest::addColumn<QList<int>>("path");
        QTest::addColumn<QString>("entry");
        QTest::newRow("the first entry") << QList<int>{0} << u"Аннотация"_s;
        QTest::newRow("inside an opened entry") << QList<int>{1, 1} << u"Работа №2"_s;
        QTest::newRow("below an opened entry") << QList<int>{2} << u"Тест"_s;
    }

    void focusBack_tellsAReaderTheCurrentEntry_afterTheTree()
    {
        QFETCH(QList<int>, path);
        QFETCH(QString, entry);
        QWidget window;
        auto *layout = new QHBoxLayout(&window);
        auto *tree = new TTreeView;
        tree->setAccessibleName(u"Разделы курса"_s);
        tree->setHeaderHidden(true);
        auto *elsewhere = new QLineEdit;
        layout->addWidget(tree);
        layout->addWidget(elsewhere);
        tree->addTopLevelItem(new QTreeWidgetItem({u"Аннотация"_s}));
        auto *practicum = new QTreeWidgetItem({u"Практикум"_s});
        practicum->addChildren(
            {new QTreeWidgetItem({u"Работа №1"_s}), new QTreeWidgetItem({u"Работа №2"_s})});
        tree->addTopLevelItem(practicum);
        tree->addTopLevelItem(new QTreeWidgetItem({u"Тест"_s}));
        practicum->setExpanded(true);
        QTreeWidgetItem *current = tree->topLevelItem(path[0]);
        if (path.size() > 1)
            current = current->child(path[1]);
        tree->setCurrentItem(current);

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        elsewhere->setFocus();
        QTRY_VERIFY(elsewhere->hasFocus());
        focusTold.clear();
        tree->setFocus(Qt::TabFocusReason);
        const QStringList told{u"Разделы курса"_s, entry};
        QTRY_COMPARE(focusTold, told);
        // Told once, however often the tree got the focus before it was.
        QTest::qWait(50);
        QCOMPARE(focusTold, told);
    }
};

TALVERIN_GUI_TEST_MAIN(TestTreeView)
#include "tst_treeview.moc"
