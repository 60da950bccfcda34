#pragma once

#include <QtGlobal>

// How far the page area lets a page go before it stops it. The defaults are
// the program's; tests of the rules pass short ones, so that a rule costs
// them moments instead of the real limits.
struct PageLimits
{
    // A renderer that answers nothing while its main thread works this long
    // on the processor is hung. Processor time, not the clock's: on a slow or
    // busy computer an honest page gets less of the processor and takes
    // longer, but needs no more of it. A page being read answers within
    // milliseconds of it; one still loading may keep its renderer parsing much
    // longer between two signs of life: a 40 MB course page, up to 7 s.
    int loadedCpuMs = 5000;
    int loadingCpuMs = 15000;

    // Resident memory of the page's renderer, and what the program's own
    // process grew by since the page was chosen. A course page needs tens of
    // megabytes; the largest page the tests hold, 40 MB of text, peaks at
    // about 1.6 GB while it is parsed. A page that allocated without end grew
    // its renderer to 4 GB before the system killed it. See ForMemory.
    qint64 memoryMiB = 2048;

    // A page that asks for more boxes, files or windows than this within a few
    // seconds of its own time is stopped. A course page's dialogs answer the
    // student's actions, one at a time; three in a row is the most seen.
    int asks = 5;
    int asksWindowMs = 5000;

    // The program's limits on a computer whose process may use usableMiB of
    // memory: a renderer may take half of it, and never more than the
    // largest page needs. Past that, on a school's small computer, the
    // system would end the renderer itself, or the whole desktop would swap.
    static constexpr PageLimits ForMemory(qint64 usableMiB)
    {
        PageLimits limits;
        if (usableMiB > 0)
            limits.memoryMiB = qMin(limits.memoryMiB, usableMiB / 2);
        return limits;
    }
};

// Why the page area stopped a page and shows a note in its place.
enum class PageStop {
    AskedTooOften, // boxes, files or windows again and again
    Hung,          // its renderer worked on without a sign of life past the limit
    TooLarge,      // its renderer and what it kept in the program grew past the limit
    RendererLost,  // its renderer died again as soon as it was started anew
};
