// Forms, the application's event loop, modal loops and the message box.
#include "forms.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "backend/backend.h"
#include "fonts.h"

namespace {

TApplication theApplication;
TScreen theScreen;

// Restores a counter or flag when a loop is left, by return or by exception.
template <class F>
struct OnExit {
    F f;
    ~OnExit() { f(); }
};
template <class F>
OnExit(F) -> OnExit<F>;

bool IsEmpty(const TRect& r)
{
    return r.Left >= r.Right || r.Top >= r.Bottom;
}

TRect Intersection(const TRect& a, const TRect& b)
{
    const TRect r = Rect(std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                         std::min(a.Bottom, b.Bottom));
    return IsEmpty(r) ? TRect{} : r;
}

bool Covers(const TRect& outer, const TRect& inner)
{
    return !IsEmpty(outer) && outer.Left <= inner.Left && outer.Top <= inner.Top &&
           inner.Right <= outer.Right && inner.Bottom <= outer.Bottom;
}

// Adds an area to the list of those to compose; areas that overlap or touch
// become their bounding box, so no pixel is composed twice.
void AddArea(std::vector<TRect>& areas, TRect area)
{
    if (IsEmpty(area)) return;
    for (bool merged = true; merged;) {
        merged = false;
        for (auto it = areas.begin(); it != areas.end(); ++it) {
            if (it->Left > area.Right || area.Left > it->Right || it->Top > area.Bottom ||
                area.Top > it->Bottom)
                continue;
            area = Rect(std::min(it->Left, area.Left), std::min(it->Top, area.Top),
                        std::max(it->Right, area.Right), std::max(it->Bottom, area.Bottom));
            areas.erase(it);
            merged = true;
            break;
        }
    }
    areas.push_back(area);
}

}  // namespace

TApplication* Application = &theApplication;
TScreen* Screen = &theScreen;

// --- TForm

TForm::TForm() : TComponent(nullptr), application_(Application)
{
    application_->live_.push_back(this);
}

TForm::~TForm()
{
    auto& live = application_->live_;
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (WindowId >= 0 && application_->backend_) application_->backend_->DestroyWindow(WindowId);
}

void TForm::Adopt(std::unique_ptr<TComponent> component)
{
    components_.push_back(std::move(component));
}

void TForm::PlaceOnScreen()
{
    if (this == application_->MainForm()) {
        Left = 0;
        Top = 0;
        ClientWidth = Screen->Width;
        ClientHeight = Screen->Height;
    } else {
        Left = (Screen->Width - ClientWidth) / 2;
        Top = (Screen->Height - ClientHeight) / 2;
    }
}

void TForm::Show()
{
    if (!application_->Initialized()) application_->Initialize();
    Backend& backend = application_->Platform();
    PlaceOnScreen();
    if (WindowId < 0) {
        WindowId = backend.CreateWindow(Left, Top, ClientWidth, ClientHeight);
        if (!Icon.empty()) {
            try {
                backend.SetWindowIcon(WindowId, LoadIconFromResource(Icon));
            } catch (const ELoadError& e) {
                std::fprintf(stderr, "The window icon %s cannot be shown: %s\n", Icon.c_str(),
                             e.Reason().c_str());
            }
        }
    } else {
        backend.SetWindowBounds(WindowId, Left, Top, ClientWidth, ClientHeight);
    }
    if (modal_ && modalOwner_ && modalOwner_->WindowId >= 0)
        backend.SetModalFor(WindowId, modalOwner_->WindowId);
    const bool wasVisible = visible_;
    visible_ = true;
    // A form that comes up gives the focus to its first button, as dialogs do.
    DropHiddenFocus();
    if (!wasVisible && !ActiveControl) SelectNext(true);
    if (!wasVisible) keysPressed_.clear();
    // Mapped first, so that the first frame presented is one the screen shows.
    backend.ShowWindow(WindowId, true);
    backend.RaiseWindow(WindowId);
    presentAll_ = true;
    Compose();
    application_->ApplyCursor();
}

void TForm::Hide()
{
    if (!visible_) return;
    visible_ = false;
    if (WindowId >= 0 && application_->backend_) application_->backend_->ShowWindow(WindowId, false);
}

