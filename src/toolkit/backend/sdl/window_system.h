// What the SDL back end's pieces share below SDL: the window system behind a
// window, and the end of the program when that window system has gone.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

#include <optional>

#include "../linux/lost_display.h"

// The window system's own handles of a window (X11's), or none.
inline std::optional<SDL_SysWMinfo> WindowSystemOf(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info)) return std::nullopt;
    return info;
}
