#include "FreedMemory.h"

// Says which C library this is; without a header of its own before the test
// below, the call would quietly be left out.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void ReturnFreedMemory()
{
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}
