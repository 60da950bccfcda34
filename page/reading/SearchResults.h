#pragma once

#include "CourseIndex.h"

#include <QWebEnginePage>

// The page that shows what a search of the course found: the program's own,
// made from the answer as HTML with every piece of course text escaped. It
// reads no file, runs no script and goes nowhere by itself: a link the
// student follows in it is handed to the program as a choice, and the page
// stays where it is.
class SearchResults final : public QWebEnginePage
{
    Q_OBJECT

public:
    // Takes profile, which is its own and goes with it.
    SearchResults(QWebEngineProfile *profile, QObject *parent);
    Q_DISABLE_COPY_MOVE(SearchResults)

    // Shows answer in place of what the page showed.
    void Show(const SearchAnswer &answer);
    const SearchAnswer &Answer() const { return answer_; }

    // The page for answer.
    static QString Html(const SearchAnswer &answer);
    // «Найдено страниц: N», or what stands for it; for the page and the find line.
    static QString Summary(const SearchAnswer &answer);

signals:
    // The student chose the hit at index, a query to search instead, or to
    // see more of this query's hits.
    void HitChosen(int index);
    void QueryChosen(const QString &query);
    void MoreChosen(const QString &query, int limit);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    SearchAnswer answer_;
};
