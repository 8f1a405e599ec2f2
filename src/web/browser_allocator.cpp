/*
 * Fixes the allocator's mmap threshold through mallopt(), or does nothing where M_MMAP_THRESHOLD
 * is undefined.
 */
#include "web/browser_allocator.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace wexa {

void BrowserAllocator::keepLargeBlocksMapped()
{
#if defined(M_MMAP_THRESHOLD)
    mallopt(M_MMAP_THRESHOLD, int(kMappedFrom));
#endif
}

} // namespace wexa
