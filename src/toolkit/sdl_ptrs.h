// Owners for what SDL hands out, and a surface over pixels of our own.
#pragma once

#include <SDL.h>

#include <memory>

#include "graphics.h"

struct SdlDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    void operator()(SDL_Cursor* cursor) const { SDL_FreeCursor(cursor); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SdlDeleter>;
using WindowPtr = std::unique_ptr<SDL_Window, SdlDeleter>;
using CursorPtr = std::unique_ptr<SDL_Cursor, SdlDeleter>;

// A surface that reads and writes pixels 0x00RRGGBB in place (SDL's RGB888),
// rows `stride` pixels apart; null when SDL refuses.
inline SurfacePtr WrapPixels(TColor* pixels, int width, int height, int stride)
{
    return SurfacePtr(SDL_CreateRGBSurfaceWithFormatFrom(
        pixels, width, height, 32, stride * int(sizeof(TColor)), SDL_PIXELFORMAT_RGB888));
}
