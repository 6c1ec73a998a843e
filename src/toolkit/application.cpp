// The application: the platform, the forms, the event loop and modal loops,
// timers, and the pointer.
#include "application.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

#include "backend/backend.h"
#include "fonts.h"
#include "forms.h"
#include "on_exit.h"

namespace {

TApplication theApplication;
TScreen theScreen;

}  // namespace

TApplication* Application = &theApplication;
TScreen* Screen = &theScreen;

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
    // Refused before anything is kept: a start that failed leaves the
    // application as it was, and the back end is closed on the way out.
    if (backend->ScreenWidth() <= 0 || backend->ScreenHeight() <= 0)
        throw EToolkitError("The game cannot open its window: the screen's size is unknown.");
    // Every window shows text, so a missing font ends the start here rather
    // than in the middle of the first window.
    RenderText(TFont{}, "");
    backend_ = std::move(backend);
    Screen->Width = backend_->ScreenWidth();
    Screen->Height = backend_->ScreenHeight();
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
    for (TForm* form : live_) timers.insert(timers.end(), form->Timers().begin(), form->Timers().end());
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
        if (++eventsInARow_ < EventsBeforeDueTimers) return;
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
        case BackendEvent::MouseUp: {
            if (!form || !form->Visible()) return;
            int x = event.x;
            int y = event.y;
            TForm* target = form->FormAt(x, y);
            // A dialog composed into this window gets the release of its press
            // wherever it comes, as a window of its own would.
            if (event.kind == BackendEvent::MouseUp && modal && modal->host_ == form && target != modal) {
                x = event.x - modal->RectIn(*form).Left;
                y = event.y - modal->RectIn(*form).Top;
                target = modal;
            }
            // Windows below a modal one, and the rest of the screen around a
            // dialog inside it, take no input.
            if (modal && target != modal) return;
            if (event.kind == BackendEvent::MouseDown)
                target->HandleMouseDown(event.button, event.shift, x, y);
            else
                target->HandleMouseUp(event.button, event.shift, x, y);
            return;
        }
        case BackendEvent::KeyDown: {
            // The keyboard belongs to the innermost modal window, whichever
            // window the system thinks has it.
            TForm* target = modal ? modal : (form && form->Visible() ? form : MainForm());
            if (target && target->Visible()) target->HandleKeyDown(event.key, event.shift, event.repeat);
            return;
        }
        case BackendEvent::CloseRequest:
            // The window manager's close button, or Alt+F4, acts on the dialog
            // inside the window, as it would on a dialog window that had the focus.
            if (form && modal && modal->host_ == form) form = modal;
            if (TForm* target = form ? form : MainForm()) target->Close();
            return;
        case BackendEvent::Repaint:
            // The screen lost what the window showed: the back end shows it
            // all again with the frame composed after this event.
            return;
        case BackendEvent::ScreenChange:
            Screen->Width = backend_->ScreenWidth();
            Screen->Height = backend_->ScreenHeight();
            // The main form first, so that a box over it is centred on its new place.
            for (TForm* f : std::vector<TForm*>(live_))
                if (f == MainForm() || f->visible_) f->FollowScreen();
            return;
    }
}

void TApplication::Synchronize()
{
    if (!backend_) return;
    const std::uint64_t now = backend_->Now();
    for (TTimer* t : Timers()) t->Synchronize(now);
    for (TForm* form : live_) form->DropHiddenFocus();
    // A form composed into another one's window comes with its host.
    for (TForm* form : live_)
        if (form->visible_ && !form->host_) form->Compose();
    ApplyCursor();
}

void TApplication::ApplyCursor()
{
    if (!backend_) return;
    const TCursor id = Screen->Cursor;
    const auto it = Screen->Cursors.find(id);
    const TCursorImage* image = it == Screen->Cursors.end() ? nullptr : &it->second;
    const bool sameImage = image ? appliedImage_ && *appliedImage_ == *image : !appliedImage_;
    const bool sameScale = !image || appliedScale_ == Screen->Scale;
    if (cursorApplied_ && id == appliedCursor_ && sameImage && sameScale) return;
    cursorApplied_ = true;
    appliedCursor_ = id;
    appliedScale_ = Screen->Scale;
    if (image)
        appliedImage_ = *image;
    else
        appliedImage_.reset();
    // The back end shows the picture at the device's pixels, each of ours as many of them as the scale says.
    if (image && Screen->Scale != 1) {
        const TCursorImage onDevice = ScaledCursor(*image, TScale(Screen->Scale));
        backend_->SetCursor(id, &onDevice);
        return;
    }
    backend_->SetCursor(id, image);
}
