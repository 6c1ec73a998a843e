// The application: it brings up the platform, owns the forms and runs the
// event loop; and the screen with the program's pointer.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cursors.h"

class Backend;
class TForm;
class TTimer;
struct BackendEvent;

// The primary screen and the application-wide pointer.
class TScreen {
public:
    // In units of the desktop (Wayland's logical pixels, Windows' device-independent ones).
    int Width = 0;
    int Height = 0;
    // Device pixels to a unit, as the main form's window last showed a frame:
    // what pictures, text and pointers are made for.
    double Scale = 1;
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
    // given. Throws EToolkitError, and stays uninitialised, when it cannot: no
    // display, a screen of no size, no font.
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
    // Ends the loops: Run returns once the handler at hand is done.
    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }
    // Destroys the forms in reverse order of creation, each after its OnDestroy.
    void DestroyForms();

    // What the program's start reports once the loop has ended: an ordinary
    // end leaves 0; a handler that ends the program for a failure sets the
    // status and one sentence that says why.
    int ExitCode = 0;
    std::string ExitReason;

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
    // Told as a form comes up, before its first frame, whether in a window of
    // its own or inside the main form's (the test session lists boxes by it).
    std::function<void(TForm&)> OnShowForm;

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
    static constexpr int EventsBeforeDueTimers = 8;
    int eventsInARow_ = 0;
    bool cursorApplied_ = false;
    TCursor appliedCursor_ = crDefault;
    std::optional<TCursorImage> appliedImage_;  // in units, as the program entered it
    double appliedScale_ = 1;
};

extern TApplication* Application;
extern TScreen* Screen;
