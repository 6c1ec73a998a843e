// What the SDL back end's pieces share below SDL: the window system behind a
// window, and the end of the program when that window system has gone.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>
#include <unistd.h>

#include <optional>

// The window system's own handles of a window (X11's or Wayland's), or none.
inline std::optional<SDL_SysWMinfo> WindowSystemOf(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info)) return std::nullopt;
    return info;
}

// The X server or the Wayland compositor went away: one line, and an end at
// once, since destructors would wait on the dead connection for ever.
[[noreturn]] inline void EndForLostDisplay()
{
    static const char message[] = "The game lost the connection to its display.\n";
    [[maybe_unused]] const auto written = ::write(2, message, sizeof message - 1);
    ::_exit(1);
}
