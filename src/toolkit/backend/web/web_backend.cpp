// The back end in a browser, on Emscripten's html5 events: each window a
// canvas over the page, drawn at the device's pixels, only what changed put
// on it; the wait sleeps until an event or the time runs out.
#include "web_backend.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "canvas_puts.h"
#include "touch_taps.h"
#include "web_keys.h"
#include "web_page.h"

namespace {

std::string CanvasSelector(int id)
{
    return "[data-vsi-window=\"" + std::to_string(id) + "\"]";
}

// A pointer picture as image data. A CSS cursor cannot invert what lies
// under it: such pixels are black.
std::vector<std::uint8_t> CursorBytes(const TCursorImage& image)
{
    std::vector<std::uint8_t> bytes(std::size_t(image.Width) * std::size_t(image.Height) * 4, 0);
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x) {
            const TCursorImage::Pixel p = image.At(x, y);
            if (p == TCursorImage::Clear) continue;
            std::uint8_t* out = &bytes[(std::size_t(y) * std::size_t(image.Width) + std::size_t(x)) * 4];
            const std::uint8_t level = p == TCursorImage::White ? 0xFF : 0;
            out[0] = out[1] = out[2] = level;
            out[3] = 0xFF;
        }
    return bytes;
}

TShiftState Modifiers(bool shift, bool ctrl, bool alt)
{
    return (shift ? ssShift : 0) | (ctrl ? ssCtrl : 0) | (alt ? ssAlt : 0);
}

TShiftState HeldButtons(unsigned buttons)
{
    return (buttons & 1 ? ssLeft : 0) | (buttons & 2 ? ssRight : 0) | (buttons & 4 ? ssMiddle : 0);
}

