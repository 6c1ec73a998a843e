// The end of the program when its window system has gone, the same for an X
// server (the SDL back end) and a Wayland compositor (our own).
#pragma once

#include <unistd.h>

// One line, and an end at once, since destructors would wait on the dead
// connection for ever.
[[noreturn]] inline void EndForLostDisplay()
{
    static const char message[] = "The game lost the connection to its display.\n";
    [[maybe_unused]] const auto written = ::write(2, message, sizeof message - 1);
    ::_exit(1);
}
