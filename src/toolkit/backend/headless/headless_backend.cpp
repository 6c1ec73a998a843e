// The in-memory back end: windows are frames kept in memory, events come from
// its driver, time moves only when the driver moves it.
#include "headless_backend.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace headless {

HeadlessBackend::HeadlessBackend(int screenWidth, int screenHeight, double scale)
    : screenWidth_(screenWidth), screenHeight_(screenHeight), scale_(scale)
{
}

// The size is scaled on its own, not as the difference of two scaled edges, so a window that only
// moves keeps its device size and BeginFrame can still keep its pixels.
TRect HeadlessBackend::DeviceRect(const Window& w) const
{
    const int left = scale_.Edge(w.Left);
    const int top = scale_.Edge(w.Top);
    return Rect(left, top, left + scale_.Length(w.Width), top + scale_.Length(w.Height));
}

// Ids count upwards and are not used again after DestroyWindow. The new window goes to the top of
// zOrder_, whose last entry is the highest.
int HeadlessBackend::CreateWindow(int left, int top, int width, int height, bool fillsScreen)
{
    const int id = nextWindow_++;
    Window& w = windows_[id];
    w.Left = left;
    w.Top = top;
    w.Width = width;
    w.Height = height;
    w.FillsScreen = fillsScreen;
    zOrder_.push_back(id);
    return id;
}

void HeadlessBackend::DestroyWindow(int window)
{
    windows_.erase(window);
    // Both containers must drop the id: StackingOrder looks up each entry of zOrder_ with at(),
    // which throws for a window that is gone.
    zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), window), zOrder_.end());
}

// Only the bounds change here; the pixels get their new size at the next BeginFrame.
void HeadlessBackend::SetWindowBounds(int window, int left, int top, int width, int height)
{
    if (auto it = windows_.find(window); it != windows_.end()) {
        it->second.Left = left;
        it->second.Top = top;
        it->second.Width = width;
        it->second.Height = height;
    }
}

void HeadlessBackend::ShowWindow(int window, bool visible)
{
    auto it = windows_.find(window);
    if (it == windows_.end()) return;
    it->second.Visible = visible;
    // A window that comes up shows all of itself at its next frame.
    if (visible) it->second.Lost = true;
}

void HeadlessBackend::RaiseWindow(int window)
{
    // An unknown id must not enter zOrder_, which holds ids of existing windows only.
    if (!windows_.count(window)) return;
    zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), window), zOrder_.end());
    zOrder_.push_back(window);
}

void HeadlessBackend::SetModalFor(int window, int owner)
{
    if (auto it = windows_.find(window); it != windows_.end()) it->second.Owner = owner;
}

void HeadlessBackend::ChangeScreen(int width, int height)
{
    ChangeScreen(width, height, scale_.Factor());
}

void HeadlessBackend::ChangeScreen(int width, int height, double scale)
{
    // Scale, screen size and full-screen windows are all changed before the event goes out,
    // because the toolkit reads the new size back while handling it.
    scale_ = TScale(scale);
    screenWidth_ = width;
    screenHeight_ = height;
    for (auto& [id, w] : windows_)
        if (w.FillsScreen) {
            w.Left = 0;
            w.Top = 0;
            w.Width = width;
            w.Height = height;
        }
    BackendEvent event;
    event.kind = BackendEvent::ScreenChange;
    Inject(event);
}

void HeadlessBackend::SetWindowIcon(int window, const TBitmap& icon)
{
    if (auto it = windows_.find(window); it != windows_.end()) it->second.Icon = icon;
}

