// The window system, chosen once at the start: our own Wayland client where
// WAYLAND_DISPLAY names a compositor that answers, also in a session that has
// an X display beside it (as SDL 3 and the desktop toolkits prefer Wayland
// there), and X11 through SDL otherwise; SDL_VIDEODRIVER asks for either, as
// players of SDL programs say it. SDL 2.26's Wayland driver loads GL for every
// window, trusts every keyboard to have a keymap, and frees a destroyed
// window's data while libdecor's frame of it lives on and is still configured
// (a crash once a box had been closed under weston).
#include <wayland-client.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "../../errors.h"
#include "../sdl/sdl_backend.h"
#include "../wayland/wayland_backend.h"
#include "process.h"

namespace {

// The first driver SDL_VIDEODRIVER names, as SDL reads the list.
std::string AskedDriver()
{
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (!asked) return "";
    const std::string drivers = asked;
    return drivers.substr(0, drivers.find(','));
}

// Whether the compositor WAYLAND_DISPLAY names takes a connection: a socket
// left behind by a compositor that has gone does not, and X11 serves then. A
// connection handed over in WAYLAND_SOCKET can be taken once only: it answers.
bool WaylandAnswers()
{
    if (std::getenv("WAYLAND_SOCKET")) return true;
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (!name || !*name) return false;
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return false;
    wl_display_disconnect(display);
    return true;
}

}  // namespace

std::unique_ptr<Backend> MakeDefaultBackend()
{
    // Before any connection is opened, so that none takes a standard descriptor.
    process::OpenStandardDescriptors();
    process::IgnoreBrokenPipes();
    process::KeepToRunningSessionBus();
    const std::string asked = AskedDriver();
    if (asked == "wayland") return MakeWaylandBackend();
    if (!asked.empty()) return MakeSdlBackend();
    const bool x11 = std::getenv("DISPLAY") != nullptr;
    // Without an X display the Wayland client's own sentence says why no compositor answers.
    const bool wayland = std::getenv("WAYLAND_DISPLAY") || std::getenv("WAYLAND_SOCKET");
    if (wayland && (!x11 || WaylandAnswers())) return MakeWaylandBackend();
    if (x11) return MakeSdlBackend();
    // SDL would fall back to drawing off screen, where nobody sees the game.
    throw EToolkitError(
        "The game cannot open its window: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set).");
}
