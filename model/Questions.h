#pragma once

#include <QString>
#include <QStringList>

#include <array>

// The self-test's fixed question bank and the record of the user's choices.

struct TQuestion
{
    QString Caption;   // the question; ends with one space, which belongs to it
    QStringList Items; // the options in display order
    int Tag = 0;       // index into Items of the correct option
};

inline constexpr int QuestionCount = 15;

extern const std::array<TQuestion, QuestionCount> Questions;

// The chosen option's index for each question, in question order, or
// NoAnswer while none has been chosen.
inline constexpr int NoAnswer = -1;
using AnswerSheet = std::array<int, QuestionCount>;

constexpr AnswerSheet Unanswered()
{
    AnswerSheet answers{};
    answers.fill(NoAnswer);
    return answers;
}
