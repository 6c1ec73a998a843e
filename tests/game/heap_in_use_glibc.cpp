#include "heap_in_use.h"

#include <malloc.h>

#ifdef __SANITIZE_ADDRESS__
// From AddressSanitizer's runtime, which keeps the heap itself.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

std::size_t HeapInUse()
{
#ifdef __SANITIZE_ADDRESS__
    return __sanitizer_get_current_allocated_bytes();
#else
    // Large blocks are mapped on their own and counted apart from the rest.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}
