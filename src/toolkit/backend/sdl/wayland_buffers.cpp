// Shared-memory buffers for a Wayland window, on an event queue of our own.
#include "wayland_buffers.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstring>

#include "window_system.h"

namespace {

// The compositor holds at most this many of a window's frames at once.
constexpr std::size_t MostBuffers = 3;
// Past this many rectangles a buffer is brought up to date whole.
constexpr std::size_t MostStaleRects = 32;

}  // namespace

// One mapping shared with the compositor, plus a note of which pixels lag behind the latest frame.
// The destructor frees only what was made, so FreeBuffer can give up at any step.
struct WaylandBuffers::Buffer {
    wl_buffer* buffer = nullptr;
    void* memory = MAP_FAILED;
    std::size_t bytes = 0;
    int width = 0;
    int height = 0;
    bool busy = false;  // the compositor may still read it
    // True at first, since new memory holds nothing of the frame yet.
    bool whole = true;  // all of it is out of date
    std::vector<TRect> stale;

    ~Buffer()
    {
        if (buffer) wl_buffer_destroy(buffer);
        if (memory != MAP_FAILED) munmap(memory, bytes);
    }
    // Rows lie without gaps, matching the stride of width * 4 given to the compositor: at width
    // 100, row 2 starts 200 pixels in, at byte 800.
    TColor* Row(int y) { return static_cast<TColor*>(memory) + std::size_t(y) * std::size_t(width); }
};

namespace {

const wl_buffer_listener bufferListener = {
    [](void* data, wl_buffer*) { static_cast<WaylandBuffers::Buffer*>(data)->busy = false; },
};

const wl_registry_listener registryListener = {
    [](void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
        auto* self = static_cast<WaylandBuffers*>(data);
        if (!self->Shm && std::strcmp(interface, wl_shm_interface.name) == 0)
            self->Shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    },
    [](void*, wl_registry*, std::uint32_t) {},
};

}  // namespace

std::unique_ptr<WaylandBuffers> WaylandBuffers::For(SDL_Window* window)
{
    const auto info = WindowSystemOf(window);
    if (!info || info->subsystem != SDL_SYSWM_WAYLAND) return nullptr;
    wl_display* display = info->info.wl.display;
    std::unique_ptr<WaylandBuffers> buffers(new WaylandBuffers(display, info->info.wl.surface));
    buffers->queue_ = wl_display_create_queue(display);
    if (!buffers->queue_) return nullptr;
    // The registry must be born on our queue, or its first events could land on the default one.
    // The wrapper carries that queue for this one request and leaves the display's own queue as it
    // was.
    auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    if (!wrapped) return nullptr;
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), buffers->queue_);
    buffers->registry_ = wl_display_get_registry(wrapped);
    wl_proxy_wrapper_destroy(wrapped);
    if (!buffers->registry_) return nullptr;
    wl_registry_add_listener(buffers->registry_, &registryListener, buffers.get());
    // The round trip delivers the announced globals to registryListener, which fills in Shm. On an
    // early return the destructor releases what exists so far.
    if (wl_display_roundtrip_queue(display, buffers->queue_) < 0 || !buffers->Shm) return nullptr;
    return buffers;
}

WaylandBuffers::WaylandBuffers(wl_display* display, wl_surface* surface)
    : display_(display), surface_(surface)
{
}

// Objects on the queue go before the queue itself. The display and the surface came from SDL and
// are not destroyed here.
WaylandBuffers::~WaylandBuffers()
{
    buffers_.clear();
    if (Shm) wl_shm_destroy(Shm);
    if (registry_) wl_registry_destroy(registry_);
    if (queue_) wl_event_queue_destroy(queue_);
}

