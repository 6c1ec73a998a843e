// The seats: their pointers, whose presses land on a window's pixels, and their
// keyboards, read through SeatKeyboard, with the repeating of a held key.
#include <linux/input-event-codes.h>

#include <cstdlib>

#include "wayland_client.h"

namespace wayland {

namespace {

// Two presses of a button this close in time and place are a double click.
constexpr std::uint64_t DoubleClickMs = 500;
// Held against each axis by itself, so the area is a square: a second press 32 across and 32 down
// still counts, one 33 across does not.
constexpr int DoubleClickRadius = 32;

// libwayland calls these by position, in the protocol's order of events, and aborts on an event
// whose entry is null, so events of no interest keep an empty function. The data is the Seat given
// to wl_pointer_add_listener: it must stay at its address for as long as the pointer exists.
const wl_pointer_listener pointerListener = {
    [](void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
        auto* s = static_cast<Seat*>(data);
        // Positions come as fixed point with 8 bits of fraction: a raw 2688 is 10.5 units. The
        // fraction is kept here, and the rounding left to PointerPixel.
        s->backend->PointerEnter(*s, serial, surface, wl_fixed_to_double(x), wl_fixed_to_double(y));
    },
    [](void* data, wl_pointer*, std::uint32_t, wl_surface* surface) {
        auto* s = static_cast<Seat*>(data);
        s->backend->PointerLeave(*s, surface);
    },
    [](void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
        auto* s = static_cast<Seat*>(data);
        s->backend->PointerMotion(*s, wl_fixed_to_double(x), wl_fixed_to_double(y));
    },
    [](void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t button, std::uint32_t state) {
        auto* s = static_cast<Seat*>(data);
        s->backend->PointerButton(*s, button, state == WL_POINTER_BUTTON_STATE_PRESSED);
    },
    [](void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {},
    [](void*, wl_pointer*) {},
    [](void*, wl_pointer*, std::uint32_t) {},
    [](void*, wl_pointer*, std::uint32_t, std::uint32_t) {},
    [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
    [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
};

const wl_keyboard_listener keyboardListener = {
    [](void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd, std::uint32_t size) {
        auto* s = static_cast<Seat*>(data);
        // The descriptor comes with the event and is the client's from then on; it goes on to
        // seat.keys and is not closed on this side.
        s->backend->Keymap(*s, format, fd, size);
    },
    [](void* data, wl_keyboard*, std::uint32_t, wl_surface* surface, wl_array*) {
        // The keys already down when the window got the keyboard do not count:
        // they were pressed for another window.
        auto* s = static_cast<Seat*>(data);
        s->backend->KeyboardEnter(*s, surface);
    },
    [](void* data, wl_keyboard*, std::uint32_t, wl_surface* surface) {
        auto* s = static_cast<Seat*>(data);
        s->backend->KeyboardLeave(*s, surface);
    },
    [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key, std::uint32_t state) {
        auto* s = static_cast<Seat*>(data);
        s->backend->Key(*s, key, state == WL_KEYBOARD_KEY_STATE_PRESSED);
    },
    [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed, std::uint32_t latched,
       std::uint32_t locked, std::uint32_t group) {
        auto* s = static_cast<Seat*>(data);
        s->backend->KeyModifiers(*s, depressed, latched, locked, group);
    },
    [](void* data, wl_keyboard*, std::int32_t rate, std::int32_t delay) {
        auto* s = static_cast<Seat*>(data);
        s->backend->RepeatInfo(*s, rate, delay);
    },
};

}  // namespace

const wl_seat_listener seatListener = {
    [](void* data, wl_seat*, std::uint32_t capabilities) {
        auto* s = static_cast<Seat*>(data);
        s->backend->SeatCapabilities(*s, capabilities);
    },
    [](void*, wl_seat*, const char*) {},
};

// The event tells the whole set of devices, not what changed, so the set is compared with the
// objects the seat already holds: being told the same set twice makes nothing new.
void WaylandBackend::SeatCapabilities(Seat& seat, std::uint32_t capabilities)
{
    const bool pointer = capabilities & WL_SEAT_CAPABILITY_POINTER;
    const bool keyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
    if (pointer && !seat.pointer) {
        seat.pointer = wl_seat_get_pointer(seat.seat);
        wl_pointer_add_listener(seat.pointer, &pointerListener, &seat);
    } else if (!pointer && seat.pointer) {
        wl_pointer_destroy(seat.pointer);
        seat.pointer = nullptr;
        // With the pointer gone no leave or release will come for it. A button held at that moment
        // would otherwise stay in the shift state of later events.
        seat.pointerOver = nullptr;
        seat.buttons = 0;
    }
    if (keyboard && !seat.keyboard) {
        seat.keyboard = wl_seat_get_keyboard(seat.seat);
        wl_keyboard_add_listener(seat.keyboard, &keyboardListener, &seat);
    } else if (!keyboard && seat.keyboard) {
        wl_keyboard_destroy(seat.keyboard);
        seat.keyboard = nullptr;
        seat.keyboardOn = nullptr;
        // The seat stays in seats_, where PointerButton and NextRepeat go on asking its keys, so
        // what was held has to go along with the keyboard.
        seat.keys.Forget();
    }
}

void WaylandBackend::PointerEnter(Seat& seat, std::uint32_t serial, wl_surface* surface, double x, double y)
{
    // A surface that is none of our windows is kept as null, and presses over it are then dropped.
    seat.pointerOver = WindowOf(surface) ? surface : nullptr;
    // ApplyCursor hands this serial to wl_pointer_set_cursor, and the compositor ignores a request
    // with an outdated one, so it is stored before that call.
    seat.enterSerial = serial;
    seat.pointerX = x;
    seat.pointerY = y;
    ApplyCursor(seat);
}

void WaylandBackend::PointerLeave(Seat& seat, wl_surface* surface)
{
    // A leave for a surface other than the noted one changes nothing.
    if (seat.pointerOver == surface) seat.pointerOver = nullptr;
}

void WaylandBackend::PointerMotion(Seat& seat, double x, double y)
{
    // Only noted: motion alone is no event for the program.
    seat.pointerX = x;
    seat.pointerY = y;
}

void WaylandBackend::PointerButton(Seat& seat, std::uint32_t button, bool down)
{
    BackendEvent event;
    TShiftState bit = 0;
    switch (button) {
        case BTN_LEFT:
            event.button = mbLeft;
            bit = ssLeft;
            break;
        case BTN_RIGHT:
            event.button = mbRight;
            bit = ssRight;
            break;
        case BTN_MIDDLE:
            event.button = mbMiddle;
            bit = ssMiddle;
            break;
        default:
            // Other buttons leave before anything is noted, so one pressed between two left
            // presses does not break a double click.
            return;
    }
    // Noted before the window is looked up, so that a release outside our windows still clears its
    // bit. It also means that a MouseDown carries its own button in the shift state and a MouseUp
    // no longer does.
    if (down)
        seat.buttons |= bit;
    else
        seat.buttons &= ~bit;
    Window* w = WindowOf(seat.pointerOver);
    if (!w) return;
    // The program's places are in the compositor's units, whatever the scale.
    const auto [unitsWide, unitsHigh] = UnitsOf(*w);
    event.kind = down ? BackendEvent::MouseDown : BackendEvent::MouseUp;
    event.window = w->id;
    event.x = PointerPixel(seat.pointerX, unitsWide);
    event.y = PointerPixel(seat.pointerY, unitsHigh);
    event.shift = seat.buttons;
    // The modifiers may be held on a keyboard of another seat than this pointer's, so those of all
    // seats are joined; the buttons are this seat's alone.
    for (auto& s : seats_) event.shift |= s->keys.Shift();
    if (down) {
        const std::uint64_t now = MonotonicMs();
        // Each press is measured against the one before it, not against the first of the row. Left
        // presses at 0, 400 and 800 ms in one place count 1, 2, 3; one at 1400 ms, 600 after the
        // last, starts again at 1. The test of clicks keeps the very first press from being
        // compared with nothing.
        const bool again = seat.clicks > 0 && button == seat.lastPressButton &&
                           now - seat.lastPressAt <= DoubleClickMs &&
                           std::abs(event.x - seat.lastPressX) <= DoubleClickRadius &&
                           std::abs(event.y - seat.lastPressY) <= DoubleClickRadius;
        seat.clicks = again ? seat.clicks + 1 : 1;
        seat.lastPressAt = now;
        seat.lastPressButton = button;
        seat.lastPressX = event.x;
        seat.lastPressY = event.y;
        // Only the second press of a row is marked: a third quick one counts 3 and comes as a
        // plain press.
        if (seat.clicks == 2) event.shift |= ssDouble;
    }
    Push(event);
}

void WaylandBackend::Keymap(Seat& seat, std::uint32_t format, int fd, std::uint32_t size)
{
    seat.keys.Keymap(format, fd, size);
}

void WaylandBackend::KeyboardEnter(Seat& seat, wl_surface* surface)
{
    seat.keyboardOn = WindowOf(surface) ? surface : nullptr;
    // A key held for the window that had the keyboard before must not go on repeating into this
    // one.
    seat.keys.StopRepeat();
}

void WaylandBackend::KeyboardLeave(Seat& seat, wl_surface* surface)
{
    if (seat.keyboardOn == surface) seat.keyboardOn = nullptr;
    seat.keys.StopRepeat();
}

// Shared by fresh presses from Key and repeated ones from RepeatDue. Unlike a mouse press, a key
// without a window is still pushed, with -1 for its window.
void WaylandBackend::PushKey(const Seat& seat, const SeatKeyboard::Press& press)
{
    Window* w = WindowOf(seat.keyboardOn);
    BackendEvent event;
    event.kind = BackendEvent::KeyDown;
    event.window = w ? w->id : -1;
    event.key = press.key;
    event.shift = press.shift;
    event.repeat = press.repeat;
    Push(event);
}

void WaylandBackend::Key(Seat& seat, std::uint32_t key, bool down)
{
    // Releases are passed on as well as presses; seat.keys decides whether either makes an event,
    // and gets the time with it.
    if (const auto press = seat.keys.Key(key, down, MonotonicMs())) PushKey(seat, *press);
}

void WaylandBackend::KeyModifiers(Seat& seat, std::uint32_t depressed, std::uint32_t latched,
                                  std::uint32_t locked, std::uint32_t group)
{
    seat.keys.Modifiers(depressed, latched, locked, group);
}

void WaylandBackend::RepeatInfo(Seat& seat, int rate, int delay)
{
    seat.keys.RepeatInfo(rate, delay);
}

// The earliest time at which a held key of any seat repeats, 0 when none does. A seat's own 0 is
// skipped, not taken as the smallest: of 0, 1500 and 1200 the answer is 1200.
std::uint64_t WaylandBackend::NextRepeat() const
{
    std::uint64_t next = 0;
    for (const auto& s : seats_)
        if (const std::uint64_t at = s->keys.NextRepeat(); at && (next == 0 || at < next)) next = at;
    return next;
}

// Pushes one repeat at most and tells whether it did. The seats are asked in their order and the
// first with a repeat due ends the search, so another seat's waits for a further call.
bool WaylandBackend::RepeatDue(std::uint64_t now)
{
    for (auto& s : seats_)
        if (const auto press = s->keys.RepeatDue(now)) {
            PushKey(*s, *press);
            return true;
        }
    return false;
}

}  // namespace wayland
