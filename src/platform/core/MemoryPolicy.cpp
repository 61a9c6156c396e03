#include "platform/core/MemoryPolicy.h"

#include <cstdlib>  // defines __GLIBC__ with the C library's features
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace memory {

// Blocks from this size up are mapped on their own and unmapped when freed. The C library would
// otherwise raise this bound to the size of each large block freed, so that the next long texts
// (a file's measures run to megabytes) come from the heap and leave it fragmented.
constexpr int kOwnMappingBytes = 256 * 1024;

void ApplyPolicy()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
#endif
}

void ReturnFreeMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}
