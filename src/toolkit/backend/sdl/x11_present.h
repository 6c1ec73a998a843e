// Shows a window's frames on X11 through one small band of shared memory, used
// again for every part of every frame. A window-sized shared image (SDL's
// window surface) makes the X server map the whole frame's pages at the first
// present, some 30 ms at 1920 x 1080 and 115 ms at 3840 x 2160, and keeps a
// full frame resident in both processes; the toolkit composes each changed
// area into the band a part at a time instead, and nothing holds a frame.
// Parts lie one after another in the band, each as wide as itself, so that
// a frame's few small areas fit in it together and the X server is waited
// for only when the band is used up.
#pragma once

#include <SDL.h>

#include <memory>

#include "../../graphics.h"

class X11Band {
public:
    // Null when the window is not an X11 one, or the X server offers no shared
    // memory we can attach, or its pixels are not 32 bits of 0x00RRGGBB: SDL's
    // window surface serves then.
    static std::unique_ptr<X11Band> For(SDL_Window* window);
    ~X11Band();
    X11Band(const X11Band&) = delete;
    X11Band& operator=(const X11Band&) = delete;

    // Makes the band hold at least a row of the window (its width given) and
    // returns the pixels it holds then, about half a mebibyte; 0 when the X
    // server refuses a new band.
    int Fit(int width);
    static int RowsFor(int width);

    // The band's pixels to compose `area` (of the window, no more pixels than
    // Fit gave) in, or null when the band cannot be had; valid until the next call.
    TBitmap* Pixels(const TRect& area);
    // Puts what was composed for `area` on the window. The X server reads the
    // band later: the next parts go after it, and the band is written from its
    // start again only once the server has read it all.
    void Put(const TRect& area);
    // Sends the parts put since the last time to the X server.
    void Flush();

    struct Shared;

private:
    explicit X11Band(std::unique_ptr<Shared> shared);

    std::unique_ptr<Shared> shared_;
    int width_ = 0;        // the window's width the band was made for
    int size_ = 0;         // the pixels it holds
    int at_ = 0;           // the pixel the part handed out starts at
    int next_ = 0;         // the first pixel no part put since the last wait lies on
    bool unsent_ = false;  // parts were put since the last flush
    TBitmap view_;
};
