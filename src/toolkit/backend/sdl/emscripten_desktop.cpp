// The desktop in the browser under SDL's Emscripten video: one canvas, no
// window manager, nothing to add but SDL's own start.
#include <string>

#include "desktop.h"

namespace desktop {
namespace {

class EmscriptenDesktop : public Desktop {
public:
    int StartVideo() override { return SDL_Init(SDL_INIT_VIDEO); }
    void VideoStarted(const std::string&) override {}
    std::optional<Monitor> PrimaryMonitor() const override { return std::nullopt; }
    Uint32 FillFlags() const override { return 0; }
    void WindowCreated(SDL_Window*, bool, bool) override {}
    std::unique_ptr<Frames> FramesFor(SDL_Window*) override { return nullptr; }
    void FullScreen(SDL_Window*, bool) override {}
    void Shown(SDL_Window*, SDL_Window*, bool, bool) override {}
    void Raise(SDL_Window*, bool) override {}
    void MarkDialog(SDL_Window*, SDL_Window*) override {}
    void NewPixels(void*, std::size_t) override {}
    bool SystemEvent(const SDL_SysWMmsg&) override { return false; }
    bool Repeats() const override { return false; }
};

}  // namespace

std::unique_ptr<Desktop> MakeDesktop()
{
    return std::make_unique<EmscriptenDesktop>();
}

}  // namespace desktop