class WebBackend : public Backend {
public:
    WebBackend()
    {
        ReadScreen();
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, OnKey);
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, OnMouseUp);
        emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, OnResize);
    }

    ~WebBackend() override
    {
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
        emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, nullptr);
        while (!windows_.empty()) DestroyWindow(windows_.begin()->first);
    }

    int ScreenWidth() const override { return screenWidth_; }
    int ScreenHeight() const override { return screenHeight_; }

    int CreateWindow(int left, int top, int width, int height, bool fillsScreen) override
    {
        const int id = nextWindow_++;
        Window& w = windows_[id];
        w.fillsScreen = fillsScreen;
        vsi_canvas_create(id, fillsScreen);
        const std::string selector = CanvasSelector(id);
        void* self = this;
        emscripten_set_mousedown_callback(selector.c_str(), self, false, OnMouseDown);
        emscripten_set_touchstart_callback(selector.c_str(), self, false, OnTouch);
        emscripten_set_touchend_callback(selector.c_str(), self, false, OnTouch);
        emscripten_set_touchcancel_callback(selector.c_str(), self, false, OnTouch);
        order_.push_back(id);
        SetWindowBounds(id, left, top, width, height);
        Restack();
        return id;
    }

    void DestroyWindow(int window) override
    {
        if (!windows_.erase(window)) return;
        const std::string selector = CanvasSelector(window);
        emscripten_set_mousedown_callback(selector.c_str(), nullptr, false, nullptr);
        emscripten_set_touchstart_callback(selector.c_str(), nullptr, false, nullptr);
        emscripten_set_touchend_callback(selector.c_str(), nullptr, false, nullptr);
        emscripten_set_touchcancel_callback(selector.c_str(), nullptr, false, nullptr);
        vsi_canvas_remove(window);
        std::erase(order_, window);
        if (pressed_ == window) pressed_ = -1;
        if (touched_ == window) touched_ = -1;
    }

    void SetWindowBounds(int window, int left, int top, int width, int height) override
    {
        Window* w = Find(window);
        if (!w) return;
        w->left = left;
        w->top = top;
        w->width = std::max(width, 1);
        w->height = std::max(height, 1);
        Place(window, *w);
    }

    void ShowWindow(int window, bool visible) override
    {
        Window* w = Find(window);
        if (!w) return;
        w->visible = visible;
        Restack();
    }

    void RaiseWindow(int window) override
    {
        if (!Find(window)) return;
        std::erase(order_, window);
        order_.push_back(window);
        Restack();
    }

    // The page's favicon is the game's icon already.
    void SetWindowIcon(int, const TBitmap&) override {}

    Frame BeginFrame(int window) override
    {
        Window* w = Find(window);
        if (!w || w->frame.Empty()) return {};
        Frame frame;
        frame.width = w->frame.Width();
        frame.height = w->frame.Height();
        frame.scale = ratio_;
        frame.kept = w->kept;
        return frame;
    }

    TBitmap* FramePixels(int window, const TRect& area) override
    {
        Window* w = Find(window);
        if (!w) return nullptr;
        return w->view.UseArea(w->frame, area) ? &w->view : nullptr;
    }

    void EndFrame(int window, const std::vector<TRect>& changed) override
    {
        Window* w = Find(window);
        if (!w || w->frame.Empty()) return;
        // A canvas of a new size was cleared: all of it is put, whatever changed.
        std::vector<TRect> areas = changed;
        if (!w->kept) areas.assign(1, Rect(0, 0, w->frame.Width(), w->frame.Height()));
        w->kept = true;
        for (const TRect& r : RectanglesToPut(areas, w->frame.Width(), w->frame.Height())) {
            // A large rectangle goes in bands, so that its bytes never take a
            // second frame's memory.
            const int width = r.Right - r.Left;
            const int rows = std::max(1, StagingPixels / width);
            for (int top = r.Top; top < r.Bottom; top += rows) {
                const TRect band = Rect(r.Left, top, r.Right, std::min(r.Bottom, top + rows));
                staging_.resize(std::size_t(width) * std::size_t(band.Bottom - band.Top) * 4);
                CopyAsCanvasPixels(w->frame, band, staging_.data());
                vsi_canvas_put(window, band.Left, band.Top, width, band.Bottom - band.Top, staging_.data());
            }
        }
    }

    void SetCursor(TCursor id, const TCursorImage* image) override
    {
        cursorId_ = id;
        if (image)
            cursorImage_ = *image;
        else
            cursorImage_.reset();
        ApplyCursor();
    }

    std::uint64_t Now() const override { return std::uint64_t(emscripten_get_now()); }

    bool WaitEvent(BackendEvent& event, int timeoutMs) override
    {
        // The press that asked for it was handled and the program goes on: the
        // browser still counts it as the player's gesture.
        if (askFullScreen_ && !fullScreenAsked_) {
            fullScreenAsked_ = true;
            vsi_ask_full_screen();
        }
        const std::uint64_t start = Now();
        for (;;) {
            const std::uint64_t now = Now();
            Tell(taps_.Expire(now), touched_);
            if (!queue_.empty()) {
                event = queue_.front();
                queue_.pop_front();
                Handed(event);
                return true;
            }
            const bool timed = timeoutMs >= 0;
            const std::uint64_t deadline = start + std::uint64_t(std::max(timeoutMs, 0));
            if (timed && now >= deadline) return false;
            std::optional<std::uint64_t> wake;
            if (timed) wake = deadline;
            if (const auto tap = taps_.Deadline()) wake = wake ? std::min(*wake, *tap) : *tap;
            const int sleep = wake ? int(*wake > now ? *wake - now : 0) : -1;
            // The device's pixel ratio changes with no resize (a window moved to another monitor).
            if (vsi_wait(sleep) != 0) ScreenMoved();
        }
    }

