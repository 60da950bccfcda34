/*
 * Reads a page's scripts without running them, to find dialogs and window.open calls reached while
 * the page loads, and old-DOM uses anywhere. Each source is first blanked so that comments, and in
 * the mask also string contents, cannot match the patterns, while every offset and line stays in
 * place. Function headers and brace-matched bodies are found in the mask, and named functions are
 * registered across all sources. A work list of ranges then starts from the load-time code and
 * grows with each named function called from it. Each named function is queued at most once.
 */
#include "ScriptScan.h"

#include "ScriptWays.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// A script's text with comments blanked (code) and, in addition, the insides
// of strings blanked (mask); both keep every position and line of the text.
struct Blanked
{
    QString code;
    QString mask;
};

// Newlines are never blanked, so line counts taken from either string match the source. Quote
// characters themselves stay in the mask.
Blanked blank(const QString &text)
{
    Blanked out{text, text};
    const qsizetype n = text.size();
    auto blankBoth = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to && k < n; ++k) {
            if (text[k] != u'\n') {
                out.code[k] = u' ';
                out.mask[k] = u' ';
            }
        }
    };
    bool lineStart = true;
    for (qsizetype i = 0; i < n;) {
        const QChar c = text[i];
        const QStringView rest = QStringView(text).mid(i);
        // Old pages hide their scripts in an HTML comment, which scripts read
        // as a line comment.
        if (rest.startsWith(u"//") || rest.startsWith(u"<!--")
            || (lineStart && rest.startsWith(u"-->"))) {
            qsizetype end = text.indexOf(u'\n', i);
            if (end < 0)
                end = n;
            blankBoth(i, end);
            i = end;
            continue;
        }
        if (rest.startsWith(u"/*")) {
            // An unclosed block comment blanks the rest of the text.
            qsizetype end = text.indexOf(u"*/"_s, i + 2);
            end = end < 0 ? n : end + 2;
            blankBoth(i, end);
            i = end;
            continue;
        }
        // Single and double quoted strings end at a newline when unclosed, while template strings
        // may span lines. A backslash skips the next character, so in 'it\'s' the escaped quote
        // does not end the string.
        if (c == u'"' || c == u'\'' || c == u'`') {
            qsizetype k = i + 1;
            while (k < n && text[k] != c && (c == u'`' || text[k] != u'\n')) {
                if (text[k] == u'\\')
                    ++k;
                ++k;
            }
            for (qsizetype m = i + 1; m < k && m < n; ++m) {
                if (text[m] != u'\n')
                    out.mask[m] = u' ';
            }
            // The closing quote is kept. min stops an unclosed string from moving i past n.
            i = std::min(k + 1, n);
            lineStart = false;
            continue;
        }
        if (c == u'\n')
            lineStart = true;
        else if (!c.isSpace())
            lineStart = false;
        ++i;
    }
    return out;
}

struct Function
{
    QString name;        // empty for an anonymous one
    qsizetype start = 0; // of the word "function"
    qsizetype bodyStart = 0;
    qsizetype bodyEnd = 0; // past the closing brace
};

QList<Function> functionsOf(const QString &mask)
{
    // The lookbehind rejects "x.function" and words ending in "function". The header matches only
    // when its parameter list contains no ")".
    static const QRegularExpression header(
        uR"((?<![\w$.])function\b\s*([A-Za-z_$][\w$]*)?\s*\([^)]*\)\s*\{)"_s);
    QList<Function> functions;
    for (auto it = header.globalMatch(mask); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // bodyStart is just after "{". bodyEnd starts at the text's end, so an unclosed body runs
        // to the end. Nested functions are matched separately and listed in header order.
        Function f{match.captured(1), match.capturedStart(), match.capturedEnd(), mask.size()};
        int depth = 1;
        // Braces are counted in the mask, so braces inside strings or comments do not shift the
        // depth.
        for (qsizetype k = f.bodyStart; k < mask.size(); ++k) {
            if (mask[k] == u'{') {
                ++depth;
            } else if (mask[k] == u'}' && --depth == 0) {
                f.bodyEnd = k + 1;
                break;
            }
        }
        functions.append(f);
    }
    return functions;
}

struct Range
{
    int source = 0;
    qsizetype start = 0;
    qsizetype end = 0;
};

} // namespace

