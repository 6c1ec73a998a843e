// The desktop on Windows: SDL's borderless window at a monitor's bounds
// already covers the task bar, so little is left to add but which monitor the
// game fills and its DPI, which makes the desktop's units.
// The back end's own names first: windows.h would make macros of some of
// them (CreateWindow, the VK_ keys) for everything included after it.
#include "desktop.h"

#include <SDL_syswm.h>
#include <windows.h>

#include <string>

#include "../windows/dpi_scale.h"
#include "../windows/program_folder.h"

namespace desktop {
namespace {

HWND HandleOf(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WINDOWS) return nullptr;
    return info.info.win.window;
}

// A function of a system DLL that older Windows lack, or null.
template <typename Function>
Function Optional(const wchar_t* dll, const char* name)
{
    HMODULE module = GetModuleHandleW(dll);
    if (!module) module = LoadLibraryW(dll);
    if (!module) return nullptr;
    // GetProcAddress hands every function out under one type: the name asked for says which it is.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// The DPI Windows draws the device-independent pixel at (96 is 100 %), per
// monitor where Windows knows it: the window's own from Windows 10 1607, its
// monitor's from 8.1, the system's (the primary monitor's when the session
// began) on Windows 7.
class Dpi {
public:
    Dpi()
        : forWindow_(Optional<ForWindow>(L"user32.dll", "GetDpiForWindow")),
          forMonitor_(Optional<ForMonitor>(L"shcore.dll", "GetDpiForMonitor"))
    {
    }

    double ScaleOf(HWND window, HMONITOR monitor) const
    {
        const unsigned ofWindow = window && forWindow_ ? forWindow_(window) : 0;
        unsigned ofMonitor = 0;
        UINT x = 0;
        UINT y = 0;
        if (monitor && forMonitor_ && forMonitor_(monitor, EffectiveDpi, &x, &y) == S_OK) ofMonitor = x;
        return windows::ScaleOfDpi(ofWindow, ofMonitor, SystemDpi());
    }

private:
    static unsigned SystemDpi()
    {
        HDC screen = GetDC(nullptr);
        if (!screen) return 0;
        const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
        ReleaseDC(nullptr, screen);
        return dpi > 0 ? unsigned(dpi) : 0;
    }

    using ForWindow = UINT(WINAPI*)(HWND);
    using ForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    static constexpr int EffectiveDpi = 0;  // MDT_EFFECTIVE_DPI: what the player chose in the settings
    ForWindow forWindow_;
    ForMonitor forMonitor_;
};

class WindowsDesktop : public Desktop {
public:
    WindowsDesktop()
    {
        // The pictures lie beside the executable: a double-click starts the
        // game there, but a shortcut may start it anywhere.
        const std::wstring folder = ProgramFolder();
        if (!folder.empty()) SetCurrentDirectoryW(folder.c_str());
        // The game draws in the monitor's own pixels: scaled by Windows for a
        // high-density monitor, its pictures would blur and miss the edges.
        // The manifest (packaging/windows/vsi.manifest.in) asks for the same
        // before anything runs, so that Windows never sees two settings.
        SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    }

    int StartVideo() override { return SDL_Init(SDL_INIT_VIDEO); }
    void VideoStarted(const std::string&) override {}

    // The monitor the game's window stands on: the primary one, where it is
    // made, until the player moves it to another (Win+Shift+Arrow), whose
    // size and DPI it then takes.
    std::optional<Monitor> PrimaryMonitor() const override
    {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        if (!GetMonitorInfoW(GameMonitor(), &info)) return std::nullopt;
        const RECT& r = info.rcMonitor;
        return Monitor{r.left, r.top, r.right - r.left, r.bottom - r.top};
    }

    // The screen in device-independent pixels, as every program aware of
    // the monitor's DPI lays itself out; at 96 DPI they are the pixels.
    double Scale() const override { return dpi_.ScaleOf(game_, GameMonitor()); }

    // A borderless window covering the whole monitor is what Windows shows
    // above the task bar; SDL's full-screen modes would change the display's
    // mode or minimise the game when a box takes the keyboard.
    Uint32 FillFlags() const override { return 0; }
    void WindowCreated(SDL_Window* window, bool fillsScreen, bool) override
    {
        if (fillsScreen && !(game_ && IsWindow(game_))) game_ = HandleOf(window);
    }
    std::unique_ptr<Frames> FramesFor(SDL_Window*) override { return nullptr; }
    void FullScreen(SDL_Window*, bool) override {}
    void Shown(SDL_Window*, SDL_Window*, bool, bool) override {}
    void Raise(SDL_Window* window, bool) override { SDL_RaiseWindow(window); }

    // An owned window stays above its owner and goes with it, as a dialog does.
    void MarkDialog(SDL_Window* window, SDL_Window* owner) override
    {
        HWND dialog = HandleOf(window);
        HWND parent = HandleOf(owner);
        if (dialog && parent) SetWindowLongPtrW(dialog, GWLP_HWNDPARENT, LONG_PTR(parent));
    }

    void NewPixels(void*, std::size_t) override {}

    // SDL forgets which keys are down when the keyboard passes from one of our
    // windows to another (a box coming up), and then takes the next repeat of a
    // key held through it for a press; Windows' own message says whether the
    // key was down before. A new DPI (the player's setting, or the window on
    // a monitor of another) or a new mode of a monitor is a new screen.
    bool SystemEvent(const SDL_SysWMmsg& message) override
    {
        if (message.subsystem != SDL_SYSWM_WINDOWS) return false;
        const UINT kind = message.msg.win.msg;
        if (kind == WM_KEYDOWN || kind == WM_SYSKEYDOWN) repeats_ = (message.msg.win.lParam & (1 << 30)) != 0;
        return kind == WM_DPICHANGED || kind == WM_DISPLAYCHANGE;
    }
    bool Repeats() const override { return repeats_; }

private:
    HMONITOR GameMonitor() const
    {
        if (game_ && IsWindow(game_)) return MonitorFromWindow(game_, MONITOR_DEFAULTTOPRIMARY);
        return MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    }

    Dpi dpi_;
    HWND game_ = nullptr;   // the window that fills the screen
    bool repeats_ = false;  // whether the key-down on its way repeats, as Windows said
};

}  // namespace

std::unique_ptr<Desktop> MakeDesktop()
{
    return std::make_unique<WindowsDesktop>();
}

}  // namespace desktop
