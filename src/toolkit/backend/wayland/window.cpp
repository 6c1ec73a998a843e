// A window: its xdg-shell toplevel, mapped and unmapped, the configures the
// compositor sends it, and full screen asked for again when the compositor
// takes it away from a window that fills the screen.
#include <algorithm>

#include "wayland_client.h"

namespace wayland {

namespace {

// How long the start waits for the compositor to size the full-screen window.
constexpr int ConfigureWaitMs = 5000;

}  // namespace

const xdg_surface_listener xdgSurfaceListener = {
    [](void* data, xdg_surface*, std::uint32_t serial) {
        auto* w = static_cast<Window*>(data);
        w->backend->Configured(*w, serial);
    },
};

const xdg_toplevel_listener toplevelListener = {
    [](void* data, xdg_toplevel*, std::int32_t width, std::int32_t height, wl_array* states) {
        auto* w = static_cast<Window*>(data);
        w->pendingWidth = width;
        w->pendingHeight = height;
        w->pendingFullScreen = false;
        w->pendingActivated = false;
        const auto* state = static_cast<const std::uint32_t*>(states->data);
        for (std::size_t i = 0; i < states->size / sizeof *state; ++i) {
            if (state[i] == XDG_TOPLEVEL_STATE_FULLSCREEN) w->pendingFullScreen = true;
            if (state[i] == XDG_TOPLEVEL_STATE_ACTIVATED) w->pendingActivated = true;
        }
    },
    [](void* data, xdg_toplevel*) {
        auto* w = static_cast<Window*>(data);
        w->backend->CloseAsked(*w);
    },
    [](void*, xdg_toplevel*, std::int32_t, std::int32_t) {},
    [](void*, xdg_toplevel*, wl_array*) {},
};

Window* WaylandBackend::Find(int window)
{
    auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : it->second.get();
}

Window* WaylandBackend::WindowOf(wl_surface* surface)
{
    if (!surface) return nullptr;
    for (auto& [id, w] : windows_)
        if (w->surface == surface) return w.get();
    return nullptr;
}

Window& WaylandBackend::MakeWindow(bool fillsScreen)
{
    auto w = std::make_unique<Window>();
    w->backend = this;
    w->id = nextWindow_++;
    w->fillsScreen = fillsScreen;
    w->surface = wl_compositor_create_surface(compositor_);
    wl_surface_add_listener(w->surface, &surfaceListener, w.get());
    // The output's real pixels at any scale, through a viewport (surface_scale.h
    // says how); the fraction told where the compositor tells it.
    if (fillsScreen && viewporter_) w->viewport = wp_viewporter_get_viewport(viewporter_, w->surface);
    if (fillsScreen && fractionalScale_) {
        w->fractional = wp_fractional_scale_manager_v1_get_fractional_scale(fractionalScale_, w->surface);
        wp_fractional_scale_v1_add_listener(w->fractional, &fractionalListener, w.get());
    }
    MakeToplevel(*w);
    Window& made = *w;
    windows_[made.id] = std::move(w);
    return made;
}

void WaylandBackend::MakeToplevel(Window& w)
{
    w.xdgSurface = xdg_wm_base_get_xdg_surface(wmBase_, w.surface);
    xdg_surface_add_listener(w.xdgSurface, &xdgSurfaceListener, &w);
    w.toplevel = xdg_surface_get_toplevel(w.xdgSurface);
    xdg_toplevel_add_listener(w.toplevel, &toplevelListener, &w);
    xdg_toplevel_set_title(w.toplevel, LICE_WINDOW_TITLE);
    // A dock matches the window to the desktop entry by it.
    xdg_toplevel_set_app_id(w.toplevel, LICE_APP_ID);
    if (const Window* owner = Find(w.owner); owner && owner->toplevel)
        xdg_toplevel_set_parent(w.toplevel, owner->toplevel);
    FixSize(w);
    w.configured = false;
}

void WaylandBackend::FixSize(Window& w)
{
    // A window of its own size only: a tiling compositor floats it rather than
    // stretching it over the output.
    if (w.fillsScreen || !w.toplevel) return;
    xdg_toplevel_set_min_size(w.toplevel, w.width, w.height);
    xdg_toplevel_set_max_size(w.toplevel, w.width, w.height);
}

void WaylandBackend::DropToplevel(Window& w)
{
    if (w.toplevel) xdg_toplevel_destroy(w.toplevel);
    if (w.xdgSurface) xdg_surface_destroy(w.xdgSurface);
    w.toplevel = nullptr;
    w.xdgSurface = nullptr;
    w.configured = false;
}

bool WaylandBackend::MapRequest(Window& w)
{
    // Asked before the first commit, full screen on the output of the
    // compositor's choice (the focused one, usually).
    if (w.fillsScreen) xdg_toplevel_set_fullscreen(w.toplevel, nullptr);
    wl_surface_commit(w.surface);
    const std::uint64_t until = MonotonicMs() + ConfigureWaitMs;
    while (!w.configured) {
        const std::uint64_t now = MonotonicMs();
        if (now >= until) return false;
        Dispatch(int(until - now));
    }
    return true;
}

int WaylandBackend::CreateWindow(int /*left*/, int /*top*/, int width, int height, bool fillsScreen)
{
    if (fillsScreen && early_ >= 0) {
        // The one made at the start, already sized by the compositor.
        return std::exchange(early_, -1);
    }
    Window& w = MakeWindow(fillsScreen);
    w.width = std::max(width, 1);
    w.height = std::max(height, 1);
    FixSize(w);
    return w.id;
}

void WaylandBackend::DestroyWindow(int window)
{
    Window* w = Find(window);
    if (!w) return;
    for (auto& s : seats_) {
        if (s->pointerOver == w->surface) s->pointerOver = nullptr;
        if (s->keyboardOn == w->surface) {
            s->keyboardOn = nullptr;
            s->keys.StopRepeat();
        }
    }
    for (auto& [id, other] : windows_)
        if (other->owner == window) other->owner = -1;
    w->buffers.clear();
    if (w->fractional) wp_fractional_scale_v1_destroy(w->fractional);
    if (w->viewport) wp_viewport_destroy(w->viewport);
    DropToplevel(*w);
    wl_surface_destroy(w->surface);
    if (early_ == window) early_ = -1;
    windows_.erase(window);
    wl_display_flush(display_);
}

void WaylandBackend::SetWindowBounds(int window, int /*left*/, int /*top*/, int width, int height)
{
    // The compositor sizes a window that fills the screen, and places every one.
    Window* w = Find(window);
    if (!w || w->fillsScreen) return;
    w->width = std::max(width, 1);
    w->height = std::max(height, 1);
    FixSize(*w);
}

void WaylandBackend::ShowWindow(int window, bool visible)
{
    Window* w = Find(window);
    if (!w || w->shown == visible) return;
    if (!visible) {
        // Unmapped; shown again, it starts over as a new toplevel does.
        w->shown = false;
        wl_surface_attach(w->surface, nullptr, 0, 0);
        wl_surface_commit(w->surface);
        DropToplevel(*w);
        MakeToplevel(*w);
        wl_display_flush(display_);
        return;
    }
    if (!w->configured && !MapRequest(*w))
        throw EToolkitError("The game cannot show its window: the Wayland compositor does not configure it.");
    w->shown = true;
    w->lost = true;
}

void WaylandBackend::SetModalFor(int window, int owner)
{
    Window* w = Find(window);
    Window* o = Find(owner);
    if (!w || !o) return;
    w->owner = owner;
    if (w->toplevel && o->toplevel) xdg_toplevel_set_parent(w->toplevel, o->toplevel);
}

void WaylandBackend::Configured(Window& w, std::uint32_t serial)
{
    xdg_surface_ack_configure(w.xdgSurface, serial);
    const bool wasActivated = w.activated;
    const bool wasFullScreen = w.fullScreen;
    w.configured = true;
    w.activated = w.pendingActivated;
    w.fullScreen = w.pendingFullScreen;
    if (!w.fillsScreen) return;
    // Only a full-screen size is the screen's; out of full screen the window
    // keeps the screen's size until it is full screen again.
    if (w.fullScreen && w.pendingWidth > 0 && w.pendingHeight > 0) {
        w.logicalWidth = w.pendingWidth;
        w.logicalHeight = w.pendingHeight;
    }
    // Taken out of full screen (by focus going elsewhere, a workspace switched)
    // and activated again: full screen again, asked once each time.
    if (w.shown && w.activated && !w.fullScreen && (!wasActivated || wasFullScreen))
        xdg_toplevel_set_fullscreen(w.toplevel, nullptr);
    UpdateScreen();
}

void WaylandBackend::CloseAsked(Window& w)
{
    BackendEvent event;
    event.kind = BackendEvent::CloseRequest;
    event.window = w.id;
    Push(event);
}

}  // namespace wayland
