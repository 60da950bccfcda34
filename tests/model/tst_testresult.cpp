/*
 * Tests scoring of the multiple-choice test. ComputeResult compares each entry of an AnswerSheet
 * with the matching question's Tag, counts right and wrong answers, and maps the right count to a
 * grade. FormatResult renders the result as three lines joined by carriage returns. The helper
 * answersWith builds sheets with a chosen number of right answers, the rest either wrong or left
 * unanswered.
 */
#include "TestResult.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The first `correct` questions answered right, the rest wrong or not at all.
AnswerSheet answersWith(int correct, bool restUnanswered)
{
    AnswerSheet answers = Unanswered();
    for (int i = 0; i < QuestionCount; ++i) {
        if (i < correct)
            answers[i] = Questions[i].Tag;
        else if (!restUnanswered)
            answers[i] = (Questions[i].Tag + 1) % Questions[i].Items.size();
    }
    return answers;
}

} // namespace

class TestTestResult : public QObject
{
    Q_OBJECT

private slots:
    void gradeForEveryCount_data()
    {
        QTest::addColumn<int>("correct");
        QTest::addColumn<int>("grade");
        // The grade is indexed by the number of right answers, 0 to 15: 0–5 give 2, 6–9 give 3,
        // 10–13 give 4, and 14–15 give 5.
        const int grades[] = {2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5};
        for (int correct = 0; correct <= QuestionCount; ++correct)
            QTest::addRow("%d correct", correct) << correct << grades[correct];
    }

    void gradeForEveryCount()
    {
        QFETCH(int, correct);
        QFETCH(int, grade);
        // Wrong must equal QuestionCount minus Correct in both runs, so an unanswered question
        // counts as wrong.
        for (const bool restUnanswered : {true, false}) {
            const TTestResult result = ComputeResult(answersWith(correct, restUnanswered));
            QCOMPARE(int(result.Correct), correct);
            QCOMPARE(int(result.Wrong), QuestionCount - correct);
            QCOMPARE(int(result.Grade), grade);
        }
    }

    void correctnessIsPerQuestion()
    {
        // Right options given to the wrong questions are wrong answers: all
        // zeros matches exactly the questions whose key is 0.
        AnswerSheet zeros{};
        const TTestResult result = ComputeResult(zeros);
        QCOMPARE(int(result.Correct), 9);
        QCOMPARE(int(result.Wrong), 6);

        AnswerSheet outOfRange = Unanswered();
        // Option 7 matches no question's key, so none is right.
        outOfRange.fill(7);
        QCOMPARE(int(ComputeResult(outOfRange).Correct), 0);
    }

    void text_data()
    {
        QTest::addColumn<int>("correct");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing answered")
            << 0 << u"Верных ответов:0\rНеверных ответов:15\rОЦЕНКА:2"_s;
        QTest::newRow("twelve") << 12 << u"Верных ответов:12\rНеверных ответов:3\rОЦЕНКА:4"_s;
        QTest::newRow("all") << 15 << u"Верных ответов:15\rНеверных ответов:0\rОЦЕНКА:5"_s;
    }

    void text()
    {
        QFETCH(int, correct);
        QFETCH(QString, text);
        const QString shown = FormatResult(ComputeResult(answersWith(correct, true)));
        QCOMPARE(shown, text);
        // Lines are separated by '\r' alone. Three lines give exactly two separators and no '\n'.
        QVERIFY(!shown.contains(u'\n'));
        QCOMPARE(shown.count(u'\r'), 2);
    }
};

QTEST_GUILESS_MAIN(TestTestResult)
#include "tst_testresult.moc"
