/*
 * Checks the course window: its design, the tree of course entries, how mouse and keys in the tree
 * load pages into the browser from whatever directory is current, how errors are reported, and a
 * whole pass through the test window by keyboard alone. Most checks share one main window, Form1,
 * opened once from course folder "A". Before each check, init closes the test window Form3 and
 * brings Form1 back maximized and active, so no check depends on the state the check before it
 * left. The two start checks build a TForm1 of their own instead. Page loads are awaited with
 * Gui::LoadWaiter, and the absence of a load is checked by a loadStarted spy that must stay empty
 * under Gui::holdsFor.
 */
#include "Application.h"
#include "Look.h"
#include "Questions.h"
#include "RadioGroup.h"
#include "Sections.h"
#include "Transitions.h"
#include "Unit1.h"
#include "Unit3.h"
#include "support/Accessibility.h"
#include "support/CourseFolder.h"
#include "support/CurrentDirectory.h"
#include "support/FolderNames.h"
#include "support/Gui.h"
#include "support/MainWindow.h"

#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QWebEngineView>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Gives viewport coordinates, which is what clickAt expects; the entry must be visible (its parent
// expanded) for the rect to mean anything, which is why missingPage_isExplained expands the
// practicum first.
QPoint centreOf(QTreeWidgetItem *item)
{
    return Form1->Tree()->visualItemRect(item).center();
}

void clickAt(QPoint point)
{
    // Mouse events for an item view go to its viewport, not to the view itself.
    QTest::mouseClick(Form1->Tree()->viewport(), Qt::LeftButton, {}, point);
}

// A point in the tree below its last entry.
QPoint emptySpace()
{
    // The point is below the last entry only while the entries do not fill the viewport; init
    // maximizes Form1 before every check, so even a fully expanded tree leaves room there.
    return QPoint(20, Form1->Tree()->viewport()->height() - 5);
}

bool clickAndWait(int index)
{
    return MainWindow::ClickEntryAndWait(index);
}

bool clickEmptySpaceAndWait()
{
    // The waiter is made before the click so that a load that starts and ends quickly is still
    // caught.
    Gui::LoadWaiter load(MainWindow::View());
    clickAt(emptySpace());
    return load.wait();
}

// The tree's row of the entry, across the whole width, as it is drawn now.
QImage rowImage(TTreeView *tree, QTreeWidgetItem *item)
{
    const QRect itemRect = tree->visualItemRect(item);
    // The grab spans the viewport's full width because the item's rect leaves out the
    // expand-button area on its left, where the style also paints the row.
    return tree->viewport()
        ->grab(QRect(0, itemRect.top(), tree->viewport()->width(), itemRect.height()))
        .toImage();
}

int pixelsOf(const QImage &image, const QColor &colour)
{
    // Counts exact colour matches only, so blended or anti-aliased edge pixels do not count.
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour.rgb();
    }
    return count;
}

bool inPage(QWidget *widget)
{
    // Focus can land on a child inside the browser rather than on the browser itself, so any
    // descendant counts as being in the page.
    return widget && (widget == Form1->Browser() || Form1->Browser()->isAncestorOf(widget));
}

} // namespace

class TestForm1 : public QObject
{
    Q_OBJECT

private slots:
    // Opens the shared Form1 on course_ and fills cwd_, which keeps that folder current for the
    // checks.
    void initTestCase() { QVERIFY(MainWindow::OpenIn(course_, cwd_)); }

    void cleanupTestCase() { cwd_.reset(); }

    // Every check starts from the main window on the screen, maximized and
    // active, with the test window closed, whatever the check before it did.
    void init()
    {
        // A check that ends inside the test window leaves Form1 hidden, as
        // wholeTestByKeyboardAlone shows.
        if (Form3->isVisible())
            Form3->close();
        // The resize checks leave Form1 in its normal state at small sizes; maximizing gives
        // emptySpace room below the entries again.
        Form1->setWindowState(Qt::WindowMaximized);
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        // The keyboard checks need Form1 to be the active window, not just shown.
        QVERIFY(Gui::activate(Form1));
    }

