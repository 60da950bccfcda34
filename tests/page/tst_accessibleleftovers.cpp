#include "AccessibleLeftovers.h"
#include "support/Gui.h"

#include <QAccessible>
#include <QTest>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace {

// The objects of QObject's own class under object: what the engine gives
// the nodes of a page's accessibility tree.
int nodeObjectsUnder(const QObject *object)
{
    int count = 0;
    for (const QObject *child : object->children()) {
        if (child->metaObject() == &QObject::staticMetaObject)
            count += 1 + nodeObjectsUnder(child);
    }
    return count;
}

QString page(int number)
{
    QString html = u"<title>Страница %1</title><h1>Страница %1</h1>"_s.arg(number);
    for (int i = 0; i < 40; ++i)
        html += u"<p id=\"p%1\">Абзац %1 <a href=\"#p%1\">ссылка</a></p>"_s.arg(i);
    return html;
}

// The names a reader finds under node, a dozen levels down. The engine's
// nodes are of its own classes, whose type information it keeps to itself,
// so the sanitizer's check of the type behind a virtual call cannot see it.
__attribute__((no_sanitize("vptr"))) void readNames(QAccessibleInterface *node, int depth,
                                                    QStringList &names)
{
    names.append(node->text(QAccessible::Name));
    for (int i = 0; depth < 12 && i < node->childCount(); ++i) {
        if (QAccessibleInterface *child = node->child(i))
            readNames(child, depth + 1, names);
    }
}

} // namespace

class TestAccessibleLeftovers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The engine builds a page's tree only while a reader may listen.
        QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
    }

    // A lesson's page switches with a screen reader on: the objects of the
    // pages left go, those of the page shown stay and still name its nodes.
    void pagesLeft_takeTheirNodesObjectsWithThem()
    {
        QWebEngineView view;
        view.resize(800, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        new AccessibleLeftovers(&view);

        const auto show = [&view](int number) {
            Gui::LoadWaiter load(&view);
            view.setHtml(page(number));
            return load.wait() && QTest::qWaitFor([&view] { return nodeObjectsUnder(&view) > 40; });
        };
        QVERIFY(show(1));
        QVERIFY(show(2));
        const int onePage = nodeObjectsUnder(&view);
        for (int number = 3; number <= 12; ++number)
            QVERIFY(show(number));
        const int after = nodeObjectsUnder(&view);
        QVERIFY2(after <= onePage * 3 / 2,
                 qPrintable(u"%1 objects after 2 pages, %2 after 12"_s.arg(onePage).arg(after)));

        // The page shown is still there for a reader, by the name of its
        // heading, once the engine has sent its tree.
        const auto names = [&view] {
            QStringList names;
            if (QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&view))
                readNames(face, 0, names);
            return names;
        };
        QTRY_VERIFY2(names().contains(u"Страница 12"_s), qPrintable(names().join(u'|')));
    }
};

TALVERIN_GUI_TEST_MAIN(TestAccessibleLeftovers)
#include "tst_accessibleleftovers.moc"
