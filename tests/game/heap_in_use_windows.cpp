#include "heap_in_use.h"

#include <malloc.h>

std::size_t HeapInUse()
{
    // The C runtime's heap, block by block: those in use count.
    std::size_t used = 0;
    _HEAPINFO entry{};
    while (_heapwalk(&entry) == _HEAPOK)
        if (entry._useflag == _USEDENTRY) used += entry._size;
    return used;
}
