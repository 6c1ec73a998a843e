// The desktop on Windows: SDL's borderless window at the primary monitor's
// bounds already covers the task bar, so little is left to add.
// The back end's own names first: windows.h would make macros of some of
// them (CreateWindow, the VK_ keys) for everything included after it.
#include "desktop.h"

#include <SDL_syswm.h>
#include <windows.h>

#include <string>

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
    // SDL's first display is Windows' primary monitor.
    std::optional<Monitor> PrimaryMonitor() const override { return std::nullopt; }

    // A borderless window covering the whole monitor is what Windows shows
    // above the task bar; SDL's full-screen modes would change the display's
    // mode or minimise the game when a box takes the keyboard.
    Uint32 FillFlags() const override { return 0; }
    void WindowCreated(SDL_Window*, bool, bool) override {}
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
    // key was down before.
    bool SystemEvent(const SDL_SysWMmsg& message) override
    {
        if (message.subsystem != SDL_SYSWM_WINDOWS) return false;
        const UINT kind = message.msg.win.msg;
        if (kind == WM_KEYDOWN || kind == WM_SYSKEYDOWN) repeats_ = (message.msg.win.lParam & (1 << 30)) != 0;
        return false;
    }
    bool Repeats() const override { return repeats_; }

private:
    bool repeats_ = false;  // whether the key-down on its way repeats, as Windows said
};

}  // namespace

std::unique_ptr<Desktop> MakeDesktop()
{
    return std::make_unique<WindowsDesktop>();
}

}  // namespace desktop
