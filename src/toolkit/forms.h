// Windows, the application with its event loop, the screen and the message box.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "controls.h"
#include "cursors.h"
#include "timer.h"

class Backend;
class TApplication;
struct BackendEvent;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

// Results of a modal showing.
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

// A borderless window. The main form fills the primary screen; any other form is
// centred on the screen when shown. The window is composed from its controls,
// bottom to top, straight in the pixels the window shows; only the parts that
// changed are composed again and shown, each frame at once.
class TForm : public TComponent {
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
    TColor Color = clBlack;
    bool DoubleBuffered = false;  // every form is composed off screen; kept for the game's own words
    std::string Icon;             // name of a bitmap resource shown as the window's icon

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TCloseEvent OnClose;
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

    // The button holding the keyboard focus, or null when the form itself holds it.
    // A button that is hidden loses the focus.
    TBitBtn* ActiveControl = nullptr;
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
    void DropHiddenFocus();
    void ComposeArea(TBitmap& window, const TRect& area);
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

// The program's standard message box (see ShowMessage).
class TMessageForm : public TForm {
public:
    explicit TMessageForm(const std::string& text);
    const std::string Text;
    TBitBtn* OkButton = nullptr;

protected:
    bool DialogKey(std::uint16_t key) override;
};

// The primary screen and the application-wide pointer.
class TScreen {
public:
    int Width = 0;
    int Height = 0;
    // The pointer shown over every window of the program, message boxes included:
    // a standard one (crDefault, crHandPoint) or a number entered in Cursors.
    TCursor Cursor = crDefault;
    // Pointers the program enters under a number of its own.
    std::map<TCursor, TCursorImage> Cursors;
};

// Initialises the platform, owns the forms, runs the event loop.
class TApplication {
public:
    TApplication();
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Brings up the platform: the back end linked into the program, or the one
    // given. Fails with one clear line on standard error and exit status 1 when
    // there is no display or no font.
    void Initialize();
    void Initialize(std::unique_ptr<Backend> backend);
    bool Initialized() const { return backend_ != nullptr; }

    // Creates a form; the first one created is the main form. Its OnCreate runs
    // once the form's constructor has made its controls.
    template <class T>
    void CreateForm(T*& reference)
    {
        auto owned = std::make_unique<T>();
        reference = owned.get();
        Register(std::move(owned));
    }

    // Shows the main form and runs the loop until it has closed, then destroys
    // the forms in reverse order of creation.
    void Run();
    // Handles what is pending without waiting.
    void ProcessMessages();
    // Ends the loops: Run returns once the handler at hand is done.
    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }
    // Destroys the forms in reverse order of creation, each after its OnDestroy.
    void DestroyForms();

    TForm* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }
    Backend& Platform();

    // Runs a nested loop until `done` says so (ShowModal and ShowMessage).
    void RunModalLoop(TForm& form, const std::function<bool()>& done);
    int ModalDepth() const { return int(modal_.size()); }
    // The form shown in a window of the back end, or null.
    TForm* FormOfWindow(int window) const;
    // The innermost modal form (a message box included), or null.
    TForm* ModalForm() const { return modal_.empty() ? nullptr : modal_.back(); }
    // Counts the modal loops begun, so that two boxes in turn can be told apart.
    std::uint64_t ModalSerial() const { return modalSerial_; }
    // Loops that wait for the player: Run and every modal loop inside it.
    int LoopDepth() const { return loopDepth_; }

    // One turn of the loop: wait (or, without `wait`, only look) for an event or
    // the next timer deadline. An event is handled on its own; with none left,
    // or after a few events in a row while a timer is due, the timers due at
    // that moment fire, each once, the earliest first.
    // The loop's work follows every event and every timer event.
    void HandleOne(bool wait);
    // Whether a timer's event is due now, so that the next turn fires it.
    bool TimerDue();
    // The loop's work: arms and stops timers, drops the focus of hidden buttons,
    // recomposes and presents the shown forms, applies Screen->Cursor.
    void Synchronize();

private:
    friend class TForm;
    void Register(std::unique_ptr<TForm> form);
    void Dispatch(const BackendEvent& event);
    // One round of timer events; stops early for input that came during one.
    void FireDueTimers();
    int NextTimeout();
    void ApplyCursor();
    std::vector<TTimer*> Timers() const;

    std::unique_ptr<Backend> backend_;
    std::vector<std::unique_ptr<TForm>> forms_;
    std::vector<TForm*> live_;   // every form in existence, message boxes included
    std::vector<TForm*> modal_;  // innermost last
    bool terminated_ = false;
    int loopDepth_ = 0;
    std::uint64_t modalSerial_ = 0;
    // Events handled in a row while a timer was due; past this many, it fires first.
    static constexpr int kEventsBeforeDueTimers = 8;
    int eventsInARow_ = 0;
    bool cursorApplied_ = false;
    TCursor appliedCursor_ = crDefault;
    std::optional<TCursorImage> appliedImage_;
};

extern TApplication* Application;
extern TScreen* Screen;

// The program's standard message box: modal, centred, the text (a line feed
// starts a new line) and one OK button that Enter, Space, Esc and a click close.
void ShowMessage(const std::string& text);
