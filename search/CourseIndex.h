#pragma once

#include "CourseReader.h"

#include <QHash>
#include <QList>
#include <QString>

#include <atomic>
#include <memory>

// One page the search found.
struct SearchHit
{
    QString relative; // the page, relative to the course folder, as named on disk
    QString name;     // as the tree names it for a section page; else its title or first heading
    int section = -1; // the entry of Sections it belongs to
    // About 200 characters of the page around the words found: HTML, the
    // page's text escaped, the words found in <mark>.
    QString snippet;
};

// What a query found.
struct SearchAnswer
{
    QString query;         // as the student typed it
    QString searchedFor;   // the query searched instead, when it was typed in the wrong layout
    QString suggestion;    // for a query that found nothing: a near one that finds pages
    int found = 0;         // pages found, of which hits holds the best
    QList<SearchHit> hits; // pages with every word first, then the others; each best first
    // The words to mark in a page opened from here, as the student wrote
    // them: the query searched, without its quotes.
    QString Words() const;
};

// The course's pages in a search index held in memory only. Built once, then
// asked from one thread at a time.
//
// Words are matched by their stems (Russian; Latin words pass through as they
// are, whatever their case), with «ё» taken as «е». A query's words must all
// be on a page for it to come first; pages with some of them follow. A phrase
// in double quotes matches its words next to each other, in any of their forms.
class CourseIndex final
{
public:
    // The hits an answer holds unless more are asked for; found counts them
    // all. A page of results is read from the top, and each hit's snippet
    // costs the time of the answer.
    static constexpr int PageOfHits = 30;

    CourseIndex();
    ~CourseIndex();
    Q_DISABLE_COPY_MOVE(CourseIndex)

    // Reads the course in folder (ReadCourse) into a new index; stop, when
    // set while it reads, ends it early with the pages read so far.
    static std::unique_ptr<CourseIndex> Build(const QString &folder,
                                              const std::atomic<bool> *stop = nullptr);

    void Add(const CourseFile &file);

    // The best limit hits for query.
    SearchAnswer Search(const QString &query, int limit = PageOfHits) const;

    const QString &Folder() const { return folder_; }
    // Whether the course's files are as they were when it was read.
    bool Current() const { return stamps_.Unchanged(); }

    // How many pages, and how many different words, the index knows.
    int Pages() const { return int(pages_.size()); }
    int Words() const { return int(words_.size()); }

    // The pages read whose body has no words to find: blank, or text only in
    // pictures. Those with a title are still found by it.
    struct Wordless
    {
        QString relative;
        int pictures = 0;
        int frames = 0; // a frameset or a refresh has its words in the pages it shows
    };
    const QList<Wordless> &WordlessPages() const { return wordless_; }

private:
    struct Page
    {
        QString relative;
        QString name;
        int section = -1;
    };
    struct Store;

    QString suggest(const QString &query) const;

    QString folder_;
    CourseStamps stamps_;
    QList<Page> pages_;         // by document number, from 1
    QHash<QString, int> words_; // each word (lower case, «ё» as «е») and how many pages write it
    QList<Wordless> wordless_;
    std::unique_ptr<Store> store_;
};
