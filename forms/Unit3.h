#pragma once

#include "ui_Unit3.h"

#include "Questions.h"

#include <QWidget>

#include <array>

class TRadioGroup;

// The self-test: one question per tab, a button that grades the current
// choices and a button that goes back to the main window. The window is only
// ever hidden, so the choices and the active tab last the whole run.
//
// Tab stops at the tab strip, the current question's options, "Просмотр
// результата" and "Выход", in that order; Tab enters a question at its
// chosen option, or at the first, and there the arrow keys choose. Ctrl+Tab
// and Ctrl+PageDown turn to the next question, and a focused button is
// pressed with Enter or Space.
class TForm3 final : public QWidget, private Ui::TForm3
{
    Q_OBJECT

public:
    explicit TForm3(QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(TForm3)

    void FormCreate() {}

    // Grades the current choices and shows the result.
    void Button1Click();
    // Back to the main window.
    void Button2Click();

    AnswerSheet Answers() const;

    QTabWidget *Pages() const { return PageControl1; }
    TRadioGroup *Group(int question) const { return groups_.at(question); }
    QPushButton *ResultButton() const { return Button1; }
    QPushButton *ExitButton() const { return Button2; }

signals:
    // The user asked to leave the test: its exit button or its close box.
    void LeaveChosen();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void addQuestionPages();
    void arrangeKeyboardStops();
    // Where the keyboard enters a question: its chosen option, or the first.
    QWidget *optionsStop() const;

    std::array<TRadioGroup *, QuestionCount> groups_{};
};

extern TForm3 *Form3;
