// The in-memory back end: windows are frames kept in memory, events come from
// whoever drives it (a test, through headless::Session), and time moves only
// when it is told to.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "backend/backend.h"
#include "scale.h"

namespace headless {

class HeadlessBackend : public Backend {
public:
    // The screen's size in units, and the device pixels to a unit: frames are
    // at the device's pixels, places and sizes of windows in units, as on a
    // desktop that scales.
    HeadlessBackend(int screenWidth, int screenHeight, double scale = 1);

    int ScreenWidth() const override { return screenWidth_; }
    int ScreenHeight() const override { return screenHeight_; }
    int CreateWindow(int left, int top, int width, int height, bool fillsScreen) override;
    void DestroyWindow(int window) override;
    void SetWindowBounds(int window, int left, int top, int width, int height) override;
    void ShowWindow(int window, bool visible) override;
    void RaiseWindow(int window) override;
    void SetWindowIcon(int window, const TBitmap& icon) override;
    void SetModalFor(int window, int owner) override;
    Frame BeginFrame(int window) override;
    TBitmap* FramePixels(int window, const TRect& area) override;
    void EndFrame(int window, const std::vector<TRect>& changed) override;
    void SetCursor(TCursor id, const TCursorImage* image) override;
    std::uint64_t Now() const override { return now_; }
    // Hands out the queued events; with none queued, asks OnIdle (when the
    // caller may wait) and looks again while it says so.
    bool WaitEvent(BackendEvent& event, int timeoutMs) override;

    struct Window {
        int Left = 0, Top = 0, Width = 0, Height = 0;
        bool Visible = false;
        bool FillsScreen = false;
        int Owner = -1;  // the window it is a dialog of
        TBitmap Pixels;  // what the toolkit composes in
        TBitmap Frame;   // what the screen shows: Pixels as they were in each rectangle presented
        TBitmap Icon;
        int Presents = 0;
        std::vector<TRect> Presented;  // the rectangles of the last present
        TBitmap Band;                  // with BandRows: what the toolkit composes in
        TBitmap View;                  // the pixels handed out for a part
        TRect Part{};                  // with BandRows: the part handed out, not yet shown
        bool Lost = true;              // the screen lost what the window showed
        bool NewFrame = false;         // with BandRows: no part of the frame begun has been shown
    };
    // When set, windows are shown as the X11 back end shows them: through a
    // band of this many rows of the window, each part laid in it as wide as
    // itself, with no frame of the window kept. `Presented` then holds the
    // parts of the last composition.
    int BandRows = 0;
    // The screen loses what the window showed (a window lay over it): it
    // shows junk there, and the program is told to repaint.
    void LoseScreen(int window);
    const Window* FindWindow(int window) const;
    Window* FindWindow(int window) { return const_cast<Window*>(std::as_const(*this).FindWindow(window)); }
    // Shown windows, bottom first.
    std::vector<int> StackingOrder() const;
    // The shown window under a screen point, or -1.
    int WindowAt(int x, int y) const;
    // The window that has the keyboard: the one raised last among the shown.
    int KeyboardWindow() const;

    void Inject(const BackendEvent& event) { queue_.push_back(event); }
    bool Pending() const { return !queue_.empty(); }
    void DropPending() { queue_.clear(); }
    // Events handed out so far.
    std::uint64_t Delivered() const { return delivered_; }

    // The screen takes a new size, as when the player changes the monitor's
    // mode: a window that fills the screen follows it, and the program is told.
    void ChangeScreen(int width, int height);
    // The same with a new scale, as when the window goes to another monitor.
    void ChangeScreen(int width, int height, double scale);
    const TScale& Scale() const { return scale_; }
    // Where a window lies on the screen in device pixels.
    TRect DeviceRect(const Window& w) const;

    // Moves the clock on.
    void Pass(std::uint64_t ms) { now_ += ms; }

    TCursor CursorId() const { return cursorId_; }
    const std::optional<TCursorImage>& CursorImage() const { return cursorImage_; }
    int CursorChanges() const { return cursorChanges_; }

    // The program waits (at most timeoutMs, negative without limit) and nothing
    // is queued: the driver may move the clock or queue events. True to look
    // at the queue again, false to end the wait without an event.
    std::function<bool(int timeoutMs)> OnIdle;

private:
    // Puts the band's part handed out last, if any, on the screen.
    void ShowPart(Window& w);
    int screenWidth_;
    int screenHeight_;
    TScale scale_;
    std::map<int, Window> windows_;
    std::vector<int> zOrder_;  // bottom first
    int nextWindow_ = 1;
    std::deque<BackendEvent> queue_;
    std::uint64_t delivered_ = 0;
    std::uint64_t now_ = 0;
    TCursor cursorId_ = crDefault;
    std::optional<TCursorImage> cursorImage_;
    int cursorChanges_ = 0;
};

}  // namespace headless
