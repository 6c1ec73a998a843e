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
#include "band_book.h"
#include "desktop.h"

class X11Band : public desktop::Frames {
public:
    // Null when the window is not an X11 one, or the X server offers no shared
    // memory we can attach, or its pixels are not 32 bits of 0x00RRGGBB: SDL's
    // window surface serves then.
    static std::unique_ptr<X11Band> For(SDL_Window* window);
    ~X11Band() override;
    X11Band(const X11Band&) = delete;
    X11Band& operator=(const X11Band&) = delete;

    // The rows of a window `width` pixels wide the band holds: about half a mebibyte.
    static int RowsFor(int width);

    // Nothing of ours holds the frame: a frame is kept only while the screen
    // still shows the last one at the same size.
    Backend::Frame Begin(int width, int height, bool lost, bool& serves) override;
    // The band's pixels for as many of the area's top rows as it has room for.
    // The part handed out before is put on the window first; the X server
    // reads the band later.
    TBitmap* Pixels(const TRect& area) override;
    void End(const std::vector<TRect>& changed) override;
    void Flush() override;

    struct Shared;

private:
    explicit X11Band(std::unique_ptr<Shared> shared);
    // Puts the part handed out last, if any, on the window.
    void PutPart();

    std::unique_ptr<Shared> shared_;
    int width_ = 0;   // the window's width the band was made for
    int height_ = 0;  // the window's height the last frame had
    BandBook book_;
    int at_ = 0;    // the pixel the part handed out starts at
    TRect part_{};  // the part handed out and not yet put
    TBitmap view_;
};
