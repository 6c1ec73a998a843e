// A window's frames: the two shared-memory buffers it is shown through, which
// of them the next frame is composed in (BufferBook says), and how the surface
// is told to scale and show them.
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "wayland_client.h"

namespace wayland {

namespace {

// How long a frame waits for the compositor to let a buffer go.
constexpr std::uint64_t ReleaseWaitMs = 200;

}  // namespace

ShmBuffer::~ShmBuffer()
{
    if (buffer) wl_buffer_destroy(buffer);
    if (memory != MAP_FAILED) munmap(memory, bytes);
}

const wl_buffer_listener bufferListener = {
    [](void* data, wl_buffer* buffer) { static_cast<WaylandBackend*>(data)->Released(buffer); },
};

void WaylandBackend::Released(wl_buffer* buffer)
{
    for (auto& [id, w] : windows_)
        for (auto& b : w->buffers) {
            if (b->buffer != buffer) continue;
            w->book.Released(b->index);
            if (!std::exchange(w->starved, false)) continue;
            w->lost = true;
            BackendEvent repaint;
            repaint.kind = BackendEvent::Repaint;
            repaint.window = w->id;
            Push(repaint);
        }
}

Backend::Frame WaylandBackend::BeginFrame(int window)
{
    Window* w = Find(window);
    if (!w || !w->shown || !w->configured) return {};
    const int id = w->id;
    const std::uint64_t until = MonotonicMs() + ReleaseWaitMs;
    for (;;) {
        const SurfaceScale scale = ScaleOf(*w);
        const int width = scale.bufferWidth;
        const int height = scale.bufferHeight;
        if (width <= 0 || height <= 0) return {};
        if (w->book.Width() != width || w->book.Height() != height) {
            // Buffers of another size are of no more use; the compositor keeps
            // what it shows of one until the next commit.
            w->buffers.clear();
            w->book.Reset(width, height);
            w->taken = -1;
        }
        const std::optional<BufferBook::Pick> pick = w->book.Take();
        if (!pick) {
            // Both buffers held: the compositor lets one go once it has shown
            // the other. One that keeps both (a window it does not show) does
            // not stop the game: the frame waits, and the release brings it.
            const std::uint64_t now = MonotonicMs();
            if (now >= until) {
                w->starved = true;
                return {};
            }
            Dispatch(int(until - now));
            w = Find(id);
            if (!w || !w->shown || !w->configured) return {};
            continue;
        }
        if (pick->make) {
            auto b = std::make_unique<ShmBuffer>();
            b->width = width;
            b->height = height;
            b->bytes = std::size_t(width) * std::size_t(height) * sizeof(TColor);
            b->book = &w->book;
            b->index = pick->buffer;
            const int fd = SharedMemory(b->bytes, &b->memory);
            if (fd < 0)
                throw EToolkitError("The game cannot show its window: no shared memory for its frames.");
            wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, std::int32_t(b->bytes));
            b->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * int(sizeof(TColor)),
                                                  WL_SHM_FORMAT_XRGB8888);
            wl_shm_pool_destroy(pool);
            close(fd);
            wl_buffer_add_listener(b->buffer, &bufferListener, this);
            w->buffers.push_back(std::move(b));
        }
        ShmBuffer& to = *w->buffers[std::size_t(pick->buffer)];
        if (pick->from >= 0) {
            const ShmBuffer& from = *w->buffers[std::size_t(pick->from)];
            for (const TRect& r : pick->copy)
                for (int y = r.Top; y < r.Bottom; ++y)
                    std::memcpy(to.Row(y) + r.Left, from.Row(y) + r.Left,
                                std::size_t(r.Right - r.Left) * sizeof(TColor));
        }
        w->taken = pick->buffer;
        w->pixels.UsePixels(to.Row(0), width, height, width);
        return {width, height, scale.scale, pick->kept};
    }
}

bool WaylandBackend::ScaleChanged(const Window& w) const
{
    // Before its first frame the surface was told nothing: that frame tells it.
    const SurfaceScale now = ScaleOf(w);
    return w.told.bufferWidth > 0 && now != w.told;
}

void WaylandBackend::ScaleSurface(Window& w)
{
    if (!w.fillsScreen) return;
    const SurfaceScale now = ScaleOf(w);
    if (now.bufferScale != w.told.bufferScale && compositorVersion_ >= 3)
        wl_surface_set_buffer_scale(w.surface, now.bufferScale);
    const bool viewportMoved =
        now.viewportWidth != w.told.viewportWidth || now.viewportHeight != w.told.viewportHeight;
    if (w.viewport && viewportMoved) {
        // A destination of -1 by -1 takes the viewport's away.
        if (now.viewportWidth > 0)
            wp_viewport_set_destination(w.viewport, now.viewportWidth, now.viewportHeight);
        else
            wp_viewport_set_destination(w.viewport, -1, -1);
    }
    w.told = now;
}

TBitmap* WaylandBackend::FramePixels(int window, const TRect& area)
{
    Window* w = Find(window);
    if (!w || w->taken < 0) return nullptr;
    return w->view.UseArea(w->pixels, area) ? &w->view : nullptr;
}

void WaylandBackend::EndFrame(int window, const std::vector<TRect>& composed)
{
    Window* w = Find(window);
    if (!w || w->taken < 0) return;
    ShmBuffer& b = *w->buffers[std::size_t(w->taken)];
    const TRect all = Rect(0, 0, b.width, b.height);
    const std::vector<TRect> changed = std::exchange(w->lost, false) ? std::vector<TRect>{all} : composed;
    if (changed.empty()) {
        // Nothing new to show: the buffer, brought up to date, stays ours.
        w->taken = -1;
        return;
    }
    ScaleSurface(*w);
    wl_surface_attach(w->surface, b.buffer, 0, 0);
    for (const TRect& r : changed) {
        const TRect part = Intersect(r, all);
        if (IsEmpty(part)) continue;
        if (compositorVersion_ >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION)
            wl_surface_damage_buffer(w->surface, part.Left, part.Top, part.Right - part.Left,
                                     part.Bottom - part.Top);
        else
            wl_surface_damage(w->surface, 0, 0, INT32_MAX, INT32_MAX);
    }
    wl_surface_commit(w->surface);
    w->book.Presented(w->taken, changed);
    w->taken = -1;
    if (wl_display_flush(display_) < 0 && errno != EAGAIN) Lost();
}

}  // namespace wayland
