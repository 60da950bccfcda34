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

// The search library alone on the same words: an index in memory with
// positions, by the library's own Russian stemmer, each word once by its
// stem, and nothing of ours (no snippets, no vocabulary, no reading of
// files). What any use of the library for these pages would pay at least.
struct LibraryFloor
{
    double cpuMs = 0;   // processor time of the build, on the calling thread
    double keptMiB = 0; // resident memory the finished index holds
};

LibraryFloor IndexWithTheLibraryAlone(const QList<PageWords> &pages);
