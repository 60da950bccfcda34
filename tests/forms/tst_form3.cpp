/*
 * Drives the test window TForm3 through the real application setup: initTestCase moves into a
 * course folder, creates the shared Form1 and Form3 and links them with ConnectTransitions, and
 * init restores a known state before each check. That state is the main window shown, the test
 * window closed, every group unanswered and page 0 current. Helpers choose options with real mouse
 * clicks, read the grade from the single information dialog that the result button opens, and walk
 * the accessibility tree. Checks cover layout, grading text, keeping choices across leaving and
 * reopening, minimizing, Tab and Ctrl-key navigation, Russian screen-reader names and the result
 * dialog's look under a style that puts icons on buttons.
 */
#include "Application.h"
#include "Look.h"
#include "Questions.h"
#include "RadioGroup.h"
#include "Transitions.h"
#include "Unit1.h"
#include "Unit3.h"
#include "support/Accessibility.h"
#include "support/CourseFolder.h"
#include "support/CurrentDirectory.h"
#include "support/Gui.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QProxyStyle>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTabBar>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Switches to the question's page first, since a click only reaches a button on the page shown; x
// 8 at half the height keeps the click near the button's left edge, inside it however long its
// text is.
void choose(int question, int option)
{
    Form3->Pages()->setCurrentIndex(question);
    QRadioButton *button = Form3->Group(question)->Button(option);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

// Returns the dialog text only when exactly one dialog appeared and it is an information box
// titled Information with a lone OK button; any other outcome gives a marker string that no
// expected result equals, so the failing comparison shows it.
QString resultShown()
{
    const QList<Gui::ModalDialog> dialogs
        = Gui::closeModalDialogsDuring([] { Form3->ResultButton()->click(); });
    if (dialogs.size() != 1 || dialogs[0].title != u"Information"_s
        || dialogs[0].icon != int(QMessageBox::Information)
        || dialogs[0].buttons != QStringList{u"OK"_s})
        return u"<no single information dialog>"_s;
    return dialogs[0].text;
}

QWidget *focused()
{
    return QApplication::focusWidget();
}

QTabBar *tabStrip()
{
    return Form3->Pages()->tabBar();
}

// Where Tab enters the question shown now.
QWidget *optionsStop()
{
    const int question = Form3->Pages()->currentIndex();
    // A group with nothing chosen has ItemIndex -1 and is entered at option 0, hence the max with
    // 0.
    return Form3->Group(question)->Button(std::max(Form3->Group(question)->ItemIndex(), 0));
}

bool openTestWindow()
{
    // Callers QVERIFY the result of Gui::activate before they send keys to Form3.
    OpenTest();
    return Gui::activate(Form3);
}

// Every name a screen reader can reach in the widget's accessible tree, with
// where it was found.
void collectSpokenNames(QAccessibleInterface *face, const QString &path, QStringList &names)
{
    // A null interface ends a branch, and the cap of 12 separators in the path bounds the
    // recursion depth.
    if (!face || path.count(u'/') > 12)
        return;
    const QString name = face->text(QAccessible::Name);
    if (!name.isEmpty())
        names.append(path + u": "_s + name);
    // Paths look like Form3/0/3, so a failing check shows where in the tree each name sits.
    for (int index = 0; index < face->childCount(); ++index)
        collectSpokenNames(face->child(index), path + u'/' + QString::number(index), names);
}

// A desktop theme that puts icons on dialog buttons, as some do.
class ButtonIconsStyle final : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returned) const override
    {
        // Returning 1 for this hint makes dialog button boxes put icons on their buttons; every
        // other hint goes to the wrapped style.
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

class ScopedButtonIconsStyle
{
public:
    // Wraps a fresh instance of the current style, looked up by its name, and the destructor puts
    // that style back by name; QApplication::setStyle takes ownership of the style it is given.
    ScopedButtonIconsStyle()
        : previous_(QApplication::style()->name())
    {
        QApplication::setStyle(new ButtonIconsStyle(QStyleFactory::create(previous_)));
    }
    ~ScopedButtonIconsStyle() { QApplication::setStyle(previous_); }
    // Copying or moving is disabled, so the previous style is restored only once.
    Q_DISABLE_COPY_MOVE(ScopedButtonIconsStyle)

private:
    QString previous_;
};

} // namespace