    // The shared window has long left its start behind: the checks of the
    // start open a main window of their own, as the program opens its own.
    void startsMaximizedWithTheAnnotationPage()
    {
        TForm1 window;
        // The waiter is attached before FormCreate so the load of the first page is caught whether
        // it starts during FormCreate or during show.
        Gui::LoadWaiter load(window.Browser()->View());
        window.FormCreate();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.windowState() & Qt::WindowMaximized);
        QVERIFY(load.wait());
        // The annotation page comes from folder A, since that is still the current directory.
        QCOMPARE(window.Browser()->View()->title(), CourseFolder::title(u"A"_s, u"anot"_s));
        QVERIFY(window.Tree()->selectedItems().isEmpty());
    }

    void atStart_nothingLooksSelected()
    {
        TForm1 window;
        Gui::LoadWaiter load(window.Browser()->View());
        window.FormCreate();
        window.show();
        QVERIFY(load.wait());
        QVERIFY(Gui::activate(&window));
        TTreeView *tree = window.Tree();
        QVERIFY(tree->selectedItems().isEmpty());
        // Focus first goes to the page so that the plain image shows the row with neither focus
        // nor selection; QTRY is needed because focus changes arrive as events.
        window.Browser()->View()->setFocus();
        QTRY_VERIFY(!tree->hasFocus());
        const QImage plain = rowImage(tree, window.Entry(0));

        // The keyboard arrives: the first entry becomes the current one.
        tree->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(tree->hasFocus());
        // Focus makes the first entry current without selecting it, so only a focus outline may
        // change how it looks.
        QCOMPARE(tree->currentItem(), window.Entry(0));
        QVERIFY(tree->selectedItems().isEmpty());
        const QImage current = rowImage(tree, window.Entry(0));
        // At most an outline on the entry's edge tells it from its plain look.
        const QRect itemRect = tree->visualItemRect(window.Entry(0));
        // rowImage starts at the item's top, so the item rect is shifted up by that amount. For
        // example, an item at (20, 40) sized 180×18 gives outline (20, 0, 180, 18) and inside (21,
        // 1, 178, 16), leaving a one-pixel ring where changes are allowed.
        const QRect outline = itemRect.translated(0, -itemRect.top());
        const QRect inside = outline.adjusted(1, 1, -1, -1);
        int changedElsewhere = 0;
        for (int y = 0; y < plain.height(); ++y) {
            for (int x = 0; x < plain.width(); ++x) {
                const bool onOutline = outline.contains(x, y) && !inside.contains(x, y);
                changedElsewhere += !onOutline && plain.pixel(x, y) != current.pixel(x, y);
            }
        }
        QCOMPARE(changedElsewhere, 0);
    }

    void windowDesign()
    {
        QCOMPARE(Form1->windowTitle(), u"Лабораторный практикум: \"Тальверин\""_s);
        QCOMPARE(Form1->normalGeometry().size(), QSize(866, 531));
        QCOMPARE(Form1->palette().color(QPalette::Window), QColor(216, 228, 248));
        QCOMPARE(Form1->cursor().shape(), Qt::PointingHandCursor);
        // pixelSize() is -1 when the font was set in points, so QFontInfo is used to get the size
        // actually resolved.
        QCOMPARE(Form1->font().pixelSize() > 0 ? Form1->font().pixelSize()
                                               : QFontInfo(Form1->font()).pixelSize(),
                 11);

        TTreeView *tree = Form1->Tree();
        QCOMPARE(tree->indentation(), 19);
        QVERIFY(tree->rootIsDecorated());
        QCOMPARE(tree->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(tree->selectionMode(), QAbstractItemView::SingleSelection);
        // This is what selectionHighlight_onlyWhileTheTreeHasTheFocus checks on screen.
        QVERIFY(tree->HideSelection());
        QCOMPARE(tree->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(tree->palette().color(QPalette::Base), QColor(216, 228, 248));
        QCOMPARE(Form1->Browser()->parentWidget()->objectName(), u"Panel1"_s);
        QCOMPARE(spokenName(tree), u"Разделы курса"_s);
        QCOMPARE(spokenName(Form1->Browser()), u"Страница раздела"_s);
        // Tab goes from the tree to the page.
        QWidget *next = tree->nextInFocusChain();
        // Widgets without tab focus, such as panels, are skipped along the chain; the first real
        // tab stop after the tree must be the browser or something inside it.
        while (next && !(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        QVERIFY(next == Form1->Browser() || Form1->Browser()->isAncestorOf(next));
    }

    void treeEntries_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        // Indices into Form1->Entry; -1 marks a top-level entry.
        QTest::addColumn<int>("parent");
        const QString work = u"Лабораторная работа \u2116"_s;
        QTest::newRow("annotation") << 0 << u"Аннотация"_s << -1;
        QTest::newRow("guidelines") << 1 << u"Методические указания"_s << -1;
        QTest::newRow("practicum") << 2 << u"Лабораторный практикум"_s << -1;
        QTest::newRow("work 1") << 3 << work + u'1' << 2;
        QTest::newRow("work 2") << 4 << work + u'2' << 2;
        QTest::newRow("work 3") << 5 << work + u'3' << 2;
        QTest::newRow("work 4") << 6 << work + u'4' << 2;
        QTest::newRow("test") << 7 << u"Тест"_s << -1;
        QTest::newRow("glossary") << 8 << u"Глоссарий"_s << -1;
        QTest::newRow("about") << 9 << u"О программе"_s << -1;
    }

    void treeEntries()
    {
        QFETCH(int, index);
        QFETCH(QString, text);
        QFETCH(int, parent);
        QTreeWidgetItem *item = Form1->Entry(index);
        QCOMPARE(item->text(0), text);
        QCOMPARE(item->parent(), parent < 0 ? nullptr : Form1->Entry(parent));
        QCOMPARE(item->treeWidget(), Form1->Tree());
        QVERIFY(!item->isExpanded());
        QVERIFY(!item->icon(0).isNull());
        // Tree order: walking the tree meets the entries in table order.
        QTreeWidgetItemIterator it(Form1->Tree());
        it += index;
        QCOMPARE(*it, item);
    }

    void treeShape()
    {
        // Six top-level entries: annotation, guidelines, practicum, test, glossary and about; the
        // four works hang under the practicum.
        QCOMPARE(Form1->Tree()->topLevelItemCount(), 6);
        QCOMPARE(Form1->Entry(2)->childCount(), 4);
    }

    void clickOpensTheEntrysPage_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("page");
        QTest::newRow("annotation") << 0 << u"anot"_s;
        QTest::newRow("guidelines") << 1 << u"metoduk"_s;
        // The practicum has no page of its own and shows work 1's.
        QTest::newRow("practicum shows work 1") << 2 << u"1"_s;
        QTest::newRow("work 1") << 3 << u"1"_s;
        QTest::newRow("work 2") << 4 << u"2"_s;
        QTest::newRow("work 3") << 5 << u"3"_s;
        QTest::newRow("work 4") << 6 << u"4"_s;
        QTest::newRow("glossary") << 8 << u"gloss"_s;
        QTest::newRow("about") << 9 << u"oprog"_s;
    }

    void clickOpensTheEntrysPage()
    {
        QFETCH(int, index);
        QFETCH(QString, page);
        QVERIFY(clickAndWait(index));
        QVERIFY(Form1->Entry(index)->isSelected());
        QCOMPARE(MainWindow::View()->title(), CourseFolder::title(u"A"_s, page));
        // The selected entry's icon is compared with an unselected entry's icon, entry 1 when
        // index is 0 and entry 0 otherwise, and the two must differ.
        QVERIFY(Form1->Entry(index)->icon(0).cacheKey()
                != Form1->Entry(index == 0 ? 1 : 0)->icon(0).cacheKey());
    }

    void keyboardMove_loadsNothing()
    {
        // From "Методические указания" through the open practicum to its
        // first work.
        Form1->Entry(2)->setExpanded(true);
        QVERIFY(clickAndWait(1));
        const QUrl shown = MainWindow::View()->url();
        // The spy starts only after the guidelines page has loaded, so any load it records comes
        // from the key presses.
        QSignalSpy started(MainWindow::View(), &QWebEngineView::loadStarted);
        Form1->Tree()->setFocus();
        QTest::keyClick(Form1->Tree(), Qt::Key_Down);
        QTest::keyClick(Form1->Tree(), Qt::Key_Down);
        QVERIFY(Form1->Entry(3)->isSelected());
        // Nothing to wait for but the absence of a load.
        QVERIFY(Gui::holdsFor([&started] { return started.isEmpty(); }));
        QCOMPARE(MainWindow::View()->url(), shown);
    }

    void enterKey_runsTheSelectedAction()
    {
        QVERIFY(clickAndWait(0));
        Form1->Tree()->setFocus();
        QTest::keyClick(Form1->Tree(), Qt::Key_Down); // to "Методические указания"
        // The waiter starts before Return so the load it triggers cannot be missed.
        Gui::LoadWaiter load(MainWindow::View());
        QTest::keyClick(Form1->Tree(), Qt::Key_Return);
        QVERIFY(load.wait());
        QCOMPARE(MainWindow::View()->title(), CourseFolder::title(u"A"_s, u"metoduk"_s));
    }

    void selectionHighlight_onlyWhileTheTreeHasTheFocus_data()
    {
        QTest::addColumn<bool>("treeFocused");
        QTest::newRow("tree has the focus") << true;
        QTest::newRow("page has the focus") << false;
    }

    void selectionHighlight_onlyWhileTheTreeHasTheFocus()
    {
        QFETCH(bool, treeFocused);
        QVERIFY(clickAndWait(8));
        if (!treeFocused)
            MainWindow::View()->setFocus(Qt::TabFocusReason);
        // Focus moves through events, hence QTRY; the selection itself must survive the move.
        QTRY_COMPARE(Form1->Tree()->hasFocus(), treeFocused);
        QVERIFY(Form1->Entry(8)->isSelected());
        // The expand-button column included: the style paints the row there.
        const int highlighted = pixelsOf(rowImage(Form1->Tree(), Form1->Entry(8)),
                                         Form1->Tree()->palette().color(QPalette::Highlight));
        // A highlighted row covers far more than 100 pixels, so the bound only tells highlight
        // from none.
        if (treeFocused)
            QVERIFY(highlighted > 100);
        else
            QCOMPARE(highlighted, 0);
    }

    void otherMouseButtons_changeNothing_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<bool>("onExpandButton");
        QTest::newRow("right click on an entry") << Qt::RightButton << false << false;
        QTest::newRow("right double click on an entry") << Qt::RightButton << true << false;
        QTest::newRow("right click on an expand button") << Qt::RightButton << false << true;
        QTest::newRow("middle click on an entry") << Qt::MiddleButton << false << false;
    }

    void otherMouseButtons_changeNothing()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, doubleClick);
        QFETCH(bool, onExpandButton);
        TTreeView *tree = Form1->Tree();
        QTreeWidgetItem *practicum = Form1->Entry(2);
        practicum->setExpanded(false);
        QVERIFY(clickAndWait(1));
        const QRect target = tree->visualItemRect(practicum);
        // The expand button sits in the indentation to the left of the item's rect; half the
        // indentation, 19 / 2 = 9 pixels left of the rect, hits its centre.
        const QPoint point = onExpandButton
            ? QPoint(target.left() - tree->indentation() / 2, target.center().y())
            : target.center();

        QSignalSpy started(MainWindow::View(), &QWebEngineView::loadStarted);
        if (doubleClick)
            QTest::mouseDClick(tree->viewport(), button, {}, point);
        else
            QTest::mouseClick(tree->viewport(), button, {}, point);
        QVERIFY(Gui::holdsFor([&started] { return started.isEmpty(); }));
        // Selection, current entry and expansion all stay as the left click on the guidelines set
        // them.
        QCOMPARE(tree->selectedItems(), QList<QTreeWidgetItem *>{Form1->Entry(1)});
        QCOMPARE(tree->currentItem(), Form1->Entry(1));
        QVERIFY(!practicum->isExpanded());
        // The highlighted entry and the page still agree.
        QVERIFY(clickEmptySpaceAndWait());
        QCOMPARE(MainWindow::View()->title(), CourseFolder::title(u"A"_s, u"metoduk"_s));
    }

    void tabMovesBetweenTheTreeAndThePage()
    {
        QVERIFY(clickAndWait(0));
        QTRY_VERIFY(Form1->Tree()->hasFocus());
        QVERIFY(Gui::pressKey(Qt::Key_Tab));
        QTRY_VERIFY(inPage(QApplication::focusWidget()));
        QVERIFY(Gui::pressKey(Qt::Key_Backtab, Qt::ShiftModifier));
        QTRY_COMPARE(QApplication::focusWidget(), Form1->Tree());
    }

    void emptySpaceClick_rerunsTheSelectedAction()
    {
        QVERIFY(clickAndWait(4));
        // The reload must keep work 2 selected and show its page again.
        QVERIFY(clickEmptySpaceAndWait());
        QVERIFY(Form1->Entry(4)->isSelected());
        QCOMPARE(MainWindow::View()->title(), CourseFolder::title(u"A"_s, u"2"_s));
    }

    void directoryChangedBetweenClicks_isFollowed()
    {
        QVERIFY(clickAndWait(4));
        CourseFolder other(u"B"_s);
        // The directory changes only after the click, so folder B's page on the next click shows
        // the directory is read at each click and not kept from before.
        CurrentDirectory cwd(other.path());
        QVERIFY(clickEmptySpaceAndWait());
        QCOMPARE(MainWindow::View()->title(), CourseFolder::title(u"B"_s, u"2"_s));
    }

    void pageComesFromTheCurrentDirectory_data() { addFolderNameRows(); }

    void pageComesFromTheCurrentDirectory()
    {
        QFETCH(QString, folder);
        // The data tag is used as the marker, so the page title tells which row's folder served
        // the page.
        const QString marker = QString::fromUtf8(QTest::currentDataTag());
        CourseFolder course(marker, folder);
        QVERIFY(course.isValid());
        CurrentDirectory cwd(course.path());
        QVERIFY(clickAndWait(8));
        QCOMPARE(MainWindow::View()->title(), CourseFolder::title(marker, u"gloss"_s));
    }

    void deletedCurrentDirectory_isReportedAndThePageStays()
    {
        QVERIFY(clickAndWait(9));
        const QUrl shown = MainWindow::View()->url();
        const QString title = MainWindow::View()->title();
        {
            // The unique_ptr lets the folder be deleted while CurrentDirectory still holds it as
            // current; cwd restores the directory when the block ends.
            auto doomed = std::make_unique<CourseFolder>(u"C"_s);
            CurrentDirectory cwd(doomed->path());
            doomed.reset(); // the folder goes while it is current

            QSignalSpy started(MainWindow::View(), &QWebEngineView::loadStarted);
            const QList<Gui::ModalDialog> dialogs
                = Gui::closeModalDialogsDuring([] { clickAt(centreOf(Form1->Entry(4))); });
            QCOMPARE(dialogs.size(), 1);
            QCOMPARE(dialogs[0].title, TApplication::instance()->Title());
            // On failure, QVERIFY2 prints the dialog's text.
            QVERIFY2(dialogs[0].text.contains(u"текущую папку"_s), qPrintable(dialogs[0].text));
            // No load may start after the error is reported, so the page shown before stays.
            QCOMPARE(started.size(), 0);
        }
        QCOMPARE(MainWindow::View()->url(), shown);
        QCOMPARE(MainWindow::View()->title(), title);
        QVERIFY(Form1->isVisible());
    }

    void missingPage_isExplained()
    {
        CourseFolder empty(u"E"_s);
        // Work 3's page is removed, so clicking entry 5 must fail to load.
        QVERIFY(QFile::remove(empty.path() + u"/htm/3.htm"_s));
        CurrentDirectory cwd(empty.path());
        Gui::LoadWaiter failed(MainWindow::View());
        Form1->Entry(5)->parent()->setExpanded(true);
        clickAt(centreOf(Form1->Entry(5)));
        // The browser's own failure page gives the title; the long timeout leaves the web engine
        // time to give up.
        QTRY_COMPARE_WITH_TIMEOUT(MainWindow::View()->title(), u"Страница не найдена"_s, 30000);
    }

    void resizeMovesNoLeftOrTopEdge_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("design size") << QSize(866, 531);
        QTest::newRow("larger") << QSize(1200, 800);
        QTest::newRow("smaller") << QSize(500, 300);
    }

    void resizeMovesNoLeftOrTopEdge()
    {
        QFETCH(QSize, size);
        // A maximized window ignores resize, so it is brought back to the normal state first.
        Form1->setWindowState(Qt::WindowNoState);
        Form1->resize(size);
        QTRY_COMPARE(Form1->size(), size);
        const int w = size.width();
        const int h = size.height();
        // Left and top edges stay fixed and right and bottom margins follow the size. At 866×531
        // the tree is (8, 8, 201, 517), the panel (216, 8, 641, 513) and the browser inside it (1,
        // 1, 639, 511).
        QCOMPARE(Form1->Tree()->geometry(), QRect(8, 8, 201, h - 8 - 6));
        QWidget *panel = Form1->Browser()->parentWidget();
        QCOMPARE(panel->geometry(), QRect(216, 8, w - 216 - 9, h - 8 - 10));
        QCOMPARE(Form1->Browser()->geometry(),
                 QRect(1, 1, panel->width() - 2, panel->height() - 2));
    }

    void wholeTestByKeyboardAlone()
    {
        Form1->setWindowState(Qt::WindowMaximized);
        QVERIFY(Gui::activate(Form1));
        Form1->Tree()->setFocus(Qt::TabFocusReason);
        // From wherever the tree stands to "Тест": the practicum may be open.
        for (Qt::Key key : {Qt::Key_Home, Qt::Key_Down, Qt::Key_Down, Qt::Key_Left, Qt::Key_Down})
            QVERIFY(Gui::pressKey(key));
        QCOMPARE(Form1->Tree()->currentItem(), Form1->Entry(7));
        QVERIFY(Gui::pressKey(Qt::Key_Return));
        // Return on "Тест" opens the test window and hides Form1.
        QVERIFY(QTest::qWaitForWindowActive(Form3));
        QVERIFY(!Form1->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), Form3->Pages()->tabBar());

        // Ten right answers and five wrong ones; every question is still open.
        AnswerSheet expected = Unanswered();
        for (int question = 0; question < QuestionCount; ++question) {
            // The first question is reached from the tab bar with Tab; each later one alternates
            // between Ctrl+Tab and Ctrl+PageDown, so both keys are shown to turn the page.
            if (question == 0)
                QVERIFY(Gui::pressKey(Qt::Key_Tab));
            else if (question % 2)
                QVERIFY(Gui::pressKey(Qt::Key_Tab, Qt::ControlModifier));
            else
                QVERIFY(Gui::pressKey(Qt::Key_PageDown, Qt::ControlModifier));
            QCOMPARE(Form3->Pages()->currentIndex(), question);
            QCOMPARE(QApplication::focusWidget(), Form3->Group(question)->Button(0));
            const TQuestion &asked = Questions[question];
            // The first ten get the right answer Tag; the rest get the next item around, so a Tag
            // of 3 with 4 items gives 0, which is wrong.
            const int answer = question < 10 ? asked.Tag : (asked.Tag + 1) % asked.Items.size();
            // Space checks button 0, and each Down moves the check one item further along the
            // group.
            QVERIFY(Gui::pressKey(Qt::Key_Space));
            for (int step = 0; step < answer; ++step)
                QVERIFY(Gui::pressKey(Qt::Key_Down));
            expected[question] = answer;
        }
        QCOMPARE(Form3->Answers(), expected);

        QVERIFY(Gui::pressKey(Qt::Key_Tab));
        QCOMPARE(QApplication::focusWidget(), Form3->ResultButton());
        const QList<Gui::ModalDialog> dialogs = Gui::closeModalDialogsDuring(
            [] { QVERIFY(Gui::pressKey(Qt::Key_Return)); }, 1, Qt::Key_Return);
        QCOMPARE(dialogs.size(), 1);
        QCOMPARE(dialogs[0].text, u"Верных ответов:10\nНеверных ответов:5\nОЦЕНКА:4"_s);
        QVERIFY(!dialogs[0].keyLeftItOpen);
        // After the dialog closes, focus must come back to the result button.
        QVERIFY(Gui::activate(Form3));
        QCOMPARE(QApplication::focusWidget(), Form3->ResultButton());

        QVERIFY(Gui::pressKey(Qt::Key_Tab));
        QCOMPARE(QApplication::focusWidget(), Form3->ExitButton());
        QVERIFY(Gui::pressKey(Qt::Key_Return));
        QVERIFY(!Form3->isVisible());
        QVERIFY(Form1->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        QTRY_COMPARE(QApplication::focusWidget(), Form1->Tree());
        // Leaving the test keeps the answers.
        QCOMPARE(Form3->Answers(), expected);
    }

    void testEntry_opensTheTestAndAClickAfterLeavingOpensItAgain()
    {
        Form1->setWindowState(Qt::WindowMaximized);
        clickAt(centreOf(Form1->Entry(7)));
        QTRY_VERIFY(Form3->isVisible());
        QVERIFY(!Form1->isVisible());
        Form3->ExitButton()->click();
        QVERIFY(Form1->isVisible());
        QVERIFY(!Form3->isVisible());
        // The test entry stays selected after leaving, so the empty-space click below must open
        // the test again.
        QVERIFY(Form1->Entry(7)->isSelected());
        // The click waits until Form1 is on screen again, or it would reach no window.
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        clickAt(emptySpace());
        QTRY_VERIFY(Form3->isVisible());
        Form3->close();
        QVERIFY(Form1->isVisible());
    }

private:
    CourseFolder course_{u"A"_s};
    // Filled by OpenIn and released in cleanupTestCase.
    std::unique_ptr<CurrentDirectory> cwd_;
};

TALVERIN_GUI_TEST_MAIN(TestForm1)
#include "tst_form1.moc"
