// Frames in SDL's window surface, the shared memory SDL itself puts on the screen.
#include "surface_frames.h"

#include <string>

#include "../../errors.h"
#include "../../sdl_ptrs.h"

Backend::Frame SurfaceFrames::Begin(int, int, bool lost, bool& serves)
{
    serves = true;
    showAll_ = showAll_ || lost;
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    // A window that cannot show its pixels would leave the game running unseen.
    if (!surface)
        throw EToolkitError(std::string("The game cannot show its window: ") + SDL_GetError() + ".");
    if (surface->w <= 0 || surface->h <= 0) return {};
    // SDL makes a new surface when the window's size changes.
    const bool kept = surface == surface_ && surface->pixels == surfacePixels_ &&
                      surface->w == pixels_.Width() && surface->h == pixels_.Height();
    surface_ = surface;
    surfacePixels_ = surface->pixels;
    if (!kept) {
        direct_ = surface->format->format == SDL_PIXELFORMAT_RGB888 && surface->pitch % 4 == 0;
        if (direct_) {
            desktop_.NewPixels(surface->pixels, std::size_t(surface->pitch) * std::size_t(surface->h));
            pixels_.UsePixels(static_cast<TColor*>(surface->pixels), surface->w, surface->h,
                              surface->pitch / 4);
        } else {
            pixels_.SetSize(surface->w, surface->h);
        }
        showAll_ = true;
    }
    return {surface->w, surface->h, 1, kept};
}

TBitmap* SurfaceFrames::Pixels(const TRect& area)
{
    return view_.UseArea(pixels_, area) ? &view_ : nullptr;
}

void SurfaceFrames::End(const std::vector<TRect>& changed)
{
    if (!surface_) return;
    std::vector<SDL_Rect> rects;
    if (showAll_)
        rects.push_back(SDL_Rect{0, 0, pixels_.Width(), pixels_.Height()});
    else
        for (const TRect& r : changed)
            rects.push_back(SDL_Rect{r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top});
    showAll_ = false;
    if (rects.empty()) return;
    if (!direct_) {
        SurfacePtr source =
            WrapPixels(pixels_.ScanLine(0), pixels_.Width(), pixels_.Height(), pixels_.Stride());
        if (!source) return;
        // Copied, never blended: blending would cost ten times as much.
        SDL_SetSurfaceBlendMode(source.get(), SDL_BLENDMODE_NONE);
        for (SDL_Rect& r : rects) {
            SDL_Rect to = r;
            SDL_BlitSurface(source.get(), &r, surface_, &to);
        }
    }
    SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size()));
}