int TForm::ShowModal()
{
    ModalResult = mrNone;
    modal_ = true;
    // The window that had the keyboard gets it back afterwards; without a window
    // manager nobody else would hand it back.
    TForm* previous = application_->ModalForm() ? application_->ModalForm() : application_->MainForm();
    modalOwner_ = previous != this ? previous : nullptr;
    OnExit leave{[this, previous] {
        Hide();
        modal_ = false;
        modalOwner_ = nullptr;
        auto& live = application_->live_;
        if (previous && previous != this && std::find(live.begin(), live.end(), previous) != live.end() &&
            previous->visible_ && application_->backend_)
            application_->backend_->RaiseWindow(previous->WindowId);
    }};
    Show();
    application_->RunModalLoop(*this, [this] {
        if (!visible_) {
            if (ModalResult == mrNone) ModalResult = mrCancel;
            return true;
        }
        if (ModalResult == mrNone) return false;
        TCloseAction action = caHide;
        if (OnClose) OnClose(this, action);
        if (action == caNone) {
            ModalResult = mrNone;
            return false;
        }
        return true;
    });
    return ModalResult;
}

void TForm::Close()
{
    if (modal_) {
        // The modal loop runs OnClose itself once it sees a result.
        if (ModalResult == mrNone) ModalResult = mrCancel;
        return;
    }
    TCloseAction action = caHide;
    if (OnClose) OnClose(this, action);
    if (action == caNone) return;
    Hide();
    if (this == application_->MainForm()) application_->Terminate();
}

void TForm::SelectNext(bool forward)
{
    std::vector<TBitBtn*> stops;
    for (const auto& c : components_)
        if (auto* b = dynamic_cast<TBitBtn*>(c.get()); b && b->Visible && b->TabStop) stops.push_back(b);
    if (stops.empty()) {
        ActiveControl = nullptr;
        return;
    }
    auto at = std::find(stops.begin(), stops.end(), ActiveControl);
    if (at == stops.end()) {
        ActiveControl = forward ? stops.front() : stops.back();
        return;
    }
    const std::size_t i = std::size_t(at - stops.begin());
    ActiveControl = stops[forward ? (i + 1) % stops.size() : (i + stops.size() - 1) % stops.size()];
}

void TForm::DropHiddenFocus()
{
    if (ActiveControl && !ActiveControl->Visible) ActiveControl = nullptr;
}

void TForm::Compose()
{
    if (WindowId < 0 || !application_->backend_) return;
    Backend& backend = *application_->backend_;
    const Backend::Pixels pixels = backend.WindowPixels(WindowId);
    if (!pixels.bitmap || pixels.bitmap->Empty()) return;
    TBitmap& window = *pixels.bitmap;
    const TRect whole = Rect(0, 0, window.Width(), window.Height());

    // A control counts where it was and where it is now when it moved, came
    // up, went away or paints differently. Every shown control is asked, even
    // when all is composed anyway, so that each remembers this frame.
    std::vector<TRect> changed;
    for (const auto& c : components_) {
        auto* control = dynamic_cast<TControl*>(c.get());
        if (!control) continue;
        const TRect now = control->Visible ? Intersection(control->PaintedRect(), whole) : TRect{};
        const bool looksNew = control->Visible && control->TakeLookChange();
        if (now != control->composed_) {
            AddArea(changed, control->composed_);
            AddArea(changed, now);
        } else if (looksNew) {
            AddArea(changed, now);
        } else if (control->Visible) {
            for (const TRect& part : control->TakeChangedParts())
                AddArea(changed, Intersection(Rect(control->Left + part.Left, control->Top + part.Top,
                                                   control->Left + part.Right, control->Top + part.Bottom),
                                              now));
        }
        control->composed_ = now;
    }
    if (composeAll_ || !pixels.kept || Color != composedColor_) changed = {whole};
    composeAll_ = false;
    composedColor_ = Color;

    for (const TRect& area : changed) ComposeArea(window, area);
    if (presentAll_) changed = {whole};
    presentAll_ = false;
    if (!changed.empty()) backend.Present(WindowId, changed);
}

