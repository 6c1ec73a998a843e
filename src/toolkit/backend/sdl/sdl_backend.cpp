// The real back end: SDL2 windows, input and pointers on the desktop.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client-core.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "process.h"
#include "sdl_ptrs.h"
#include "wayland_buffers.h"
#include "window_system.h"
#include "x11_desktop.h"
#include "x11_present.h"

namespace {

// A surface that reads the bitmap's pixels in place.
SurfacePtr WrapBitmap(const TBitmap& bitmap)
{
    return WrapPixels(const_cast<TColor*>(bitmap.ScanLine(0)), bitmap.Width(), bitmap.Height(),
                      bitmap.Stride());
}

// A new surface's shared memory is mapped page by page as the first frame is
// composed in it; one call maps it all at once, which on a virtual machine
// cuts the first frame's fill several times over. Kernels before 5.14 do
// without.
void MapAllPages(void* pixels, std::size_t bytes)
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

SDL_Rect SdlRect(const TRect& r)
{
    return SDL_Rect{r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top};
}

// The virtual-key codes the game's handlers compare against. A letter key of a
// layout without Latin letters keeps the letter of its place on a US keyboard;
// on a Latin layout a letter is where the layout puts it.
std::uint16_t VirtualKey(SDL_Keycode key, SDL_Scancode place)
{
    if (key >= SDLK_a && key <= SDLK_z) return std::uint16_t('A' + (key - SDLK_a));
    if (!(key & SDLK_SCANCODE_MASK) && key >= 0x80 && place >= SDL_SCANCODE_A && place <= SDL_SCANCODE_Z)
        return std::uint16_t('A' + (place - SDL_SCANCODE_A));
    if (key >= SDLK_0 && key <= SDLK_9) return std::uint16_t('0' + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return std::uint16_t(VK_F1 + (key - SDLK_F1));
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return std::uint16_t(VK_NUMPAD0 + 1 + (key - SDLK_KP_1));
    switch (key) {
        case SDLK_BACKSPACE:
            return VK_BACK;
        case SDLK_TAB:
            return VK_TAB;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return VK_RETURN;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return VK_SHIFT;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return VK_CONTROL;
        case SDLK_LALT:
        case SDLK_RALT:
            return VK_MENU;
        case SDLK_PAUSE:
            return VK_PAUSE;
        case SDLK_CAPSLOCK:
            return VK_CAPITAL;
        case SDLK_ESCAPE:
            return VK_ESCAPE;
        case SDLK_SPACE:
            return VK_SPACE;
        case SDLK_PAGEUP:
            return VK_PRIOR;
        case SDLK_PAGEDOWN:
            return VK_NEXT;
        case SDLK_END:
            return VK_END;
        case SDLK_HOME:
            return VK_HOME;
        case SDLK_LEFT:
            return VK_LEFT;
        case SDLK_UP:
            return VK_UP;
        case SDLK_RIGHT:
            return VK_RIGHT;
        case SDLK_DOWN:
            return VK_DOWN;
        case SDLK_INSERT:
            return VK_INSERT;
        case SDLK_DELETE:
            return VK_DELETE;
        case SDLK_KP_0:
            return VK_NUMPAD0;
        case SDLK_KP_MULTIPLY:
            return VK_MULTIPLY;
        case SDLK_KP_PLUS:
            return VK_ADD;
        case SDLK_KP_MINUS:
            return VK_SUBTRACT;
        case SDLK_KP_PERIOD:
            return VK_DECIMAL;
        case SDLK_KP_DIVIDE:
            return VK_DIVIDE;
        default:
            return 0;
    }
}

TShiftState ModifierState(Uint16 mod)
{
    TShiftState shift = 0;
    if (mod & KMOD_SHIFT) shift |= ssShift;
    if (mod & KMOD_CTRL) shift |= ssCtrl;
    if (mod & KMOD_ALT) shift |= ssAlt;
    return shift;
}

TShiftState ButtonState(Uint32 buttons)
{
    TShiftState shift = 0;
    if (buttons & SDL_BUTTON_LMASK) shift |= ssLeft;
    if (buttons & SDL_BUTTON_RMASK) shift |= ssRight;
    if (buttons & SDL_BUTTON_MMASK) shift |= ssMiddle;
    return shift;
}

class SdlBackend : public Backend {
public:
    SdlBackend()
    {
        // Before any connection is opened, so that none takes a standard descriptor.
        process::OpenStandardDescriptors();
        process::IgnoreBrokenPipes();
        process::KeepToRunningSessionBus();
        // Losing the focus to another window must not minimise the game.
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        // The first press on a window that has not got the focus is a press too.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        // Closing a window closes that window only: a message box shown before
        // the main window is the only window, and SDL would end the program with it.
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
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
            desktop_ = x11::Desktop::Open();
            if (desktop_ && !desktop_->MonitorActive()) SDL_SetHint(SDL_HINT_VIDEO_X11_XRANDR, "0");
        }
        // A dock matches the windows to the desktop entry by their class (X11) or
        // application id (Wayland), which the build names; a user's choice stays.
        setenv("SDL_VIDEO_X11_WMCLASS", LICE_APP_ID, 0);
        setenv("SDL_VIDEO_WAYLAND_WMCLASS", LICE_APP_ID, 0);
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
        if (started != 0)
            throw EToolkitError(std::string("The game cannot open its window: no video driver starts (") +
                                SDL_GetError() + ").");
        driver_ = SDL_GetCurrentVideoDriver();
        if (driver_ == "dummy" || driver_ == "offscreen") {
            SDL_Quit();
            throw EToolkitError("The game cannot open its window: the video driver " + driver_ +
                                " shows no window.");
        }
        if (driver_ != "x11") desktop_.reset();
        // On X11 the window surface stays in shared memory instead of a software
        // GL. On Wayland SDL's window surface has no other way than GL, and our
        // own buffers (WaylandBuffers) take its place; it stays for a window
        // they cannot serve.
        if (desktop_) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (!ReadScreen()) {
            const std::string why = SDL_GetError();
            SDL_Quit();
            throw EToolkitError("The game cannot open its window: the screen's size is unknown (" + why +
                                ").");
        }
        // The game reads keys, not text: no input method, no text events to wake us.
        SDL_StopTextInput();
        // X's own key events, to tell the repeats of a held key (NoteKey), and
        // RandR's, to follow the screen.
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }

    ~SdlBackend() override
    {
        SDL_SetCursor(SDL_GetDefaultCursor());
        cursor_.reset();
        windows_.clear();
        SDL_Quit();
    }

    int ScreenWidth() const override { return screen_.Width; }
    int ScreenHeight() const override { return screen_.Height; }

    int CreateWindow(int left, int top, int width, int height, bool fillsScreen) override
    {
        // On X11 the window stands on the primary monitor at its size, which
        // is all a bare X server gives, and asks the window manager for the
        // full-screen state; a Wayland compositor places and sizes it itself.
        Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
        if (fillsScreen) flags |= desktop_ ? SDL_WINDOW_RESIZABLE : SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_Window* window = SDL_CreateWindow(LICE_WINDOW_TITLE, screen_.Left + left, screen_.Top + top,
                                              std::max(width, 1), std::max(height, 1), flags);
        if (!window) throw EToolkitError(std::string("The game cannot open its window: ") + SDL_GetError());
        const int id = int(SDL_GetWindowID(window));
        Window& w = windows_[id];
        w.window.reset(window);
        w.fillsScreen = fillsScreen;
        if (driver_ == "wayland") w.wayland = WaylandBuffers::For(window);
        if (desktop_) w.band = X11Band::For(window);
        if (desktop_) {
            if (windows_.size() == 1) desktop_->WatchScreen(window);
            if (fillsScreen) desktop_->AskFullScreen(window, false);
        }
        return id;
    }

    void DestroyWindow(int window) override { windows_.erase(window); }

    void SetWindowBounds(int window, int left, int top, int width, int height) override
    {
        auto it = windows_.find(window);
        if (it == windows_.end()) return;
        SDL_Window* w = it->second.window.get();
        // The compositor sizes a full-screen window on Wayland.
        if (it->second.fillsScreen && !desktop_) return;
        // Some window managers keep a full-screen window at the size it had:
        // out of the state, the new place and size, and into it again.
        const bool refill = it->second.fillsScreen && it->second.shown;
        if (refill) desktop_->AskFullScreen(w, true, false);
        SDL_SetWindowSize(w, std::max(width, 1), std::max(height, 1));
        SDL_SetWindowPosition(w, screen_.Left + left, screen_.Top + top);
        it->second.surface = nullptr;
        if (refill) desktop_->AskFullScreen(w, true);
    }

    void ShowWindow(int window, bool visible) override
    {
        auto it = windows_.find(window);
        if (it == windows_.end()) return;
        Window& w = it->second;
        if (!visible) {
            SDL_HideWindow(w.window.get());
            return;
        }
        SDL_ShowWindow(w.window.get());
        // A Wayland window has its toplevel, which takes the parent, only once shown.
        if (!desktop_ && w.owner) SDL_SetWindowModalFor(w.window.get(), w.owner);
        if (desktop_ && w.fillsScreen && !w.shown) desktop_->AskFullScreen(w.window.get(), true);
        w.shown = true;
    }

    void RaiseWindow(int window) override
    {
        auto it = windows_.find(window);
        if (it == windows_.end()) return;
        SDL_Window* w = it->second.window.get();
        // A window manager raises a new dialog over its owner and gives it the
        // keyboard itself; asked to, some (i3) would take the owner out of
        // full screen, as for any other window put forward.
        const bool managed = desktop_ && desktop_->Managed();
        if (managed && it->second.owner) return;
        SDL_RaiseWindow(w);
        // Without a window manager nobody else hands out the keyboard.
        if (desktop_ && !managed) SDL_SetWindowInputFocus(w);
    }

    void SetWindowIcon(int window, const TBitmap& icon) override
    {
        SDL_Window* w = Find(window);
        if (!w || icon.Empty()) return;
        SurfacePtr surface = WrapBitmap(icon);
        if (surface) SDL_SetWindowIcon(w, surface.get());
    }

    void SetModalFor(int window, int owner) override
    {
        auto it = windows_.find(window);
        SDL_Window* o = Find(owner);
        if (it == windows_.end() || !o) return;
        it->second.owner = o;
        if (desktop_)
            desktop_->MarkDialog(it->second.window.get(), o);
        else
            SDL_SetWindowModalFor(it->second.window.get(), o);
    }

    // The window's surface is SDL's frame buffer (shared memory with the X
    // server): the toolkit composes in it directly when its pixels are ours,
    // 32 bits of 0x00RRGGBB, and otherwise in a bitmap converted at each present.
    Pixels WindowPixels(int window) override
    {
        auto it = windows_.find(window);
        if (it == windows_.end()) return {};
        Window& w = it->second;
        if (w.wayland) {
            // Frames of our own, shown through the window's shared buffers.
            int width = 0;
            int height = 0;
            SDL_GetWindowSize(w.window.get(), &width, &height);
            if (width <= 0 || height <= 0) return {};
            const bool kept = w.pixels.Width() == width && w.pixels.Height() == height;
            if (!kept) w.pixels.SetSize(width, height);
            return {&w.pixels, kept};
        }
        if (w.band) {
            // Composed into the band a few rows at a time; the window shows the rest.
            int width = 0;
            int height = 0;
            SDL_GetWindowSize(w.window.get(), &width, &height);
            if (width <= 0 || height <= 0) return {};
            if (const int rows = w.band->Fit(width); rows > 0) {
                Pixels pixels;
                pixels.kept = width == w.bandWidth && height == w.bandHeight;
                pixels.width = w.bandWidth = width;
                pixels.height = w.bandHeight = height;
                pixels.bandRows = rows;
                return pixels;
            }
            // The X server took no band of the new size: SDL's surface serves from now on.
            w.band.reset();
        }
        SDL_Surface* surface = SDL_GetWindowSurface(w.window.get());
        // A window that cannot show its pixels would leave the game running unseen.
        if (!surface)
            throw EToolkitError(std::string("The game cannot show its window: ") + SDL_GetError() + ".");
        if (surface->w <= 0 || surface->h <= 0) return {};
        // SDL makes a new surface when the window's size changes.
        const bool kept = surface == w.surface && surface->pixels == w.surfacePixels &&
                          surface->w == w.pixels.Width() && surface->h == w.pixels.Height();
        w.surface = surface;
        w.surfacePixels = surface->pixels;
        w.direct = surface->format->format == SDL_PIXELFORMAT_RGB888 && surface->pitch % 4 == 0;
        if (kept) return {&w.pixels, true};
        if (w.direct) {
            MapAllPages(surface->pixels, std::size_t(surface->pitch) * std::size_t(surface->h));
            w.pixels.UsePixels(static_cast<TColor*>(surface->pixels), surface->w, surface->h,
                               surface->pitch / 4);
        } else {
            w.pixels.SetSize(surface->w, surface->h);
        }
        return {&w.pixels, false};
    }

    void Present(int window, const std::vector<TRect>& changed) override
    {
        auto it = windows_.find(window);
        if (it == windows_.end() || changed.empty()) return;
        Window& w = it->second;
        if (w.wayland) {
            w.wayland->Present(w.pixels, changed);
            return;
        }
        if (!w.surface) return;
        std::vector<SDL_Rect> rects;
        for (const TRect& r : changed) rects.push_back(SdlRect(r));
        if (!w.direct) {
            SurfacePtr source = WrapBitmap(w.pixels);
            if (!source) return;
            // Copied, never blended: blending would cost ten times as much.
            SDL_SetSurfaceBlendMode(source.get(), SDL_BLENDMODE_NONE);
            for (SDL_Rect& r : rects) {
                SDL_Rect to = r;
                SDL_BlitSurface(source.get(), &r, w.surface, &to);
            }
        }
        SDL_UpdateWindowSurfaceRects(w.window.get(), rects.data(), int(rects.size()));
    }

    TBitmap* BandPixels(int window, const TRect& rows) override
    {
        auto it = windows_.find(window);
        return it == windows_.end() || !it->second.band ? nullptr : it->second.band->Pixels(rows);
    }

    void PresentBand(int window, const TRect& rows) override
    {
        auto it = windows_.find(window);
        if (it != windows_.end() && it->second.band) it->second.band->Put(rows);
    }

    void SetCursor(TCursor id, const TCursorImage* image) override
    {
        SDL_Cursor* cursor = image ? MakeCursor(*image) : SDL_CreateSystemCursor(SystemCursor(id));
        if (!cursor) return;
        SDL_SetCursor(cursor);
        cursor_.reset(cursor);
    }

    std::uint64_t Now() const override { return SDL_GetTicks64(); }

    bool WaitEvent(BackendEvent& event, int timeoutMs) override
    {
        const std::uint64_t deadline = timeoutMs < 0 ? 0 : SDL_GetTicks64() + std::uint64_t(timeoutMs);
        for (;;) {
            SDL_Event e;
            int got = 0;
            if (timeoutMs < 0) {
                got = SDL_WaitEvent(&e);
            } else {
                const std::uint64_t now = SDL_GetTicks64();
                const int left = now >= deadline ? 0 : int(deadline - now);
                got = left == 0 ? SDL_PollEvent(&e) : SDL_WaitEventTimeout(&e, left);
            }
            if (!got) return false;
            if (Translate(e, event)) return true;
        }
    }

private:
    SDL_Window* Find(int window) const
    {
        auto it = windows_.find(window);
        return it == windows_.end() ? nullptr : it->second.window.get();
    }

    static SDL_SystemCursor SystemCursor(TCursor id)
    {
        switch (id) {
            case crHandPoint:
                return SDL_SYSTEM_CURSOR_HAND;
            case crCross:
                return SDL_SYSTEM_CURSOR_CROSSHAIR;
            default:
                return SDL_SYSTEM_CURSOR_ARROW;
        }
    }

    static SDL_Cursor* MakeCursor(const TCursorImage& image)
    {
        // SDL wants whole bytes per row: one bit per pixel in `data` (black) and
        // in `mask` (drawn); data without mask inverts the screen.
        const int stride = (image.Width + 7) / 8;
        std::vector<Uint8> data(std::size_t(stride) * std::size_t(image.Height), 0);
        std::vector<Uint8> mask(data.size(), 0);
        for (int y = 0; y < image.Height; ++y)
            for (int x = 0; x < image.Width; ++x) {
                const std::size_t byte = std::size_t(y) * std::size_t(stride) + std::size_t(x / 8);
                const Uint8 bit = Uint8(0x80 >> (x % 8));
                switch (image.At(x, y)) {
                    case TCursorImage::Black:
                        data[byte] |= bit;
                        mask[byte] |= bit;
                        break;
                    case TCursorImage::White:
                        mask[byte] |= bit;
                        break;
                    case TCursorImage::Invert:
                        data[byte] |= bit;
                        break;
                    case TCursorImage::Clear:
                        break;
                }
            }
        return SDL_CreateCursor(data.data(), mask.data(), stride * 8, image.Height, image.HotX, image.HotY);
    }

    bool Translate(const SDL_Event& e, BackendEvent& event)
    {
        event = BackendEvent{};
        switch (e.type) {
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) return false;
                switch (e.button.button) {
                    case SDL_BUTTON_LEFT:
                        event.button = mbLeft;
                        break;
                    case SDL_BUTTON_RIGHT:
                        event.button = mbRight;
                        break;
                    case SDL_BUTTON_MIDDLE:
                        event.button = mbMiddle;
                        break;
                    default:
                        return false;
                }
                const bool down = e.type == SDL_MOUSEBUTTONDOWN;
                event.kind = down ? BackendEvent::MouseDown : BackendEvent::MouseUp;
                event.window = int(e.button.windowID);
                event.x = e.button.x;
                event.y = e.button.y;
                event.shift = ModifierState(Uint16(SDL_GetModState())) |
                              ButtonState(SDL_GetMouseState(nullptr, nullptr));
                if (down && e.button.clicks == 2) event.shift |= ssDouble;
                return true;
            }
            case SDL_SYSWMEVENT:
                if (!e.syswm.msg || e.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
                NoteKey(e.syswm.msg->msg.x11.event);
                return desktop_ && desktop_->ScreenChanged(e.syswm.msg->msg.x11.event) && ScreenMoved(event);
            case SDL_DISPLAYEVENT:
                return ScreenMoved(event);
            case SDL_KEYDOWN:
                event.key = VirtualKey(e.key.keysym.sym, e.key.keysym.scancode);
                if (event.key == 0) return false;
                event.kind = BackendEvent::KeyDown;
                event.window = int(e.key.windowID);
                event.shift = ModifierState(e.key.keysym.mod);
                event.repeat = e.key.repeat != 0 || repeats_;
                return true;
            case SDL_QUIT:
                EndIfCompositorLost();
                event.kind = BackendEvent::CloseRequest;
                return true;
            case SDL_WINDOWEVENT:
                event.window = int(e.window.windowID);
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        event.kind = BackendEvent::CloseRequest;
                        return true;
                    case SDL_WINDOWEVENT_SIZE_CHANGED: {
                        // SDL gives the window a new surface: all of it is composed again.
                        auto it = windows_.find(event.window);
                        if (it != windows_.end()) it->second.surface = nullptr;
                        // A compositor resizes a full-screen window when its output changes.
                        if (it != windows_.end() && it->second.fillsScreen && ScreenMoved(event)) return true;
                        event.kind = BackendEvent::Repaint;
                        return true;
                    }
                    // A window that comes up presents itself; the exposure that
                    // follows its mapping is what says the screen lost it.
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_RESTORED:
                        event.kind = BackendEvent::Repaint;
                        return true;
                    default:
                        return false;
                }
            default:
                return false;
        }
    }

    // The primary monitor's place and size, from RandR on X11 (SDL keeps the
    // size it found at its start) and from SDL elsewhere.
    bool ReadScreen()
    {
        if (desktop_) {
            const x11::Monitor m = desktop_->PrimaryMonitor();
            screen_ = {m.Left, m.Top, m.Width, m.Height};
            return m.Width > 0 && m.Height > 0;
        }
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(0, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) return false;
        screen_ = {bounds.x, bounds.y, bounds.w, bounds.h};
        return true;
    }

    // Reads the screen again; true, with the event to tell, when it changed.
    bool ScreenMoved(BackendEvent& event)
    {
        const x11::Monitor before = screen_;
        if (!ReadScreen()) screen_ = before;
        if (screen_ == before) return false;
        event = BackendEvent{};
        event.kind = BackendEvent::ScreenChange;
        return true;
    }

    // SDL asks a program to quit when its Wayland compositor has gone: that
    // ends the game as a lost X server does.
    void EndIfCompositorLost()
    {
        if (driver_ != "wayland" || windows_.empty()) return;
        const auto info = WindowSystemOf(windows_.begin()->second.window.get());
        if (info && info->subsystem == SDL_SYSWM_WAYLAND && wl_display_get_error(info->info.wl.display) != 0)
            EndForLostDisplay();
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

    std::string driver_;                     // SDL's video driver
    std::unique_ptr<x11::Desktop> desktop_;  // on X11 only
    x11::Monitor screen_;                    // the primary monitor in the desktop
    struct Window {
        WindowPtr window;
        bool fillsScreen = false;
        bool shown = false;
        SDL_Window* owner = nullptr;     // the window it is a dialog of
        SDL_Surface* surface = nullptr;  // SDL's, as last seen
        void* surfacePixels = nullptr;
        bool direct = false;  // `pixels` are the surface's own
        TBitmap pixels;
        // On Wayland, the buffers it is shown through; destroyed before the window.
        std::unique_ptr<WaylandBuffers> wayland;
        // On X11, the band it is shown through, and the size last composed through it.
        std::unique_ptr<X11Band> band;
        int bandWidth = 0;
        int bandHeight = 0;
    };
    std::map<int, Window> windows_;
    CursorPtr cursor_;
};

}  // namespace

std::unique_ptr<Backend> MakeDefaultBackend()
{
    return std::make_unique<SdlBackend>();
}
