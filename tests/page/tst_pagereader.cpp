/*
 * Tests the main window's page view: its context menu, dialogs opened by page scripts, zoom by
 * keys, menu and Ctrl+wheel, the find bar in its page and course modes, and the HTML built for
 * course search results. initTestCase writes one Russian test page under two course file names and
 * opens the form once. Before each test, init resets the zoom, closes the find bar and reopens the
 * Glossary entry, so tests share one form but start from the same state. The helpers drive the
 * view as a user would: keys go to whatever has the focus, right-clicks land on page elements
 * found by id, and script dialogs are answered by a poll while the script runs. Expected texts are
 * Russian, and several checks demand that nothing the user sees or hears has Latin letters.
 */
#include "Application.h"
#include "FindBar.h"
#include "Look.h"
#include "PageZoom.h"
#include "SearchResults.h"
#include "Unit1.h"
#include "support/Accessibility.h"
#include "support/CourseFolder.h"
#include "support/CurrentDirectory.h"
#include "support/Gui.h"
#include "support/MainWindow.h"

#include <QAction>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <QWebEngineView>
#include <QWheelEvent>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Entry numbers passed to MainWindow::ClickEntryAndWait and Form1->Entry;
// courseSearch_opensAResultAndGoesBack expects the Glossary entry to show gloss.htm.
constexpr int Glossary = 8;
constexpr int About = 9;

// Three matches for "вода" in any case, links within the page and to another
// page, a text field and room to scroll.
const char ReadingPage[] = R"(<!DOCTYPE html>
<html lang="ru"><head><meta charset="utf-8"><title>Глоссарий</title></head>
<body style="margin: 8px; font-size: 16px">
<p id="text">Вода течёт. ВОДА стоит. Кипит вода.</p>
<p><a id="down" href="#end">К концу</a> <a id="other" href="oprog.htm">О программе</a></p>
<p><input id="field" value="поле"></p>
<div style="height: 3000px"></div>
<p id="end">Конец</p>
</body></html>)";

using MainWindow::View;

// The widget the page is drawn in, which takes the keyboard and the mouse.
QWidget *pageWidget()
{
    return Gui::pageWidget(View());
}

// Looked up as a child of the browser area each time rather than cached; initTestCase fails early
// if it is missing.
PageZoom *zoom()
{
    return Form1->Browser()->findChild<PageZoom *>();
}

FindBar *findBar()
{
    return Form1->Browser()->findChild<FindBar *>();
}

// Returns the script's last value, as a QVariant. The callers' checks rely on it coming back only
// after the script has finished.
QVariant runScript(const QString &script)
{
    return Gui::runScript(View()->page(), script);
}

// Activates the window, then focuses the view. It succeeds only once the focus has reached the
// inner page widget, because the key tests need their keys to land there. It returns false if
// either wait times out.
bool focusPage()
{
    Form1->activateWindow();
    if (!QTest::qWaitForWindowActive(Form1))
        return false;
    View()->setFocus();
    return QTest::qWaitFor([] { return QApplication::focusWidget() == pageWidget(); });
}

// Presses a key as the keyboard would: to whatever has the focus in the window.
void press(int key, Qt::KeyboardModifiers modifiers = {})
{
    // Sending to the window handle rather than to a widget routes the key through the window's
    // shortcuts and then to the focus widget, which is the path the zoom and find keys take.
    QTest::keyClick(Form1->windowHandle(), Qt::Key(key), modifiers);
}

// Types text into a widget, one character at a time; QTest's own typing
// knows only Latin letters.
void type(QWidget *widget, const QString &text)
{
    // Each character is sent as a click with Key_unknown and the character as its text, so
    // Cyrillic reaches the field as typed input.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Right-clicks the element and returns the menu that opens; null if none.
QMenu *openMenuOn(const QString &id)
{
    // Null when no element has this id. The point is in page widget coordinates, so the click
    // below lands on the element.
    const std::optional<QPoint> at = Gui::elementPoint(View(), u"#"_s + id);
    if (!at)
        return nullptr;
    QTest::mouseClick(pageWidget(), Qt::RightButton, {}, *at);
    QMenu *menu = nullptr;
    // The context menu opens asynchronously, so this waits up to ten seconds for a QMenu to become
    // the active popup. Any other popup keeps the wait going.
    const bool opened = QTest::qWaitFor(
        [&menu] {
            menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            return menu != nullptr;
        },
        10000);
    return opened ? menu : nullptr;
}

// Lists what the user sees. Hidden actions and separators are skipped, so tests can compare the
// result with an exact list in menu order.
QStringList entriesOf(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator() && action->isVisible())
            texts.append(action->text());
    }
    return texts;
}

