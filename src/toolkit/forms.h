// Forms: borderless windows composed from their controls.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "application.h"
#include "controls.h"
#include "timer.h"

// What closing a form does: nothing (it stays), or hide it.
enum TCloseAction { caNone, caHide };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

// Results of a modal showing.
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

// A borderless window. The main form fills the primary screen, in the desktop's
// full-screen state, and follows the screen when its size changes; any other
// form is centred on the screen when shown, as a dialog of the window below it.
// A form shown modally over the shown main form gets no window of its own: it
// is composed into the main form's, on top, so that no desktop places it and
// no panel comes between; the main form hands it the input inside its
// rectangle and drops presses beside it. The window is composed from its
// controls, bottom to top, straight in the pixels the window shows; only the
// parts that changed are composed again and shown, each frame at once.
class TForm : public TCustomForm {
public:
    TForm();
    ~TForm() override;
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    // Creates a control or timer owned by this form; controls stack in creation order.
    template <class T>
    T* Add()
    {
        auto owned = std::make_unique<T>(this);
        T* raw = owned.get();
        Adopt(std::move(owned));
        return raw;
    }

    int ClientWidth = 0;
    int ClientHeight = 0;
    std::string Icon;  // name of a bitmap resource shown as the window's icon

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TCloseEvent OnClose;
    // The form comes up (it was hidden), before its first frame is composed.
    TNotifyEvent OnShow;
    // The form's size changed: the main form's when the screen took a new size.
    TNotifyEvent OnResize;
    // A key pressed while the form itself, and none of its buttons, holds the focus.
    TKeyEvent OnKeyDown;

    void Show();
    void Hide();
    bool Visible() const { return visible_; }
    // Shows the form and runs a nested loop until it is closed (Close, or a
    // ModalResult set by a handler); the windows below take no input meanwhile but
    // still repaint. Returns the ModalResult.
    int ShowModal();
    // Asks the form to close: OnClose may refuse with caNone; closing the main form
    // ends the program.
    void Close();
    int ModalResult = mrNone;

    // Moves the focus to the next (or previous) visible button that is a tab stop.
    void SelectNext(bool forward = true);

    // Screen position of the client area while shown.
    int Left = 0;
    int Top = 0;

    // Used by the application: the form's timers, in creation order.
    const std::vector<TTimer*>& Timers() const { return timers_; }
    // Composes what changed since the last frame (controls moved, shown, hidden
    // or drawn on; all of it after Invalidate or when the window lost its
    // pixels) in the window's pixels, buttons above the rest, and presents it.
    void Compose();
    // Has the whole window composed again at the next Compose.
    void Invalidate() { composeAll_ = true; }
    // The topmost visible control under a point of the client area, or null.
    TControl* ControlAt(int x, int y);
    int WindowId = -1;
    // The form whose window this one is composed into while shown, or null when
    // it shows in a window of its own.
    const TForm* Host() const { return host_; }

    // Routes input that reached this form's window.
    void HandleMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void HandleMouseUp(TMouseButton button, TShiftState shift, int x, int y);
    void HandleKeyDown(std::uint16_t key, TShiftState shift, bool repeat);

protected:
    // Keys the form takes before its focused button or OnKeyDown (the message
    // box's Esc); true when taken.
    virtual bool DialogKey(std::uint16_t /*key*/) { return false; }

private:
    friend class TApplication;
    void Adopt(std::unique_ptr<TComponent> component);
    void PlaceOnScreen();
    // The screen took a new size: the form takes its new place, and the main
    // form its new size.
    void FollowScreen();
    void DropHiddenFocus();
    // The form that fills the screen and would show this one as its dialog, or null.
    TForm* HostToBe() const;
    void ShowIn(TForm& host);
    // Marks the form shown, with the focus and keys of a form that comes up.
    void ComeUp();
    // The areas of this form's client area (`whole`) to compose again, each
    // control remembering what it painted this frame.
    std::vector<TRect> TakeChanges(const TRect& whole);
    // Composes the form's controls within `area` of a window in `part`, which
    // holds that area's pixels; the form's client area lies from (originX,
    // originY) on in the window.
    void ComposeArea(TBitmap& part, const TRect& area, int originX, int originY);
    // Composes `area` of the window in `part`, the dialogs shown inside it on top.
    void ComposeWithGuests(TBitmap& part, const TRect& area);
    // The forms the input of this window at (x, y) goes to: the topmost guest
    // there, or this form; x and y become that form's own.
    TForm* FormAt(int& x, int& y);
    TRect RectIn(const TForm& host) const;
    // The window shows at another scale: the controls make anew what they keep at the old one.
    void FollowScale(const TScale& scale);
    TApplication* const application_;
    std::vector<std::unique_ptr<TComponent>> components_;
    // The components again by kind, sorted once when adopted rather than at
    // every frame: controls in creation order, and timers.
    std::vector<TControl*> controls_;
    std::vector<TTimer*> timers_;
    bool composeAll_ = true;
    TColor composedColor_ = clBlack;
    TControl* captured_ = nullptr;  // the control that took the last press, until release
    TForm* modalOwner_ = nullptr;   // the window that had the keyboard before ShowModal
    TForm* host_ = nullptr;         // the window this form is composed into
    std::vector<TForm*> guests_;    // the forms composed into this one's window, bottom first
    // The guests as the last frame showed them: what each covered. A guest
    // gone since is only compared, never followed.
    struct ComposedGuest {
        TForm* form;
        TRect rect;
        friend bool operator==(const ComposedGuest&, const ComposedGuest&) = default;
    };
    std::vector<ComposedGuest> composedGuests_;
    // Keys pressed since the form last came up. A key held from before only
    // repeats into it, and such repeats must not answer it unseen.
    std::set<std::uint16_t> keysPressed_;
    bool visible_ = false;
    bool modal_ = false;
};
