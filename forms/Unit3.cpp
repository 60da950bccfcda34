#include "Unit3.h"

#include "Icons.h"
#include "MessageDialog.h"
#include "RadioGroup.h"
#include "TestResult.h"
#include "TitleBar.h"
#include "Transitions.h"

#include <QCloseEvent>

TForm3 *Form3 = nullptr;

using namespace Qt::StringLiterals;

namespace {

constexpr QRect QuestionGroupGeometry{8, 8, 600, 400};

} // namespace

TForm3::TForm3(QWidget *parent)
    : QWidget(parent, Qt::Window | TitleBar::CloseAndMenuOnly)
{
    setupUi(this);
    // Designed for this place, not centred; a generated design only sizes a
    // window, so the position is set here.
    move(347, 176);
    setFixedSize(size());
    TitleBar::RefuseMinimize(this);
    setWindowIcon(Icons::Test());
    addQuestionPages();
    PageControl1->setCurrentIndex(0);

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
        group->SetTag(question.Tag);
        PageControl1->addTab(page, u"Вопрос "_s + number);
        groups_[index] = group;
    }
}

TAnswers TForm3::Answers() const
{
    TAnswers answers = Unanswered();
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
    LeaveTest();
}

void TForm3::closeEvent(QCloseEvent *event)
{
    // The close box leaves the test the same way as the exit button. When
    // LeaveTest itself closes the window, its close() returns at once, as the
    // window is already closing.
    LeaveTest();
    event->accept();
}
