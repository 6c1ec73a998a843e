// The one interface through which the toolkit reaches the machine. `sdl` (X11,
// Windows) and `wayland` are the real ones; `headless` keeps everything in
// memory for tests.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "../cursors.h"
#include "../graphics.h"
#include "../keys.h"

struct BackendEvent {
    // ScreenChange: the primary screen took a new size (ScreenWidth, ScreenHeight).
    enum Kind { MouseDown, MouseUp, KeyDown, CloseRequest, Repaint, ScreenChange };
    Kind kind = Repaint;
    int window = -1;  // the back end's window id
    int x = 0;        // pointer position in the window's client area
    int y = 0;
    TMouseButton button = mbLeft;
    TShiftState shift = 0;
    std::uint16_t key = 0;  // virtual-key code (keys.h)
    bool repeat = false;    // a key-down that a held key repeats
};

class Backend {
public:
    virtual ~Backend() = default;

    // The primary screen (monitor), whose top-left corner is the origin of the
    // windows' places, wherever it lies in the desktop.
    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;

    // A borderless window, hidden until shown. A window that fills the screen is
    // put into the desktop's full-screen state, above panels and task bars, and
    // follows the screen's size; the others stand where they are put.
    virtual int CreateWindow(int left, int top, int width, int height, bool fillsScreen) = 0;
    virtual void DestroyWindow(int window) = 0;
    virtual void SetWindowBounds(int window, int left, int top, int width, int height) = 0;
    virtual void ShowWindow(int window, bool visible) = 0;
    // Brings the window above the others of the program and gives it the keyboard.
    virtual void RaiseWindow(int window) = 0;
    virtual void SetWindowIcon(int window, const TBitmap& icon) = 0;
    // Marks a window as a dialog of its owner, to stand above it with the
    // keyboard and float over it; asked before the window is shown.
    virtual void SetModalFor(int /*window*/, int /*owner*/) {}
    // The pixels the window shows, for the toolkit to compose its next frame in
    // place: no frame of its own, no copy. They stay valid until the window is
    // changed or destroyed. `kept` says whether they still hold what was last
    // composed there; when not (a new or resized window), all must be composed.
    //
    // A back end that shows the window through a small band of its own holds
    // no frame: it gives no bitmap but the window's size and the pixels its
    // band holds (at least a row of the window), and the toolkit composes
    // every changed area in BandPixels in parts of at most that many pixels,
    // each part shown by PresentBand. `kept` then says whether the screen
    // still shows what was last composed.
    struct Pixels {
        TBitmap* bitmap = nullptr;  // null when the window has none
        bool kept = false;
        int width = 0;  // with a band only
        int height = 0;
        int bandPixels = 0;
    };
    virtual Pixels WindowPixels(int window) = 0;
    // Puts on the screen what was composed in the window's pixels within the
    // rectangles given (client coordinates), at once.
    virtual void Present(int window, const std::vector<TRect>& changed) = 0;
    // The band's pixels to compose `part` of the window in (an area of no more
    // pixels than the band holds), valid until the next call; null when there
    // are none.
    virtual TBitmap* BandPixels(int /*window*/, const TRect& /*part*/) { return nullptr; }
    // Shows what was composed in the band for `part`.
    virtual void PresentBand(int /*window*/, const TRect& /*part*/) {}

    // The pointer over every window of the program: the cursor number the program
    // chose, with its picture, or null for a standard pointer (crHandPoint...).
    virtual void SetCursor(TCursor id, const TCursorImage* image) = 0;

    // Milliseconds of a monotonic clock.
    virtual std::uint64_t Now() const = 0;
    // Waits at most timeoutMs (negative: without limit; 0: only looks) for an event.
    // False when the time ran out, or, for a back end driven by tests, when nothing
    // is left to do. Pointer motion is not an event: it must not wake the loop.
    virtual bool WaitEvent(BackendEvent& event, int timeoutMs) = 0;
};

// The back end linked into the program (each back end library defines it; on
// Linux it chooses between X11 and Wayland once, at the start).
std::unique_ptr<Backend> MakeDefaultBackend();