// Matches the text exactly and includes hidden actions. It returns the first match, or null, and
// the callers dereference the result without checking.
QAction *entry(const QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

void closeMenu(QMenu *menu)
{
    // The menu may be deleted as it closes. QPointer turns null then, so the check below never
    // touches a freed object.
    QPointer<QMenu> guard(menu);
    menu->close();
    QTRY_VERIFY(guard.isNull() || !guard->isVisible());
}

bool hasLatinLetters(const QString &text)
{
    // Built once and reused on every call. Any single ASCII letter counts, so a word like "ОК"
    // written in Cyrillic passes.
    static const QRegularExpression latin(u"[A-Za-z]"_s);
    return text.contains(latin);
}

// What a page's script dialog showed, and how it was answered.
struct ScriptDialog
{
    // Window title of the dialog, compared with the program's Russian title.
    QString title;
    QString text;
    QStringList buttons;
    // Checked against Form1, so the dialog sits over the main window.
    QWidget *parent = nullptr;
    Qt::WindowModality modality = Qt::NonModal;
    // Set from the dialog's text format: plain text means tags in the page's message are shown
    // literally, not rendered.
    bool markupShownAsText = true;
    QString result; // what the script returned once the dialog was answered
};

// Runs a script that opens one dialog; the dialog is read, the text typed in
// its field when it has one, and the button named answer pressed.
ScriptDialog answerDialogOf(const QString &script, const QString &answer, const QString &typed)
{
    // Filled from inside the poll's callback, which runs while runScript below is still waiting
    // for the script. That is why it is captured by reference.
    ScriptDialog seen;
    bool answered = false;
    auto poll = std::make_unique<Gui::ModalPoll>([&](QWidget *modal) {
        // The callback may be called with null, or again after answering. Only the first dialog
        // seen is read and answered.
        if (!modal || answered)
            return;
        answered = true;
        seen.title = modal->windowTitle();
        seen.parent = modal->parentWidget();
        seen.modality = modal->windowModality();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            seen.text = box->text();
            seen.markupShownAsText = box->textFormat() == Qt::PlainText;
        } else if (auto *input = qobject_cast<QInputDialog *>(modal)) {
            seen.text = input->labelText();
            // An input dialog's label is reached through its first QLabel child; with none found,
            // the markup check fails.
            const QLabel *label = input->findChild<QLabel *>();
            seen.markupShownAsText = label && label->textFormat() == Qt::PlainText;
            // Typed before a button is pressed, so for a prompt answered with ОК the page receives
            // this text instead of its default.
            input->setTextValue(typed);
        }
        QPushButton *chosen = nullptr;
        for (QPushButton *button : modal->findChildren<QPushButton *>()) {
            if (!button->isVisible())
                continue;
            seen.buttons.append(button->text());
            // Every visible push button is recorded, and the one whose text equals answer is kept.
            // If none matches, the dialog is closed instead, which the page sees as a cancel.
            if (button->text() == answer)
                chosen = button;
        }
        if (chosen)
            chosen->click();
        else
            modal->close();
    });
    // runScript blocks until the dialog is answered and the script returns. poll.reset() then
    // stops the polling before seen is returned, so the callback cannot fire after its captured
    // locals are gone.
    seen.result = runScript(script).toString();
    poll.reset();
    return seen;
}

} // namespace

class TestPageReader : public QObject
{
    Q_OBJECT

private slots:
    // Order matters here. The pages are written and the working directory moved into the course
    // folder before the form is created, and the LoadWaiter is set up before show(), so the first
    // page load cannot be missed.
    void initTestCase()
    {
        QVERIFY(course_.isValid());
        // Both file names get the same page, so a search that finds text on one page finds it on
        // the other too.
        for (const QString &page : {u"gloss.htm"_s, u"oprog.htm"_s})
            QVERIFY(course_.writePage(page, ReadingPage));
        cwd_ = std::make_unique<CurrentDirectory>(course_.path());
        QVERIFY(cwd_->ok());
        TApplication::instance()->CreateForm(Form1);
        Gui::LoadWaiter load(View());
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        QVERIFY(load.wait());
        QVERIFY(zoom());
        QVERIFY(findBar());
    }

    // Each test starts at 100% zoom, with the find bar closed and on the Glossary page, whatever
    // the previous test left behind.
    void init()
    {
        zoom()->ResetAction()->trigger();
        findBar()->Close();
        QVERIFY(MainWindow::ClickEntryAndWait(Glossary));
    }

