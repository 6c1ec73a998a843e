/*
 * Reports memory as not measured and returns default figures, ignoring the picture.
 */
#include "child_memory.h"

bool ChildMemoryMeasured()
{
    return false;
}

ChildMemory LoadAndDrawInAChild(const std::string&, bool)
{
    return {};
}
