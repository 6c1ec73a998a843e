// The desktop on Linux under X11: RandR's monitors, the window manager's
// full-screen state and dialogs, X errors, X's key events. (On Wayland the game
// has a back end of its own, backend/wayland/.)
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <map>

#include "../../errors.h"
#include "desktop.h"
#include "window_system.h"
#include "x11_desktop.h"
#include "x11_present.h"

namespace desktop {
namespace {

class LinuxDesktop : public Desktop {
public:
    LinuxDesktop()
    {
        x11::InstallErrorHandlers();
        // SDL would fall back to drawing off screen, where nobody sees the game:
        // only X11 will do, unless SDL_VIDEODRIVER says otherwise.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_DEFAULT);
        // SDL finds no screen through RandR when no monitor is active, and then
        // none at all: the whole X screen serves instead.
        if (std::getenv("DISPLAY")) {
            x11_ = x11::Desktop::Open();
            if (x11_ && !x11_->MonitorActive()) SDL_SetHint(SDL_HINT_VIDEO_X11_XRANDR, "0");
        }
        // A dock matches the windows to the desktop entry by their class, which
        // the build names; a user's choice stays.
        setenv("SDL_VIDEO_X11_WMCLASS", LICE_APP_ID, 0);
    }

    int StartVideo() override
    {
        // SDL's X11 start opens an input method, whose local form reads the
        // whole Compose table of the locale (thousands of lines, a sixth of a
        // start) for text input the game never takes: an empty table instead.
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
        if (driver != "x11") x11_.reset();
        // The window surface stays in shared memory instead of a software GL.
        if (x11_) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // Before any window is made: setting a filter drops the events queued.
        if (x11_) SDL_SetEventFilter(KeepEvent, this);
    }

    // RandR's primary monitor on X11, where SDL keeps the size it found at its start.
    std::optional<Monitor> PrimaryMonitor() const override
    {
        if (!x11_) return std::nullopt;
        return x11_->PrimaryMonitor();
    }

    double Scale() const override { return x11_ ? x11_->Scale() : 1; }

    // The window stands on the primary monitor at its size, which is all a bare
    // X server gives, and asks the window manager for the full-screen state.
    Uint32 FillFlags() const override { return SDL_WINDOW_RESIZABLE; }

    void WindowCreated(SDL_Window* window, bool fillsScreen, bool first) override
    {
        if (!x11_) return;
        x11_->NameWindow(window);
        if (first) x11_->WatchScreen(window);
        if (fillsScreen) x11_->AskFullScreen(window, false);
        if (fillsScreen && first) x11_->KeepFullScreen(window);
    }

    std::unique_ptr<Frames> FramesFor(SDL_Window* window) override
    {
        return x11_ ? X11Band::For(window) : nullptr;
    }

    // Some window managers keep a full-screen window at the size it had: the
    // back end takes it out of the state to move it, and puts it back.
    void FullScreen(SDL_Window* window, bool on) override
    {
        if (x11_) x11_->AskFullScreen(window, true, on);
    }

    void Shown(SDL_Window* window, SDL_Window*, bool fillsScreen, bool first) override
    {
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
        if (x11_) x11_->MarkDialog(window, owner);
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
        if (x11_) x11_->FullScreenEvent(message.msg.x11.event);
        return x11_ && x11_->ScreenChanged(message.msg.x11.event);
    }

    bool Repeats() const override
    {
        return repeats_;
    }

private:
    // SDL queues every X event again as SDL_SYSWMEVENT, and each pointer
    // motion as an event of its own: the game reads neither motion nor most
    // of X's events. Each event queued during a wait also makes SDL send
    // itself a message through the X server to end the wait, and the message
    // comes back as an event too; a moving pointer kept the game busy so.
    static int KeepEvent(void* desktop, SDL_Event* event)
    {
        if (event->type == SDL_MOUSEMOTION) return 0;
        if (event->type != SDL_SYSWMEVENT || !event->syswm.msg ||
            event->syswm.msg->subsystem != SDL_SYSWM_X11)
            return 1;
        const XEvent& x = event->syswm.msg->msg.x11.event;
        const auto* self = static_cast<const LinuxDesktop*>(desktop);
        return x.type == KeyPress || x.type == KeyRelease ||
               (self->x11_ && (self->x11_->TellsScreen(x) || self->x11_->TellsFullScreen(x)));
    }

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

    std::unique_ptr<x11::Desktop> x11_;  // on X11 only
};

}  // namespace

std::unique_ptr<Desktop> MakeDesktop()
{
    return std::make_unique<LinuxDesktop>();
}

}  // namespace desktop