void TForm::ComposeArea(TBitmap& window, const TRect& area)
{
    // Buttons are windows of their own in the original library: they lie above
    // every other control whatever the order of creation.
    std::vector<TControl*> stack;
    for (bool buttons : {false, true})
        for (const auto& c : components_)
            if (auto* control = dynamic_cast<TControl*>(c.get());
                control && control->Visible && control->IsButton() == buttons &&
                !IsEmpty(Intersection(control->PaintedRect(), area)))
                stack.push_back(control);
    // Nothing beneath the topmost control that hides the whole area shows: the
    // field hides the window's colour and whatever lies under it.
    std::size_t first = 0;
    bool hidden = false;
    for (std::size_t i = stack.size(); i-- > 0;)
        if (Covers(stack[i]->OpaqueRect(), area)) {
            first = i;
            hidden = true;
            break;
        }

    TBitmap part;
    part.UsePixels(window.ScanLine(area.Top) + area.Left, area.Right - area.Left, area.Bottom - area.Top,
                   window.Stride());
    if (!hidden)
        for (int y = 0; y < part.Height(); ++y) std::fill_n(part.ScanLine(y), part.Width(), Color);
    for (std::size_t i = first; i < stack.size(); ++i)
        stack[i]->Paint(part, stack[i]->Left - area.Left, stack[i]->Top - area.Top);
}

TControl* TForm::ControlAt(int x, int y)
{
    for (bool buttons : {true, false})
        for (auto it = components_.rbegin(); it != components_.rend(); ++it)
            if (auto* control = dynamic_cast<TControl*>(it->get());
                control && control->Visible && control->IsButton() == buttons && control->Contains(x, y))
                return control;
    return nullptr;
}

void TForm::HandleMouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TControl* control = ControlAt(x, y);
    captured_ = control;
    if (control) control->MouseDown(button, shift, x - control->Left, y - control->Top);
}

void TForm::HandleMouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TControl* control = captured_;
    captured_ = nullptr;
    if (control) control->MouseUp(button, shift, x - control->Left, y - control->Top);
}

void TForm::HandleKeyDown(std::uint16_t key, TShiftState shift, bool repeat)
{
    constexpr std::uint16_t kTab = 9, kEnter = 13, kSpace = 32;
    if (!repeat)
        keysPressed_.insert(key);
    else if (!keysPressed_.count(key))
        return;
    if (DialogKey(key)) return;
    DropHiddenFocus();
    if (key == kTab) {
        const TBitBtn* before = ActiveControl;
        SelectNext(!(shift & ssShift));
        if (ActiveControl || before) return;
    }
    if (ActiveControl) {
        // The focused button takes the keys; it knows only the ones that click it.
        if ((key == kEnter || key == kSpace) && !repeat) ActiveControl->Click();
        return;
    }
    if (OnKeyDown) {
        std::uint16_t k = key;
        OnKeyDown(this, k, shift);
    }
}

// --- The message box

TMessageForm::TMessageForm(const std::string& text) : Text(text)
{
    const TColor paper = MakeColor(248, 248, 248);
    const TColor ink = MakeColor(30, 30, 30);
    const TColor frame = MakeColor(96, 96, 96);
    const int margin = 28;
    const int buttonWidth = 96;
    const int buttonHeight = 30;

    TFont font;
    font.Name = "Arial";
    font.Height = 18;
    font.Color = ink;

    std::vector<TTextMask> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(RenderText(font, line));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    int textWidth = 0;
    for (const TTextMask& line : lines) textWidth = std::max(textWidth, line.Width);
    const int lineHeight = lines.front().Height + 3;
    ClientWidth = std::max(textWidth + 2 * margin, 280);
    ClientHeight = margin + int(lines.size()) * lineHeight + 20 + buttonHeight + 18;
    Color = paper;

    // The box is one picture: a thin frame and the centred lines of text.
    TImage* sheet = Add<TImage>();
    sheet->SetBounds(0, 0, ClientWidth, ClientHeight);
    TCanvas* canvas = sheet->Canvas();
    canvas->Brush.Color = frame;
    canvas->FillRect(Rect(0, 0, ClientWidth, ClientHeight));
    canvas->Brush.Color = paper;
    canvas->FillRect(Rect(1, 1, ClientWidth - 1, ClientHeight - 1));
    TBitmap* picture = sheet->Picture();
    for (std::size_t i = 0; i < lines.size(); ++i)
        BlendText(*picture, (ClientWidth - lines[i].Width) / 2, margin + int(i) * lineHeight, lines[i], ink);

    OkButton = Add<TBitBtn>();
    OkButton->SetBounds((ClientWidth - buttonWidth) / 2, ClientHeight - 18 - buttonHeight, buttonWidth,
                        buttonHeight);
    TFont buttonFont = font;
    buttonFont.Height = 16;
    const TTextMask ok = RenderText(buttonFont, "OK");
    // The glyph's background is the button face, which is also its see-through colour.
    OkButton->Glyph.SetSize(ok.Width + 2, ok.Height + 2);
    TCanvas* glyph = OkButton->Glyph.Canvas();
    glyph->Brush.Color = clBtnFace;
    glyph->FillRect(Rect(0, 0, ok.Width + 2, ok.Height + 2));
    BlendText(OkButton->Glyph, 1, 1, ok, ink);
    OkButton->OnClick = [this](TObject*) { ModalResult = mrOk; };
}

