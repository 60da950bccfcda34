#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;
class StemmedWords;

// Pages' text in a full-text index held in memory only (SQLite's FTS5 in a
// database of its own that never touches a file): each page's title,
// headings and body, matched by stems (StemmedWords), ranked by BM25 with the
// title and headings counting more, and cut into snippets around what matched.
//
// Used from one thread at a time; it may be built in one and asked in another.
// One the library could not make takes no page and finds nothing.
class TextIndex final
{
public:
    TextIndex();
    ~TextIndex();
    TextIndex(const TextIndex &) = delete;
    TextIndex &operator=(const TextIndex &) = delete;

    // Adds a page as document number id (from 1). The snippets are cut from
    // body. False when the page could not be taken (memory ran out).
    bool Add(qint64 id, const QString &title, const QString &headings, const QString &body);

    // Pages added are kept together from here, and the memory their adding
    // took is given back.
    void Settle();

    // The pages expression (MatchExpression's) matches, best first: the
    // first limit of them, and how many there are in all.
    struct Found
    {
        QList<qint64> best;
        int count = 0;
    };
    Found Find(const QByteArray &expression, int limit) const;

    // About words words of page id's body around what expression matches
    // there: HTML, the text escaped, what matched in <mark>. The body's first
    // words when nothing there matches.
    QString Snippet(const QByteArray &expression, qint64 id, int words) const;

private:
    bool run(const char *sql) const;
    sqlite3_stmt *prepare(const char *sql) const;

    std::unique_ptr<StemmedWords> words_;
    sqlite3 *db_ = nullptr;
    sqlite3_stmt *insert_ = nullptr;
    sqlite3_stmt *find_ = nullptr;
    sqlite3_stmt *snippet_ = nullptr;
    bool adding_ = false; // a transaction of pages added is open
};
