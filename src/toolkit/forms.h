// Windows, the application with its event loop, the screen and the message box.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controls.h"
#include "cursors.h"
#include "timer.h"

class Backend;
class TApplication;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

// A borderless window. The main form fills the primary screen; any other form is
// centred on the screen when shown. The whole window is composed off screen from
// its controls, bottom to top, and shown in one piece.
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
    TKeyEvent OnKeyDown;

    void Show();
    void Hide();
    bool Visible() const { return visible_; }
    // Shows the form and runs a nested loop until it is closed; the windows below
    // take no input meanwhile but still repaint.
    int ShowModal();
    // Asks the form to close: OnClose may refuse; closing the main form ends the program.
    void Close();
    int ModalResult = 0;

    // The control holding the keyboard focus, or null when the form itself holds it.
    TBitBtn* ActiveControl = nullptr;

    // Screen position of the client area while shown.
    int Left = 0;
    int Top = 0;

    // Used by the application and the back end.
    const std::vector<std::unique_ptr<TComponent>>& Components() const { return components_; }
    // Composes the frame from the controls (buttons above the rest) and returns it.
    const TBitmap& Compose();
    // The topmost visible control under a point of the client area that takes presses.
    TControl* ControlAt(int x, int y);
    int WindowId = -1;

private:
    friend class TApplication;
    void Adopt(std::unique_ptr<TComponent> component);
    std::vector<std::unique_ptr<TComponent>> components_;
    TBitmap frame_;
    bool visible_ = false;
    bool modal_ = false;
};

// The primary screen and the application-wide pointer.
class TScreen {
public:
    int Width = 0;
    int Height = 0;
    // The pointer shown over every window of the program, message boxes included.
    TCursor Cursor = crDefault;
    // Pointers the program enters under a number of its own.
    std::map<TCursor, TCursorImage> Cursors;
};

// Initialises the platform, owns the forms, runs the event loop.
class TApplication {
public:
    TApplication();
    ~TApplication();

    // Brings up the platform: the back end given, or the one linked into the program.
    // Fails with one clear line on standard error and exit status 1 when there is no display.
    void Initialize(std::unique_ptr<Backend> backend = nullptr);

    // Creates a form; the first one created is the main form. Its OnCreate runs
    // once the form's constructor has made its controls.
    template <class T>
    void CreateForm(T*& reference)
    {
        auto owned = std::make_unique<T>();
        reference = owned.get();
        Register(std::move(owned));
    }

    // Shows the main form and runs the loop until it has closed.
    void Run();
    // Handles what is pending without waiting.
    void ProcessMessages();
    // Ends the program: destroys the forms in reverse order of creation.
    void Terminate();
    bool Terminated() const { return terminated_; }

    TForm* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }
    Backend& Platform() { return *backend_; }

    // Runs a nested loop until `done` says so (used by ShowModal and ShowMessage).
    template <class Done>
    void RunModalLoop(Done done)
    {
        ++modalDepth_;
        while (!done() && !terminated_) HandleOne(true);
        --modalDepth_;
    }
    int ModalDepth() const { return modalDepth_; }

    // One turn of the loop: wait for an event or the next timer deadline, handle
    // it, fire due timers, recompose what changed and show it.
    void HandleOne(bool wait);

private:
    void Register(std::unique_ptr<TForm> form);
    std::unique_ptr<Backend> backend_;
    std::vector<std::unique_ptr<TForm>> forms_;
    bool terminated_ = false;
    int modalDepth_ = 0;
};

extern TApplication* Application;
extern TScreen* Screen;

// The program's standard message box: modal, centred, the text (a line feed
// starts a new line) and one OK button that Enter, Space, Esc and a click close.
void ShowMessage(const std::string& text);
