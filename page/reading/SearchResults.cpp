/*
 * A web page of course search results, built from a SearchAnswer. Show keeps the answer in answer_
 * and loads the HTML that Html makes from it. Every link uses the search scheme with a path naming
 * a choice. acceptNavigationRequest refuses every navigation and turns a click on such a link into
 * HitChosen, QueryChosen or MoreChosen, with hit indices checked against answer_.
 */
#include "SearchResults.h"

#include "Sections.h"

#include <QUrl>
#include <QWebEngineSettings>

using namespace Qt::StringLiterals;

namespace {

// The page's links name choices for the program, never addresses: the page
// follows none.
constexpr QLatin1StringView Scheme("search");
// A hit's link is this prefix plus its index in answer_.hits, as in search:open/3.
constexpr QLatin1StringView OpenHit("open/");
// Followed by the suggested word, percent-encoded.
constexpr QLatin1StringView NewQuery("query/");
constexpr QLatin1StringView MoreHits("more");

// Escapes the text for HTML and puts it in quotation marks.
QString quoted(const QString &text)
{
    return u"«"_s + text.toHtmlEscaped() + u"»"_s;
}

// The search escapes the text it cuts a snippet from; anything that still
// looks like markup other than its marks is escaped here all the same.
QString safeSnippet(const QString &snippet)
{
    // Splitting on the mark tags leaves those tags as the only markup; every other angle bracket
    // becomes an entity. For example, "a<b <mark>x</mark>" splits into "a<b " and "x</mark>",
    // which gives "a&lt;b <mark>x</mark>".
    QString out;
    const QStringList marked = snippet.split(u"<mark>"_s);
    for (qsizetype i = 0; i < marked.size(); ++i) {
        const QStringList closed = marked[i].split(u"</mark>"_s);
        for (qsizetype j = 0; j < closed.size(); ++j) {
            if (j > 0)
                out += u"</mark>"_s;
            out += QString(closed[j]).replace(u'<', u"&lt;"_s).replace(u'>', u"&gt;"_s);
        }
        if (i + 1 < marked.size())
            out += u"<mark>"_s;
    }
    return out;
}

// Goes inline in the head, since the page loads nothing.
const QString Style = uR"(
body { font-family: sans-serif; margin: 16px 24px; line-height: 1.4; }
h1 { font-size: 1.3em; margin: 0 0 8px; }
.summary { margin: 0 0 16px; color: #333; }
ol { padding-left: 1.5em; }
li { margin: 0 0 14px; }
li a { font-size: 1.1em; }
.section { color: #555; font-size: 0.9em; }
.snippet { margin: 2px 0 0; }
mark { background: #ffe680; color: inherit; }
)"_s;

} // namespace

SearchResults::SearchResults(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
{
    // A child goes after the page's engine side, as a profile must.
    profile->setParent(this);
    // Nothing on this page needs a script, and without one nothing but the
    // student's own click or Enter follows its links.
    settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    // The page can read no local files and loads no images.
    settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings()->setAttribute(QWebEngineSettings::AutoLoadImages, false);
}

void SearchResults::Show(const SearchAnswer &answer)
{
    answer_ = answer;
    // answer_ is replaced before the load, so clicks on the new page refer to the new hits.
    setHtml(Html(answer));
}

QString SearchResults::Summary(const SearchAnswer &answer)
{
    // found counts the pages found and may be larger than the number of hits listed.
    return answer.found > 0 ? u"Найдено страниц: %1"_s.arg(answer.found) : u"Ничего не найдено"_s;
}

QString SearchResults::Html(const SearchAnswer &answer)
{
    const QString heading = u"Поиск по курсу: "_s + quoted(answer.query);
    QString html = u"<!DOCTYPE html><html lang=\"ru\"><head><meta charset=\"utf-8\"><title>"_s
        + heading + u"</title><style>"_s + Style + u"</style></head><body>"_s;
    html += u"<h1>"_s + heading + u"</h1>"_s;
    // Read out by a screen reader as the results come.
    html += u"<p class=\"summary\" role=\"status\">"_s + Summary(answer);
    if (!answer.searchedFor.isEmpty())
        html += u". Показаны результаты для "_s + quoted(answer.searchedFor);
    html += u"</p>"_s;
    if (answer.found == 0) {
        if (!answer.suggestion.isEmpty()) {
            // The suggestion is percent-encoded into the link; acceptNavigationRequest decodes it
            // fully before emitting.
            html += u"<p>Возможно, вы имели в виду: <a href=\""_s + Scheme + u':' + NewQuery
                + QString::fromLatin1(QUrl::toPercentEncoding(answer.suggestion)) + u"\">"_s
                + answer.suggestion.toHtmlEscaped() + u"</a></p>"_s;
        }
        html += u"<p>Проверьте, нет ли опечатки, или попробуйте другое слово. Слово можно писать "
                u"в любой форме и любыми буквами: «диск» найдёт и «диска», и «Дисков».</p>"_s;
    }
    if (!answer.hits.isEmpty()) {
        html += u"<ol>"_s;
        for (qsizetype i = 0; i < answer.hits.size(); ++i) {
            const SearchHit &hit = answer.hits[i];
            html += u"<li><a href=\""_s + Scheme + u':' + OpenHit + QString::number(i) + u"\">"_s
                + hit.name.toHtmlEscaped() + u"</a>"_s;
            // A section index outside Sections leaves the section line out.
            if (hit.section >= 0 && hit.section < int(Sections.size()))
                html += u"<div class=\"section\">Раздел: "_s
                    + Sections[hit.section].Text.toString().toHtmlEscaped() + u"</div>"_s;
            html += u"<p class=\"snippet\">"_s + safeSnippet(hit.snippet) + u"</p></li>"_s;
        }
        html += u"</ol>"_s;
        // Shown only when more were found than are listed, such as 40 found and 20 listed.
        if (answer.found > answer.hits.size())
            html += u"<p>Показаны первые %1. <a href=\""_s.arg(answer.hits.size()) + Scheme + u':'
                + MoreHits + u"\">Показать ещё</a></p>"_s;
    }
    html += u"</body></html>"_s;
    return html;
}

// Loads only the HTML set by Show, which setHtml loads as a data URL. Every other request is
// refused, so the page never leaves.
bool SearchResults::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    // The page the program set, and nothing else.
    if (url.scheme() == "data"_L1 && type != NavigationTypeLinkClicked && isMainFrame)
        return true;
    if (type == NavigationTypeLinkClicked && url.scheme() == Scheme) {
        const QString path = url.path(QUrl::FullyDecoded);
        if (path.startsWith(OpenHit)) {
            bool ok = false;
            // A number that fails to parse or falls outside the current hits emits nothing.
            const int index = path.mid(OpenHit.size()).toInt(&ok);
            if (ok && index >= 0 && index < answer_.hits.size())
                emit HitChosen(index);
        } else if (path.startsWith(NewQuery)) {
            emit QueryChosen(path.mid(NewQuery.size()));
        } else if (path == MoreHits) {
            // Asks for PageOfHits more hits than are listed now.
            emit MoreChosen(answer_.query, int(answer_.hits.size()) + CourseIndex::PageOfHits);
        }
    }
    return false;
}
