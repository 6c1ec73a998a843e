// Bytes the program holds on the heap right now, as its C library's allocator
// counts them (heap_in_use_glibc.cpp, heap_in_use_windows.cpp).
#pragma once

#include <cstddef>

std::size_t HeapInUse();
