// The X11 desktop: RandR's monitors, the scale its resources announce, EWMH's
// states and window types, X errors.
#include "x11_desktop.h"

#include <X11/Xatom.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "window_system.h"
#include "x11_scale.h"

namespace x11 {

namespace {

// EWMH's _NET_WM_STATE messages.
constexpr long StateRemove = 0;
constexpr long StateAdd = 1;
constexpr long SourceApplication = 1;

std::optional<SDL_SysWMinfo> X11Of(SDL_Window* window)
{
    auto info = WindowSystemOf(window);
    if (!info || info->subsystem != SDL_SYSWM_X11) return std::nullopt;
    return info;
}

Window XWindowOf(SDL_Window* window)
{
    const auto info = X11Of(window);
    return info ? info->info.x11.window : None;
}

// A window's property of the type and format given, as Xlib hands it over
// (items of format 32 as longs); none when it is missing or of another kind.
std::optional<std::string> PropertyOf(Display* display, Window window, Atom property, Atom type, int format)
{
    Atom gotType = None;
    int gotFormat = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::optional<std::string> value;
    if (XGetWindowProperty(display, window, property, 0, 1 << 16, False, type, &gotType, &gotFormat, &count,
                           &after, &data) == Success &&
        data && gotType == type && gotFormat == format) {
        const std::size_t itemBytes = format == 32 ? sizeof(long) : std::size_t(format / 8);
        value.emplace(reinterpret_cast<const char*>(data), count * itemBytes);
    }
    if (data) XFree(data);
    return value;
}

}  // namespace

void InstallErrorHandlers()
{
    // When the X server goes away, Xlib's default ends the program through
    // exit(), whose destructors would then wait on the dead connection for
    // ever: say so in one line and end at once instead.
    XSetIOErrorHandler([](Display*) -> int { EndForLostDisplay(); });
    // Two errors are expected and harmless. SDL wakes its waiting loop by
    // sending an event to a window, which may just have been destroyed. And the
    // keyboard is handed to a window as it comes up, which under a window
    // manager may not be viewable yet; the window manager gives it the focus then.
    XSetErrorHandler([](Display* display, XErrorEvent* error) -> int {
        if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
        if (error->error_code == BadMatch && error->request_code == X_SetInputFocus) return 0;
        char text[160] = "";
        XGetErrorText(display, error->error_code, text, sizeof text);
        std::fprintf(stderr, "X error ignored: %s (request %u)\n", text, unsigned(error->request_code));
        return 0;
    });
}

Desktop::Desktop(Display* display) : display_(display) {}

Desktop::~Desktop()
{
    XCloseDisplay(display_);
}

std::unique_ptr<Desktop> Desktop::Open()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    return std::unique_ptr<Desktop>(new Desktop(display));
}

Monitor Desktop::PrimaryMonitor() const
{
    if (auto monitor = ActiveMonitor()) return *monitor;
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, DefaultRootWindow(display_), &attributes);
    return Monitor{0, 0, attributes.width, attributes.height};
}

std::optional<Monitor> Desktop::ActiveMonitor() const
{
    const Window root = DefaultRootWindow(display_);
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XRRQueryExtension(display_, &eventBase, &errorBase) || !XRRQueryVersion(display_, &major, &minor) ||
        (major == 1 && minor < 5))
        return std::nullopt;
    int count = 0;
    XRRMonitorInfo* list = XRRGetMonitors(display_, root, True, &count);
    std::optional<Monitor> found;
    for (int i = 0; i < count; ++i) {
        const XRRMonitorInfo& m = list[i];
        if (m.width <= 0 || m.height <= 0) continue;
        if (!found || m.primary) found = Monitor{m.x, m.y, m.width, m.height};
        if (m.primary) break;
    }
    if (list) XRRFreeMonitors(list);
    return found;
}

double Desktop::Scale() const
{
    // The root's property as it is now, as SDL 3 reads it: Xlib's copy is the
    // one it found when the connection opened, and xrdb may have changed or
    // removed it since.
    const auto text = PropertyOf(display_, DefaultRootWindow(display_),
                                 XInternAtom(display_, "RESOURCE_MANAGER", False), XA_STRING, 8);
    return DesktopScale(std::getenv("GDK_SCALE"), text ? text->c_str() : nullptr);
}

bool Desktop::Managed() const
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display_, DefaultRootWindow(display_), &attributes) &&
           (attributes.all_event_masks & SubstructureRedirectMask);
}

void Desktop::WatchScreen(SDL_Window* window)
{
    const auto info = X11Of(window);
    if (!info) return;
    Display* sdl = info->info.x11.display;
    // The root window takes the screen's new size and holds the X resources,
    // whose Xft.dpi a desktop's settings change; SDL itself listens for RandR's
    // output changes, which a new mode on one monitor of several sends.
    const Window root = DefaultRootWindow(sdl);
    XWindowAttributes attributes{};
    XGetWindowAttributes(sdl, root, &attributes);
    XSelectInput(sdl, root, attributes.your_event_mask | StructureNotifyMask | PropertyChangeMask);
    resources_ = XInternAtom(sdl, "RESOURCE_MANAGER", False);
    int errorBase = 0;
    if (!XRRQueryExtension(sdl, &randrEvents_, &errorBase)) randrEvents_ = -1;
    XFlush(sdl);
}

