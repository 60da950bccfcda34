#include "SearchMode.h"

#include "CourseSearch.h"
#include "FindBar.h"
#include "PageBoundary.h"
#include "PageZoom.h"
#include "SearchResults.h"

#include <QAction>
#include <QApplication>
#include <QWebEngineView>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The first word the search marked in a page's snippet, as the page writes
// it: what the find line looks for once the page is open.
QString firstMarked(const QString &snippet)
{
    const qsizetype start = snippet.indexOf(u"<mark>"_s);
    const qsizetype end = snippet.indexOf(u"</mark>"_s, start);
    if (start < 0 || end < 0)
        return {};
    QString word = snippet.mid(start + 6, end - start - 6);
    return word.replace(u"&lt;"_s, u"<"_s)
        .replace(u"&gt;"_s, u">"_s)
        .replace(u"&quot;"_s, u"\""_s)
        .replace(u"&#39;"_s, u"'"_s)
        .replace(u"&amp;"_s, u"&"_s);
}

} // namespace

SearchMode::SearchMode(QWebEngineView *view, PageZoom *zoom, FindBar *findBar,
                       PageBoundary *boundary, CourseSearch *search, QObject *parent)
    : QObject(parent)
    , view_(view)
    , zoom_(zoom)
    , findBar_(findBar)
    , boundary_(boundary)
    , search_(search)
    , back_(new QAction(u"Назад к результатам поиска"_s, this))
{
    back_->setEnabled(false);
    connect(back_, &QAction::triggered, this, &SearchMode::Back);
    connect(findBar_, &FindBar::CourseSearchAsked, this, &SearchMode::Search);
    connect(search_, &CourseSearch::Waiting, findBar_, [this] {
        findBar_->SetCourseStatus(u"Курс ещё читается, результаты будут через мгновение…"_s);
    });
    connect(search_, &CourseSearch::Answered, this, &SearchMode::showAnswer);
}

void SearchMode::Search(const QString &query)
{
    search_->Search(boundary_->CourseFolder(), query);
}

void SearchMode::showAnswer(const SearchAnswer &answer)
{
    if (!results_)
        results_ = makeResults();
    results_->Show(answer);
    back_->setEnabled(false);
    putInView();
    QString status = SearchResults::Summary(answer);
    if (!answer.searchedFor.isEmpty())
        status += u" для «%1»"_s.arg(answer.searchedFor);
    findBar_->SetCourseStatus(status);
    // The keyboard goes to the results it asked for, where Tab reaches the
    // first one and a screen reader reads the heading and the count; not
    // from wherever the student went while the course was being read.
    const QWidget *focused = QApplication::focusWidget();
    if (focused && (findBar_->isAncestorOf(focused) || view_->isAncestorOf(focused)))
        view_->setFocus(Qt::OtherFocusReason);
}

// The results in the view, in place of the page, at the zoom pages have.
void SearchMode::putInView()
{
    showing_ = true;
    view_->setPage(results_);
    zoom_->SetPage(results_);
    emit Shown();
}

// With a profile of its own, which the boundary guards as it guards pages.
SearchResults *SearchMode::makeResults()
{
    auto *results = new SearchResults(boundary_->NewProfile(nullptr), this);
    connect(results, &SearchResults::HitChosen, this, &SearchMode::openHit);
    connect(results, &SearchResults::QueryChosen, this, [this](const QString &query) {
        findBar_->ShowForCourse(query, {});
        Search(query);
    });
    connect(results, &SearchResults::MoreChosen, this, [this](const QString &query, int limit) {
        search_->Search(boundary_->CourseFolder(), query, limit);
    });
    return results;
}

void SearchMode::openHit(int index)
{
    const SearchAnswer &answer = results_->Answer();
    const SearchHit hit = answer.hits.value(index);
    QString word = firstMarked(hit.snippet);
    if (word.isEmpty())
        word = answer.Words().section(u' ', 0, 0);
    emit HitOpened(boundary_->CourseFolder() + u'/' + hit.relative, hit.section);
    back_->setEnabled(true);
    findBar_->ShowForPage(word);
}

bool SearchMode::Back()
{
    if (!back_->isEnabled() || !results_ || showing_)
        return false;
    back_->setEnabled(false);
    putInView();
    findBar_->ShowForCourse(results_->Answer().query, SearchResults::Summary(results_->Answer()));
    view_->setFocus(Qt::OtherFocusReason);
    return true;
}

void SearchMode::Leave(QWebEnginePage *page)
{
    if (!std::exchange(showing_, false) || !page)
        return;
    view_->setPage(page);
    zoom_->SetPage(page);
}

void SearchMode::ForgetWayBack()
{
    back_->setEnabled(false);
}
