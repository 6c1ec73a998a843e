// Plugs a virtual pointer into a wlroots compositor's seat and keeps it plugged
// until the compositor goes away or the program is stopped. A headless
// compositor has no input devices, and a seat without a pointer gives its
// clients none: with this one plugged, `swaymsg seat seat0 cursor ...` moves and
// clicks a pointer that the programs under test see.
//
//   plug_pointer      (WAYLAND_DISPLAY names the compositor)
//
// Prints "plugged" once the compositor has the device.
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {

struct Globals {
    wl_seat* seat = nullptr;
    zwlr_virtual_pointer_manager_v1* manager = nullptr;
};

void Announce(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t)
{
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !globals->seat)
        globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        globals->manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}

void Remove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener registryListener = {Announce, Remove};

}  // namespace

int main()
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "plug_pointer: cannot connect to the compositor\n");
        return 1;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &globals);
    wl_display_roundtrip(display);
    if (!globals.seat || !globals.manager) {
        std::fprintf(stderr, "plug_pointer: the compositor has no %s\n",
                     globals.seat ? "virtual pointers" : "seat");
        return 1;
    }
    zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.manager, globals.seat);
    if (wl_display_roundtrip(display) < 0) {
        std::fprintf(stderr, "plug_pointer: the compositor refused the pointer\n");
        return 1;
    }
    std::printf("plugged\n");
    std::fflush(stdout);
    while (wl_display_dispatch(display) >= 0) {
    }
    return 0;
}