private:
    struct Window {
        int left = 0, top = 0, width = 1, height = 1;  // CSS pixels
        bool fillsScreen = false;
        bool visible = false;
        TBitmap frame;  // at the device's pixels; the canvas shows it
        bool kept = false;
        TBitmap view;  // the part of the frame handed out
    };

    Window* Find(int window)
    {
        auto it = windows_.find(window);
        return it == windows_.end() ? nullptr : &it->second;
    }

    int DevicePixels(int units) const { return std::max(1, int(std::lround(units * ratio_))); }
    // The device pixel under the middle of a CSS pixel of a window: the toolkit
    // takes the pointer in the window's device pixels.
    int DeviceOffset(int css) const { return int(std::floor((css + 0.5) * ratio_)); }

    void Place(int id, Window& w)
    {
        const int deviceWidth = DevicePixels(w.width);
        const int deviceHeight = DevicePixels(w.height);
        if (w.frame.Width() != deviceWidth || w.frame.Height() != deviceHeight) {
            w.frame.SetSize(deviceWidth, deviceHeight);
            w.kept = false;
        }
        vsi_canvas_place(id, w.left, w.top, w.width, w.height, deviceWidth, deviceHeight);
    }

    void Restack()
    {
        for (std::size_t i = 0; i < order_.size(); ++i)
            if (Window* w = Find(order_[i])) vsi_canvas_stack(order_[i], int(i) + 1, w->visible);
    }

    // The topmost shown window under a point of the page, or -1.
    int WindowAt(int x, int y)
    {
        for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
            const Window* w = Find(*it);
            if (w && w->visible && x >= w->left && y >= w->top && x < w->left + w->width &&
                y < w->top + w->height)
                return *it;
        }
        return -1;
    }

    int KeyboardWindow()
    {
        for (auto it = order_.rbegin(); it != order_.rend(); ++it)
            if (const Window* w = Find(*it); w && w->visible) return *it;
        return -1;
    }

    void Push(const BackendEvent& event)
    {
        queue_.push_back(event);
        vsi_wake();
    }

    // What the back end learns from the events it hands out.
    void Handed(const BackendEvent& event)
    {
        if (event.kind != BackendEvent::MouseUp && event.kind != BackendEvent::KeyDown) return;
        const Window* w = Find(event.window);
        if (w && w->fillsScreen && !(event.kind == BackendEvent::KeyDown && event.key == VK_ESCAPE))
            askFullScreen_ = true;
    }

    void ApplyCursor()
    {
        if (!cursorImage_) {
            vsi_cursor_named(cursorId_ == crHandPoint ? "pointer"
                             : cursorId_ == crCross   ? "crosshair"
                                                      : "default");
            return;
        }
        // The toolkit hands the picture at the device's pixels, as the frames.
        const std::vector<std::uint8_t> bytes = CursorBytes(*cursorImage_);
        vsi_cursor_picture(bytes.data(), cursorImage_->Width, cursorImage_->Height, cursorImage_->HotX,
                           cursorImage_->HotY, ratio_);
    }

    void ReadScreen()
    {
        screenWidth_ = vsi_viewport_width();
        screenHeight_ = vsi_viewport_height();
        ratio_ = vsi_pixel_ratio();
        if (!(ratio_ > 0)) ratio_ = 1;
    }

    // Reads the viewport again and tells when it changed; windows keep their
    // size in CSS pixels, and their canvases take the device's new pixels.
    void ScreenMoved()
    {
        const int width = screenWidth_;
        const int height = screenHeight_;
        const double ratio = ratio_;
        ReadScreen();
        if (width == screenWidth_ && height == screenHeight_ && ratio == ratio_) return;
        // The toolkit hands the pointer's picture anew at the new ratio.
        if (ratio != ratio_)
            for (auto& [id, w] : windows_) Place(id, w);
        for (const BackendEvent& queued : queue_)
            if (queued.kind == BackendEvent::ScreenChange) return;
        BackendEvent event;
        event.kind = BackendEvent::ScreenChange;
        Push(event);
    }

    void Tell(const std::vector<TouchTaps::Press>& presses, int window)
    {
        const Window* w = Find(window);
        if (!w) return;
        for (const TouchTaps::Press& p : presses) {
            BackendEvent event;
            event.kind = p.down ? BackendEvent::MouseDown : BackendEvent::MouseUp;
            event.window = window;
            event.button = p.button;
            event.x = DeviceOffset(p.x - w->left);
            event.y = DeviceOffset(p.y - w->top);
            if (p.down) event.shift = p.button == mbLeft ? ssLeft : ssRight;
            Push(event);
        }
    }

    static EM_BOOL OnMouseDown(int, const EmscriptenMouseEvent* e, void* self)
    {
        auto& b = *static_cast<WebBackend*>(self);
        const int window = b.WindowAt(int(e->clientX), int(e->clientY));
        if (window < 0 || e->button > 2) return EM_FALSE;
        b.pressed_ = window;
        b.Push(b.MouseEvent(BackendEvent::MouseDown, window, *e));
        // The page neither selects nor drags: the press is the game's.
        return EM_TRUE;
    }

    static EM_BOOL OnMouseUp(int, const EmscriptenMouseEvent* e, void* self)
    {
        auto& b = *static_cast<WebBackend*>(self);
        // The release goes where its press went, wherever it comes, as on a desktop.
        const int window = b.pressed_ >= 0 ? b.pressed_ : b.WindowAt(int(e->clientX), int(e->clientY));
        if (window < 0 || e->button > 2) return EM_FALSE;
        if (e->buttons == 0) b.pressed_ = -1;
        b.Push(b.MouseEvent(BackendEvent::MouseUp, window, *e));
        return EM_TRUE;
    }

    BackendEvent MouseEvent(BackendEvent::Kind kind, int window, const EmscriptenMouseEvent& e)
    {
        const Window& w = *Find(window);
        BackendEvent event;
        event.kind = kind;
        event.window = window;
        event.x = DeviceOffset(int(e.clientX) - w.left);
        event.y = DeviceOffset(int(e.clientY) - w.top);
        event.button = e.button == 2 ? mbRight : e.button == 1 ? mbMiddle : mbLeft;
        event.shift = Modifiers(e.shiftKey, e.ctrlKey, e.altKey) | HeldButtons(e.buttons);
        if (kind == BackendEvent::MouseDown) {
            const std::uint64_t now = Now();
            const bool twice = lastClick_.button == event.button && lastClick_.window == window &&
                               now - lastClick_.at <= DoubleClickMs &&
                               std::abs(event.x - lastClick_.x) <= 4 && std::abs(event.y - lastClick_.y) <= 4;
            if (twice) event.shift |= ssDouble;
            lastClick_ = twice ? LastClick{} : LastClick{window, event.button, event.x, event.y, now};
        }
        return event;
    }

    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* self)
    {
        auto& b = *static_cast<WebBackend*>(self);
        const std::uint64_t now = b.Now();
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged) continue;
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
                if (b.taps_.Idle()) b.touched_ = b.WindowAt(int(t.clientX), int(t.clientY));
                b.Tell(b.taps_.Land(int(t.identifier), int(t.clientX), int(t.clientY), now), b.touched_);
            } else if (type == EMSCRIPTEN_EVENT_TOUCHEND) {
                b.Tell(b.taps_.Lift(int(t.identifier), now), b.touched_);
            } else {
                b.Tell(b.taps_.Cancel(), b.touched_);
                break;
            }
        }
        // No scrolling, no zoom, and no mouse events made up from the touch.
        return EM_TRUE;
    }

    static EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* e, void* self)
    {
        auto& b = *static_cast<WebBackend*>(self);
        BackendEvent event;
        event.key = VirtualKeyOf(e->code, e->key);
        event.window = b.KeyboardWindow();
        if (event.key != 0 && event.window >= 0) {
            event.kind = BackendEvent::KeyDown;
            event.shift = Modifiers(e->shiftKey, e->ctrlKey, e->altKey);
            event.repeat = e->repeat;
            b.Push(event);
        }
        return KeptFromBrowser(e->code) ? EM_TRUE : EM_FALSE;
    }

    static EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* self)
    {
        static_cast<WebBackend*>(self)->ScreenMoved();
        return EM_FALSE;
    }

    static constexpr std::uint64_t DoubleClickMs = 500;
    // The pixels put at most at once: a quarter of a 1920 x 1080 frame.
    static constexpr int StagingPixels = 512 * 1024;

    int screenWidth_ = 0;
    int screenHeight_ = 0;
    double ratio_ = 1;
    std::map<int, Window> windows_;
    std::vector<int> order_;  // bottom first
    int nextWindow_ = 1;
    std::deque<BackendEvent> queue_;
    std::vector<std::uint8_t> staging_;  // a put's image data
    int pressed_ = -1;                   // the window the held mouse buttons went to
    TouchTaps taps_;
    int touched_ = -1;  // the window the fingers of the tap went to
    struct LastClick {
        int window = -1;
        TMouseButton button = mbLeft;
        int x = 0, y = 0;
        std::uint64_t at = 0;
    } lastClick_;
    TCursor cursorId_ = crDefault;
    std::optional<TCursorImage> cursorImage_;
    bool askFullScreen_ = false;
    bool fullScreenAsked_ = false;
};

}  // namespace

std::unique_ptr<Backend> MakeWebBackend()
{
    return std::make_unique<WebBackend>();
}
