// The in-memory back end: windows are frames kept in memory, events come from
// the test, time moves only when the test lets it.
#include "headless.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "random.h"

namespace headless {

namespace {

[[noreturn]] void Fail(const std::string& why)
{
    std::fprintf(stderr, "headless: %s\n", why.c_str());
    throw Unanswered(why);
}

std::string Describe(const Waiting& waiting)
{
    if (waiting.Message) return "the message box \"" + waiting.Text + "\"";
    if (waiting.Modal) return "a modal form";
    return "Application->Run()";
}

// A loop given this many answers at one moment without being done is not going to be.
constexpr int kMaxAnswers = 1000;

}  // namespace

// --- HeadlessBackend

HeadlessBackend::HeadlessBackend(int screenWidth, int screenHeight)
    : screenWidth_(screenWidth), screenHeight_(screenHeight)
{
}

int HeadlessBackend::CreateWindow(int left, int top, int width, int height)
{
    const int id = nextWindow_++;
    Window& w = windows_[id];
    w.Left = left;
    w.Top = top;
    w.Width = width;
    w.Height = height;
    zOrder_.push_back(id);
    return id;
}

void HeadlessBackend::DestroyWindow(int window)
{
    windows_.erase(window);
    zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), window), zOrder_.end());
}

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
    // A box is recorded as it comes up, even one that input already waiting
    // closes before its loop ever asks for an answer.
    if (visible && !it->second.Visible)
        if (auto* box = dynamic_cast<TMessageForm*>(Application->FormOfWindow(window)))
            messages_.push_back(box->Text);
    it->second.Visible = visible;
}

void HeadlessBackend::RaiseWindow(int window)
{
    if (!windows_.count(window)) return;
    zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), window), zOrder_.end());
    zOrder_.push_back(window);
}

void HeadlessBackend::SetWindowIcon(int window, const TBitmap& icon)
{
    if (auto it = windows_.find(window); it != windows_.end()) it->second.Icon = icon;
}

Backend::Pixels HeadlessBackend::WindowPixels(int window)
{
    auto it = windows_.find(window);
    if (it == windows_.end()) return {};
    Window& w = it->second;
    // A window made or resized gets new pixels, as a real one does.
    const bool kept = w.Pixels.Width() == w.Width && w.Pixels.Height() == w.Height && !w.Pixels.Empty();
    if (!kept) w.Pixels.SetSize(w.Width, w.Height);
    return {&w.Pixels, kept};
}

void HeadlessBackend::Present(int window, const std::vector<TRect>& changed)
{
    auto it = windows_.find(window);
    if (it == windows_.end()) return;
    Window& w = it->second;
    // Only what is presented reaches the screen: a part the toolkit forgot to
    // present shows what was there before.
    if (w.Frame.Width() != w.Pixels.Width() || w.Frame.Height() != w.Pixels.Height())
        w.Frame.SetSize(w.Pixels.Width(), w.Pixels.Height());
    for (const TRect& r : changed) {
        const int left = std::max(r.Left, 0);
        const int right = std::min(r.Right, w.Pixels.Width());
        for (int y = std::max(r.Top, 0); y < std::min(r.Bottom, w.Pixels.Height()); ++y) {
            const TColor* from = std::as_const(w.Pixels).ScanLine(y);
            std::copy(from + left, from + std::max(right, left), w.Frame.ScanLine(y) + left);
        }
    }
    w.Presented = changed;
    ++w.Presents;
}

void HeadlessBackend::SetCursor(TCursor id, const TCursorImage* image)
{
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

int HeadlessBackend::WindowAt(int x, int y) const
{
    const std::vector<int> shown = StackingOrder();
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        const Window& w = windows_.at(*it);
        if (x >= w.Left && y >= w.Top && x < w.Left + w.Width && y < w.Top + w.Height) return *it;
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
            answeredIdle_ = false;
            return true;
        }
        if (timeoutMs == 0) return false;
        // A loop of the program runs to the time its answerer granted; the
        // test's own pump runs to the time the test asked for.
        const std::uint64_t until = Application->LoopDepth() > 0 ? loopTarget_ : target_;
        if (now_ < until) {
            const std::uint64_t step = timeoutMs < 0
                                           ? until - now_
                                           : std::min<std::uint64_t>(std::uint64_t(timeoutMs), until - now_);
            now_ += step;
            answeredIdle_ = false;
            return false;
        }
        if (Application->LoopDepth() == 0) return false;
        if (!AnswerWaitingLoop()) return false;
    }
}

