#pragma once

#include <QObject>

class CourseSearch;
class FindBar;
class PageBoundary;
class PageZoom;
class QAction;
class QWebEnginePage;
class QWebEngineView;
class SearchResults;
struct SearchAnswer;

// The course search in the page area: the page listing what it found, whether
// the view shows that page or a page of the course, and the way back to the
// results from a page opened there.
class SearchMode final : public QObject
{
    Q_OBJECT

public:
    SearchMode(QWebEngineView *view, PageZoom *zoom, FindBar *findBar, PageBoundary *boundary,
               CourseSearch *search, QObject *parent);
    Q_DISABLE_COPY_MOVE(SearchMode)

    // Whether the view shows the results now.
    bool Showing() const { return showing_; }
    // The page of results; null until the first results.
    SearchResults *Results() const { return results_; }
    // «Назад к результатам поиска», enabled while a page opened from the
    // results is shown.
    QAction *BackAction() const { return back_; }

    // Searches the course for query; the results come into the view.
    void Search(const QString &query);
    // Back from the page opened to the results it was opened from; false when
    // there is no such way now.
    bool Back();
    // A page of the course is to be shown: page, the chosen page's object
    // (null before the first), takes the view back from the results.
    void Leave(QWebEnginePage *page);
    // A section was chosen in the tree: the way back to the results goes.
    void ForgetWayBack();

signals:
    // The results are in the view.
    void Shown();
    // The student opened the hit on pagePath, a path in the course; section
    // is its entry of Sections.
    void HitOpened(const QString &pagePath, int section);

private:
    void showAnswer(const SearchAnswer &answer);
    void putInView();
    void openHit(int index);
    SearchResults *makeResults();

    QWebEngineView *view_;
    PageZoom *zoom_;
    FindBar *findBar_;
    PageBoundary *boundary_;
    CourseSearch *search_;
    SearchResults *results_ = nullptr;
    QAction *back_;
    bool showing_ = false;
};