bool Desktop::TellsScreen(const XEvent& event) const
{
    if (event.type == ConfigureNotify)
        return event.xconfigure.window == event.xconfigure.event &&
               event.xconfigure.window == DefaultRootWindow(event.xany.display);
    if (event.type == PropertyNotify)
        return event.xproperty.atom == resources_ &&
               event.xproperty.window == DefaultRootWindow(event.xany.display);
    return randrEvents_ >= 0 && event.type == randrEvents_ + RRNotify;
}

bool Desktop::ScreenChanged(const XEvent& event)
{
    if (!TellsScreen(event)) return false;
    // Keeps Xlib's idea of the screen's size in step.
    if (event.type == ConfigureNotify) {
        XEvent copy = event;
        XRRUpdateConfiguration(&copy);
    }
    return true;
}

void Desktop::AskFullScreen(SDL_Window* window, bool mapped, bool on)
{
    const Window xwindow = XWindowOf(window);
    if (xwindow == None) return;
    const Atom state = XInternAtom(display_, "_NET_WM_STATE", False);
    const Atom fullScreen = XInternAtom(display_, "_NET_WM_STATE_FULLSCREEN", False);
    if (!mapped) {
        XChangeProperty(display_, xwindow, state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&fullScreen), 1);
    } else {
        XEvent message{};
        message.xclient.type = ClientMessage;
        message.xclient.window = xwindow;
        message.xclient.message_type = state;
        message.xclient.format = 32;
        message.xclient.data.l[0] = on ? StateAdd : StateRemove;
        message.xclient.data.l[1] = long(fullScreen);
        message.xclient.data.l[3] = SourceApplication;
        XSendEvent(display_, DefaultRootWindow(display_), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &message);
    }
    // In the server before SDL's own connection maps the window.
    XSync(display_, False);
}

bool Desktop::InFullScreenState(Window window) const
{
    const Atom fullScreen = XInternAtom(display_, "_NET_WM_STATE_FULLSCREEN", False);
    const auto state =
        PropertyOf(display_, window, XInternAtom(display_, "_NET_WM_STATE", False), XA_ATOM, 32);
    if (!state) return false;
    // Xlib hands 32-bit items over as longs.
    for (std::size_t at = 0; at + sizeof(long) <= state->size(); at += sizeof(long)) {
        long atom = 0;
        std::memcpy(&atom, state->data() + at, sizeof atom);
        if (Atom(atom) == fullScreen) return true;
    }
    return false;
}

void Desktop::KeepFullScreen(SDL_Window* window)
{
    kept_ = window;
    keptWindow_ = XWindowOf(window);
    keptFocused_ = false;
    // Asked for before it is mapped: the state it starts in.
    keptFullScreen_ = true;
}

bool Desktop::TellsFullScreen(const XEvent& event) const
{
    if (keptWindow_ == None || event.xany.window != keptWindow_) return false;
    if (event.type == FocusIn || event.type == FocusOut)
        return event.xfocus.mode != NotifyGrab && event.xfocus.mode != NotifyUngrab &&
               event.xfocus.detail != NotifyInferior;
    return event.type == PropertyNotify &&
           event.xproperty.atom == XInternAtom(event.xany.display, "_NET_WM_STATE", False);
}

void Desktop::FullScreenEvent(const XEvent& event)
{
    if (!TellsFullScreen(event)) return;
    const bool wasFocused = keptFocused_;
    const bool wasFullScreen = keptFullScreen_;
    if (event.type == PropertyNotify)
        keptFullScreen_ = InFullScreenState(keptWindow_);
    else
        keptFocused_ = event.type == FocusIn;
    // Only a window manager takes the state away, and only it grants it again.
    if (keptFocused_ && !keptFullScreen_ && (!wasFocused || wasFullScreen) && Managed())
        AskFullScreen(kept_, true);
}

void Desktop::NameWindow(SDL_Window* window)
{
    const Window xwindow = XWindowOf(window);
    const char* title = SDL_GetWindowTitle(window);
    if (xwindow == None || !title) return;
    char* list[] = {const_cast<char*>(title)};
    XTextProperty name{};
    // Latin-1 where every letter has one there, COMPOUND_TEXT otherwise; a
    // positive result counts letters that had no form and were replaced.
    if (Xutf8TextListToTextProperty(display_, list, 1, XStdICCTextStyle, &name) < Success) return;
    XSetWMName(display_, xwindow, &name);
    XFree(name.value);
    XFlush(display_);
}

void Desktop::MarkDialog(SDL_Window* window, SDL_Window* owner)
{
    const Window xwindow = XWindowOf(window);
    const Window xowner = XWindowOf(owner);
    if (xwindow == None || xowner == None) return;
    XSetTransientForHint(display_, xwindow, xowner);
    const Atom type = XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False);
    const Atom dialog = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(display_, xwindow, type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&dialog), 1);
    const Atom state = XInternAtom(display_, "_NET_WM_STATE", False);
    const Atom modal = XInternAtom(display_, "_NET_WM_STATE_MODAL", False);
    XChangeProperty(display_, xwindow, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&modal), 1);
    XSync(display_, False);
}

}  // namespace x11