Backend::Frame HeadlessBackend::BeginFrame(int window)
{
    auto it = windows_.find(window);
    // The default Frame has width 0, which tells the toolkit that the window cannot show a frame
    // now.
    if (it == windows_.end()) return {};
    Window& w = it->second;
    const TRect device = DeviceRect(w);
    const int width = device.Right - device.Left;
    const int height = device.Bottom - device.Top;
    if (BandRows > 0) {
        // Nothing holds the frame but the screen, which keeps what was shown
        // until the window is made, resized or lost.
        const bool kept =
            !w.Lost && w.Frame.Width() == width && w.Frame.Height() == height && !w.Frame.Empty();
        if (!kept) w.Frame.SetSize(width, height);
        // With a band the loss is settled here, since kept = false already makes the toolkit
        // compose everything. Without one, Pixels outlive the loss and EndFrame settles it by
        // showing the whole window.
        w.Lost = false;
        w.NewFrame = true;
        // A part handed out in a frame that was never ended is dropped, not shown in this one.
        w.Part = TRect{};
        return {width, height, scale_.Factor(), kept};
    }
    // A window made or resized gets new pixels, as a real one does.
    const bool kept = w.Pixels.Width() == width && w.Pixels.Height() == height && !w.Pixels.Empty();
    if (!kept) w.Pixels.SetSize(width, height);
    return {width, height, scale_.Factor(), kept};
}

TBitmap* HeadlessBackend::FramePixels(int window, const TRect& area)
{
    auto it = windows_.find(window);
    if (it == windows_.end() || IsEmpty(area)) return nullptr;
    Window& w = it->second;
    if (BandRows <= 0) return w.View.UseArea(w.Pixels, area) ? &w.View : nullptr;
    // The part handed out before must reach the screen first, because the band that holds it is
    // resized or painted over below.
    ShowPart(w);
    const int width = area.Right - area.Left;
    const int windowWidth = w.Frame.Width();
    if (w.Band.Width() != windowWidth || w.Band.Height() != BandRows) w.Band.SetSize(windowWidth, BandRows);
    if (width > w.Band.Width()) return nullptr;
    // A narrow area gets more rows from the same band: with 16 band rows, a window 800 wide and an
    // area 200 wide and 100 high, 16 * 800 / 200 = 64 rows are handed out, and the toolkit asks
    // again for the other 36. The width check above keeps this at BandRows or more, unless the
    // area itself is lower.
    const int rows = std::min(area.Bottom - area.Top, BandRows * windowWidth / width);
    // Pixels the toolkit leaves alone show up on the screen in this colour.
    Fill(w.Band, Rect(0, 0, w.Band.Width(), w.Band.Height()), MakeColor(0xFE, 0x01, 0xFE));
    // Rows follow one another without a gap, as in the X11 band.
    w.View.UsePixels(w.Band.ScanLine(0), width, rows, width);
    w.Part = Rect(area.Left, area.Top, area.Right, area.Top + rows);
    return &w.View;
}

// Copies the rows last handed out from the band to the screen. Taking Part out as it is read makes
// a second call do nothing.
void HeadlessBackend::ShowPart(Window& w)
{
    const TRect part = std::exchange(w.Part, TRect{});
    if (IsEmpty(part)) return;
    const TRect on = Intersect(part, Rect(0, 0, w.Frame.Width(), w.Frame.Height()));
    for (int y = on.Top; y < on.Bottom; ++y) {
        const TColor* from = std::as_const(w.View).ScanLine(y - part.Top);
        // The view's first pixel is the part's corner, not the clipped one: a part starting at -3
        // is read from its fourth pixel.
        std::copy(from + (on.Left - part.Left), from + (on.Right - part.Left), w.Frame.ScanLine(y) + on.Left);
    }
    // The list is cleared at a frame's first part, so it gathers all parts of one frame, and a
    // frame without parts leaves the previous list standing.
    if (std::exchange(w.NewFrame, false)) w.Presented.clear();
    w.Presented.push_back(part);
    // Counts parts here, but whole frames in EndFrame without a band.
    ++w.Presents;
}

