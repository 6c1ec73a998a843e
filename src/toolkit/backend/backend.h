// The one interface through which the toolkit reaches the machine. `sdl` (X11,
// Windows), `wayland` and `web` (a browser's canvases) are the real ones;
// `headless` keeps everything in memory for tests.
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
    int x = 0;        // the unit of the window's client area under the pointer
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
    // windows' places, wherever it lies in the desktop. Its size, the windows'
    // places and sizes and the pointer's positions are in the desktop's units
    // (the back end knows best which unit lies under the pointer: Wayland tells
    // it in fractions of units, X11 in device pixels); frames and the pointer's
    // picture are in device pixels, Frame.scale to a unit.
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
    // A frame of a window, composed by the toolkit in three steps: BeginFrame,
    // then FramePixels for each area that changed (again for the rest of an
    // area while it was handed fewer rows), then EndFrame. Every way of
    // holding a window's pixels (a surface the toolkit composes in place, a
    // small band the screen is fed through part by part, buffers handed to a
    // compositor, a canvas that takes rectangles) is one implementation of
    // these calls.
    struct Frame {
        int width = 0;  // the window's size in device pixels; 0 when it cannot show a frame now
        int height = 0;
        double scale = 1;   // device pixels to a unit of the screen
        bool kept = false;  // the window still shows all that was last composed; else all is composed
    };
    virtual Frame BeginFrame(int window) = 0;
    // Pixels to compose `area` of the window in (device pixels, within the
    // frame): a bitmap as wide as the area whose first row is the area's top
    // row, at least one row and at most the area's rows high. Valid until the
    // next call; null ends the frame. What was composed in the pixels handed
    // out before is the back end's from the next call on.
    virtual TBitmap* FramePixels(int window, const TRect& area) = 0;
    // The frame is complete: `changed` holds every area composed in it. The
    // back end shows them, and all of the window where its screen lost what
    // it showed (a window just shown, an area uncovered).
    virtual void EndFrame(int window, const std::vector<TRect>& changed) = 0;

    // The pointer over every window of the program: the cursor number the program
    // chose, with its picture, or null for a standard pointer (crHandPoint...).
    // The picture is at the device's pixels of the last frame's scale (its
    // Scale), hot spot included: the toolkit has scaled it already.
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