QList<ScriptHit> ScanScripts(const QList<ScriptSource> &sources)
{
    QList<Blanked> texts;
    QList<QList<Function>> functions;
    QHash<QString, Range> named;
    for (int s = 0; s < sources.size(); ++s) {
        texts.append(blank(sources[s].text));
        functions.append(functionsOf(texts.last().mask));
        for (const Function &f : functions.last()) {
            // The first definition of a name, in source order, wins. Anonymous functions are never
            // registered.
            if (!f.name.isEmpty() && !named.contains(f.name))
                named.insert(f.name, {s, f.bodyStart, f.bodyEnd});
        }
    }

    // Only Block sources count newlines before the offset: firstLine 40 with 3 newlines before the
    // hit gives 43. Other kinds report firstLine for every hit.
    auto lineOf = [&](int s, qsizetype at) {
        const ScriptSource &source = sources[s];
        if (source.kind != ScriptSource::Kind::Block)
            return source.firstLine;
        return source.firstLine + int(QStringView(source.text).left(at).count(u'\n'));
    };

    QList<ScriptHit> hits;
    static const QRegularExpression oldDom(uR"((?<![\w$])document\s*\.\s*(all|layers)\b)"_s);
    for (int s = 0; s < sources.size(); ++s) {
        // Old-DOM use is searched in the whole mask of every source, handlers and function bodies
        // included, not only in code that runs at load.
        for (auto it = oldDom.globalMatch(texts[s].mask); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            hits.append({u"document."_s + match.captured(1), lineOf(s, match.capturedStart()),
                         sources[s].file});
        }
    }

    // What runs while the page loads.
    QList<Range> pending;
    static const QRegularExpression loadHook(
        uR"((?:onload\s*=|addEventListener\s*\(\s*["']load["']\s*,|attachEvent\s*\(\s*["']onload["']\s*,)\s*$)"_s);
    static const QRegularExpression loadByName(
        uR"((?:onload\s*=|addEventListener\s*\(\s*["']load["']\s*,|attachEvent\s*\(\s*["']onload["']\s*,)\s*([A-Za-z_$][\w$]*)\b(?!\s*\())"_s);
    QSet<QString> followed;
    for (int s = 0; s < sources.size(); ++s) {
        const ScriptSource &source = sources[s];
        if (source.kind == ScriptSource::Kind::Handler)
            continue;
        if (source.kind == ScriptSource::Kind::LoadHandler) {
            pending.append({s, 0, source.text.size()});
            continue;
        }
        // The top level: all but the functions, whose bodies run when called.
        qsizetype at = 0;
        for (const Function &f : functions[s]) {
            // A function that starts before at lies inside a body already skipped, so it was not a
            // top-level gap.
            if (f.start < at)
                continue; // inside one already left out
            pending.append({s, at, f.start});
            at = f.bodyEnd;
            // Up to 80 characters before "function" are read from code, where strings are kept so
            // "load" stays visible. The pattern's \s*$ needs the hook to end right there, as in
            // window.onload = function() {…}, whose body is then queued.
            const QString before = texts[s].code.mid(std::max<qsizetype>(0, f.start - 80),
                                                     std::min<qsizetype>(80, f.start));
            if (f.name.isEmpty() && loadHook.match(before).hasMatch())
                pending.append({s, f.bodyStart, f.bodyEnd});
        }
        // The tail after the last top-level function, or the whole text when there is none.
        pending.append({s, at, source.text.size()});
        // A handler given by name not followed by "(" is queued, as in onload = init but not
        // onload = init(). followed keeps it from being queued twice.
        for (auto it = loadByName.globalMatch(texts[s].code); it.hasNext();) {
            const QString name = it.next().captured(1);
            if (named.contains(name) && !followed.contains(name)) {
                followed.insert(name);
                pending.append(named.value(name));
            }
        }
    }

    static const QRegularExpression dialog(
        uR"((?<![\w$.])(?:(?:window|self|top|parent)\s*\.\s*)?(alert|confirm|prompt)\s*\()"_s);
    static const QRegularExpression newWindow(
        uR"((?<![\w$.])(?:window|self|top|parent)\s*\.\s*open\s*\()"_s);
    // The lookbehind skips method calls such as obj.f(. Because followed admits each name once,
    // recursive or mutual calls still end the loop.
    static const QRegularExpression call(uR"((?<![\w$.])([A-Za-z_$][\w$]*)\s*\()"_s);
    while (!pending.isEmpty()) {
        const Range range = pending.takeFirst();
        const QString &mask = texts[range.source].mask;
        // Matches are relative to part, so range.start is added back before the line is computed.
        // Hits are ordered by processing, not by line.
        const QString part = mask.mid(range.start, range.end - range.start);
        for (auto it = dialog.globalMatch(part); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            hits.append({match.captured(1),
                         lineOf(range.source, range.start + match.capturedStart()),
                         sources[range.source].file});
        }
        for (auto it = newWindow.globalMatch(part); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            hits.append({u"window.open"_s,
                         lineOf(range.source, range.start + match.capturedStart()),
                         sources[range.source].file});
        }
        for (auto it = call.globalMatch(part); it.hasNext();) {
            const QString name = it.next().captured(1);
            if (named.contains(name) && !followed.contains(name)) {
                followed.insert(name);
                pending.append(named.value(name));
            }
        }
    }
    return hits;
}

bool HasStandardPath(const QList<ScriptSource> &sources)
{
    for (const ScriptSource &source : sources) {
        // This is a plain substring test on the raw text, so a mention in a comment or string also
        // counts.
        if (source.text.contains(u"getElementById"_s) || source.text.contains(u"querySelector"_s))
            return true;
    }
    return false;
}

QList<ScriptWay> PageWays(const QList<ScriptSource> &sources)
{
    QList<ScriptWay> ways;
    for (const ScriptSource &source : sources) {
        for (const ScriptWays::Way &way : ScriptWays::In(source.text))
            ways.append({way.address, source.firstLine + way.line - 1, source.file,
                         source.kind == ScriptSource::Kind::Handler});
    }
    return ways;
}
