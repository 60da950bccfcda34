#pragma once

#include <QList>
#include <QString>

// One page's words as the course search reads them.
struct PageWords
{
    QString title;
    QString headings;
    QString text;
};

// The search library alone on the same words: its full-text index in memory,
// with positions and the pages' text it cuts snippets from, by the library's
// own word splitter, and nothing of ours (no stems, no vocabulary, no reading
// of files). What any use of the library for these pages would pay at least.
struct LibraryFloor
{
    double cpuMs = 0;   // processor time of the build, on the calling thread
    double keptMiB = 0; // resident memory the finished index holds
};

LibraryFloor IndexWithTheLibraryAlone(const QList<PageWords> &pages);
