#pragma once

#include "Questions.h"

#include <QString>

#include <cstdint>

// Grading of the self-test on the school scale 2 (lowest) to 5 (highest).

struct TTestResult
{
    std::uint8_t Correct = 0;
    std::uint8_t Wrong = 0; // answered wrongly or not at all
    std::uint8_t Grade = 2;

    friend bool operator==(const TTestResult &, const TTestResult &) = default;
};

TTestResult ComputeResult(const AnswerSheet &answers);

// Three lines joined by a single carriage return each, with no line feed:
// "Верных ответов:N", "Неверных ответов:N", "ОЦЕНКА:N".
QString FormatResult(const TTestResult &result);
