#include "Unit3.h"

#include "Icons.h"
#include "MessageDialog.h"
#include "RadioGroup.h"
#include "TabPagesAccessible.h"
#include "TestResult.h"
#include "TitleBar.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QRadioButton>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>

TForm3 *Form3 = nullptr;

using namespace Qt::StringLiterals;

namespace {

constexpr QRect QuestionGroupGeometry{8, 8, 600, 400};

} // namespace

TForm3::TForm3(QWidget *parent)
    : QWidget(parent, Qt::Window | TitleBar::CloseAndMenuOnly)
{
    TabPagesAccessible::Install();
    setupUi(this);
    // Designed for this place, not centred; a generated design only sizes a
    // window, so the position is set here.
    move(347, 176);
    setFixedSize(size());
    TitleBar::RefuseMinimize(this);
    setWindowIcon(Icons::Test());
    addQuestionPages();
    PageControl1->setCurrentIndex(0);
    arrangeKeyboardStops();

    connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm3::Button2Click);
}

void TForm3::addQuestionPages()
{
    for (int index = 0; index < QuestionCount; ++index) {
        const TQuestion &question = Questions[index];
        const QString number = QString::number(index + 1);
        auto *page = new QWidget;
        page->setObjectName(u"TabSheet"_s + number);
        auto *group = new TRadioGroup(page);
        group->setObjectName(u"RadioGroup"_s + number);
        group->setGeometry(QuestionGroupGeometry);
        group->SetRightToLeftReading(true);
        group->SetCaption(question.Caption);
        group->SetItems(question.Items);
        PageControl1->addTab(page, u"Вопрос "_s + number);
        groups_[index] = group;
    }
}

void TForm3::arrangeKeyboardStops()
{
    // The pages were added after the design's tab order was set, so their
    // options trailed the buttons in the focus chain.
    setTabOrder(PageControl1, Button1);
    setTabOrder(Button1, Button2);
    QTabBar *tabs = PageControl1->tabBar();
    tabs->setAccessibleName(PageControl1->accessibleName());
    // The strip's scroll arrows are for the mouse; the keyboard turns
    // questions with the arrow keys on the strip or with Ctrl+Tab.
    for (QToolButton *arrow : tabs->findChildren<QToolButton *>())
        arrow->setFocusPolicy(Qt::NoFocus);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        // A question turned while the keyboard was in the previous one (the
        // page switch has already moved the focus into the new one): go on
        // where Tab would enter it.
        if (QWidget *focus = focusWidget();
            focus && PageControl1->currentWidget()->isAncestorOf(focus))
            optionsStop()->setFocus(Qt::OtherFocusReason);
    });
}

QWidget *TForm3::optionsStop() const
{
    const TRadioGroup *group = groups_.at(PageControl1->currentIndex());
    return group->Button(std::max(group->ItemIndex(), 0));
}

bool TForm3::focusNextPrevChild(bool next)
{
    const std::array<QWidget *, 4> stops{PageControl1->tabBar(), optionsStop(), Button1, Button2};
    const int count = int(stops.size());
    QWidget *focus = focusWidget();
    int at = -1;
    for (int index = 0; index < count; ++index) {
        if (focus == stops[index])
            at = index;
    }
    if (at < 0 && focus && PageControl1->currentWidget()->isAncestorOf(focus))
        at = 1;
    int target = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    for (int tried = 0; tried < count; ++tried) {
        QWidget *stop = stops[target];
        if (stop->isEnabled() && stop->isVisibleTo(this)) {
            stop->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
        target = (target + (next ? 1 : count - 1)) % count;
    }
    return false;
}

void TForm3::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = modifiers == Qt::ControlModifier;
    const bool ctrlShift = modifiers == (Qt::ControlModifier | Qt::ShiftModifier);
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Qt's buttons outside a dialog answer Space only.
        if (auto *button = qobject_cast<QPushButton *>(focusWidget());
            button && modifiers == Qt::NoModifier) {
            button->click();
            return;
        }
        break;
    // The tab strip handles these itself while it or a question has the
    // focus; from the buttons they arrive here.
    case Qt::Key_Tab:
        step = ctrl ? 1 : ctrlShift ? -1 : 0;
        break;
    case Qt::Key_Backtab:
        step = ctrl || ctrlShift ? -1 : 0;
        break;
    case Qt::Key_PageDown:
        step = ctrl ? 1 : 0;
        break;
    case Qt::Key_PageUp:
        step = ctrl ? -1 : 0;
        break;
    default:
        break;
    }
    if (step != 0) {
        const int count = PageControl1->count();
        PageControl1->setCurrentIndex((PageControl1->currentIndex() + step + count) % count);
        return;
    }
    QWidget::keyPressEvent(event);
}

AnswerSheet TForm3::Answers() const
{
    AnswerSheet answers = Unanswered();
    for (int index = 0; index < QuestionCount; ++index)
        answers[index] = groups_[index]->ItemIndex();
    return answers;
}

void TForm3::Button1Click()
{
    ShowInformation(this, FormatResult(ComputeResult(Answers())));
}

void TForm3::Button2Click()
{
    emit LeaveChosen();
}

void TForm3::closeEvent(QCloseEvent *event)
{
    // The close box leaves the test the same way as the exit button. When
    // leaving itself closes the window, its close() returns at once, as the
    // window is already closing.
    emit LeaveChosen();
    event->accept();
}
