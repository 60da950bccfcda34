// Reads the addresses a page's script sends the page to.
#include "ScriptWays.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace ScriptWays {

namespace {

// Comments blanked, strings kept, every position and line where it was: a
// "//" inside an address is no comment. Old pages hide their scripts in an
// HTML comment, which scripts read as a line comment.
QString withoutComments(const QString &text)
{
    QString code = text;
    const qsizetype n = text.size();
    auto blank = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to && k < n; ++k) {
            if (code[k] != u'\n')
                code[k] = u' ';
        }
    };
    for (qsizetype i = 0; i < n;) {
        const QStringView rest = QStringView(text).mid(i);
        const QChar c = text[i];
        if (rest.startsWith(u"//") || rest.startsWith(u"<!--") || rest.startsWith(u"-->")) {
            qsizetype end = text.indexOf(u'\n', i);
            end = end < 0 ? n : end;
            blank(i, end);
            i = end;
        } else if (rest.startsWith(u"/*")) {
            qsizetype end = text.indexOf(u"*/"_s, i + 2);
            end = end < 0 ? n : end + 2;
            blank(i, end);
            i = end;
        } else if (c == u'"' || c == u'\'' || c == u'`') {
            qsizetype k = i + 1;
            while (k < n && text[k] != c && (c == u'`' || text[k] != u'\n'))
                k += text[k] == u'\\' ? 2 : 1;
            i = k + 1;
        } else {
            ++i;
        }
    }
    return code;
}

} // namespace

QList<Way> In(const QString &script)
{
    static const QRegularExpression way(
        uR"re(\blocation\s*(?:\.\s*href\s*)?=(?!=)\s*(["'])(.*?)\1|\blocation\s*\.\s*(?:replace|assign)\s*\(\s*(["'])(.*?)\3|\bnavigate\s*\(\s*(["'])(.*?)\5)re"_s);
    const QString code = withoutComments(script);
    QList<Way> ways;
    for (const QRegularExpressionMatch &match : way.globalMatch(code)) {
        const QString address = match.captured(2) + match.captured(4) + match.captured(6);
        if (!address.isEmpty())
            ways.append(
                {address, 1 + int(QStringView(code).left(match.capturedStart()).count(u'\n'))});
    }
    return ways;
}

} // namespace ScriptWays