bool TMessageForm::DialogKey(std::uint16_t key)
{
    if (key != 13 && key != 27 && key != 32) return false;
    ModalResult = key == 27 ? mrCancel : mrOk;
    return true;
}

void ShowMessage(const std::string& text)
{
    if (!Application->Initialized()) Application->Initialize();
    TMessageForm box(text);
    box.ShowModal();
}

// --- TApplication

TApplication::TApplication() = default;

TApplication::~TApplication()
{
    try {
        DestroyForms();
    } catch (...) {
        // Nothing can be reported this late; the forms are gone either way.
    }
}

void TApplication::Initialize()
{
    if (!backend_) Initialize(MakeDefaultBackend());
}

void TApplication::Initialize(std::unique_ptr<Backend> backend)
{
    backend_ = std::move(backend);
    Screen->Width = backend_->ScreenWidth();
    Screen->Height = backend_->ScreenHeight();
    try {
        RenderText(TFont{}, "");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        std::exit(1);
    }
}

Backend& TApplication::Platform()
{
    if (!backend_) throw std::logic_error("Application->Initialize() has not been called");
    return *backend_;
}

void TApplication::Register(std::unique_ptr<TForm> form)
{
    TForm* raw = form.get();
    forms_.push_back(std::move(form));
    if (raw == MainForm()) {
        raw->ClientWidth = Screen->Width;
        raw->ClientHeight = Screen->Height;
    }
    if (raw->OnCreate) raw->OnCreate(raw);
    if (backend_) Synchronize();
}

void TApplication::DestroyForms()
{
    while (!forms_.empty()) {
        TForm* form = forms_.back().get();
        if (form->OnDestroy) form->OnDestroy(form);
        forms_.pop_back();
    }
}

void TApplication::Run()
{
    if (!backend_) Initialize();
    if (TForm* main = MainForm(); main && !terminated_) {
        main->Show();
        ++loopDepth_;
        OnExit leave{[this] { --loopDepth_; }};
        while (!terminated_) HandleOne(true);
    }
    DestroyForms();
}

void TApplication::ProcessMessages()
{
    if (!backend_) return;
    BackendEvent event;
    while (!terminated_ && backend_->WaitEvent(event, 0)) {
        Dispatch(event);
        Synchronize();
    }
    if (!terminated_) FireDueTimers();
}

void TApplication::RunModalLoop(TForm& form, const std::function<bool()>& done)
{
    // Presses held on the windows below end here: they get no release now.
    for (TForm* other : live_) {
        if (other == &form) continue;
        if (other->captured_) other->captured_->CancelPress();
        other->captured_ = nullptr;
    }
    modal_.push_back(&form);
    ++modalSerial_;
    ++loopDepth_;
    OnExit leave{[this] {
        --loopDepth_;
        modal_.pop_back();
    }};
    while (!terminated_ && !done()) HandleOne(true);
}

std::vector<TTimer*> TApplication::Timers() const
{
    std::vector<TTimer*> timers;
    for (TForm* form : live_)
        for (const auto& c : form->Components())
            if (auto* t = dynamic_cast<TTimer*>(c.get())) timers.push_back(t);
    return timers;
}

