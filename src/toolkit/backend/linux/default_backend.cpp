// The window system, chosen once at the start: X11 through SDL where the
// session has an X display (unless SDL_VIDEODRIVER asks for Wayland, as
// players of SDL programs say it), our own Wayland client where it has only
// a Wayland compositor. SDL 2.26's Wayland driver loads GL for every window,
// trusts every keyboard to have a keymap, and frees a destroyed window's data
// while libdecor's frame of it lives on and is still configured (a crash once
// a box had been closed under weston).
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

}  // namespace

std::unique_ptr<Backend> MakeDefaultBackend()
{
    // Before any connection is opened, so that none takes a standard descriptor.
    process::OpenStandardDescriptors();
    process::IgnoreBrokenPipes();
    process::KeepToRunningSessionBus();
    const std::string asked = AskedDriver();
    if (asked == "wayland") return MakeWaylandBackend();
    if (!asked.empty() || std::getenv("DISPLAY")) return MakeSdlBackend();
    if (std::getenv("WAYLAND_DISPLAY")) return MakeWaylandBackend();
    // SDL would fall back to drawing off screen, where nobody sees the game.
    throw EToolkitError(
        "The game cannot open its window: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set).");
}
