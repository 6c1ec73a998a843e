// A window's frames composed in SDL's window surface: in place where its
// pixels are ours (32 bits of 0x00RRGGBB), else in a bitmap of our own that
// each frame's changed areas are copied from.
#pragma once

#include <SDL.h>

#include "desktop.h"

class SurfaceFrames : public desktop::Frames {
public:
    SurfaceFrames(SDL_Window* window, desktop::Desktop& desktop) : window_(window), desktop_(desktop) {}

    // The surface keeps the last frame until SDL makes a new one (the window's
    // size changed); the screen keeps it until it is lost.
    Backend::Frame Begin(int width, int height, bool lost, bool& serves) override;
    TBitmap* Pixels(const TRect& area) override;
    void End(const std::vector<TRect>& changed) override;
    void Resized() override { surface_ = nullptr; }

private:
    SDL_Window* window_;
    desktop::Desktop& desktop_;
    SDL_Surface* surface_ = nullptr;  // SDL's, as last seen
    void* surfacePixels_ = nullptr;
    bool direct_ = false;   // `pixels_` are the surface's own
    bool showAll_ = false;  // the screen lost what the window showed
    TBitmap pixels_;
    TBitmap view_;
};
