// Plugs a virtual pointer into a wlroots compositor's seat and moves and clicks
// it as told on standard input, one command a line, answering "ok" to each once
// the compositor has it:
//   move X Y          the pointer to X Y of the outputs' WIDTH x HEIGHT
//   press BUTTON      BUTTON 1, 2 or 3 (left, middle, right)
//   release BUTTON
// A headless compositor has no input devices, and a seat without a pointer gives
// its clients none; this one stays plugged until standard input ends.
//
//   plug_pointer WIDTH HEIGHT      (WAYLAND_DISPLAY names the compositor)
//
// Prints "plugged" once the compositor has the device.
#include <linux/input-event-codes.h>
#include <time.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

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

std::uint32_t NowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::uint32_t(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

std::uint32_t ButtonCode(int button)
{
    switch (button) {
        case 2:
            return BTN_MIDDLE;
        case 3:
            return BTN_RIGHT;
        default:
            return BTN_LEFT;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: plug_pointer WIDTH HEIGHT\n");
        return 2;
    }
    const std::uint32_t width = std::uint32_t(std::stoul(argv[1]));
    const std::uint32_t height = std::uint32_t(std::stoul(argv[2]));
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
    zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.manager, globals.seat);
    if (wl_display_roundtrip(display) < 0) {
        std::fprintf(stderr, "plug_pointer: the compositor refused the pointer\n");
        return 1;
    }
    std::cout << "plugged" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command;
        long a = 0, b = 0;
        words >> command >> a >> b;
        if (command == "move") {
            zwlr_virtual_pointer_v1_motion_absolute(pointer, NowMs(), std::uint32_t(a), std::uint32_t(b),
                                                    width, height);
        } else if (command == "press" || command == "release") {
            zwlr_virtual_pointer_v1_button(
                pointer, NowMs(), ButtonCode(int(a)),
                command == "press" ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
        } else {
            std::cout << "unknown command: " << line << std::endl;
            continue;
        }
        zwlr_virtual_pointer_v1_frame(pointer);
        if (wl_display_roundtrip(display) < 0) {
            std::fprintf(stderr, "plug_pointer: the compositor went away\n");
            return 1;
        }
        std::cout << "ok" << std::endl;
    }
    return 0;
}
