#pragma once

#include <QtGlobal>

// How far the page area lets a page go before it stops it. The defaults are
// the program's; tests of the rules pass short ones, so that a rule costs
// them moments instead of the real limits.
struct PageLimits
{
    // A renderer that answers a request in a few milliseconds is free; a busy
    // one may take a second; the student is promised the next page within two.
    int chosenPageMs = 700;
    // A page being read answers within milliseconds. One that is still loading
    // may be silent much longer: a 40 MB course page keeps its renderer parsing
    // for up to 7 s between two signs of life on this class of machine.
    int loadedMs = 5000;
    int loadingMs = 15000;

    // Resident memory of the page's renderer, and what the program's own
    // process grew by since the page was chosen. A course page needs tens of
    // megabytes; the largest page the tests hold, 40 MB of text, peaks at
    // about 1.6 GB while it is parsed. A page that allocated without end grew
    // its renderer to 4 GB before the system killed it.
    qint64 memoryMiB = 2048;

    // The program's own process grown by this much since its profile's pages
    // last rested is a page's storage left behind; the next page gets a
    // fresh profile. Ordinary pages leave a few megabytes.
    qint64 leftBehindMiB = 256;

    // A renderer that has shown many pages keeps what its script engine and
    // caches gathered; a page object of limited life takes that with it.
    int pagesPerPageObject = 50;

    // A renderer that dies again this soon after it was started anew, before
    // the student chose another page, is not started a third time.
    int recoveryWindowMs = 10000;

    // A page that asks for more boxes, files or windows than this within a few
    // seconds of its own time is stopped. A course page's dialogs answer the
    // student's actions, one at a time; three in a row is the most seen.
    int asks = 5;
    int asksWindowMs = 5000;
};

// Why the page area stopped a page and shows a note in its place.
enum class PageStop {
    AskedTooOften, // boxes, files or windows again and again
    Hung,          // no sign of life from its renderer for longer than the limit
    TooLarge,      // its renderer and what it kept in the program grew past the limit
    RendererLost,  // its renderer died again as soon as it was started anew
};