void HeadlessBackend::EndFrame(int window, const std::vector<TRect>& changed)
{
    auto it = windows_.find(window);
    if (it == windows_.end()) return;
    Window& w = it->second;
    if (BandRows > 0) {
        // The last part has no later FramePixels call to show it.
        ShowPart(w);
        return;
    }
    // Only what is shown reaches the screen: a part the toolkit forgot to
    // name shows what was there before.
    const std::vector<TRect> shown = std::exchange(w.Lost, false)
                                         ? std::vector<TRect>{Rect(0, 0, w.Pixels.Width(), w.Pixels.Height())}
                                         : changed;
    if (shown.empty()) return;
    if (w.Frame.Width() != w.Pixels.Width() || w.Frame.Height() != w.Pixels.Height())
        w.Frame.SetSize(w.Pixels.Width(), w.Pixels.Height());
    for (const TRect& r : shown) {
        const int left = std::max(r.Left, 0);
        const int right = std::min(r.Right, w.Pixels.Width());
        for (int y = std::max(r.Top, 0); y < std::min(r.Bottom, w.Pixels.Height()); ++y) {
            const TColor* from = std::as_const(w.Pixels).ScanLine(y);
            // An area wholly left of the window, say from -20 to -5, gives left 0 and right -5;
            // the max turns that into an empty range.
            std::copy(from + left, from + std::max(right, left), w.Frame.ScanLine(y) + left);
        }
    }
    w.Presented = shown;
    ++w.Presents;
}

void HeadlessBackend::LoseScreen(int window)
{
    auto it = windows_.find(window);
    if (it == windows_.end()) return;
    it->second.Lost = true;
    TBitmap& frame = it->second.Frame;
    // Only the screen's copy is painted over; Pixels keep what was composed.
    Fill(frame, Rect(0, 0, frame.Width(), frame.Height()), MakeColor(0x12, 0x34, 0x56));
    BackendEvent repaint;
    repaint.kind = BackendEvent::Repaint;
    repaint.window = window;
    Inject(repaint);
}

void HeadlessBackend::SetCursor(TCursor id, const TCursorImage* image)
{
    // The picture is copied, as the toolkit may pass one that lives only for the call.
    cursorId_ = id;
    if (image)
        cursorImage_ = *image;
    else
        cursorImage_.reset();
    ++cursorChanges_;
}

const HeadlessBackend::Window* HeadlessBackend::FindWindow(int window) const
{
    auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : &it->second;
}

std::vector<int> HeadlessBackend::StackingOrder() const
{
    std::vector<int> shown;
    for (int id : zOrder_)
        if (windows_.at(id).Visible) shown.push_back(id);
    return shown;
}

// Takes device pixels and searches from the top window down. Right and bottom edges are outside,
// so a point on a shared edge belongs to one neighbour only.
int HeadlessBackend::WindowAt(int x, int y) const
{
    const std::vector<int> shown = StackingOrder();
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        const TRect r = DeviceRect(windows_.at(*it));
        if (x >= r.Left && y >= r.Top && x < r.Right && y < r.Bottom) return *it;
    }
    return -1;
}

int HeadlessBackend::KeyboardWindow() const
{
    const std::vector<int> shown = StackingOrder();
    return shown.empty() ? -1 : shown.back();
}

bool HeadlessBackend::WaitEvent(BackendEvent& event, int timeoutMs)
{
    for (;;) {
        if (!queue_.empty()) {
            event = queue_.front();
            queue_.pop_front();
            ++delivered_;
            return true;
        }
        // OnIdle stands in for waiting: it may move time or queue events, and true means look
        // again, false that the wait is over. It must not return true for ever with the queue
        // empty. A mere look, with timeout 0, never calls it.
        if (timeoutMs == 0 || !OnIdle || !OnIdle(timeoutMs)) return false;
    }
}

}  // namespace headless

std::unique_ptr<Backend> MakeDefaultBackend()
{
    return std::make_unique<headless::HeadlessBackend>(1024, 768);
}
