// The real back end: SDL2 windows, input and pointers on the desktop.
// What differs between desktops lies behind desktop.h.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backend/backend.h"
#include "desktop.h"
#include "scale.h"
#include "sdl_backend.h"
#include "sdl_ptrs.h"
#include "surface_frames.h"

namespace {

// A surface that reads the bitmap's pixels in place.
SurfacePtr WrapBitmap(const TBitmap& bitmap)
{
    return WrapPixels(const_cast<TColor*>(bitmap.ScanLine(0)), bitmap.Width(), bitmap.Height(),
                      bitmap.Stride());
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
        // Losing the focus to another window must not minimise the game.
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        // The first press on a window that has not got the focus is a press too.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        // Closing a window closes that window only: a message box shown before
        // the main window is the only window, and SDL would end the program with it.
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        desktop_ = desktop::MakeDesktop();
        if (desktop_->StartVideo() != 0)
            throw EToolkitError(std::string("The game cannot open its window: no video driver starts (") +
                                SDL_GetError() + ").");
        driver_ = SDL_GetCurrentVideoDriver();
        if (driver_ == "dummy" || driver_ == "offscreen") {
            SDL_Quit();
            throw EToolkitError("The game cannot open its window: the video driver " + driver_ +
                                " shows no window.");
        }
        desktop_->VideoStarted(driver_);
        if (!ReadScreen()) {
            const std::string why = SDL_GetError();
            SDL_Quit();
            throw EToolkitError("The game cannot open its window: the screen's size is unknown (" + why +
                                ").");
        }
        // The game reads keys, not text: no input method, no text events to wake us.
        SDL_StopTextInput();
        // The window system's own events: on X11 they tell the repeats of a
        // held key, and RandR's follow the screen.
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }

    ~SdlBackend() override
    {
        SDL_SetCursor(SDL_GetDefaultCursor());
        cursor_.reset();
        windows_.clear();
        SDL_Quit();
    }

    // In the desktop's units, as the windows' places and the presses are.
    int ScreenWidth() const override { return Units(screen_.Width); }
    int ScreenHeight() const override { return Units(screen_.Height); }

    int CreateWindow(int left, int top, int width, int height, bool fillsScreen) override
    {
        Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
        if (fillsScreen) flags |= desktop_->FillFlags();
        const TRect place = scale_.Device(Rect(left, top, left + width, top + height));
        SDL_Window* window = SDL_CreateWindow(LICE_WINDOW_TITLE, screen_.Left + place.Left,
                                              screen_.Top + place.Top, std::max(place.Right - place.Left, 1),
                                              std::max(place.Bottom - place.Top, 1), flags);
        if (!window) throw EToolkitError(std::string("The game cannot open its window: ") + SDL_GetError());
        const int id = int(SDL_GetWindowID(window));
        Window& w = windows_[id];
        w.window.reset(window);
        w.fillsScreen = fillsScreen;
        desktop_->WindowCreated(window, fillsScreen, windows_.size() == 1);
        w.frames = desktop_->FramesFor(window);
        if (!w.frames) w.frames = std::make_unique<SurfaceFrames>(window, *desktop_);
        return id;
    }

    void DestroyWindow(int window) override { windows_.erase(window); }

    void SetWindowBounds(int window, int left, int top, int width, int height) override
    {
        auto it = windows_.find(window);
        if (it == windows_.end()) return;
        SDL_Window* w = it->second.window.get();
        // Out of the full-screen state, the new place and size, and into it again.
        const bool refill = it->second.fillsScreen && it->second.shown;
        if (refill) desktop_->FullScreen(w, false);
        const TRect place = scale_.Device(Rect(left, top, left + width, top + height));
        SDL_SetWindowSize(w, std::max(place.Right - place.Left, 1), std::max(place.Bottom - place.Top, 1));
        SDL_SetWindowPosition(w, screen_.Left + place.Left, screen_.Top + place.Top);
        it->second.frames->Resized();
        if (refill) desktop_->FullScreen(w, true);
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
        w.lost = true;
        desktop_->Shown(w.window.get(), w.owner, w.fillsScreen, !w.shown);
        w.shown = true;
    }

    void RaiseWindow(int window) override
    {
        auto it = windows_.find(window);
        if (it == windows_.end()) return;
        desktop_->Raise(it->second.window.get(), it->second.owner != nullptr);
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
        desktop_->MarkDialog(it->second.window.get(), o);
    }

    Frame BeginFrame(int window) override
    {
        auto it = windows_.find(window);
        if (it == windows_.end()) return {};
        Window& w = it->second;
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(w.window.get(), &width, &height);
        const bool lost = std::exchange(w.lost, false);
        bool serves = true;
        Frame frame = w.frames->Begin(width, height, lost, serves);
        if (!serves) {
            // The platform's way refused the window's new size: SDL's surface serves from now on.
            w.frames = std::make_unique<SurfaceFrames>(w.window.get(), *desktop_);
            frame = w.frames->Begin(width, height, true, serves);
        }
        frame.scale = scale_.Factor();
        return frame;
    }

