// What a platform's desktop adds to SDL's windows where SDL alone falls short.
// Each platform has its own, chosen by the build: linux_desktop.cpp (X11; on
// Wayland the game has a back end of its own, backend/wayland/),
// windows_desktop.cpp.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../../graphics.h"
#include "backend/backend.h"

namespace desktop {

struct Monitor {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    friend bool operator==(const Monitor&, const Monitor&) = default;
};

// How one window's frames reach the screen: the back end's BeginFrame,
// FramePixels and EndFrame for that window (surface_frames.h: SDL's window
// surface; x11_present.h: X11's small band of shared memory).
class Frames {
public:
    virtual ~Frames() = default;
    // Begins a frame of the window, `width` x `height` device pixels; `lost`
    // when the screen lost what the window showed. A frame of no size when the
    // window cannot show one now, or, with `serves` false, when these frames
    // can no longer serve it and SDL's window surface is to take over.
    virtual Backend::Frame Begin(int width, int height, bool lost, bool& serves) = 0;
    virtual TBitmap* Pixels(const TRect& area) = 0;
    virtual void End(const std::vector<TRect>& changed) = 0;
    // The window's size changed: what the frames hold is of no more use.
    virtual void Resized() {}
    // The program is about to wait: what was shown goes to the display server.
    virtual void Flush() {}
};

class Desktop {
public:
    virtual ~Desktop() = default;

    // Starts SDL's video as SDL_Init does, with its result.
    virtual int StartVideo() = 0;

    // SDL's video has started with this driver (SDL_GetCurrentVideoDriver).
    virtual void VideoStarted(const std::string& driver) = 0;
    // The monitor the game fills where the platform knows it better than SDL
    // (RandR's primary on X11, the one the game's window stands on on
    // Windows); none when SDL's first display is to be asked.
    virtual std::optional<Monitor> PrimaryMonitor() const = 0;
    // The scale the desktop announces: its device pixels to a unit, in which
    // the screen, the windows' places and sizes and the presses are told.
    virtual double Scale() const { return 1; }

    // The flags of a window that fills the screen, beside borderless and hidden.
    virtual Uint32 FillFlags() const = 0;
    // A new window.
    virtual void WindowCreated(SDL_Window* window, bool fillsScreen, bool first) = 0;
    // The frames of a new window where the platform has a better way than
    // SDL's window surface, or null.
    virtual std::unique_ptr<Frames> FramesFor(SDL_Window* window) = 0;
    // A window that fills the screen enters (or leaves) the full-screen state
    // once it is shown.
    virtual void FullScreen(SDL_Window* window, bool on) = 0;
    // A window was shown for the first time (or again); `owner` is the window
    // it is a dialog of.
    virtual void Shown(SDL_Window* window, SDL_Window* owner, bool fillsScreen, bool first) = 0;
    // Brings a window forward with the keyboard; `dialog` when it has an owner.
    virtual void Raise(SDL_Window* window, bool dialog) = 0;
    // Marks a window as a dialog of its owner before it is shown.
    virtual void MarkDialog(SDL_Window* window, SDL_Window* owner) = 0;
    // A window surface's pixels were made anew: a chance to map them at once.
    virtual void NewPixels(void* pixels, std::size_t bytes) = 0;

    // An event of the window system SDL handed over: notes what it says of the
    // keys, and tells whether the screen changed.
    virtual bool SystemEvent(const SDL_SysWMmsg& message) = 0;
    // Whether the key-down on its way repeats a held key, where SDL cannot tell.
    virtual bool Repeats() const = 0;
};

// Prepares SDL's start on this platform (hints, the window system's own
// connections); throws EToolkitError when there is no display to show on.
std::unique_ptr<Desktop> MakeDesktop();

}  // namespace desktop
