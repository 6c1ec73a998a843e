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
// form is centred on the screen when shown, as a dialog of the window below it. The window is composed from
// its controls, bottom to top, straight in the pixels the window shows; only the parts that changed are
// composed again and shown, each frame at once.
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

    // Used by the application and the back end.
    const std::vector<std::unique_ptr<TComponent>>& Components() const { return components_; }
    // Composes what changed since the last frame (controls moved, shown, hidden
    // or drawn on; all of it after Invalidate or when the window lost its
    // pixels) in the window's pixels, buttons above the rest, and presents it.
    void Compose();
    // Has the whole window composed again at the next Compose.
    void Invalidate() { composeAll_ = true; }
    // The topmost visible control under a point of the client area, or null.
    TControl* ControlAt(int x, int y);
    int WindowId = -1;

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
    // Composes `area` of the window in `part`, which holds that area's pixels.
    void ComposeArea(TBitmap& part, const TRect& area);
    TApplication* const application_;
    std::vector<std::unique_ptr<TComponent>> components_;
    bool composeAll_ = true;
    bool presentAll_ = true;  // the screen lost what the window showed, or the window is new there
    TColor composedColor_ = clBlack;
    TControl* captured_ = nullptr;  // the control that took the last press, until release
    TForm* modalOwner_ = nullptr;   // the window that had the keyboard before ShowModal
    // Keys pressed since the form last came up. A key held from before only
    // repeats into it, and such repeats must not answer it unseen.
    std::set<std::uint16_t> keysPressed_;
    bool visible_ = false;
    bool modal_ = false;
};
