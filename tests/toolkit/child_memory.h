// A picture loaded and drawn in a child process, whose peak memory is read
// there: on Linux through fork and getrusage (child_memory_posix.cpp); Windows
// has no fork, and the test is skipped there (child_memory_windows.cpp).
#pragma once

#include <string>

// What a child process held: resident bytes when it began and at its peak, and
// whether the picture loaded.
struct ChildMemory {
    long startBytes = 0;
    long peakBytes = 0;
    long loaded = -1;
};

// Whether LoadAndDrawInAChild measures on this platform.
bool ChildMemoryMeasured();

// Loads the picture and draws it stretched and mirrored onto a full-HD field,
// as a game start and its first tick do, in a child process of its own so
// that its peak memory can be read.
ChildMemory LoadAndDrawInAChild(const std::string& path, bool isJpeg);
