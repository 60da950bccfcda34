#include "TestResult.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

TTestResult ComputeResult(const AnswerSheet &answers)
{
    TTestResult result;
    for (int i = 0; i < QuestionCount; ++i) {
        if (answers[i] == Questions[i].Tag)
            ++result.Correct;
        else
            ++result.Wrong;
    }
    // Extended precision and round-half-to-even, in this order of operations;
    // no count from 0 to 15 lands on an exact half, so only the order matters.
    const long double value = result.Correct / 15.0L * 4.0L + 1.0L;
    const long grade = std::lrint(value);
    result.Grade = static_cast<std::uint8_t>(std::max(grade, 2L));
    return result;
}

QString FormatResult(const TTestResult &result)
{
    return u"Верных ответов:"_s + QString::number(result.Correct) + u'\r' + u"Неверных ответов:"_s
        + QString::number(result.Wrong) + u'\r' + u"ОЦЕНКА:"_s + QString::number(result.Grade);
}
