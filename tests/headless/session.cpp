// The handle tests drive the program with: a fresh application on the
// in-memory back end, input injected and handled at once, loops answered.
#include "session.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "canvas.h"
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
constexpr int MaxAnswers = 1000;

}  // namespace

Session::Session(int screenWidth, int screenHeight, double scale)
    : application_(std::make_unique<TApplication>()),
      screen_(std::make_unique<TScreen>()),
      previousApplication_(Application),
      previousScreen_(Screen)
{
    Application = application_.get();
    Screen = screen_.get();
    auto backend = std::make_unique<HeadlessBackend>(screenWidth, screenHeight, scale);
    backend_ = backend.get();
    // A box is recorded as it comes up, even one that input already waiting
    // closes before its loop ever asks for an answer.
    Application->OnShowForm = [this](TForm& form) {
        if (auto* box = dynamic_cast<TMessageForm*>(&form)) messages_.push_back(box->Text);
    };
    backend_->OnIdle = [this](int timeoutMs) { return Idle(timeoutMs); };
    try {
        Application->Initialize(std::move(backend));
    } catch (...) {
        // No destructor runs for a session that never was: the program's own
        // application and screen come back here.
        Application = previousApplication_;
        Screen = previousScreen_;
        throw;
    }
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

bool Session::Idle(int timeoutMs)
{
    // A loop of the program runs to the time its answerer granted; the test's
    // own pump runs to the time the test asked for.
    const std::uint64_t now = backend_->Now();
    const std::uint64_t until = Application->LoopDepth() > 0 ? loopTarget_ : target_;
    if (now < until) {
        backend_->Pass(timeoutMs < 0 ? until - now
                                     : std::min<std::uint64_t>(std::uint64_t(timeoutMs), until - now));
        answeredIdle_ = false;
        return false;
    }
    if (Application->LoopDepth() == 0) return false;
    return AnswerWaitingLoop();
}

bool Session::AnswerWaitingLoop()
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
    if (sameLoop && answeredIdle_ && backend_->Delivered() == deliveredAtAnswer_)
        Fail("the program still waits on " + Describe(waiting) + ": the answer did not end it");
    // Answers that let time pass make progress; a run of them that does not is stuck.
    answers_ = sameLoop && answeredAt_ == backend_->Now() ? answers_ + 1 : 1;
    answeredAt_ = backend_->Now();
    if (answers_ > MaxAnswers)
        Fail("the program waits on " + Describe(waiting) + " after " + std::to_string(MaxAnswers) +
             " answers in a row");
    lastSerial_ = serial;
    lastForm_ = waiting.Form;

    loopTarget_ = backend_->Now();
    ++answering_;
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{answering_};
    answerer_(waiting);
    // An answer that set a result or closed a form directly leaves nothing to
    // handle: the loop must look at its own state before asking again.
    answeredIdle_ = !backend_->Pending() && loopTarget_ <= backend_->Now();
    deliveredAtAnswer_ = backend_->Delivered();
    return !answeredIdle_;
}

void Session::Settle()
{
    if (Answering()) return;
    // A handler that ran past a deadline (Busy) leaves a timer due beyond the target.
    while (!Application->Terminated() &&
           (backend_->Pending() || backend_->Now() < target_ || Application->TimerDue()))
        Application->HandleOne(true);
    // Nothing is handled once the program has ended.
    if (Application->Terminated()) {
        backend_->DropPending();
        target_ = backend_->Now();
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
    const TRect on = backend_->DeviceRect(*backend_->FindWindow(window));
    BackendEvent event;
    event.kind = kind;
    event.window = window;
    // The unit under the device pixel pressed, as a back end tells it.
    event.x = backend_->Scale().UnitAt(x - on.Left);
    event.y = backend_->Scale().UnitAt(y - on.Top);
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
        const TRect on = backend_->DeviceRect(*backend_->FindWindow(window));
        BackendEvent event;
        event.window = window;
        event.x = backend_->Scale().UnitAt(x - on.Left);
        event.y = backend_->Scale().UnitAt(y - on.Top);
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
    // A form composed into another's window is clicked in that window.
    const TForm& shownIn = form.Host() ? *form.Host() : form;
    BackendEvent event;
    event.window = shownIn.WindowId;
    event.x = x + form.Left - shownIn.Left;
    event.y = y + form.Top - shownIn.Top;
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
    // Every owner is a form: TCustomForm is only the part of it that controls see.
    ClickIn(static_cast<const TForm&>(*control.Owner), control.Left + control.Width / 2,
            control.Top + control.Height / 2, button);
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
    if (form && form->Host()) form = form->Host();
    event.window = form ? form->WindowId : -1;
    backend_->Inject(event);
    Settle();
}

void Session::ChangeScreen(int width, int height)
{
    backend_->ChangeScreen(width, height);
    Settle();
}

void Session::ChangeScreen(int width, int height, double scale)
{
    backend_->ChangeScreen(width, height, scale);
    Settle();
}

void Session::Advance(std::uint64_t ms)
{
    if (Answering()) {
        loopTarget_ = std::max(loopTarget_, backend_->Now() + ms);
        return;
    }
    target_ = backend_->Now() + ms;
    Settle();
}

void Session::Answer(Answerer answerer)
{
    answerer_ = std::move(answerer);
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
    const TScale& scale = backend_->Scale();
    TBitmap shot(scale.Length(backend_->ScreenWidth()), scale.Length(backend_->ScreenHeight()));
    Fill(shot, Rect(0, 0, shot.Width(), shot.Height()), clBlack);
    for (int id : backend_->StackingOrder()) {
        const HeadlessBackend::Window* w = backend_->FindWindow(id);
        const TRect on = backend_->DeviceRect(*w);
        StretchBlit(shot, Rect(on.Left, on.Top, on.Left + w->Frame.Width(), on.Top + w->Frame.Height()),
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
        const TRect on = backend_->DeviceRect(*w);
        const int fx = x - on.Left;
        const int fy = y - on.Top;
        if (fx >= 0 && fy >= 0 && fx < w->Frame.Width() && fy < w->Frame.Height())
            return w->Frame.Pixel(fx, fy);
    }
    return clBlack;
}

TBitmap Session::Frame(const TForm& form) const
{
    if (const TForm* host = form.Host()) {
        // Its part of the host's frame.
        const TBitmap whole = Frame(*host);
        const TScale& scale = host->Scale();
        const TRect in = scale.Device(Rect(form.Left - host->Left, form.Top - host->Top,
                                           form.Left - host->Left + form.ClientWidth,
                                           form.Top - host->Top + form.ClientHeight));
        TBitmap part(in.Right - in.Left, in.Bottom - in.Top);
        Fill(part, Rect(0, 0, part.Width(), part.Height()), clBlack);
        const int left = in.Left;
        const int top = in.Top;
        StretchBlit(part, Rect(-left, -top, whole.Width() - left, whole.Height() - top), whole, nullptr);
        return part;
    }
    const HeadlessBackend::Window* w = backend_->FindWindow(form.WindowId);
    return w ? w->Frame : TBitmap();
}

bool Session::Shown(const TForm& form) const
{
    if (const TForm* host = form.Host()) return form.Visible() && Shown(*host);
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
