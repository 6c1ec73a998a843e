// Shows a window's frames on Wayland through shared-memory buffers of our own.
// SDL's window surface goes through GL there, which under a software renderer
// costs a fifth of a core at ten frames a second; a buffer the compositor
// reads directly, told only which rectangles changed, costs about what the
// shared memory of X11 does.
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "../../graphics.h"

struct wl_buffer;
struct wl_display;
struct wl_event_queue;
struct wl_registry;
struct wl_shm;
struct wl_surface;

class WaylandBuffers {
public:
    // Null when the window is not a Wayland one or the compositor offers no
    // shared memory: SDL's own surface serves then.
    static std::unique_ptr<WaylandBuffers> For(SDL_Window* window);
    ~WaylandBuffers();
    WaylandBuffers(const WaylandBuffers&) = delete;
    WaylandBuffers& operator=(const WaylandBuffers&) = delete;

    // Brings a buffer the compositor is done with up to date with the frame
    // within every rectangle changed since that buffer was last shown, and shows
    // it, the compositor told only of `changed`.
    void Present(const TBitmap& frame, const std::vector<TRect>& changed);

    // What the compositor binds and tells; public for its listeners.
    struct Buffer;
    wl_shm* Shm = nullptr;

private:
    WaylandBuffers(wl_display* display, wl_surface* surface);
    Buffer* FreeBuffer(int width, int height);

    wl_display* display_;
    wl_surface* surface_;
    wl_event_queue* queue_ = nullptr;  // our own, so that SDL's dispatching leaves it alone
    wl_registry* registry_ = nullptr;
    std::vector<std::unique_ptr<Buffer>> buffers_;
};
