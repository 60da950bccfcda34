#pragma once

#include "FreedMemory.h"
#include "ProcessInfo.h"

#include <time.h>

// The processor time of the calling thread, in milliseconds.
inline double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The process's resident memory once what it freed is handed back, in MiB.
inline double ResidentMiB()
{
    ReturnFreedMemory();
    return double(ProcessInfo::StatusKiB("VmRSS")) / 1024.0;
}
