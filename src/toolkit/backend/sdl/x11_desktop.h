// What the game needs of an X11 desktop beyond what SDL gives: the primary
// monitor as RandR has it now, the window manager's full-screen state, windows
// marked as dialogs, and X errors that end or warn as they should.
#pragma once

#include <SDL.h>
#include <X11/Xlib.h>

#include <memory>
#include <optional>

#include "desktop.h"

namespace x11 {

using Monitor = desktop::Monitor;

// Sets how X errors end the program or are let pass; called before SDL starts,
// they stay in force until SDL has closed its connections.
void InstallErrorHandlers();

// A connection of our own to the X display, to ask it where the primary
// monitor lies and to watch the screen change on SDL's connection.
class Desktop {
public:
    // Null when DISPLAY names no display that can be opened.
    static std::unique_ptr<Desktop> Open();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;
    ~Desktop();

    // The primary monitor: the one RandR marks primary, else the first active
    // one, else (no monitor active, or no RandR) the whole screen.
    Monitor PrimaryMonitor() const;
    // Whether RandR has a monitor that shows anything; SDL finds no screen
    // through RandR when none does.
    bool MonitorActive() const { return ActiveMonitor().has_value(); }

    // Asks for the events that say the screen or its scale changed, on the
    // connection the window's events come by (SDL's, which hands them over as
    // SDL_SYSWMEVENT). RandR's own screen events cannot be had there: SDL's
    // selection stands.
    void WatchScreen(SDL_Window* window);
    // Whether an event SDL handed over says the screen, a monitor or the X
    // resources changed.
    bool ScreenChanged(const XEvent& event);
    // The same, without taking the change in.
    bool TellsScreen(const XEvent& event) const;

    // The desktop's scale as the X resources have it now (x11_scale.h).
    double Scale() const;

    // Whether a window manager runs: it alone may redirect the root's children.
    bool Managed() const;

    // Puts the window into the window manager's full-screen state (or out of
    // it): asked for before it is mapped, so that a window manager running now
    // or started later reads it, and asked again once mapped.
    void AskFullScreen(SDL_Window* window, bool mapped, bool on = true);
    // Names a new window by its title as the ICCCM says, beside the UTF-8 name
    // SDL gives it: in WM_NAME as Latin-1 text or COMPOUND_TEXT, where SDL puts
    // UTF-8 bytes typed as Latin-1 ("VÅ¡i" to a window manager that reads only
    // WM_NAME).
    void NameWindow(SDL_Window* window);
    // Marks a window as a modal dialog of its owner, before it is mapped.
    void MarkDialog(SDL_Window* window, SDL_Window* owner);

    // Keeps a window that fills the screen in the full-screen state: when the
    // window manager takes the state away while the window has the keyboard (a
    // key of its own, a workspace switched), or gives the window the keyboard
    // back without it, the window asks for it again, once each time.
    void KeepFullScreen(SDL_Window* window);
    // Whether an event SDL handed over is one that KeepFullScreen follows.
    bool TellsFullScreen(const XEvent& event) const;
    // Takes such an event in, and asks again when the state is gone.
    void FullScreenEvent(const XEvent& event);

private:
    explicit Desktop(Display* display);
    std::optional<Monitor> ActiveMonitor() const;
    bool InFullScreenState(Window window) const;
    Display* display_;
    int randrEvents_ = -1;   // RandR's first event number on the watched connection
    Atom resources_ = None;  // the root's RESOURCE_MANAGER, which holds the scale
    // The window kept in the full-screen state, and what is known of it.
    SDL_Window* kept_ = nullptr;
    Window keptWindow_ = None;
    bool keptFocused_ = false;
    bool keptFullScreen_ = false;
};

}  // namespace x11
