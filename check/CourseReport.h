#pragma once

#include <QList>
#include <QString>

// What the check found about a course, for the teacher who prepares it.
struct Finding
{
    enum class Severity {
        Info,    // how things are; nothing to do
        Notice,  // shows as it should, but worth a look
        Problem, // won't show, or leaves the course
        Fatal,   // the course cannot be read at all
    };

    Severity severity = Severity::Info;
    QString kind;       // a short fixed name for scripts: "link-missing", "flash", ...
    int line = 0;       // in the page, or in where; 0 where no line applies
    QString target;     // the address or name as the page wrote it
    QString file;       // the course file it leads to, relative to the course folder
    QString text;       // one line in Russian, without the line number
    int repeats = 0;    // further places on the same page with the same finding
    QString where = {}; // the course file the line is in when not the page: a script, a style sheet
};

struct PageReport
{
    QString sections; // the tree's entries that show it; empty for a page reached by links
    QString path;     // relative to the course folder, as the program asks for it
    QString found;    // as it is named on disk; empty when missing
    qint64 bytes = 0;
    bool hasScripts = false; // scripts of any kind: only such a page can hang
    QList<Finding> findings;
};

struct SizeEntry
{
    QString path; // relative to the course folder
    qint64 bytes = 0;
};

struct CourseReport
{
    QString folder;          // absolute
    QList<Finding> course;   // about the folder as a whole
    QList<PageReport> pages; // the section pages in the tree's order, then pages reached by links
    qint64 bytes = 0;
    int files = 0;
    QList<SizeEntry> largestPages;
    QList<SizeEntry> largestPictures;
    // What the viewer's search of the course will know: pages with words,
    // and different words.
    int searchPages = 0;
    int searchWords = 0;

    int Count(Finding::Severity severity) const;

    // 0: every page shows as it should; 1: something won't show or leaves the
    // course; 2: the course cannot be read.
    int Status() const;
};