bool HeadlessBackend::AnswerWaitingLoop()
{
    Waiting waiting;
    waiting.Form = Application->ModalForm();
    waiting.Modal = waiting.Form != nullptr;
    if (auto* box = dynamic_cast<TMessageForm*>(waiting.Form)) {
        waiting.Message = true;
        waiting.Text = box->Text;
    }
    if (!waiting.Modal) waiting.Form = Application->MainForm();

    // The same loop asking again: count the answers it has had.
    const std::uint64_t serial = waiting.Modal ? Application->ModalSerial() : 0;
    const bool sameLoop = serial == lastSerial_ && waiting.Form == lastForm_;
    if (!answerer_) Fail("the program waits on " + Describe(waiting) + " and the test gave no answer");
    if (sameLoop && answeredIdle_)
        Fail("the program still waits on " + Describe(waiting) + ": the answer did not end it");
    // Answers that let time pass make progress; a run of them that does not is stuck.
    answers_ = sameLoop && answeredAt_ == now_ ? answers_ + 1 : 1;
    answeredAt_ = now_;
    if (answers_ > kMaxAnswers)
        Fail("the program waits on " + Describe(waiting) + " after " + std::to_string(kMaxAnswers) +
             " answers in a row");
    lastSerial_ = serial;
    lastForm_ = waiting.Form;

    loopTarget_ = now_;
    ++answering_;
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{answering_};
    answerer_(waiting);
    // An answer that set a result or closed a form directly leaves nothing to
    // handle: the loop must look at its own state before asking again.
    answeredIdle_ = queue_.empty() && loopTarget_ <= now_;
    return !answeredIdle_;
}

// --- Session

Session::Session(int screenWidth, int screenHeight)
    : application_(std::make_unique<TApplication>()),
      screen_(std::make_unique<TScreen>()),
      previousApplication_(Application),
      previousScreen_(Screen)
{
    Application = application_.get();
    Screen = screen_.get();
    auto backend = std::make_unique<HeadlessBackend>(screenWidth, screenHeight);
    backend_ = backend.get();
    Application->Initialize(std::move(backend));
}

Session::~Session()
{
    try {
        application_->DestroyForms();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "headless: a form's destruction failed: %s\n", e.what());
    }
    SetRandomSource({});
    application_.reset();
    Application = previousApplication_;
    Screen = previousScreen_;
}

void Session::Settle()
{
    if (backend_->Answering()) return;
    // A handler that ran past a deadline (Busy) leaves a timer due beyond the target.
    while (!Application->Terminated() &&
           (backend_->Pending() || backend_->Now() < backend_->Target() || Application->TimerDue()))
        Application->HandleOne(true);
    // Nothing is handled once the program has ended.
    if (Application->Terminated()) {
        backend_->queue_.clear();
        backend_->target_ = backend_->now_;
    }
}

void Session::Start()
{
    TForm* main = Application->MainForm();
    if (!main) throw std::logic_error("Session::Start needs a form: Application->CreateForm first");
    if (!Application->Terminated()) main->Show();
    Settle();
}

void Session::InjectPress(int x, int y, BackendEvent::Kind kind, TMouseButton button, TShiftState shift)
{
    const int window = backend_->WindowAt(x, y);
    if (window < 0) return;
    const HeadlessBackend::Window* w = backend_->FindWindow(window);
    BackendEvent event;
    event.kind = kind;
    event.window = window;
    event.x = x - w->Left;
    event.y = y - w->Top;
    event.button = button;
    event.shift = shift;
    backend_->Inject(event);
}

namespace {

TShiftState ButtonState(TMouseButton button)
{
    return button == mbLeft ? ssLeft : button == mbRight ? ssRight : ssMiddle;
}

}  // namespace

void Session::Press(int x, int y, TMouseButton button, TShiftState shift)
{
    InjectPress(x, y, BackendEvent::MouseDown, button, shift | ButtonState(button));
    Settle();
}

void Session::Release(int x, int y, TMouseButton button, TShiftState shift)
{
    InjectPress(x, y, BackendEvent::MouseUp, button, shift);
    Settle();
}

void Session::Click(int x, int y, TMouseButton button, TShiftState shift)
{
    // The window under the point is found once, as the system would for a
    // press and its release.
    const int window = backend_->WindowAt(x, y);
    if (window >= 0) {
        const HeadlessBackend::Window* w = backend_->FindWindow(window);
        BackendEvent event;
        event.window = window;
        event.x = x - w->Left;
        event.y = y - w->Top;
        event.button = button;
        event.kind = BackendEvent::MouseDown;
        event.shift = shift | ButtonState(button);
        backend_->Inject(event);
        event.kind = BackendEvent::MouseUp;
        event.shift = shift;
        backend_->Inject(event);
    }
    Settle();
}

