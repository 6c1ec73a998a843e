// Forms: windows composed from their controls, their keys and presses, and
// their modal showing.
#include "forms.h"

#include <algorithm>
#include <cstdio>

#include "backend/backend.h"
#include "on_exit.h"

namespace {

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

// --- TForm

TForm::TForm() : application_(Application)
{
    scale_ = TScale(Screen->Scale);
    application_->live_.push_back(this);
}

TForm::~TForm()
{
    auto& live = application_->live_;
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (host_) std::erase(host_->guests_, this);
    for (TForm* guest : guests_) guest->host_ = nullptr;
    if (WindowId >= 0 && application_->backend_) application_->backend_->DestroyWindow(WindowId);
}

void TForm::Adopt(std::unique_ptr<TComponent> component)
{
    if (auto* control = dynamic_cast<TControl*>(component.get())) controls_.push_back(control);
    if (auto* timer = dynamic_cast<TTimer*>(component.get())) timers_.push_back(timer);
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

void TForm::FollowScreen()
{
    const int width = ClientWidth;
    const int height = ClientHeight;
    PlaceOnScreen();
    if (WindowId >= 0 && !host_ && application_->backend_)
        application_->backend_->SetWindowBounds(WindowId, Left, Top, ClientWidth, ClientHeight);
    Invalidate();
    if ((width != ClientWidth || height != ClientHeight) && OnResize) OnResize(this);
}

TForm* TForm::HostToBe() const
{
    if (!modal_ || !modalOwner_) return nullptr;
    TForm* owner = modalOwner_->host_ ? modalOwner_->host_ : modalOwner_;
    // Only the main form fills the screen; shown, it has a window to compose in.
    if (owner != application_->MainForm() || !owner->visible_ || owner->WindowId < 0) return nullptr;
    return owner;
}

void TForm::Show()
{
    if (!application_->Initialized()) application_->Initialize();
    Backend& backend = application_->Platform();
    PlaceOnScreen();
    if (TForm* host = HostToBe()) {
        ShowIn(*host);
        return;
    }
    if (WindowId < 0) {
        WindowId =
            backend.CreateWindow(Left, Top, ClientWidth, ClientHeight, this == application_->MainForm());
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
    // Until its window shows a frame, the screen's scale is the best guess.
    if (WindowId >= 0 && this != application_->MainForm()) FollowScale(TScale(Screen->Scale));
    ComeUp();
    // Mapped first, so that the first frame presented is one the screen shows.
    backend.ShowWindow(WindowId, true);
    backend.RaiseWindow(WindowId);
    Compose();
    application_->ApplyCursor();
}

void TForm::ComeUp()
{
    const bool wasVisible = visible_;
    visible_ = true;
    // A form that comes up gives the focus to its first button, as dialogs do.
    DropHiddenFocus();
    if (wasVisible) return;
    if (!ActiveControl) SelectNext(true);
    keysPressed_.clear();
    if (OnShow) OnShow(this);
    if (application_->OnShowForm) application_->OnShowForm(*this);
}

void TForm::ShowIn(TForm& host)
{
    // A window of its own from an earlier showing goes away: the form shows
    // only inside its host now.
    if (WindowId >= 0 && visible_ && !host_) application_->backend_->ShowWindow(WindowId, false);
    if (host_ && host_ != &host) std::erase(host_->guests_, this);
    host_ = &host;
    // What it draws as it comes up is drawn for the scale it shows at.
    FollowScale(host.scale_);
    if (std::find(host.guests_.begin(), host.guests_.end(), this) == host.guests_.end())
        host.guests_.push_back(this);
    ComeUp();
    host.Compose();
    application_->ApplyCursor();
}

void TForm::Hide()
{
    if (!visible_) return;
    visible_ = false;
    if (host_) {
        // The host composes again what the form covered.
        std::erase(host_->guests_, this);
        host_ = nullptr;
        return;
    }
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
        // A form composed into its host never took the keyboard from it.
        const bool ownWindow = visible_ && !host_;
        Hide();
        modal_ = false;
        modalOwner_ = nullptr;
        auto& live = application_->live_;
        if (ownWindow && previous && previous != this &&
            std::find(live.begin(), live.end(), previous) != live.end() && previous->visible_ &&
            !previous->host_ && application_->backend_)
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

std::vector<TRect> TForm::TakeChanges(const TRect& whole)
{
    // A control counts where it was and where it is now when it moved, came
    // up, went away or paints differently. Every shown control is asked, even
    // when all is composed anyway, so that each remembers this frame.
    std::vector<TRect> changed;
    for (TControl* control : controls_) {
        const TRect now = control->Visible ? Intersect(control->PaintedRect(), whole) : TRect{};
        const bool looksNew = control->Visible && control->TakeLookChange();
        if (now != control->composed_) {
            AddArea(changed, control->composed_);
            AddArea(changed, now);
        } else if (looksNew) {
            AddArea(changed, now);
        } else if (control->Visible) {
            for (const TRect& part : control->TakeChangedParts())
                AddArea(changed, Intersect(Rect(control->Left + part.Left, control->Top + part.Top,
                                                control->Left + part.Right, control->Top + part.Bottom),
                                           now));
        }
        control->composed_ = now;
    }
    if (composeAll_ || Color != composedColor_) changed = {whole};
    composeAll_ = false;
    composedColor_ = Color;
    return changed;
}

TRect TForm::RectIn(const TForm& host) const
{
    const int left = Left - host.Left;
    const int top = Top - host.Top;
    return Rect(left, top, left + ClientWidth, top + ClientHeight);
}

void TForm::Compose()
{
    if (host_) {
        host_->Compose();
        return;
    }
    if (WindowId < 0 || !application_->backend_) return;
    Backend& backend = *application_->backend_;
    const Backend::Frame frame = backend.BeginFrame(WindowId);
    const TRect device = Rect(0, 0, frame.width, frame.height);
    if (IsEmpty(device)) return;
    FollowScale(TScale(frame.scale));
    // What changed is found in units, where the controls lie, and composed in
    // the device's pixels under them.
    const TRect whole = scale_.UnitsCovering(device);

    std::vector<TRect> changed = TakeChanges(whole);
    // A guest that came, went or moved has its old and new places composed
    // again; one that stays brings only what changed on it.
    std::vector<ComposedGuest> guests;
    for (TForm* guest : guests_) guests.push_back({guest, guest->RectIn(*this)});
    for (const ComposedGuest& was : composedGuests_)
        if (std::find(guests.begin(), guests.end(), was) == guests.end())
            AddArea(changed, Intersect(was.rect, whole));
    for (const ComposedGuest& is : guests) {
        if (std::find(composedGuests_.begin(), composedGuests_.end(), is) == composedGuests_.end())
            AddArea(changed, Intersect(is.rect, whole));
        TForm& guest = *is.form;
        guest.FollowScale(scale_);
        for (const TRect& r : guest.TakeChanges(Rect(0, 0, guest.ClientWidth, guest.ClientHeight)))
            AddArea(changed, Intersect(Rect(is.rect.Left + r.Left, is.rect.Top + r.Top,
                                            is.rect.Left + r.Right, is.rect.Top + r.Bottom),
                                       whole));
    }
    composedGuests_ = std::move(guests);
    if (!scale_.IsOne()) {
        std::vector<TRect> onDevice;
        for (const TRect& area : changed)
            if (const TRect d = Intersect(scale_.Device(area), device); !IsEmpty(d)) onDevice.push_back(d);
        changed = std::move(onDevice);
    }
    if (!frame.kept) changed = {device};

    // Each area in as many rows at a time as the back end hands out.
    for (const TRect& area : changed)
        for (int top = area.Top; top < area.Bottom;) {
            TBitmap* pixels = backend.FramePixels(WindowId, Rect(area.Left, top, area.Right, area.Bottom));
            if (!pixels || pixels->Height() <= 0) {
                backend.EndFrame(WindowId, {});
                return;
            }
            const TRect part =
                Rect(area.Left, top, area.Right, std::min(area.Bottom, top + pixels->Height()));
            ComposeWithGuests(*pixels, part);
            top = part.Bottom;
        }
    backend.EndFrame(WindowId, changed);
}

void TForm::FollowScale(const TScale& scale)
{
    if (scale == scale_) return;
    scale_ = scale;
    if (this == application_->MainForm()) Screen->Scale = scale.Factor();
    for (TControl* control : controls_) control->ScaleChanged(scale);
    Invalidate();
}

void TForm::ComposeWithGuests(TBitmap& part, const TRect& area)
{
    ComposeArea(part, area, 0, 0);
    for (const ComposedGuest& g : composedGuests_)
        if (const TRect over = Intersect(area, scale_.Device(g.rect)); !IsEmpty(over)) {
            TBitmap guestPart;
            guestPart.UseArea(part, Rect(over.Left - area.Left, over.Top - area.Top, over.Right - area.Left,
                                         over.Bottom - area.Top));
            g.form->ComposeArea(guestPart, over, g.rect.Left, g.rect.Top);
        }
}

void TForm::ComposeArea(TBitmap& part, const TRect& area, int originX, int originY)
{
    const TRect units = scale_.UnitsCovering(area);
    const TRect own =
        Rect(units.Left - originX, units.Top - originY, units.Right - originX, units.Bottom - originY);
    // Buttons are windows of their own in the original library: they lie above
    // every other control whatever the order of creation.
    std::vector<TControl*> stack;
    for (bool buttons : {false, true})
        for (TControl* control : controls_)
            if (control->Visible && control->IsButton() == buttons &&
                !IsEmpty(Intersect(control->PaintedRect(), own)))
                stack.push_back(control);
    // Nothing beneath the topmost control that hides the whole area shows: the
    // field hides the window's colour and whatever lies under it.
    std::size_t first = 0;
    bool hidden = false;
    for (std::size_t i = stack.size(); i-- > 0;)
        if (Covers(stack[i]->OpaqueRect(), own)) {
            first = i;
            hidden = true;
            break;
        }

    if (!hidden) Fill(part, Rect(0, 0, part.Width(), part.Height()), Color);
    for (std::size_t i = first; i < stack.size(); ++i) {
        TControl& control = *stack[i];
        control.place_ = {scale_, originX + control.Left, originY + control.Top};
        control.Paint(part, scale_.Edge(originX + control.Left) - area.Left,
                      scale_.Edge(originY + control.Top) - area.Top);
    }
}

TForm* TForm::FormAt(int& x, int& y)
{
    for (auto it = guests_.rbegin(); it != guests_.rend(); ++it) {
        const TRect r = (*it)->RectIn(*this);
        if (x >= r.Left && y >= r.Top && x < r.Right && y < r.Bottom) {
            x -= r.Left;
            y -= r.Top;
            return *it;
        }
    }
    return this;
}

TControl* TForm::ControlAt(int x, int y)
{
    for (bool buttons : {true, false})
        for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
            if (TControl* control = *it;
                control->Visible && control->IsButton() == buttons && control->Contains(x, y))
                return control;
    return nullptr;
}

void TForm::HandleMouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TControl* control = ControlAt(x, y);
    captured_ = control;
    if (!control) return;
    control->MouseDown(button, shift, x - control->Left, y - control->Top);
    // A button takes the focus with the press that holds it down.
    if (auto* pressed = dynamic_cast<TBitBtn*>(control); pressed && button == mbLeft) ActiveControl = pressed;
}

void TForm::HandleMouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TControl* control = captured_;
    captured_ = nullptr;
    if (control) control->MouseUp(button, shift, x - control->Left, y - control->Top);
}

void TForm::HandleKeyDown(std::uint16_t key, TShiftState shift, bool repeat)
{
    // Changed on purpose: a key held since before this window came up does not repeat into it (a held Enter).
    if (!repeat)
        keysPressed_.insert(key);
    else if (!keysPressed_.count(key))
        return;
    if (DialogKey(key)) return;
    DropHiddenFocus();
    if (key == VK_TAB) {
        const TBitBtn* before = ActiveControl;
        SelectNext(!(shift & ssShift));
        if (ActiveControl || before) return;
    }
    if (ActiveControl) {
        // The focused button takes the keys; it knows only the ones that click it.
        if ((key == VK_RETURN || key == VK_SPACE) && !repeat) ActiveControl->Click();
        return;
    }
    if (OnKeyDown) {
        std::uint16_t k = key;
        OnKeyDown(this, k, shift);
    }
}