int TApplication::NextTimeout()
{
    const std::uint64_t now = backend_->Now();
    std::uint64_t next = UINT64_MAX;
    for (TTimer* t : Timers()) {
        t->Synchronize(now);
        if (t->Armed()) next = std::min(next, t->Deadline());
    }
    if (next == UINT64_MAX) return -1;
    return next <= now ? 0 : int(std::min<std::uint64_t>(next - now, INT_MAX));
}

bool TApplication::TimerDue()
{
    return backend_ && NextTimeout() == 0;
}

void TApplication::FireDueTimers()
{
    // Only the timers due when the round begins fire, each once: an event that
    // runs past its own next deadline waits for the next round, behind the
    // input that came meanwhile. A fired timer's deadline lies beyond `start`.
    const std::uint64_t start = backend_->Now();
    eventsInARow_ = 0;
    for (bool first = true; !terminated_; first = false) {
        TTimer* earliest = nullptr;
        for (TTimer* t : Timers())
            if (t->Due(start) && (!earliest || t->Deadline() < earliest->Deadline())) earliest = t;
        if (!earliest) return;
        // Input that came during the last timer event goes before the next one;
        // the timers left over are still due next round.
        if (!first) {
            BackendEvent event;
            if (backend_->WaitEvent(event, 0)) {
                Dispatch(event);
                Synchronize();
                return;
            }
        }
        earliest->Fire([this] { return backend_->Now(); });
        Synchronize();
    }
}

void TApplication::HandleOne(bool wait)
{
    // An event waiting in the queue is handled before the timers, but only a
    // few in a row while a timer is due: a click or a double click goes first,
    // a flood of input must not hold the game's clock back.
    const int timeout = wait ? NextTimeout() : 0;
    BackendEvent event;
    if (backend_->WaitEvent(event, timeout)) {
        Dispatch(event);
        Synchronize();
        if (terminated_) return;
        if (!TimerDue()) {
            eventsInARow_ = 0;
            return;
        }
        if (++eventsInARow_ < kEventsBeforeDueTimers) return;
    }
    if (!terminated_) FireDueTimers();
}

TForm* TApplication::FormOfWindow(int window) const
{
    if (window < 0) return nullptr;
    for (TForm* form : live_)
        if (form->WindowId == window) return form;
    return nullptr;
}

void TApplication::Dispatch(const BackendEvent& event)
{
    TForm* form = FormOfWindow(event.window);
    TForm* modal = ModalForm();
    switch (event.kind) {
        case BackendEvent::MouseDown:
        case BackendEvent::MouseUp:
            // Windows below a modal one take no input.
            if (!form || !form->Visible() || (modal && form != modal)) return;
            if (event.kind == BackendEvent::MouseDown)
                form->HandleMouseDown(event.button, event.shift, event.x, event.y);
            else
                form->HandleMouseUp(event.button, event.shift, event.x, event.y);
            return;
        case BackendEvent::KeyDown: {
            // The keyboard belongs to the innermost modal window, whichever
            // window the system thinks has it.
            TForm* target = modal ? modal : (form && form->Visible() ? form : MainForm());
            if (target && target->Visible()) target->HandleKeyDown(event.key, event.shift, event.repeat);
            return;
        }
        case BackendEvent::CloseRequest:
            if (TForm* target = form ? form : MainForm()) target->Close();
            return;
        case BackendEvent::Repaint:
            // The screen lost what the window showed; its pixels still hold it.
            if (form) form->presentAll_ = true;
            return;
    }
}

void TApplication::Synchronize()
{
    if (!backend_) return;
    const std::uint64_t now = backend_->Now();
    for (TTimer* t : Timers()) t->Synchronize(now);
    for (TForm* form : live_) form->DropHiddenFocus();
    for (TForm* form : live_)
        if (form->visible_) form->Compose();
    ApplyCursor();
}

void TApplication::ApplyCursor()
{
    if (!backend_) return;
    const TCursor id = Screen->Cursor;
    const auto it = Screen->Cursors.find(id);
    const TCursorImage* image = it == Screen->Cursors.end() ? nullptr : &it->second;
    const bool sameImage = image ? appliedImage_ && *appliedImage_ == *image : !appliedImage_;
    if (cursorApplied_ && id == appliedCursor_ && sameImage) return;
    backend_->SetCursor(id, image);
    cursorApplied_ = true;
    appliedCursor_ = id;
    if (image)
        appliedImage_ = *image;
    else
        appliedImage_.reset();
}
