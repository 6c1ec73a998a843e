// Plugs a virtual keyboard into a wlroots compositor's seat and never gives it a
// keymap, as the protocol allows until the keyboard's first key: a seat whose
// last keyboard is this one hands its clients a keyboard without a keymap. It
// stays plugged until standard input ends.
//
//   plug_keyboard      (WAYLAND_DISPLAY names the compositor)
//
// Prints "plugged" once the compositor has the device. The two interfaces of
// the virtual keyboard protocol are declared here, with the one request of each
// that is used: no scanner and no protocol file for a keyboard that never types.
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace {

// Requests in the protocol's order, which gives their opcodes: keymap, key,
// modifiers, destroy; the manager's one is create_virtual_keyboard.
const wl_message keyboardRequests[] = {
    {"keymap", "uhu", nullptr},
    {"key", "uuu", nullptr},
    {"modifiers", "uuuu", nullptr},
    {"destroy", "", nullptr},
};
const wl_interface keyboardInterface = {"zwp_virtual_keyboard_v1", 1, 4, keyboardRequests, 0, nullptr};

const wl_interface* createTypes[] = {&wl_seat_interface, &keyboardInterface};
const wl_message managerRequests[] = {{"create_virtual_keyboard", "on", createTypes}};
const wl_interface managerInterface = {"zwp_virtual_keyboard_manager_v1", 1, 1, managerRequests, 0, nullptr};

struct Globals {
    wl_seat* seat = nullptr;
    wl_proxy* manager = nullptr;
};

void Announce(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t)
{
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !globals->seat)
        globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, managerInterface.name) == 0)
        globals->manager = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &managerInterface, 1));
}

void Remove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener registryListener = {Announce, Remove};

}  // namespace

int main()
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "plug_keyboard: cannot connect to the compositor\n");
        return 1;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &globals);
    wl_display_roundtrip(display);
    if (!globals.seat || !globals.manager) {
        std::fprintf(stderr, "plug_keyboard: the compositor has no %s\n",
                     globals.seat ? "virtual keyboards" : "seat");
        return 1;
    }
    wl_proxy* keyboard =
        wl_proxy_marshal_constructor(globals.manager, 0, &keyboardInterface, globals.seat, nullptr);
    if (!keyboard || wl_display_roundtrip(display) < 0) {
        std::fprintf(stderr, "plug_keyboard: the compositor refused the keyboard\n");
        return 1;
    }
    std::cout << "plugged" << std::endl;
    for (std::string line; std::getline(std::cin, line);) {
    }
    return 0;
}
