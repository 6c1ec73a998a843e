// The connection to the compositor: the globals it offers, what the client is
// made of when it starts and undone when it ends, and the event loop.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "wayland_client.h"

namespace wayland {

namespace {

// `data` is the backend passed to wl_registry_add_listener. These run inside the constructor's
// first roundtrip, and later from whatever dispatches events.
const wl_registry_listener registryListener = {
    [](void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
        static_cast<WaylandBackend*>(data)->Global(registry, name, interface, version);
    },
    [](void* data, wl_registry*, std::uint32_t name) {
        static_cast<WaylandBackend*>(data)->GlobalGone(name);
    },
};

// A compositor may take a client that leaves pings unanswered for hung; the answer goes out only
// while events are being dispatched.
const xdg_wm_base_listener wmBaseListener = {
    [](void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); },
};

}  // namespace

// The steady clock never jumps when the system time is set, so deadlines and key repeats reckoned
// from it hold.
std::uint64_t MonotonicMs()
{
    using namespace std::chrono;
    return std::uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// On success the caller owns both the descriptor and the mapping. On failure it gets -1 and the
// descriptor is already closed; `*memory` may then be MAP_FAILED, so test the result, not the
// pointer.
int SharedMemory(std::size_t bytes, void** memory)
{
    const int fd = memfd_create("vsi-frame", MFD_CLOEXEC);
    if (fd < 0) return -1;
    // A new memfd is empty, and touching mapped pages beyond its end would kill the program with
    // SIGBUS.
    if (ftruncate(fd, off_t(bytes)) != 0) {
        close(fd);
        return -1;
    }
    *memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (*memory == MAP_FAILED) {
        close(fd);
        return -1;
    }
    return fd;
}

WaylandBackend::WaylandBackend()
{
    // A null name makes libwayland use WAYLAND_DISPLAY, or wayland-0 when that is unset; the
    // message below names the same one.
    display_ = wl_display_connect(nullptr);
    if (!display_) {
        const char* name = std::getenv("WAYLAND_DISPLAY");
        throw EToolkitError(
            std::string("The game cannot open its window: no Wayland compositor answers at ") +
            (name ? name : "wayland-0") + ".");
    }
    // Made before the first roundtrip, because Global hands it to each Seat it creates there.
    xkb_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &registryListener, this);
    // The globals, then what the outputs and seats tell of themselves.
    if (wl_display_roundtrip(display_) < 0 || wl_display_roundtrip(display_) < 0) Lost();
    // Only these three are required; the viewporter and the fractional scale manager may stay
    // null.
    if (!compositor_ || !shm_ || !wmBase_)
        throw EToolkitError(
            "The game cannot open its window: the Wayland compositor offers no xdg-shell windows or no "
            "shared "
            "memory.");
    if (!xkb_) throw EToolkitError("The game cannot read the keyboard: xkbcommon does not start.");

    // The window that will fill the screen is made now and given full screen,
    // so that the screen is the output, and the size, the compositor gives it.
    Window& w = MakeWindow(true);
    early_ = w.id;
    if (!MapRequest(w))
        throw EToolkitError("The game cannot open its window: the Wayland compositor does not configure it.");
    // What the compositor tells after the configure (the preferred scale).
    if (wl_display_roundtrip(display_) < 0) Lost();
    UpdateScreen();
    // Whatever was queued during the start is dropped, so WaitEvent begins with an empty queue.
    queue_.clear();
    if (screenWidth_ <= 0 || screenHeight_ <= 0)
        throw EToolkitError(
            "The game cannot open its window: the screen's size is unknown (no Wayland output).");
}

WaylandBackend::~WaylandBackend()
{
    while (!windows_.empty()) DestroyWindow(windows_.begin()->first);
    // What was made from a seat is destroyed before the seat itself.
    for (auto& s : seats_) {
        if (s->cursorBuffer) wl_buffer_destroy(s->cursorBuffer);
        if (s->cursorSurface) wl_surface_destroy(s->cursorSurface);
        if (s->pointer) wl_pointer_destroy(s->pointer);
        if (s->keyboard) wl_keyboard_destroy(s->keyboard);
        wl_seat_destroy(s->seat);
    }
    // Their keymaps go before the keyboards' context.
    seats_.clear();
    for (auto& [scale, theme] : themes_) wl_cursor_theme_destroy(theme);
    for (auto& o : outputs_) wl_output_destroy(o->output);
    if (fractionalScale_) wp_fractional_scale_manager_v1_destroy(fractionalScale_);
    if (viewporter_) wp_viewporter_destroy(viewporter_);
    if (wmBase_) xdg_wm_base_destroy(wmBase_);
    if (shm_) wl_shm_destroy(shm_);
    if (compositor_) wl_compositor_destroy(compositor_);
    if (registry_) wl_registry_destroy(registry_);
    if (xkb_) xkb_context_unref(xkb_);
    // The destroy requests above are only buffered, and disconnecting does not send them.
    wl_display_flush(display_);
    wl_display_disconnect(display_);
}

