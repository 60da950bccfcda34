/*
 * Checks the built-in Questions table against a tab-separated bank file, question by question, and
 * separately checks the alphabet of every letter, a few characters that look alike, and the empty
 * answer sheet. readBank parses the file into BankRow values; question_data turns each into a test
 * row with a zero-based index; question compares caption, options and key with the table. A bank
 * that cannot be read or parsed yields no rows, so the count check in question_data fails instead
 * of only part of the bank being tested.
 */
#include "Questions.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

// The bank is checked against tests/model/data/question-bank.tsv, the question table
// kept as data: one line per question, tab-separated: number, key, text,
// options. A difference in any character, a look-alike letter included, fails.
namespace {

// One parsed line of the bank file.
struct BankRow
{
    // One-based, as written in the file.
    int number = 0;
    // Index of the correct option in options.
    int key = 0;
    QString text;
    // Every cell from the fourth on: "1\t0\tQ \tC\tD\tE" gives the options C, D and E.
    QStringList options;
};

// Returns an empty list when the file cannot be opened or any line has fewer than four cells, so a
// broken file fails the count check rather than passing on fewer rows.
QList<BankRow> readBank()
{
    QFile file(QStringLiteral(TALVERIN_SOURCE_DIR "/tests/model/data/question-bank.tsv"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<BankRow> rows;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        // Also skips the empty element left after the file's final newline.
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // Only tabs split cells, so spaces inside the text stay part of it.
        const QStringList cells = QString::fromUtf8(line).split(u'\t');
        if (cells.size() < 4)
            return {};
        rows.append({cells[0].toInt(), cells[1].toInt(), cells[2], cells.mid(3)});
    }
    return rows;
}

// Plain ASCII letters only, so an accented Latin letter is rejected.
bool isLatinLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
// Uses the Unicode script property, so a Cyrillic letter outside the Russian alphabet still
// passes.
bool isCyrillicLetter(QChar c)
{
    return c.script() == QChar::Script_Cyrillic;
}

// Words written in Latin letters; every other word is Cyrillic.
const QStringList LatinWords = {
    u"WINDOWS"_s, u"XP"_s,      u"ACRONIS"_s, u"TRUE"_s, u"IMAGE"_s,    u"USB"_s,     u"FLASH"_s,
    u"FAT16"_s,   u"NTFS"_s,    u"FAT32"_s,   u"DISK"_s, u"DIRECTOR"_s, u"MIGRATE"_s, u"CREATE"_s,
    u"RESTORE"_s, u"CLONE"_s,   u"ADD"_s,     u"NEW"_s,  u"EXE"_s,      u"TIB"_s,     u"RAR"_s,
    u"PRIMARY"_s, u"LOGICAL"_s, u"ACTIVE"_s,  u"C"_s,    u"D"_s,        u"E"_s,
};

} // namespace

class TestQuestions : public QObject
{
    Q_OBJECT

private slots:
    void question_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("options");

        const QList<BankRow> rows = readBank();
        // The empty list that readBank returns on error fails here too.
        QCOMPARE(rows.size(), QuestionCount);
        for (const BankRow &row : rows) {
            // number - 1 turns the file's one-based number into an index into Questions.
            QTest::addRow("question %d", row.number)
                << row.number - 1 << row.key << row.text << row.options;
        }
    }

    void question()
    {
        QFETCH(int, index);
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(QStringList, options);

        const TQuestion &question = Questions.at(index);
        QCOMPARE(question.Caption, text);
        QCOMPARE(question.Items, options);
        QCOMPARE(question.Tag, key);
        // Each caption ends with exactly one space, no more.
        QVERIFY(question.Caption.endsWith(u' ') && !question.Caption.endsWith(u"  "_s));
        // The key must be a valid index into the options.
        QVERIFY(question.Tag >= 0 && question.Tag < question.Items.size());
    }

    // Independent of the data file: a Latin letter in a Cyrillic word or the
    // other way round, the usual slip with these alphabets, is caught here.
    void lettersAreOfTheRightAlphabet()
    {
        for (const TQuestion &question : Questions) {
            QStringList texts = question.Items;
            texts.prepend(question.Caption);
            for (const QString &text : std::as_const(texts)) {
                const QStringList words
                    = text.split(QRegularExpression(u"[^\\w]+"_s), Qt::SkipEmptyParts);
                for (const QString &word : words) {
                    // The match is by whole word and exact case, so a Latin word missing from
                    // LatinWords is checked as Cyrillic and fails.
                    const bool latin = LatinWords.contains(word);
                    for (const QChar c : word) {
                        // Digits are skipped, so in "FAT16" only the letters must be Latin.
                        if (c.isLetter())
                            QVERIFY2(latin ? isLatinLetter(c) : isCyrillicLetter(c),
                                     qPrintable(text));
                    }
                }
            }
        }
    }

    void specialCharacters()
    {
        QVERIFY(
            Questions[13].Caption.contains(u"ДИСКА \"\u0421\" С"_s)); // straight quotes, Cyrillic С
        QCOMPARE(Questions[4].Items[0], u"ПУСК>>ПАНЕЛЬ УПРАВЛЕНИЯ>>ВОССТАНОВЛЕНИЕ СИСТЕМЫ"_s);
        // The final letter must be Cyrillic U+0421, which looks just like Latin C.
        QCOMPARE(Questions[5].Items[2].back(), QChar(0x0421));
        QCOMPARE(Questions[12].Items[2].back(), QChar(0x0421));
        // This question's options are the Latin drive letters, the case LatinWords lists C, D and
        // E for.
        QCOMPARE(Questions[0].Items, (QStringList{u"C"_s, u"D"_s, u"E"_s}));
    }

    void unansweredMatchesNoKey()
    {
        // Together with the range check on Tag, this shows that NoAnswer matches no question's
        // key.
        const AnswerSheet answers = Unanswered();
        for (int i = 0; i < QuestionCount; ++i)
            QVERIFY(answers[i] == NoAnswer && answers[i] != Questions[i].Tag);
    }
};

QTEST_GUILESS_MAIN(TestQuestions)
#include "tst_questions.moc"