// The result stays owned by buffers_, and a later call with another size destroys it. Null means
// that no buffer could be had for this frame.
WaylandBuffers::Buffer* WaylandBuffers::FreeBuffer(int width, int height)
{
    // Buffers of another size are of no more use; the compositor keeps what it
    // needs of one it still shows.
    buffers_.erase(std::remove_if(buffers_.begin(), buffers_.end(),
                                  [&](const auto& b) { return b->width != width || b->height != height; }),
                   buffers_.end());
    for (int attempt = 0; attempt < 2; ++attempt) {
        // This handles only events already read from the connection. Release events arrive here
        // and clear busy before the search below.
        wl_display_dispatch_queue_pending(display_, queue_);
        for (const auto& b : buffers_)
            if (!b->busy) return b.get();
        // With two buffers, both busy, a third is made at once; with three, a round trip comes
        // first and then one more search.
        if (buffers_.size() < MostBuffers) break;
        // All held: the compositor answers once it has let one go.
        if (wl_display_roundtrip_queue(display_, queue_) < 0) return nullptr;
    }
    if (buffers_.size() >= MostBuffers) return nullptr;

    auto b = std::make_unique<Buffer>();
    b->width = width;
    b->height = height;
    b->bytes = std::size_t(width) * std::size_t(height) * 4;
    const int fd = memfd_create("vsi-frame", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    // A new memfd is empty, and touching mapped pages past its end would raise SIGBUS.
    if (ftruncate(fd, off_t(b->bytes)) != 0) {
        close(fd);
        return nullptr;
    }
    b->memory = mmap(nullptr, b->bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (b->memory == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    wl_shm_pool* pool = wl_shm_create_pool(Shm, fd, std::int32_t(b->bytes));
    b->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
    // The wl_buffer keeps the pool's memory alive, and the mapping outlasts the closed descriptor.
    wl_shm_pool_destroy(pool);
    close(fd);
    if (!b->buffer) return nullptr;
    // The listener's pointer stays good when buffers_ grows, as only the unique_ptr moves.
    wl_buffer_add_listener(b->buffer, &bufferListener, b.get());
    buffers_.push_back(std::move(b));
    return buffers_.back().get();
}

void WaylandBuffers::Present(const TBitmap& frame, const std::vector<TRect>& changed)
{
    const int width = frame.Width();
    const int height = frame.Height();
    if (width <= 0 || height <= 0) return;
    Buffer* target = FreeBuffer(width, height);
    // What changed waits in every buffer for the next time it is shown.
    for (const auto& b : buffers_) {
        if (b->whole) continue;
        b->stale.insert(b->stale.end(), changed.begin(), changed.end());
        // With 30 rectangles waiting, 3 more make 33, and the next showing copies everything.
        if (b->stale.size() > MostStaleRects) b->whole = true;
    }
    if (!target) return;

    const TRect all = Rect(0, 0, width, height);
    // The list already includes this frame's changes, added above. A buffer last shown two frames
    // ago thus receives the rectangles of both frames since.
    const std::vector<TRect> parts = target->whole ? std::vector<TRect>{all} : std::move(target->stale);
    for (const TRect& r : parts) {
        const TRect part = Intersect(r, all);
        for (int y = part.Top; y < part.Bottom; ++y)
            std::memcpy(target->Row(y) + part.Left, frame.ScanLine(y) + part.Left,
                        std::size_t(part.Right - part.Left) * sizeof(TColor));
    }
    target->stale.clear();
    target->whole = false;

    wl_surface_attach(surface_, target->buffer, 0, 0);
    // A request newer than the surface's bound version is a protocol error, which ends the
    // connection.
    const bool bufferDamage =
        wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface_)) >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION;
    for (const TRect& r : changed) {
        const TRect part = Intersect(r, all);
        if (IsEmpty(part)) continue;
        const int w = part.Right - part.Left;
        const int h = part.Bottom - part.Top;
        if (bufferDamage)
            wl_surface_damage_buffer(surface_, part.Left, part.Top, w, h);
        else
            wl_surface_damage(surface_, part.Left, part.Top, w, h);
    }
    wl_surface_commit(surface_);
    // Only the release event clears this, and it is handled no sooner than the next dispatch of
    // our queue.
    target->busy = true;
    wl_display_flush(display_);
}