void WaylandBackend::Global(wl_registry* registry, std::uint32_t name, const char* interface,
                            std::uint32_t version)
{
    // Binds at the lower of the offered version and the one handled here: with a most of 4, an
    // offer of 6 gives 4 and an offer of 3 gives 3.
    const auto bind = [&](const wl_interface* of, std::uint32_t most) {
        return wl_registry_bind(registry, name, of, std::min(version, most));
    };
    // A std::string makes the comparisons below compare text, not pointers.
    const std::string is = interface;
    if (is == wl_compositor_interface.name && !compositor_) {
        compositor_ = static_cast<wl_compositor*>(bind(&wl_compositor_interface, 4));
        compositorVersion_ = std::min(version, 4u);
    } else if (is == wl_shm_interface.name && !shm_) {
        shm_ = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
    } else if (is == xdg_wm_base_interface.name && !wmBase_) {
        wmBase_ = static_cast<xdg_wm_base*>(bind(&xdg_wm_base_interface, 5));
        xdg_wm_base_add_listener(wmBase_, &wmBaseListener, this);
    } else if (is == wp_viewporter_interface.name && !viewporter_) {
        viewporter_ = static_cast<wp_viewporter*>(bind(&wp_viewporter_interface, 1));
    } else if (is == wp_fractional_scale_manager_v1_interface.name && !fractionalScale_) {
        fractionalScale_ =
            static_cast<wp_fractional_scale_manager_v1*>(bind(&wp_fractional_scale_manager_v1_interface, 1));
    } else if (is == wl_output_interface.name && version >= 2) {
        // Version 2 of wl_output brought its scale and done events; older outputs are passed over.
        auto o = std::make_unique<Output>();
        o->backend = this;
        o->name = name;
        o->output = static_cast<wl_output*>(bind(&wl_output_interface, 4));
        // The listener keeps this raw pointer. It stays good when outputs_ grows, since only the
        // unique_ptr moves, not the Output.
        wl_output_add_listener(o->output, &outputListener, o.get());
        outputs_.push_back(std::move(o));
    } else if (is == wl_seat_interface.name) {
        auto s = std::make_unique<Seat>(xkb_);
        s->backend = this;
        s->name = name;
        s->seat = static_cast<wl_seat*>(bind(&wl_seat_interface, 5));
        wl_seat_add_listener(s->seat, &seatListener, s.get());
        seats_.push_back(std::move(s));
    }
}

// `name` is the registry's number for the global, saved by Global. Outputs are searched first,
// then seats; any other global's removal is ignored.
void WaylandBackend::GlobalGone(std::uint32_t name)
{
    for (auto it = outputs_.begin(); it != outputs_.end(); ++it) {
        if ((*it)->name != name) continue;
        Output* gone = it->get();
        for (auto& [id, w] : windows_) {
            // Windows point at outputs without owning them, so these pointers must go before the
            // Output is freed.
            std::erase(w->outputs, gone);
            if (w->guessed == gone) w->guessed = nullptr;
        }
        wl_output_destroy(gone->output);
        outputs_.erase(it);
        UpdateScreen();
        // The erase has invalidated `it`, so the loop must not go on.
        return;
    }
    for (auto it = seats_.begin(); it != seats_.end(); ++it) {
        if ((*it)->name != name) continue;
        // The seat is first treated as one that has lost all its devices, while its object still
        // exists.
        SeatCapabilities(**it, 0);
        wl_seat_destroy((*it)->seat);
        seats_.erase(it);
        return;
    }
}

void WaylandBackend::Dispatch(int waitMs)
{
    // Preparing to read fails while events wait undispatched, so those are handled first. Once it
    // succeeds, the read must be either carried out or cancelled on every path below.
    while (wl_display_prepare_read(display_) != 0)
        if (wl_display_dispatch_pending(display_) < 0) Lost();
    // Handlers run just above may have queued events for the game; sleeping now would delay them.
    if (!queue_.empty()) waitMs = 0;
    // EAGAIN means the socket is full for the moment; the rest stays buffered for a later flush.
    if (wl_display_flush(display_) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(display_);
        Lost();
    }
    pollfd fd{wl_display_get_fd(display_), POLLIN, 0};
    const int ready = poll(&fd, 1, waitMs);
    if (ready > 0) {
        if (wl_display_read_events(display_) < 0) Lost();
    } else {
        // Nothing came, or a signal broke the wait (EINTR); either way the prepared read is given
        // back.
        wl_display_cancel_read(display_);
        if (ready < 0 && errno != EINTR) Lost();
    }
    // Reading only sorts events into libwayland's queue; the listeners run here.
    if (wl_display_dispatch_pending(display_) < 0) Lost();
}

// A negative timeout waits without end, and 0 looks once without sleeping.
bool WaylandBackend::WaitEvent(BackendEvent& event, int timeoutMs)
{
    const std::uint64_t start = MonotonicMs();
    const std::uint64_t deadline = timeoutMs < 0 ? 0 : start + std::uint64_t(timeoutMs);
    // With a timeout of 0 the deadline has passed at the first check; this makes sure the socket
    // is read once before giving up.
    bool looked = false;
    for (;;) {
        const std::uint64_t now = MonotonicMs();
        // Key repeats are asked for only when no real event is waiting.
        if (queue_.empty()) RepeatDue(now);
        if (!queue_.empty()) {
            event = queue_.front();
            queue_.pop_front();
            return true;
        }
        if (timeoutMs >= 0 && now >= deadline && looked) return false;
        int wait = timeoutMs < 0 ? -1 : int(deadline > now ? deadline - now : 0);
        // The sleep ends at the next repeat if that comes first: with 100 ms left and a repeat due
        // in 30, it waits 30. An endless wait is -1, which std::min would wrongly keep, hence the
        // test. A repeat time of 0 means none is pending.
        if (const std::uint64_t repeat = NextRepeat()) {
            const int untilRepeat = int(repeat > now ? repeat - now : 0);
            wait = wait < 0 ? untilRepeat : std::min(wait, untilRepeat);
        }
        Dispatch(wait);
        looked = true;
    }
}

}  // namespace wayland

// Never returns null: a failed start leaves the constructor as an EToolkitError.
std::unique_ptr<Backend> MakeWaylandBackend()
{
    return std::make_unique<wayland::WaylandBackend>();
}
