// The desktop on Linux: X11 (RandR's monitors, the window manager's full-screen
// state and dialogs, X errors, X's key events) and Wayland (our own shared
// buffers, a compositor that has gone).
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client-core.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string_view>

#include "../../errors.h"
#include "desktop.h"
#include "process.h"
#include "wayland_buffers.h"
#include "window_system.h"
#include "x11_desktop.h"
#include "x11_present.h"

namespace desktop {
namespace {

class WaylandFrames : public OwnFrames {
public:
    explicit WaylandFrames(std::unique_ptr<WaylandBuffers> buffers) : buffers_(std::move(buffers)) {}
    void Present(const TBitmap& frame, const std::vector<TRect>& changed) override
    {
        buffers_->Present(frame, changed);
    }

private:
    std::unique_ptr<WaylandBuffers> buffers_;
};

class X11Frames : public Band {
public:
    explicit X11Frames(std::unique_ptr<X11Band> band) : band_(std::move(band)) {}
    int Fit(int width) override { return band_->Fit(width); }
    TBitmap* Pixels(const TRect& area) override { return band_->Pixels(area); }
    void Put(const TRect& area) override { band_->Put(area); }

private:
    std::unique_ptr<X11Band> band_;
};

class LinuxDesktop : public Desktop {
public:
    LinuxDesktop()
    {
        x11::InstallErrorHandlers();
        // SDL would fall back to drawing off screen, where nobody sees the game:
        // only a real display will do, unless SDL_VIDEODRIVER says otherwise.
        std::string drivers;
        if (std::getenv("DISPLAY")) drivers = "x11";
        if (std::getenv("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
        if (drivers.empty() && !std::getenv("SDL_VIDEODRIVER"))
            throw EToolkitError(
                "The game cannot open its window: there is no display (neither DISPLAY nor WAYLAND_DISPLAY "
                "is set).");
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_DEFAULT);
        // SDL finds no screen through RandR when no monitor is active, and then
        // none at all: the whole X screen serves instead.
        if (std::getenv("DISPLAY")) {
            x11_ = x11::Desktop::Open();
            if (x11_ && !x11_->MonitorActive()) SDL_SetHint(SDL_HINT_VIDEO_X11_XRANDR, "0");
        }
        // A dock matches the windows to the desktop entry by their class (X11) or
        // application id (Wayland), which the build names; a user's choice stays.
        setenv("SDL_VIDEO_X11_WMCLASS", LICE_APP_ID, 0);
        setenv("SDL_VIDEO_WAYLAND_WMCLASS", LICE_APP_ID, 0);
    }

    int StartVideo() override
    {
        // SDL's X11 start opens an input method, whose local form reads the
        // whole Compose table of the locale (thousands of lines, a sixth of a
        // start) for text input the game never takes: an empty table instead.
        // Only there: on Wayland xkbcommon reads the table when the seat's
        // keyboard comes, which may be during the start, and takes /dev/null for
        // a broken file, which it says on standard error.
        const char* drivers = SDL_GetHint(SDL_HINT_VIDEODRIVER);
        if (!drivers || std::string_view(drivers).substr(0, 3) != "x11") return SDL_Init(SDL_INIT_VIDEO);
        const char* composeFile = std::getenv("XCOMPOSEFILE");
        const std::string playersComposeFile = composeFile ? composeFile : "";
        setenv("XCOMPOSEFILE", "/dev/null", 1);
        const int started = SDL_Init(SDL_INIT_VIDEO);
        if (composeFile)
            setenv("XCOMPOSEFILE", playersComposeFile.c_str(), 1);
        else
            unsetenv("XCOMPOSEFILE");
        return started;
    }

    void VideoStarted(const std::string& driver) override
    {
        driver_ = driver;
        if (driver_ != "x11") x11_.reset();
        // On X11 the window surface stays in shared memory instead of a software
        // GL. On Wayland SDL's window surface has no other way than GL, and our
        // own buffers (WaylandBuffers) take its place; it stays for a window
        // they cannot serve.
        if (x11_) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }

    // RandR's primary monitor on X11, where SDL keeps the size it found at its start.
    std::optional<Monitor> PrimaryMonitor() const override
    {
        if (!x11_) return std::nullopt;
        return x11_->PrimaryMonitor();
    }

    // On X11 the window stands on the primary monitor at its size, which is all
    // a bare X server gives, and asks the window manager for the full-screen
    // state; a Wayland compositor places and sizes it itself.
    Uint32 FillFlags() const override { return x11_ ? SDL_WINDOW_RESIZABLE : SDL_WINDOW_FULLSCREEN_DESKTOP; }
    bool SizesFullScreen() const override { return !x11_; }

    std::unique_ptr<OwnFrames> WindowCreated(SDL_Window* window, bool fillsScreen, bool first) override
    {
        if (x11_) {
            if (first) x11_->WatchScreen(window);
            if (fillsScreen) x11_->AskFullScreen(window, false);
        }
        if (driver_ != "wayland") return nullptr;
        auto buffers = WaylandBuffers::For(window);
        if (!buffers) return nullptr;
        return std::make_unique<WaylandFrames>(std::move(buffers));
    }

    std::unique_ptr<Band> BandFor(SDL_Window* window) override
    {
        if (!x11_) return nullptr;
        auto band = X11Band::For(window);
        if (!band) return nullptr;
        return std::make_unique<X11Frames>(std::move(band));
    }

    // Some window managers keep a full-screen window at the size it had: the
    // back end takes it out of the state to move it, and puts it back.
    void FullScreen(SDL_Window* window, bool on) override
    {
        if (x11_) x11_->AskFullScreen(window, true, on);
    }

    void Shown(SDL_Window* window, SDL_Window* owner, bool fillsScreen, bool first) override
    {
        // A Wayland window has its toplevel, which takes the parent, only once shown.
        if (!x11_ && owner) SDL_SetWindowModalFor(window, owner);
        if (x11_ && fillsScreen && first) x11_->AskFullScreen(window, true);
    }

    void Raise(SDL_Window* window, bool dialog) override
    {
        // A window manager raises a new dialog over its owner and gives it the
        // keyboard itself; asked to, some (i3) would take the owner out of
        // full screen, as for any other window put forward.
        const bool managed = x11_ && x11_->Managed();
        if (managed && dialog) return;
        SDL_RaiseWindow(window);
        // Without a window manager nobody else hands out the keyboard.
        if (x11_ && !managed) SDL_SetWindowInputFocus(window);
    }

    void MarkDialog(SDL_Window* window, SDL_Window* owner) override
    {
        if (x11_)
            x11_->MarkDialog(window, owner);
        else
            SDL_SetWindowModalFor(window, owner);
    }

    // A new surface's shared memory is mapped page by page as the first frame is
    // composed in it; one call maps it all at once, which on a virtual machine
    // cuts the first frame's fill several times over. Kernels before 5.14 do
    // without.
    void NewPixels(void* pixels, std::size_t bytes) override
    {
#ifdef MADV_POPULATE_WRITE
        const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
        const auto first = reinterpret_cast<std::uintptr_t>(pixels);
        const std::uintptr_t start = first & ~(page - 1);
        madvise(reinterpret_cast<void*>(start), first + bytes - start, MADV_POPULATE_WRITE);
#else
        (void)pixels, (void)bytes;
#endif
    }

    bool SystemEvent(const SDL_SysWMmsg& message) override
    {
        if (message.subsystem != SDL_SYSWM_X11) return false;
        NoteKey(message.msg.x11.event);
        return x11_ && x11_->ScreenChanged(message.msg.x11.event);
    }

    bool Repeats() const override
    {
        return repeats_;
    }

    // SDL asks a program to quit when its Wayland compositor has gone: that
    // ends the game as a lost X server does.
    void QuitAsked(SDL_Window* any) override
    {
        if (driver_ != "wayland" || !any) return;
        const auto info = WindowSystemOf(any);
        if (info && info->subsystem == SDL_SYSWM_WAYLAND && wl_display_get_error(info->info.wl.display) != 0)
            EndForLostDisplay();
    }

private:
    // SDL forgets which keys are down when the keyboard passes from one of our
    // windows to another (a box coming up), and then takes the next repeat of a
    // key held through it for a press. X's events still tell: a key that went
    // down and has not come up since repeats, and so does one whose release and
    // press come at the same moment (X's repeats without detectable autorepeat).
    // SDL hands us X's event just before its own key-down made from it.
    void NoteKey(const XEvent& x)
    {
        if (x.type != KeyPress && x.type != KeyRelease) return;
        KeyHistory& key = keys_[x.xkey.keycode];
        if (x.type == KeyPress) {
            repeats_ = key.down || key.releasedAt == x.xkey.time;
            key.down = true;
        } else {
            key.down = false;
            key.releasedAt = x.xkey.time;
        }
    }

    struct KeyHistory {
        bool down = false;
        Time releasedAt = CurrentTime;
    };
    std::map<unsigned, KeyHistory> keys_;
    bool repeats_ = false;  // whether the key-down on its way repeats, as X's event said

    std::string driver_;                 // SDL's video driver
    std::unique_ptr<x11::Desktop> x11_;  // on X11 only
};

}  // namespace

std::unique_ptr<Desktop> MakeDesktop()
{
    // Before any connection is opened, so that none takes a standard descriptor.
    process::OpenStandardDescriptors();
    process::IgnoreBrokenPipes();
    process::KeepToRunningSessionBus();
    return std::make_unique<LinuxDesktop>();
}

}  // namespace desktop
