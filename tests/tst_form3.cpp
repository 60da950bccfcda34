/*
 * Tests the test window Form3: its fixed layout and focus order, one page of radio options per
 * question, grading by the result button, and how it hides and comes back. initTestCase runs in a
 * temporary course folder and creates Form1 first, so Form1 is the main window. The slots share
 * Form3's choices and run in order: later gradings count answers given earlier. choose clicks a
 * real option, and resultShown reads the one information dialog the result button opens.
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

#include <QMessageBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The page is made current first so that its button is visible; the click lands 8 px from the
// left, on the indicator side of the button.
void choose(int question, int option)
{
    Form3->Pages()->setCurrentIndex(question);
    QRadioButton *button = Form3->Group(question)->Button(option);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

// Anything other than exactly one information dialog with a single OK button returns a marker
// text, so the comparison that follows fails and shows it.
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

} // namespace

class TestForm3 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The working directory becomes the course folder before the forms are created and stays
        // that way until cleanupTestCase.
        cwd_ = std::make_unique<CurrentDirectory>(course_.path());
        // Created first, so Form1 becomes the main window; Form3 is created second and stays
        // hidden.
        TApplication::instance()->CreateForm(Form1);
        TApplication::instance()->CreateForm(Form3);
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
    }

    void cleanupTestCase() { cwd_.reset(); }

    void createdHiddenWithNothingChosen()
    {
        QVERIFY(!Form3->isVisible());
        QCOMPARE(Form3->Answers(), Unanswered());
        QCOMPARE(Form3->Pages()->currentIndex(), 0);
    }

    void windowDesign()
    {
        QCOMPARE(Form3->windowTitle(), u"Тест: \"Тальверин\""_s);
        QCOMPARE(Form3->size(), QSize(639, 511));
        QCOMPARE(Form3->minimumSize(), QSize(639, 511));
        QCOMPARE(Form3->maximumSize(), QSize(639, 511));
        QCOMPARE(Form3->pos(), QPoint(347, 176));
        const Qt::WindowFlags flags = Form3->windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(flags & Qt::WindowSystemMenuHint);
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
        // Walks the focus chain past every widget inside the pages, to find what takes focus after
        // them.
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
        QCOMPARE(group->geometry(), QRect(8, 8, 600, 400));
        QCOMPARE(group->Caption(), expected.Caption);
        QCOMPARE(group->Items(), expected.Items);
        QCOMPARE(group->Tag(), expected.Tag);
        // Read without the marks that set the reading order on screen.
        QCOMPARE(spokenName(group), expected.Caption);
        for (int option = 0; option < expected.Items.size(); ++option)
            QCOMPARE(spokenName(group->Button(option)), expected.Items[option]);
    }

    void resultBeforeAnyChoice()
    {
        // With nothing chosen, all fifteen count as wrong, and the grade is 2.
        QCOMPARE(resultShown(), u"Верных ответов:0\nНеверных ответов:15\nОЦЕНКА:2"_s);
    }

    void choosingByMouse_replacesTheChoiceAndNeverClearsIt()
    {
        QSignalSpy changed(Form3->Group(1), &TRadioGroup::ItemIndexChanged);
        choose(1, 0);
        QCOMPARE(Form3->Group(1)->ItemIndex(), 0);
        choose(1, 1);
        QCOMPARE(Form3->Group(1)->ItemIndex(), 1);
        choose(1, 1); // clicking the chosen option again keeps it
        QCOMPARE(Form3->Group(1)->ItemIndex(), 1);
        QCOMPARE(Form3->Answers()[1], 1);
        // Two changes only: to 0, then to 1. Clicking the chosen option again emits nothing.
        QCOMPARE(changed.size(), 2);
    }

    void resultGradesTheCurrentChoices()
    {
        // Question 2 answered right above; add four more right and one wrong.
        for (int question : {0, 2, 3, 4})
            choose(question, Questions[question].Tag);
        choose(5, 1);
        const QString first = resultShown();
        // Five right (questions 1 to 5) and ten wrong still grade 2; one more right answer below
        // raises the grade to 3.
        QCOMPARE(first, u"Верных ответов:5\nНеверных ответов:10\nОЦЕНКА:2"_s);
        QCOMPARE(resultShown(), first); // asking again changes nothing
        choose(6, Questions[6].Tag);
        QCOMPARE(resultShown(), u"Верных ответов:6\nНеверных ответов:9\nОЦЕНКА:3"_s);
        // The wrong choice on question 6 is kept; grading does not change any answer.
        QVERIFY(Form3->Group(5)->ItemIndex() == 1);
    }

    void groupsWithTwoOrFourOptions_keepTheirSize()
    {
        QCOMPARE(Form3->Group(9)->Items().size(), 4);
        QCOMPARE(Form3->Group(10)->Items().size(), 2);
        QCOMPARE(Form3->Group(9)->size(), Form3->Group(10)->size());
        // The options are spread over the group's height, not bunched at the top.
        Form3->Pages()->setCurrentIndex(10);
        Form3->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form3));
        // Distance between the centres of the two options' buttons; more than 120 px shows they
        // are spread over the 400 px high group.
        const int gap = Form3->Group(10)->Button(1)->geometry().center().y()
            - Form3->Group(10)->Button(0)->geometry().center().y();
        QVERIFY2(gap > 120, qPrintable(QString::number(gap)));
        // Form3 was shown directly above, so LeaveTest hides it again for the next slot.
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
        OpenTest();
        QVERIFY(Form3->isVisible());
        QVERIFY(!Form1->isVisible());
        choose(12, 2);
        // The tab is set apart from the question just answered, so keeping the tab is checked on
        // its own.
        Form3->Pages()->setCurrentIndex(7);
        const TAnswers before = Form3->Answers();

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
        // Minimizes the window, then records whether it comes back unminimized and visible within
        // 5 s.
        const auto minimizeAndWatch = [&](QWidget *window) {
            window->setWindowState(window->windowState() | Qt::WindowMinimized);
            cameBack = QTest::qWaitFor([&] { return !window->isMinimized(); }, 5000)
                && window->isVisible();
        };
        if (resultDialog) {
            // click() below blocks in the dialog's own loop, so this zero-delay timer runs while
            // the dialog is open and is the active modal widget. Closing it lets click() return.
            QTimer::singleShot(0, this, [&] {
                QWidget *box = QApplication::activeModalWidget();
                if (!box)
                    return;
                minimizeAndWatch(box);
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

private:
    // Its folder must exist for the whole run, because cwd_ points into it.
    CourseFolder course_{u"A"_s};
    // Reset in cleanupTestCase, so the previous working directory is back before course_ goes.
    std::unique_ptr<CurrentDirectory> cwd_;
};

TALVERIN_GUI_TEST_MAIN(TestForm3)
#include "tst_form3.moc"