void Session::DoubleClick(int x, int y, TMouseButton button)
{
    InjectPress(x, y, BackendEvent::MouseDown, button, ButtonState(button));
    InjectPress(x, y, BackendEvent::MouseUp, button, 0);
    InjectPress(x, y, BackendEvent::MouseDown, button, ButtonState(button) | ssDouble);
    InjectPress(x, y, BackendEvent::MouseUp, button, 0);
    Settle();
}

void Session::ClickIn(const TForm& form, int x, int y, TMouseButton button)
{
    BackendEvent event;
    event.window = form.WindowId;
    event.x = x;
    event.y = y;
    event.button = button;
    event.kind = BackendEvent::MouseDown;
    event.shift = ButtonState(button);
    backend_->Inject(event);
    event.kind = BackendEvent::MouseUp;
    event.shift = 0;
    backend_->Inject(event);
    Settle();
}

void Session::ClickOn(const TControl& control, TMouseButton button)
{
    if (!control.Owner) throw std::logic_error("Session::ClickOn: the control belongs to no form");
    ClickIn(*control.Owner, control.Left + control.Width / 2, control.Top + control.Height / 2, button);
}

void Session::Key(std::uint16_t key, int repeats, TShiftState shift)
{
    BackendEvent event;
    event.kind = BackendEvent::KeyDown;
    event.window = backend_->KeyboardWindow();
    event.key = key;
    event.shift = shift;
    backend_->Inject(event);
    event.repeat = true;
    for (int i = 0; i < repeats; ++i) backend_->Inject(event);
    Settle();
}

void Session::CloseRequest(const TForm* form)
{
    BackendEvent event;
    event.kind = BackendEvent::CloseRequest;
    event.window = form ? form->WindowId : -1;
    backend_->Inject(event);
    Settle();
}

void Session::Advance(std::uint64_t ms)
{
    if (backend_->Answering()) {
        backend_->loopTarget_ = std::max(backend_->loopTarget_, backend_->now_ + ms);
        return;
    }
    backend_->target_ = backend_->now_ + ms;
    Settle();
}

void Session::Answer(Answerer answerer)
{
    backend_->SetAnswerer(std::move(answerer));
}

void Session::AnswerMessages(std::uint16_t key)
{
    Answer([this, key](const Waiting& waiting) {
        if (!waiting.Message)
            Fail("the program waits on " + Describe(waiting) + ", which AnswerMessages does not answer");
        Key(key);
    });
}

TBitmap Session::ScreenShot() const
{
    TBitmap shot(backend_->ScreenWidth(), backend_->ScreenHeight());
    for (int y = 0; y < shot.Height(); ++y)
        std::fill(shot.ScanLine(y), shot.ScanLine(y) + shot.Width(), clBlack);
    for (int id : backend_->StackingOrder()) {
        const HeadlessBackend::Window* w = backend_->FindWindow(id);
        StretchBlit(shot, Rect(w->Left, w->Top, w->Left + w->Frame.Width(), w->Top + w->Frame.Height()),
                    w->Frame, nullptr);
    }
    return shot;
}

TColor Session::PixelAt(int x, int y) const
{
    for (int id : [&] {
             auto order = backend_->StackingOrder();
             std::reverse(order.begin(), order.end());
             return order;
         }()) {
        const HeadlessBackend::Window* w = backend_->FindWindow(id);
        const int fx = x - w->Left;
        const int fy = y - w->Top;
        if (fx >= 0 && fy >= 0 && fx < w->Frame.Width() && fy < w->Frame.Height())
            return w->Frame.Pixel(fx, fy);
    }
    return clBlack;
}

TBitmap Session::Frame(const TForm& form) const
{
    const HeadlessBackend::Window* w = backend_->FindWindow(form.WindowId);
    return w ? w->Frame : TBitmap();
}

bool Session::Shown(const TForm& form) const
{
    const HeadlessBackend::Window* w = backend_->FindWindow(form.WindowId);
    return w && w->Visible;
}

void Session::ScriptRandom(std::vector<int> values)
{
    auto script = std::make_shared<std::vector<int>>(std::move(values));
    auto next = std::make_shared<std::size_t>(0);
    SetRandomSource([script, next](int n) {
        if (*next >= script->size()) {
            const std::string why = "Random(" + std::to_string(n) +
                                    ") was asked for more numbers than the test scripted (" +
                                    std::to_string(script->size()) + ")";
            std::fprintf(stderr, "headless: %s\n", why.c_str());
            throw std::out_of_range(why);
        }
        return (*script)[(*next)++];
    });
}

}  // namespace headless

std::unique_ptr<Backend> MakeDefaultBackend()
{
    return std::make_unique<headless::HeadlessBackend>(1024, 768);
}