class TestForm3 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The working directory is held at the course folder for the whole run and released in
        // cleanupTestCase.
        cwd_ = std::make_unique<CurrentDirectory>(course_.path());
        TApplication::instance()->CreateForm(Form1);
        TApplication::instance()->CreateForm(Form3);
        // Form1 is shown here because init expects it visible, and OpenTest and LeaveTest move
        // between it and Form3.
        ConnectTransitions(*Form1, *Form3);
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
    }

    void cleanupTestCase() { cwd_.reset(); }

    // Every check starts from the main window on the screen and the test
    // window closed with nothing chosen, whatever the check before it did.
    void init()
    {
        // LeaveTest runs only when an earlier check left the test window open, and brings back
        // Form1.
        if (Form3->isVisible())
            LeaveTest();
        // SetItemIndex(-1) clears a group, which the result counts as a wrong answer.
        for (int question = 0; question < QuestionCount; ++question)
            Form3->Group(question)->SetItemIndex(-1);
        Form3->Pages()->setCurrentIndex(0);
        QVERIFY(Form1->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
    }

    // The shared window is reset before each check: a window of its own
    // shows how the test window is made.
    void createdHiddenWithNothingChosen()
    {
        TForm3 window;
        QVERIFY(!window.isVisible());
        // A new window's Answers() equals Unanswered() and its first page is current.
        QCOMPARE(window.Answers(), Unanswered());
        QCOMPARE(window.Pages()->currentIndex(), 0);
    }

    void windowDesign()
    {
        QCOMPARE(Form3->windowTitle(), u"Тест: \"Тальверин\""_s);
        QCOMPARE(Form3->size(), QSize(639, 511));
        QCOMPARE(Form3->minimumSize(), QSize(639, 511));
        // Equal minimum and maximum sizes fix the window at 639 × 511.
        QCOMPARE(Form3->maximumSize(), QSize(639, 511));
        QCOMPARE(Form3->pos(), QPoint(347, 176));
        const Qt::WindowFlags flags = Form3->windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(flags & Qt::WindowSystemMenuHint);
        // Only the close button and system menu are asked for; minimize, maximize and context help
        // stay off.
        QVERIFY(!(flags
                  & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                     | Qt::WindowContextHelpButtonHint)));
        QVERIFY(!Form3->windowIcon().isNull());
        QCOMPARE(spokenName(Form3->ResultButton()), u"Просмотр результата"_s);
        QCOMPARE(spokenName(Form3->ExitButton()), u"Выход"_s);

        QCOMPARE(Form3->Pages()->geometry(), QRect(8, 8, 625, 450));
        QCOMPARE(Form3->ResultButton()->geometry(), QRect(24, 472, 217, 25));
        QCOMPARE(Form3->ResultButton()->text(), u"Просмотр результата"_s);
        QCOMPARE(Form3->ExitButton()->geometry(), QRect(520, 472, 75, 25));
        QCOMPARE(Form3->ExitButton()->text(), u"Выход"_s);
        // Nothing lies over the buttons, so a real click reaches them.
        for (QPushButton *button : {Form3->ResultButton(), Form3->ExitButton()})
            QCOMPARE(Form3->childAt(button->geometry().center()), button);
        QCOMPARE(Form3->Pages()->nextInFocusChain()->window(), Form3); // sanity for the chain below
        // Steps past every widget inside the tab widget, whatever it holds, to find the first stop
        // after it, so the focus order is pages, then result button, then exit button.
        QWidget *afterPages = Form3->Pages();
        do
            afterPages = afterPages->nextInFocusChain();
        while (Form3->Pages()->isAncestorOf(afterPages));
        QCOMPARE(afterPages, Form3->ResultButton());
        QCOMPARE(Form3->ResultButton()->nextInFocusChain(), Form3->ExitButton());
    }

    void pages_data()
    {
        QTest::addColumn<int>("question");
        // One row per question, named from 1, carrying its zero-based index.
        for (int question = 0; question < QuestionCount; ++question)
            QTest::addRow("question %d", question + 1) << question;
    }

    void pages()
    {
        QFETCH(int, question);
        const TQuestion &expected = Questions[question];
        QCOMPARE(Form3->Pages()->tabText(question), u"Вопрос "_s + QString::number(question + 1));
        TRadioGroup *group = Form3->Group(question);
        QCOMPARE(group->parentWidget(), Form3->Pages()->widget(question));
        // Each group fills 600 × 400 at (8, 8) on its own page.
        QCOMPARE(group->geometry(), QRect(8, 8, 600, 400));
        QCOMPARE(group->Caption(), expected.Caption);
        QCOMPARE(group->Items(), expected.Items);
        // Read without the marks that set the reading order on screen.
        QCOMPARE(spokenName(group), expected.Caption);
        for (int option = 0; option < expected.Items.size(); ++option)
            QCOMPARE(spokenName(group->Button(option)), expected.Items[option]);
    }

    void resultBeforeAnyChoice()
    {
        // With nothing chosen every question counts as wrong, which grades 2.
        QCOMPARE(resultShown(), u"Верных ответов:0\nНеверных ответов:15\nОЦЕНКА:2"_s);
    }

    void choosingByMouse_replacesTheChoiceAndNeverClearsIt()
    {
        // The spy counts real changes only: none to 0 and 0 to 1 make two, and the repeated click
        // on option 1 emits nothing.
        QSignalSpy changed(Form3->Group(1), &TRadioGroup::ItemIndexChanged);
        choose(1, 0);
        QCOMPARE(Form3->Group(1)->ItemIndex(), 0);
        choose(1, 1);
        QCOMPARE(Form3->Group(1)->ItemIndex(), 1);
        choose(1, 1); // clicking the chosen option again keeps it
        QCOMPARE(Form3->Group(1)->ItemIndex(), 1);
        QCOMPARE(Form3->Answers()[1], 1);
        QCOMPARE(changed.size(), 2);
    }

    void resultGradesTheCurrentChoices()
    {
        // Five right and one wrong.
        for (int question : {0, 1, 2, 3, 4})
            choose(question, Questions[question].Tag);
        choose(5, 1);
        // Five right grades 2 while six right grades 3, so the grade changes between five and six;
        // question 6's wrong choice stays chosen through both result views.
        const QString first = resultShown();
        QCOMPARE(first, u"Верных ответов:5\nНеверных ответов:10\nОЦЕНКА:2"_s);
        QCOMPARE(resultShown(), first); // asking again changes nothing
        choose(6, Questions[6].Tag);
        QCOMPARE(resultShown(), u"Верных ответов:6\nНеверных ответов:9\nОЦЕНКА:3"_s);
        QVERIFY(Form3->Group(5)->ItemIndex() == 1);
    }

    void groupsWithTwoOrFourOptions_keepTheirSize()
    {
        // Question 10 has four options and question 11 two, at indexes 9 and 10.
        QCOMPARE(Form3->Group(9)->Items().size(), 4);
        QCOMPARE(Form3->Group(10)->Items().size(), 2);
        QCOMPARE(Form3->Group(9)->size(), Form3->Group(10)->size());
        // The options are spread over the group's height, not bunched at the top.
        Form3->Pages()->setCurrentIndex(10);
        Form3->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form3));
        // Spread over the group's 400 pixels of height, the two options' centres must be more than
        // 120 pixels apart; the gap is printed on failure.
        const int gap = Form3->Group(10)->Button(1)->geometry().center().y()
            - Form3->Group(10)->Button(0)->geometry().center().y();
        QVERIFY2(gap > 120, qPrintable(QString::number(gap)));
        LeaveTest();
    }

    void leavingAndReopening_keepsChoicesAndTab_data()
    {
        QTest::addColumn<bool>("byCloseBox");
        QTest::newRow("exit button") << false;
        QTest::newRow("close box") << true;
    }

    void leavingAndReopening_keepsChoicesAndTab()
    {
        QFETCH(bool, byCloseBox);
        // OpenTest hides Form1 and shows Form3; leaving by either route must reverse that while
        // keeping the answers and the open page.
        OpenTest();
        QVERIFY(Form3->isVisible());
        QVERIFY(!Form1->isVisible());
        choose(12, 2);
        Form3->Pages()->setCurrentIndex(7);
        const AnswerSheet before = Form3->Answers();

        if (byCloseBox)
            Form3->close();
        else
            QTest::mouseClick(Form3->ExitButton(), Qt::LeftButton);
        QVERIFY(Form1->isVisible());
        QVERIFY(!Form3->isVisible());

        OpenTest();
        QVERIFY(Form3->isVisible());
        QCOMPARE(Form3->Answers(), before);
        QCOMPARE(Form3->Pages()->currentIndex(), 7);
        LeaveTest();
        QVERIFY(Form1->isVisible());
    }

    // Where a window manager offers minimize anyway, using it must not leave
    // the screen without a window of the program: the main window is hidden.
    void minimizing_bringsTheWindowBack_data()
    {
        QTest::addColumn<bool>("resultDialog");
        QTest::newRow("test window") << false;
        QTest::newRow("result dialog") << true;
    }

    void minimizing_bringsTheWindowBack()
    {
        QFETCH(bool, resultDialog);
        OpenTest();
        QVERIFY(QTest::qWaitForWindowExposed(Form3));
        bool cameBack = false;
        // Adds the minimized flag to the current state, then waits up to 5 s for the window to
        // come back by itself and still be visible.
        const auto minimizeAndWatch = [&](QWidget *window) {
            window->setWindowState(window->windowState() | Qt::WindowMinimized);
            cameBack = QTest::qWaitFor([&] { return !window->isMinimized(); }, 5000)
                && window->isVisible();
        };
        if (resultDialog) {
            // The result button opens a modal dialog whose loop keeps click() below from
            // returning, so the minimize is queued to run inside that loop against the active
            // modal widget; if there is none, cameBack stays false and the check fails.
            QTimer::singleShot(0, this, [&] {
                QWidget *box = QApplication::activeModalWidget();
                if (!box)
                    return;
                minimizeAndWatch(box);
                // Closing the dialog ends its loop so click() returns.
                box->close();
            });
            Form3->ResultButton()->click();
        } else {
            minimizeAndWatch(Form3);
        }
        QVERIFY(cameBack);
        QVERIFY(Form3->isVisible());
        QVERIFY(!Form3->isMinimized());
        LeaveTest();
    }

    void tabStopsInTheDesignsOrder_data()
    {
        QTest::addColumn<int>("question");
        QTest::addColumn<int>("chosen");
        // Question 14 with nothing chosen is entered at option 0; question 15 with option 2 chosen
        // is entered at option 2.
        QTest::newRow("nothing chosen: the first option") << 13 << -1;
        QTest::newRow("an option chosen: that option") << 14 << 2;
    }

    void tabStopsInTheDesignsOrder()
    {
        QFETCH(int, question);
        QFETCH(int, chosen);
        QVERIFY(openTestWindow());
        Form3->Pages()->setCurrentIndex(question);
        Form3->Group(question)->SetItemIndex(chosen);
        QWidget *option = Form3->Group(question)->Button(std::max(chosen, 0));
        // From the tab strip, four Tabs visit the entry option, the result button, the exit button
        // and wrap back to the strip; four Backtabs visit the same stops in reverse.
        tabStrip()->setFocus(Qt::TabFocusReason);
        QCOMPARE(focused(), tabStrip());

        const QList<QWidget *> forward{option, Form3->ResultButton(), Form3->ExitButton(),
                                       tabStrip()};
        for (QWidget *expected : forward) {
            QVERIFY(Gui::pressKey(Qt::Key_Tab));
            QCOMPARE(focused(), expected);
        }
        const QList<QWidget *> backward{Form3->ExitButton(), Form3->ResultButton(), option,
                                        tabStrip()};
        for (QWidget *expected : backward) {
            QVERIFY(Gui::pressKey(Qt::Key_Backtab, Qt::ShiftModifier));
            QCOMPARE(focused(), expected);
        }
        QCOMPARE(Form3->Group(question)->ItemIndex(), chosen); // Tab chooses nothing
        LeaveTest();
    }

    void focusedButtonTakesEnterAndSpace_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Return") << Qt::Key_Return << Qt::KeyboardModifiers();
        // Keypad Enter carries KeypadModifier, as the key on a real keypad does.
        QTest::newRow("keypad Enter") << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier);
        QTest::newRow("Space") << Qt::Key_Space << Qt::KeyboardModifiers();
    }

    void focusedButtonTakesEnterAndSpace()
    {
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QVERIFY(openTestWindow());
        Form3->ResultButton()->setFocus(Qt::TabFocusReason);
        // The same key also answers the result dialog's focused "OK".
        const QList<Gui::ModalDialog> dialogs
            = Gui::closeModalDialogsDuring([&] { QVERIFY(Gui::pressKey(key, modifiers)); }, 1, key);
        QCOMPARE(dialogs.size(), 1);
        QCOMPARE(dialogs[0].title, u"Information"_s);
        QVERIFY(!dialogs[0].keyLeftItOpen);
        QVERIFY(Form3->isVisible());

        // Focus goes back to the test window after the dialog closes, before Exit is pressed with
        // the same key and must hand over to Form1.
        QVERIFY(Gui::activate(Form3));
        Form3->ExitButton()->setFocus(Qt::TabFocusReason);
        QVERIFY(Gui::pressKey(key, modifiers));
        QVERIFY(!Form3->isVisible());
        QVERIFY(Form1->isVisible());
    }

    void answeringWithTheKeyboardAlone_data()
    {
        QTest::addColumn<bool>("withSpace");
        QTest::addColumn<bool>("wrong");
        QTest::addColumn<QString>("result");
        QTest::newRow("arrows alone, every answer right")
            << false << false << u"Верных ответов:15\nНеверных ответов:0\nОЦЕНКА:5"_s;
        QTest::newRow("arrows alone, every answer wrong")
            << false << true << u"Верных ответов:0\nНеверных ответов:15\nОЦЕНКА:2"_s;
        QTest::newRow("Space at the first option, arrows to the others")
            << true << false << u"Верных ответов:15\nНеверных ответов:0\nОЦЕНКА:5"_s;
    }

    // Tab into the first question, arrows to the answer, Ctrl+Tab on to the
    // next question's first option, and so on to the last.
    void answeringWithTheKeyboardAlone()
    {
        QFETCH(bool, withSpace);
        QFETCH(bool, wrong);
        QFETCH(QString, result);
        QVERIFY(openTestWindow());
        // Cleared here as well as in init, so the walk always starts from no answers.
        for (int question = 0; question < QuestionCount; ++question)
            Form3->Group(question)->SetItemIndex(-1);
        Form3->Pages()->setCurrentIndex(0);
        tabStrip()->setFocus(Qt::TabFocusReason);
        // One Tab from the strip enters the first question at option 0, since nothing is chosen.
        QVERIFY(Gui::pressKey(Qt::Key_Tab));

        AnswerSheet expected = Unanswered();
        for (int question = 0; question < QuestionCount; ++question) {
            QCOMPARE(Form3->Pages()->currentIndex(), question);
            QCOMPARE(focused(), Form3->Group(question)->Button(0));
            const int count = int(Questions[question].Items.size());
            // The right Tag, or for the wrong rows the next option round the end; for example Tag
            // 3 of 4 options gives (3 + 1) % 4 = 0.
            const int answer = (Questions[question].Tag + (wrong ? 1 : 0)) % count;
            // Space chooses the option that already has focus, option 0.
            if (answer == 0 && withSpace) {
                QVERIFY(Gui::pressKey(Qt::Key_Space));
            } else if (answer == 0) {
                // Round the end and back: arrows alone never stay on an
                // option without choosing it.
                QVERIFY(Gui::pressKey(Qt::Key_Up));
                // Up from option 0 wraps to the last option and chooses it; Down then wraps back
                // to option 0.
                QCOMPARE(Form3->Group(question)->ItemIndex(), count - 1);
                QVERIFY(Gui::pressKey(Qt::Key_Down));
            } else {
                // Each Down moves focus and choice one option on.
                for (int step = 0; step < answer; ++step)
                    QVERIFY(Gui::pressKey(Qt::Key_Down));
            }
            expected[question] = answer;
            // No key reached another question.
            QCOMPARE(Form3->Answers(), expected);
            QCOMPARE(focused(), Form3->Group(question)->Button(answer));
            // Ctrl+Tab turns to the next question and lands on its option 0, which the next pass
            // checks.
            if (question + 1 < QuestionCount)
                QVERIFY(Gui::pressKey(Qt::Key_Tab, Qt::ControlModifier));
        }
        QCOMPARE(resultShown(), result);
        LeaveTest();
    }

    void ctrlKeysTurnQuestionsFromAnywhere_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("question");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("expected");
        const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
        const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
        // Each start place gets four rows from index 5: Ctrl+Tab and Ctrl+PageDown go to index 6,
        // Ctrl+Shift+Tab and Ctrl+PageUp to index 4.
        for (const QString &from : {u"tab strip"_s, u"options"_s, u"exit button"_s}) {
            const QByteArray place = from.toUtf8();
            QTest::addRow("%s, Ctrl+Tab", place.constData())
                << from << 5 << Qt::Key_Tab << ctrl << 6;
            QTest::addRow("%s, Ctrl+Shift+Tab", place.constData())
                << from << 5 << Qt::Key_Backtab << ctrlShift << 4;
            QTest::addRow("%s, Ctrl+PageDown", place.constData())
                << from << 5 << Qt::Key_PageDown << ctrl << 6;
            QTest::addRow("%s, Ctrl+PageUp", place.constData())
                << from << 5 << Qt::Key_PageUp << ctrl << 4;
        }
        // Turning wraps at both ends: forward from index 14 to 0 and back from index 0 to 14.
        QTest::newRow("options, Ctrl+Tab on the last question wraps to the first")
            << u"options"_s << 14 << Qt::Key_Tab << ctrl << 0;
        QTest::newRow("options, Ctrl+PageUp on the first question wraps to the last")
            << u"options"_s << 0 << Qt::Key_PageUp << ctrl << 14;
    }

    void ctrlKeysTurnQuestionsFromAnywhere()
    {
        QFETCH(QString, from);
        QFETCH(int, question);
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, expected);
        QVERIFY(openTestWindow());
        Form3->Pages()->setCurrentIndex(question);
        // The options stop is the entry button of the group on the current page.
        QWidget *start = from == u"tab strip"_s ? tabStrip()
            : from == u"options"_s              ? optionsStop()
                                                : Form3->ExitButton();
        start->setFocus(Qt::TabFocusReason);
        QCOMPARE(focused(), start);

        QVERIFY(Gui::pressKey(key, modifiers));
        QCOMPARE(Form3->Pages()->currentIndex(), expected);
        // The keyboard stays at the same stop, in the new question.
        QCOMPARE(focused(), from == u"options"_s ? optionsStop() : start);
        LeaveTest();
    }

    void everyNameAScreenReaderHearsIsRussian()
    {
        QVERIFY(openTestWindow());
        Form3->Pages()->setCurrentIndex(7); // both scroll arrows in use
        // Option texts from the question bank may be Latin only, as in "NTFS".
        QStringList bank;
        for (const TQuestion &question : Questions)
            bank += question.Items;
        // A name counts as English when it has a Latin letter and no Cyrillic one and is not an
        // option text from the bank; each offender is listed with its path on failure.
        const QRegularExpression latin(u"[A-Za-z]"_s);
        const QRegularExpression cyrillic(u"[\\x{0400}-\\x{04FF}]"_s);
        QStringList names;
        collectSpokenNames(QAccessible::queryAccessibleInterface(Form3), u"Form3"_s, names);
        // More than 15 names guards against a walk that found almost nothing.
        QVERIFY(names.size() > 15);
        QStringList english;
        for (const QString &entry : names) {
            const QString name = entry.section(u": "_s, 1);
            if (name.contains(latin) && !name.contains(cyrillic) && !bank.contains(name))
                english.append(entry);
        }
        QVERIFY2(english.isEmpty(), qPrintable(english.join(u"; "_s)));

        QStringList unnamed;
        // A second pass lists, by class name, visible widgets reachable by Tab whose spoken name
        // is empty.
        for (QWidget *widget : Form3->findChildren<QWidget *>()) {
            if (widget->isVisibleTo(Form3) && (widget->focusPolicy() & Qt::TabFocus)
                && spokenName(widget).isEmpty())
                unnamed.append(QString::fromLatin1(widget->metaObject()->className()));
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u", "_s)));
        LeaveTest();
    }

    // What a screen reader reads on the way from the tab strip to an option:
    // the containers it does not pass over, and the option's labels. Plain
    // containers (Client) are passed over; a nameless layered pane is not.
    void onTheWayIntoAQuestion_theQuestionIsReadOnce_data() { pages_data(); }

    void onTheWayIntoAQuestion_theQuestionIsReadOnce()
    {
        QFETCH(int, question);
        // The read list takes the option's label relations first, then each ancestor up to the
        // window that is not a plain Client, stopping at the one that also holds the tab strip.
        QAccessibleInterface *option
            = QAccessible::queryAccessibleInterface(Form3->Group(question)->Button(0));
        QVERIFY(option);
        QStringList read;
        for (const auto &[label, relation] : option->relations(QAccessible::Label))
            read.append(u"label: "_s + label->text(QAccessible::Name));
        QAccessibleInterface *tabs = QAccessible::queryAccessibleInterface(tabStrip());
        for (QAccessibleInterface *up = option->parent(); up && up->role() != QAccessible::Window;
             up = up->parent()) {
            if (up->indexOfChild(tabs) >= 0)
                break; // the strip's own container, where the focus comes from
            if (up->role() != QAccessible::Client)
                read.append(QString::number(up->role(), 16) + u": "_s
                            + up->text(QAccessible::Name));
        }
        const QString grouping = QString::number(QAccessible::Grouping, 16);
        // Exactly one entry must be read: the group as a Grouping with the question's caption,
        // with the role written in hex to match the list.
        QCOMPARE(read, QStringList{grouping + u": "_s + Questions[question].Caption});
    }

    void resultDialogKeepsItsDesignWithQtInRussian()
    {
        // Requires Qt's own Russian translations, detected by one QTabBar string differing from
        // its English source.
        QVERIFY2(QCoreApplication::translate("QTabBar", "Scroll Left") != u"Scroll Left"_s,
                 "Qt's Russian translations are not loaded");
        ScopedButtonIconsStyle iconsOnButtons;
        // Confirms the style took effect: a bare OK button box now carries an icon.
        QVERIFY(!QDialogButtonBox(QDialogButtonBox::Ok).buttons().at(0)->icon().isNull());

        const QList<Gui::ModalDialog> dialogs
            = Gui::closeModalDialogsDuring([] { Form3->ResultButton()->click(); });
        QCOMPARE(dialogs.size(), 1);
        QCOMPARE(dialogs[0].title, u"Information"_s);
        QCOMPARE(dialogs[0].icon, int(QMessageBox::Information));
        QCOMPARE(dialogs[0].buttons, QStringList{u"OK"_s});
        // Under that style the dialog must still pass the helper's plainButtons check, show
        // Information and OK on screen, and give a screen reader the Russian title and button.
        QVERIFY(dialogs[0].plainButtons);
        QCOMPARE(dialogs[0].spokenTitle, u"Информация"_s);
        QCOMPARE(dialogs[0].spokenButtons, QStringList{u"ОК"_s});
    }

private:
    // The course folder used as working directory; cwd_ is held through a pointer so it is made in
    // initTestCase and released in cleanupTestCase, while course_ still exists.
    CourseFolder course_{u"A"_s};
    std::unique_ptr<CurrentDirectory> cwd_;
};

TALVERIN_GUI_TEST_MAIN(TestForm3)
#include "tst_form3.moc"