    // Drops the working-directory holder at the end of the test case, before the test object
    // itself is destroyed.
    void cleanupTestCase() { cwd_.reset(); }

    void pageMenu_offersOnlyWhatWorksInRussian_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("selectScript");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<bool>("copyEnabled");
        // Entries that every menu ends with, after the moves and editing ones. Expected lists are
        // built in the exact order the menu must show them.
        const QStringList zoomEntries{u"Увеличить"_s, u"Уменьшить"_s, u"Обычный размер"_s,
                                      u"Печать…"_s, u"Поиск по курсу…"_s};
        const QStringList moves{u"Назад"_s, u"Вперёд"_s, u"Обновить"_s};
        QTest::newRow("text, nothing selected")
            << u"text"_s << QString()
            << moves + QStringList{u"Копировать"_s, u"Выделить всё"_s} + zoomEntries << false;
        // Selecting the whole paragraph makes a selection, so Копировать must be enabled. With
        // nothing selected it is listed but disabled.
        QTest::newRow("text, a word selected")
            << u"text"_s << u"getSelection().selectAllChildren(document.getElementById('text'))"_s
            << moves + QStringList{u"Копировать"_s, u"Выделить всё"_s} + zoomEntries << true;
        // A text field adds Вырезать and Вставить. Copy stays disabled because nothing in the
        // field is selected.
        QTest::newRow("text field") << u"field"_s << QString()
                                    << moves
                + QStringList{u"Вырезать"_s, u"Копировать"_s, u"Вставить"_s, u"Выделить всё"_s}
                + zoomEntries << false;
    }

    void pageMenu_offersOnlyWhatWorksInRussian()
    {
        QFETCH(QString, element);
        QFETCH(QString, selectScript);
        QFETCH(QStringList, entries);
        QFETCH(bool, copyEnabled);
        // The selection is made before the right-click, so the menu is built for it.
        if (!selectScript.isEmpty())
            runScript(selectScript);
        QMenu *menu = openMenuOn(element);
        QVERIFY(menu);
        const QStringList texts = entriesOf(menu);
        for (const QString &text : texts)
            QVERIFY2(!hasLatinLetters(text), qPrintable(text));
        QCOMPARE(texts, entries);
        // Every row expects Копировать and Выделить всё in the list, so entry() finds them here.
        // Only copy's enabled state differs between rows.
        QCOMPARE(entry(menu, u"Копировать"_s)->isEnabled(), copyEnabled);
        QVERIFY(entry(menu, u"Выделить всё"_s)->isEnabled());
        closeMenu(menu);
    }

    // Back and forward follow links inside the page. Choosing a section in the tree starts a new
    // history, so back has nothing to return to.
    void pageMenu_backAndForwardMoveWithinTheSectionsPage()
    {
        const QUrl sectionUrl = View()->url();
        QMenu *menu = openMenuOn(u"text"_s);
        QVERIFY(menu);
        QVERIFY(!entry(menu, u"Назад"_s)->isEnabled());
        QVERIFY(!entry(menu, u"Вперёд"_s)->isEnabled());
        closeMenu(menu);

        // Following the in-page link adds a history entry whose URL differs only in its fragment.
        // That entry is what enables Назад.
        runScript(u"document.getElementById('down').click()"_s);
        QTRY_COMPARE(View()->url().fragment(), u"end"_s);
        // The link scrolled the page: open the menu on what is in view now.
        menu = openMenuOn(u"end"_s);
        QVERIFY(menu);
        QAction *back = entry(menu, u"Назад"_s);
        QVERIFY(back->isEnabled());
        back->trigger();
        closeMenu(menu);
        // After going back, the forward entry must be enabled on the original URL.
        QTRY_COMPARE(View()->url(), sectionUrl);

        menu = openMenuOn(u"text"_s);
        QVERIFY(menu);
        QVERIFY(entry(menu, u"Вперёд"_s)->isEnabled());
        closeMenu(menu);

        // Another section starts afresh: there is nothing to go back to
        // that the tree would not show as chosen.
        QVERIFY(MainWindow::ClickEntryAndWait(About));
        menu = openMenuOn(u"text"_s);
        QVERIFY(menu);
        QVERIFY(!entry(menu, u"Назад"_s)->isEnabled());
        closeMenu(menu);
    }

    void pageMenu_zoomEntriesZoom()
    {
        QMenu *menu = openMenuOn(u"text"_s);
        QVERIFY(menu);
        entry(menu, u"Увеличить"_s)->trigger();
        closeMenu(menu);
        // One step in from 100% gives 1.10, the same step the zoom keys and one wheel notch make.
        QCOMPARE(View()->zoomFactor(), 1.10);
    }

    void scriptDialogs_areRussianAndModalOverTheWindow_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("result"); // what the page got, as JSON

        const QStringList ok{u"ОК"_s};
        const QStringList okCancel{u"ОК"_s, u"Отмена"_s};
        // Each script's last expression is what runScript returns. Through JSON.stringify, confirm
        // gives true or false, and prompt gives the quoted typed text or null on cancel. The alert
        // row's text carries tags that must show as written.
        QTest::newRow("alert") << u"alert('Проверка <b>связи</b>'); 'shown'"_s << u"ОК"_s
                               << QString() << u"Проверка <b>связи</b>"_s << ok << u"shown"_s;
        QTest::newRow("confirm, ОК") << u"JSON.stringify(confirm('Продолжить?'))"_s << u"ОК"_s
                                     << QString() << u"Продолжить?"_s << okCancel << u"true"_s;
        QTest::newRow("confirm, Отмена")
            << u"JSON.stringify(confirm('Продолжить?'))"_s << u"Отмена"_s << QString()
            << u"Продолжить?"_s << okCancel << u"false"_s;
        QTest::newRow("prompt, answer typed")
            << u"JSON.stringify(prompt('Ваше имя?', 'Иван'))"_s << u"ОК"_s << u"Пётр"_s
            << u"Ваше имя?"_s << okCancel << u"\"Пётр\""_s;
        QTest::newRow("prompt, Отмена")
            << u"JSON.stringify(prompt('Ваше имя?', 'Иван'))"_s << u"Отмена"_s << u"Пётр"_s
            << u"Ваше имя?"_s << okCancel << u"null"_s;
    }

    void scriptDialogs_areRussianAndModalOverTheWindow()
    {
        QFETCH(QString, script);
        QFETCH(QString, answer);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(QStringList, buttons);
        QFETCH(QString, result);

        const ScriptDialog seen = answerDialogOf(script, answer, typed);
        QCOMPARE(seen.title, u"Тальверин"_s);
        QCOMPARE(seen.text, text);
        QVERIFY(seen.markupShownAsText);
        // Both lists are sorted before comparing, so the check covers which buttons the dialog has
        // but not their order.
        buttons.sort();
        QStringList shown = seen.buttons;
        shown.sort();
        QCOMPARE(shown, buttons);
        QCOMPARE(seen.parent, Form1);
        QVERIFY(seen.modality != Qt::NonModal);
        QCOMPARE(seen.result, result);
    }

    void zoomKeys_stepWithTheFocusInThePageOrTheTree_data()
    {
        QTest::addColumn<bool>("inPage");
        QTest::addColumn<int>("stepsInFirst");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<qreal>("factor");
        const int ctrl = Qt::ControlModifier;
        const int keypad = Qt::ControlModifier | Qt::KeypadModifier;
        // stepsInFirst is the number of Ctrl+plus presses made before the key under test. Zoom
        // steps from 1.0 run 1.10, 1.25 and so on up, and 0.90 down. Ctrl+0 returns to 1.0 from
        // any step.
        QTest::newRow("Ctrl+plus") << true << 0 << int(Qt::Key_Plus) << ctrl << 1.10;
        // Ctrl+= zooms in like Ctrl+plus. The keypad rows add KeypadModifier to the same keys.
        QTest::newRow("Ctrl+=") << true << 0 << int(Qt::Key_Equal) << ctrl << 1.10;
        QTest::newRow("keypad plus") << true << 0 << int(Qt::Key_Plus) << keypad << 1.10;
        QTest::newRow("Ctrl+minus") << true << 0 << int(Qt::Key_Minus) << ctrl << 0.90;
        QTest::newRow("keypad minus") << true << 0 << int(Qt::Key_Minus) << keypad << 0.90;
        QTest::newRow("Ctrl+plus from 110") << true << 1 << int(Qt::Key_Plus) << ctrl << 1.25;
        QTest::newRow("Ctrl+minus from 125") << true << 2 << int(Qt::Key_Minus) << ctrl << 1.10;
        QTest::newRow("Ctrl+0 from 125") << true << 2 << int(Qt::Key_0) << ctrl << 1.0;
        QTest::newRow("keypad 0 from 125") << true << 2 << int(Qt::Key_0) << keypad << 1.0;
        // 99 presses is far more than there are steps, so this row checks that Ctrl+plus stops at
        // 5.0, the largest step.
        QTest::newRow("Ctrl+plus at the largest step")
            << true << 99 << int(Qt::Key_Plus) << ctrl << 5.0;
        QTest::newRow("Ctrl+plus, focus in the tree")
            << false << 0 << int(Qt::Key_Plus) << ctrl << 1.10;
        QTest::newRow("Ctrl+minus, focus in the tree")
            << false << 0 << int(Qt::Key_Minus) << ctrl << 0.90;
    }

    void zoomKeys_stepWithTheFocusInThePageOrTheTree()
    {
        QFETCH(bool, inPage);
        QFETCH(int, stepsInFirst);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(qreal, factor);
        QVERIFY(focusPage());
        // The preliminary steps are taken with the focus in the page. The focus is then moved to
        // the tree when the row asks for it, so the key under test is pressed from there.
        for (int i = 0; i < stepsInFirst; ++i)
            press(Qt::Key_Plus, Qt::ControlModifier);
        if (!inPage) {
            Form1->Tree()->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), Form1->Tree());
        }
        press(key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(View()->zoomFactor(), factor);
        QCOMPARE(QApplication::focusWidget(), inPage ? pageWidget() : Form1->Tree());
    }

    // A zoom key the page got would come back to the window once the page
    // has passed on it, and step the zoom then, maybe from somewhere else.
    void zoomKeys_pastTheLastStepStayOutOfThePage_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<qreal>("factor");
        QTest::newRow("Ctrl+plus past the largest step") << int(Qt::Key_Plus) << 5.0;
        QTest::newRow("Ctrl+minus past the smallest step") << int(Qt::Key_Minus) << 0.25;
    }

    void zoomKeys_pastTheLastStepStayOutOfThePage()
    {
        QFETCH(int, key);
        QFETCH(qreal, factor);
        QVERIFY(focusPage());
        // The listener records every key the page receives except Control itself, so any zoom key
        // that leaks into the page shows up in keysSeen.
        runScript(u"window.keysSeen = []; addEventListener('keydown', e => {"
                  u" if (e.key !== 'Control') keysSeen.push(e.key); })"_s);
        // Steps plus three presses is enough to pass the last step in either direction from 1.0,
        // so the final presses each find nothing left to step to.
        for (std::size_t i = 0; i < std::size(PageZoom::Steps) + 3; ++i)
            press(key, Qt::ControlModifier);
        QCOMPARE(View()->zoomFactor(), factor);
        // Keys reach the page in order: once the letter is in, any zoom key
        // let through before it would be too.
        press(Qt::Key_A);
        QTRY_COMPARE(runScript(u"keysSeen.join(' ')"_s).toString(), u"a"_s);
        press(Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(View()->zoomFactor(), 1.0);
    }

    void ctrlWheel_zoomsInSteps_data()
    {
        // turns are vertical angle deltas in eighths of a degree, so 120 is one notch. Four turns
        // of 40 add up to 160, which must give exactly one step: partial turns are summed, and the
        // remainder does not step again.
        QTest::addColumn<QList<int>>("turns");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<qreal>("factor");
        const int ctrl = Qt::ControlModifier;
        QTest::newRow("one notch up") << QList<int>{120} << ctrl << 1.10;
        QTest::newRow("one notch down") << QList<int>{-120} << ctrl << 0.90;
        QTest::newRow("three notches up") << QList<int>{120, 120, 120} << ctrl << 1.50;
        QTest::newRow("a touchpad's small turns") << QList<int>{40, 40, 40, 40} << ctrl << 1.10;
        QTest::newRow("up and back down") << QList<int>{120, -120} << ctrl << 1.0;
        QTest::newRow("without Ctrl") << QList<int>{120, 120} << int(Qt::NoModifier) << 1.0;
    }

    void ctrlWheel_zoomsInSteps()
    {
        QFETCH(QList<int>, turns);
        QFETCH(int, modifiers);
        QFETCH(qreal, factor);
        QWidget *target = pageWidget();
        const QPointF at(target->width() / 2.0, target->height() / 2.0);
        for (int turn : turns) {
            // Sent straight to the page widget at its centre, with no pixel delta, so only the
            // angle delta and the modifiers decide the result.
            QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, turn), Qt::NoButton,
                              Qt::KeyboardModifiers(modifiers), Qt::NoScrollPhase, false);
            QApplication::sendEvent(target, &wheel);
        }
        QCOMPARE(View()->zoomFactor(), factor);
    }

    void zoom_staysForTheNextSections()
    {
        QVERIFY(focusPage());
        press(Qt::Key_Plus, Qt::ControlModifier);
        press(Qt::Key_Plus, Qt::ControlModifier);
        // Two Ctrl+plus presses from 1.0 give 1.25.
        QCOMPARE(View()->zoomFactor(), 1.25);
        for (int section : {About, Glossary}) {
            QVERIFY(MainWindow::ClickEntryAndWait(section));
            QCOMPARE(View()->zoomFactor(), 1.25);
            // The engine draws at that size, not just reports it.
            QTRY_COMPARE(runScript(u"window.devicePixelRatio"_s).toReal(), 1.25);
        }
        // A link to another file within the page keeps it too.
        Gui::LoadWaiter load(View());
        runScript(u"document.getElementById('other').click()"_s);
        QVERIFY(load.wait());
        QVERIFY(View()->url().path().endsWith(u"/oprog.htm"_s));
        QTRY_COMPARE(runScript(u"window.devicePixelRatio"_s).toReal(), 1.25);
    }

    void findBar_isHiddenUntilAskedFor()
    {
        QVERIFY(findBar()->isHidden());
        // With the bar hidden, the view takes the whole browser area.
        QCOMPARE(View()->geometry(), Form1->Browser()->rect());
    }

    void findBar_findsAsTypedCountsAndMoves()
    {
        QVERIFY(focusPage());
        press(Qt::Key_F, Qt::ControlModifier);
        QVERIFY(findBar()->isVisible());
        QLineEdit *field = findBar()->Field();
        QTRY_COMPARE(QApplication::focusWidget(), field);
        // Under the page, inside the page area.
        QVERIFY(Form1->Browser()->isAncestorOf(findBar()));
        // QRect::bottom() is the last pixel row, so a top one row past the view's bottom means the
        // bar starts right under the page with no gap.
        QCOMPARE(findBar()->geometry().top(), View()->geometry().bottom() + 1);
        QCOMPARE(findBar()->geometry().bottom(), Form1->Browser()->rect().bottom());

        QLabel *count = findBar()->Count();
        type(field, u"вод"_s);
        // The page has three matches in different cases, so the search ignores case. Typing the
        // partial word already finds all three and counts from the first.
        QTRY_COMPARE(count->text(), u"1 из 3"_s);
        type(field, u"а"_s);
        // Adding the last letter still matches all three, and the count stays at the first.
        QTRY_COMPARE(count->text(), u"1 из 3"_s);
        press(Qt::Key_Return);
        QTRY_COMPARE(count->text(), u"2 из 3"_s);
        press(Qt::Key_Enter, Qt::KeypadModifier);
        QTRY_COMPARE(count->text(), u"3 из 3"_s);
        // Return on the third match wraps to the first. Shift+Return then goes backwards and wraps
        // from the first to the third.
        press(Qt::Key_Return);
        QTRY_COMPARE(count->text(), u"1 из 3"_s);
        press(Qt::Key_Return, Qt::ShiftModifier);
        QTRY_COMPARE(count->text(), u"3 из 3"_s);
        QCOMPARE(QApplication::focusWidget(), field);

        // The appended letter makes the text match nothing, which the count reports in words
        // rather than as a number.
        type(field, u"ж"_s);
        QTRY_COMPARE(count->text(), u"Не найдено"_s);

        press(Qt::Key_Escape);
        QVERIFY(findBar()->isHidden());
        QTRY_COMPARE(QApplication::focusWidget(), pageWidget());
        QCOMPARE(View()->geometry(), Form1->Browser()->rect());
    }

    void findBar_searchesTheNextSectionsPageToo()
    {
        QVERIFY(focusPage());
        // The paragraph's matches are replaced, so the search finds nothing here. About's page is
        // an unchanged copy, where the same word is found once.
        runScript(u"document.getElementById('text').textContent = 'Пусто.'"_s);
        press(Qt::Key_F, Qt::ControlModifier);
        findBar()->Field()->setText(u"кипит"_s);
        QTRY_COMPARE(findBar()->Count()->text(), u"Не найдено"_s);
        QVERIFY(MainWindow::ClickEntryAndWait(About));
        QVERIFY(findBar()->isVisible());
        // The bar stays open across the section change and searches the new page without being
        // asked.
        QTRY_COMPARE(findBar()->Count()->text(), u"1 из 1"_s);
    }

    void findBar_reopensWithTheTextSelected()
    {
        QVERIFY(focusPage());
        press(Qt::Key_F, Qt::ControlModifier);
        findBar()->Field()->setText(u"вода"_s);
        // Where the count starts depends on where the last search left off.
        QTRY_VERIFY(findBar()->Count()->text().endsWith(u" из 3"_s));
        press(Qt::Key_Escape);
        QTRY_COMPARE(QApplication::focusWidget(), pageWidget());
        press(Qt::Key_F, Qt::ControlModifier);
        QTRY_COMPARE(QApplication::focusWidget(), findBar()->Field());
        // Reopening selects the old text, so typing replaces it, and the search runs again by
        // itself.
        QCOMPARE(findBar()->Field()->selectedText(), u"вода"_s);
        QTRY_VERIFY2(findBar()->Count()->text().endsWith(u" из 3"_s),
                     qPrintable(findBar()->Count()->text()));
    }

    void findBar_closeButtonClosesAndReturnsTheFocus()
    {
        QVERIFY(focusPage());
        press(Qt::Key_F, Qt::ControlModifier);
        QTRY_COMPARE(QApplication::focusWidget(), findBar()->Field());
        QToolButton *close = nullptr;
        // The close button is found by its spoken name, the name a screen reader would give, not
        // by its object name. That also checks the button is named.
        for (QToolButton *button : findBar()->findChildren<QToolButton *>()) {
            if (spokenName(button) == u"Закрыть поиск"_s)
                close = button;
        }
        QVERIFY(close);
        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(findBar()->isHidden());
        QTRY_COMPARE(QApplication::focusWidget(), pageWidget());
    }

    // The whole way by keyboard: the course's search, a result opened where
    // the tree shows it, the word marked there, and back to the results.
    void courseSearch_opensAResultAndGoesBack()
    {
        QVERIFY(MainWindow::ClickEntryAndWait(About));
        QVERIFY(focusPage());
        // Ctrl+Shift+F opens the bar in course mode, with the scope label shown.
        press(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(findBar()->isVisible());
        QCOMPARE(findBar()->CurrentMode(), FindBar::Mode::Course);
        QVERIFY(findBar()->findChild<QLabel *>(u"FindScope"_s)->isVisible());
        QCOMPARE(findBar()->findChild<QLabel *>(u"FindScope"_s)->text(), u"Во всём курсе"_s);
        QLineEdit *field = findBar()->Field();
        QTRY_COMPARE(QApplication::focusWidget(), field);
        field->clear();
        type(field, u"ВОДЫ"_s);
        // Nothing is looked for on the page while the course is.
        QVERIFY(findBar()->Count()->text().isEmpty());
        press(Qt::Key_Return);
        // The search is given up to thirty seconds. ВОДЫ is found on both pages, which hold «вода»
        // in other forms, so the result counts two pages.
        QTRY_COMPARE_WITH_TIMEOUT(findBar()->Count()->text(), u"Найдено страниц: 2"_s, 30000);
        QVERIFY(Form1->Browser()->ShowsResults());
        QTRY_VERIFY(Gui::plainText(View()->page()).contains(u"Поиск по курсу: «ВОДЫ»"_s));
        const QString results = Gui::plainText(View()->page());
        QVERIFY2(results.contains(u"Найдено страниц: 2"_s), qPrintable(results));
        QVERIFY2(results.contains(u"Глоссарий"_s) && results.contains(u"О программе"_s),
                 qPrintable(results));
        // Showing results leaves the tree on the section the search started from.
        QCOMPARE(Form1->Tree()->currentItem(), Form1->Entry(About));

        // Heard at the field, and the keyboard is in the results: the first
        // one by Tab and Enter.
        QCOMPARE(field->accessibleDescription(), u"Найдено страниц: 2"_s);
        QTRY_COMPARE(QApplication::focusWidget(), pageWidget());
        press(Qt::Key_Tab);
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!Form1->Browser()->ShowsResults(), 10000);
        QTRY_VERIFY(View()->url().path().endsWith(u"/gloss.htm"_s));
        QCOMPARE(Form1->Tree()->currentItem(), Form1->Entry(Glossary));
        QCOMPARE(findBar()->CurrentMode(), FindBar::Mode::Page);
        // The find bar switches back to page mode with the word as it stands on the opened page,
        // not the query as typed, and counts that page's three matches.
        QCOMPARE(field->text(), u"Вода"_s);
        QTRY_COMPARE_WITH_TIMEOUT(findBar()->Count()->text(), u"1 из 3"_s, 10000);
        // Selecting the entry chose nothing: the page is still the one opened.
        QVERIFY(Gui::holdsFor([] { return View()->url().path().endsWith(u"/gloss.htm"_s); }));

        QVERIFY(focusPage());
        // Alt+Left goes back from the opened result to the results, restoring course mode and the
        // query.
        press(Qt::Key_Left, Qt::AltModifier);
        QTRY_VERIFY(Form1->Browser()->ShowsResults());
        QCOMPARE(findBar()->CurrentMode(), FindBar::Mode::Course);
        QCOMPARE(field->text(), u"ВОДЫ"_s);
        QTRY_VERIFY(Gui::plainText(View()->page()).contains(u"Поиск по курсу: «ВОДЫ»"_s));

        // Ctrl+F is the page's find again; a section chosen leaves the results.
        press(Qt::Key_F, Qt::ControlModifier);
        // Ctrl+F switches the open bar to page mode and hides the scope label.
        QCOMPARE(findBar()->CurrentMode(), FindBar::Mode::Page);
        QVERIFY(!findBar()->findChild<QLabel *>(u"FindScope"_s)->isVisible());
        QVERIFY(MainWindow::ClickEntryAndWait(About));
        QVERIFY(!Form1->Browser()->ShowsResults());
        QVERIFY(focusPage());
        press(Qt::Key_Left, Qt::AltModifier);
        // After a section has been chosen from the tree, going back must not bring the results
        // back, even some time later.
        QVERIFY(Gui::holdsFor([] { return !Form1->Browser()->ShowsResults(); }));
    }

    void courseSearch_resultsPageShowsCourseTextAsText()
    {
        // The HTML is built directly from a hand-made answer, with no search run, so every field
        // can carry markup.
        SearchAnswer answer;
        answer.query = u"<b>q</b>"_s;
        answer.found = 1;
        // The page title is escaped. In the snippet, text that is already escaped stays as it is
        // rather than being escaped twice, <mark> passes through, and any other tag is escaped.
        answer.hits.append(
            {u"htm/1.htm"_s, u"<script>alert(1)</script>"_s, 3,
             u"до &lt;img src=x onerror=alert(1)&gt; <mark>слово</mark> <i>после"_s});
        const QString html = SearchResults::Html(answer);
        QVERIFY(html.contains(u"«&lt;b&gt;q&lt;/b&gt;»"_s));
        QVERIFY(html.contains(u"&lt;script&gt;alert(1)&lt;/script&gt;"_s));
        QVERIFY(html.contains(
            u"&lt;img src=x onerror=alert(1)&gt; <mark>слово</mark> &lt;i&gt;после"_s));
        QVERIFY(!html.contains(u"<script"_s) && !html.contains(u"<img"_s)
                && !html.contains(u"<i>"_s));

        // Nothing found: the hint, and a suggestion whose text cannot leave
        // its link.
        SearchAnswer none;
        none.query = u"разедл"_s;
        none.suggestion = u"раздел\"><b>"_s;
        const QString empty = SearchResults::Html(none);
        QVERIFY(empty.contains(u"Ничего не найдено"_s));
        // The suggestion appears twice: percent-encoded in the search:query/ href, so its quote
        // cannot end the attribute, and HTML-escaped as the link text.
        QVERIFY2(empty.contains(u"Возможно, вы имели в виду: <a href=\"search:query/"
                                u"%D1%80%D0%B0%D0%B7%D0%B4%D0%B5%D0%BB%22%3E%3Cb%3E\">"
                                u"раздел&quot;&gt;&lt;b&gt;</a>"_s),
                 qPrintable(empty));
    }

    void findBar_everyControlHasARussianName()
    {
        // Opened directly, with no focus or key, so only names and labels are checked.
        findBar()->Open();
        QVERIFY(!hasLatinLetters(spokenName(findBar())));
        QVERIFY(!spokenName(findBar()).isEmpty());
        const QList<QWidget *> controls = findBar()->findChildren<QWidget *>();
        for (QWidget *control : controls) {
            // The count label is skipped in the loop: its spoken name is its current text, checked
            // at the end once a search has filled it.
            if (!control->isVisible() || qobject_cast<QLabel *>(control) == findBar()->Count())
                continue;
            const QString name = spokenName(control);
            QVERIFY2(!name.isEmpty(), control->metaObject()->className());
            QVERIFY2(!hasLatinLetters(name), qPrintable(name));
        }
        findBar()->Field()->setText(u"вода"_s);
        QTRY_VERIFY(findBar()->Count()->text().endsWith(u" из 3"_s));
        QCOMPARE(spokenName(findBar()->Count()), findBar()->Count()->text());
    }

private:
    // Created when the test object is built; initTestCase checks it and writes the pages into it.
    CourseFolder course_{u"R"_s};
    std::unique_ptr<CurrentDirectory> cwd_;
};

TALVERIN_GUI_TEST_MAIN(TestPageReader)
#include "tst_pagereader.moc"