    TBitmap* FramePixels(int window, const TRect& area) override
    {
        auto it = windows_.find(window);
        return it == windows_.end() ? nullptr : it->second.frames->Pixels(area);
    }

    void EndFrame(int window, const std::vector<TRect>& changed) override
    {
        if (auto it = windows_.find(window); it != windows_.end()) it->second.frames->End(changed);
    }

    // The toolkit hands the program's pointer over at the device's pixels.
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
        // The parts of a frame go to the display server together, before we wait.
        for (auto& [id, w] : windows_) w.frames->Flush();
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

    // A size in device pixels, in whole units.
    int Units(int device) const { return int(std::floor(device / scale_.Factor() + 0.5)); }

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
                // The unit pixel under the device pixel, as the toolkit draws it there.
                event.x = scale_.UnitAt(e.button.x);
                event.y = scale_.UnitAt(e.button.y);
                event.shift = ModifierState(Uint16(SDL_GetModState())) |
                              ButtonState(SDL_GetMouseState(nullptr, nullptr));
                if (down && e.button.clicks == 2) event.shift |= ssDouble;
                return true;
            }
            case SDL_SYSWMEVENT:
                return e.syswm.msg && desktop_->SystemEvent(*e.syswm.msg) && ScreenMoved(event);
            case SDL_DISPLAYEVENT:
                return ScreenMoved(event);
            case SDL_KEYDOWN:
                event.key = VirtualKey(e.key.keysym.sym, e.key.keysym.scancode);
                if (event.key == 0) return false;
                event.kind = BackendEvent::KeyDown;
                event.window = int(e.key.windowID);
                event.shift = ModifierState(e.key.keysym.mod);
                event.repeat = e.key.repeat != 0 || desktop_->Repeats();
                return true;
            case SDL_QUIT:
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
                        if (it != windows_.end()) {
                            it->second.frames->Resized();
                            it->second.lost = true;
                        }
                        // A window manager resizes a full-screen window when its monitor changes.
                        if (it != windows_.end() && it->second.fillsScreen && ScreenMoved(event)) return true;
                        event.kind = BackendEvent::Repaint;
                        return true;
                    }
                    // A window that fills the screen went to another monitor: on
                    // Windows the game's screen goes with it.
                    case SDL_WINDOWEVENT_DISPLAY_CHANGED: {
                        auto it = windows_.find(event.window);
                        return it != windows_.end() && it->second.fillsScreen && ScreenMoved(event);
                    }
                    // A window that comes up presents itself; the exposure that
                    // follows its mapping is what says the screen lost it.
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_RESTORED:
                        if (auto it = windows_.find(event.window); it != windows_.end())
                            it->second.lost = true;
                        event.kind = BackendEvent::Repaint;
                        return true;
                    default:
                        return false;
                }
            default:
                return false;
        }
    }

    // The place and size of the monitor the game fills, from the desktop where it knows
    // better, and from SDL elsewhere, and the scale the desktop announces.
    bool ReadScreen()
    {
        scale_ = TScale(desktop_->Scale());
        if (const auto m = desktop_->PrimaryMonitor()) {
            screen_ = *m;
            return m->Width > 0 && m->Height > 0;
        }
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(0, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) return false;
        screen_ = {bounds.x, bounds.y, bounds.w, bounds.h};
        return true;
    }

    // Reads the screen again; true, with the event to tell, when it changed.
    bool ScreenMoved(BackendEvent& event)
    {
        const desktop::Monitor before = screen_;
        const TScale scaleBefore = scale_;
        if (!ReadScreen()) {
            screen_ = before;
            scale_ = scaleBefore;
        }
        if (screen_ == before && scale_ == scaleBefore) return false;
        event = BackendEvent{};
        event.kind = BackendEvent::ScreenChange;
        return true;
    }

    std::string driver_;                         // SDL's video driver
    std::unique_ptr<desktop::Desktop> desktop_;  // what the platform adds
    desktop::Monitor screen_;                    // the monitor the game fills, in device pixels
    TScale scale_;                               // the desktop's: device pixels to a unit
    struct Window {
        WindowPtr window;
        bool fillsScreen = false;
        bool shown = false;
        SDL_Window* owner = nullptr;              // the window it is a dialog of
        std::unique_ptr<desktop::Frames> frames;  // how its frames reach the screen
        bool lost = true;                         // the screen lost what it showed
    };
    std::map<int, Window> windows_;
    CursorPtr cursor_;
};

}  // namespace

std::unique_ptr<Backend> MakeSdlBackend()
{
    return std::make_unique<SdlBackend>();
}
