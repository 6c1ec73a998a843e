// The heap in use under Emscripten, whose allocator (dlmalloc) counts it.
#include <malloc.h>

#include "heap_in_use.h"

std::size_t HeapInUse()
{
    return mallinfo().uordblks;
}
