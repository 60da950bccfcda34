/*
 * Turns a typed query into the two match expressions: the loop splits it at spaces outside quotes
 * and at each double quote, each piece holding a word character becomes a quoted UTF-8 string, and
 * the pieces are joined by AND and by OR.
 */
#include "MatchExpression.h"

#include "StemmedWords.h"

#include <QList>
#include <QString>

namespace {

bool hasWord(QStringView piece)
{
    for (const char32_t c : piece.toUcs4())
        if (StemmedWords::InWord(c))
            return true;
    return false;
}

QByteArray joined(const QList<QByteArray> &pieces, const QByteArray &operation)
{
    QByteArray expression;
    for (const QByteArray &piece : pieces) {
        if (!expression.isEmpty())
            expression += operation;
        expression += piece;
    }
    return expression;
}

} // namespace

MatchExpression MatchExpressionOf(QStringView query)
{
    QList<QByteArray> pieces;
    const auto take = [&pieces](QStringView piece) {
        // A piece of only spaces or punctuation is dropped, so «""» or «-» adds no term.
        if (!hasWord(piece))
            return;
        // The index reads a string only up to a NUL; a control character
        // parts words as a space does.
        QString text = piece.toString();
        for (QChar &c : text) {
            if (c.category() == QChar::Other_Control)
                c = u' ';
        }
        pieces.append('"' + text.toUtf8() + '"');
    };
    qsizetype start = 0;
    bool phrase = false;
    // One step past the end acts as a space and flushes the last piece. Example: «a "b c» gives
    // «"a" AND "b c"».
    for (qsizetype i = 0; i <= query.size(); ++i) {
        const bool end = i == query.size();
        const QChar c = end ? QChar(u' ') : query[i];
        if (c == u'"' || (end && phrase)) {
            take(query.sliced(start, i - start));
            phrase = !phrase;
            start = i + 1;
        } else if (!phrase && c.isSpace()) {
            take(query.sliced(start, i - start));
            start = i + 1;
        }
    }
    return {joined(pieces, " AND "), joined(pieces, " OR ")};
}
