// The handle tests drive the program with, on the in-memory back end.
//
// A test makes a Session: it puts a fresh Application and Screen on a headless
// back end with a screen of the size it asks for, and takes them down again at
// its end (forms destroyed in reverse order, the real random generator back).
// Everything the player does is injected through the session and handled at
// once, with the loop's full work after every event (timers armed or stopped,
// shown forms recomposed, the cursor applied), exactly as the real loop does it.
// Time stands still unless the test advances it.
//
//     headless::Session session(1024, 768);
//     Application->CreateForm(Form1);
//     Application->CreateForm(Form2);
//     session.Start();                            // shows the main form as Run would
//     session.Click(512, 150);                    // screen pixels, left button
//     session.AnswerMessages();                   // Enter closes every message box
//     session.Advance(1000);                      // a 100 ms timer ticks 10 times
//     session.Key('Q');
//     EXPECT_EQ(session.Messages().back(), "...");
//     TBitmap shot = session.ScreenShot();        // all shown windows at their places
//     EXPECT_EQ(session.Cursor(), crHandPoint);
//
// Modal loops (ShowModal, ShowMessage) and Application->Run() wait for the
// player; here they ask the session's answerer instead, each time they have
// nothing left to do. The player answers at once: time stands still while a box
// waits unless the answer lets it pass. The answerer sees what waits (the message
// box's text, or the modal form) and answers by injecting keys, clicks or close
// requests, by closing the form itself (w.Form->Close()), or by letting time pass
// with Advance, after which it is asked again. Events injected from inside the
// answerer are handled by the loop that asked. A loop that waits with no
// answerer, or whose answer changes nothing, throws headless::Unanswered (and
// says so on stderr), so a forgotten box fails the test instead of hanging it:
//
//     session.Answer([&](const headless::Waiting& w) {
//         if (w.Message) seen.push_back(w.Text);
//         session.Key(VK_RETURN);
//     });
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "application.h"
#include "forms.h"
#include "headless_backend.h"
#include "keys.h"
#include "message_box.h"

namespace headless {

// What a loop of the program waits on.
struct Waiting {
    TForm* Form = nullptr;  // the modal form or message box; the main form when Run waits
    bool Message = false;   // a ShowMessage box
    bool Modal = false;     // false only when Application->Run() itself waits
    std::string Text;       // the message box's text (empty for other forms)
};
using Answerer = std::function<void(const Waiting&)>;

// Thrown when the program waits for the player and the test does not answer.
class Unanswered : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A fresh application on a headless screen for the length of one test.
class Session {
public:
    // The screen's size in units, and the device pixels to a unit.
    explicit Session(int screenWidth = 1024, int screenHeight = 768, double scale = 1);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    HeadlessBackend& Backend() { return *backend_; }

    // Shows the main form as Application->Run() does before it waits, and
    // handles everything that follows from it.
    void Start();

    // Mouse, at the screen's device pixels (units at scale 1), told to the
    // program as the unit under them, as a back end tells it: a press and a
    // release at the same point.
    void Click(int x, int y, TMouseButton button = mbLeft, TShiftState shift = 0);
    // Two clicks; the second press carries ssDouble.
    void DoubleClick(int x, int y, TMouseButton button = mbLeft);
    void Press(int x, int y, TMouseButton button = mbLeft, TShiftState shift = 0);
    void Release(int x, int y, TMouseButton button = mbLeft, TShiftState shift = 0);
    // At a point of a form's client area in units, or at the middle of a control.
    void ClickIn(const TForm& form, int x, int y, TMouseButton button = mbLeft);
    void ClickOn(const TControl& control, TMouseButton button = mbLeft);

    // A key by its virtual-key code (keys.h: VK_RETURN, 'R'). `repeats` more
    // key-downs follow as if held.
    void Key(std::uint16_t key, int repeats = 0, TShiftState shift = 0);

    // The system asks a form to close (the main form when null), as the window
    // manager's close button or a session logout would.
    void CloseRequest(const TForm* form = nullptr);

    // The screen takes a new size, and the program handles what follows.
    void ChangeScreen(int width, int height);
    void ChangeScreen(int width, int height, double scale);

    // Lets ms milliseconds of virtual time pass: every timer due in that span
    // fires at its own deadline, one at a time, with the loop's work between.
    void Advance(std::uint64_t ms);
    // The program's own work takes ms milliseconds: called from one of its
    // handlers, the clock moves on at once while nothing else is handled, as it
    // would under an event that runs long on a slow machine.
    void Busy(std::uint64_t ms) { backend_->Pass(ms); }
    std::uint64_t Now() const { return backend_->Now(); }

    // Who answers the program's waiting loops from now on (null: nobody).
    void Answer(Answerer answerer);
    // Answers every message box with a key (Enter unless told), and fails on a
    // modal form or an idle Run, which need an answer of their own.
    void AnswerMessages(std::uint16_t key = VK_RETURN);
    // Texts of every message box shown in this session, in order, recorded as
    // each comes up (even one that input already waiting closes at once).
    const std::vector<std::string>& Messages() const { return messages_; }

    // All shown windows composed at their places on a black screen, at the
    // device's pixels, as are PixelAt and Frame.
    TBitmap ScreenShot() const;
    TColor PixelAt(int x, int y) const;
    // The frame last presented for a form (empty when it was never shown); for
    // a dialog composed into the main form's window, its part of that frame.
    TBitmap Frame(const TForm& form) const;
    bool Shown(const TForm& form) const;

    // The pointer applied to the screen: the cursor number from Screen->Cursor,
    // and its picture when it is one of the program's own.
    TCursor Cursor() const { return backend_->CursorId(); }
    const std::optional<TCursorImage>& CursorImage() const { return backend_->CursorImage(); }

    // Random(n) answers from this list, in order; running out throws std::out_of_range.
    void ScriptRandom(std::vector<int> values);

private:
    // Handles what is pending and runs the clock to the target; from inside the
    // answerer it leaves that to the loop that asked.
    void Settle();
    void InjectPress(int x, int y, BackendEvent::Kind kind, TMouseButton button, TShiftState shift);
    // The back end has nothing queued for a loop that waits: runs the clock to
    // the target, or asks the answerer when a loop of the program waits.
    bool Idle(int timeoutMs);
    // Asks the answerer on behalf of a waiting loop; false when the answer left
    // nothing to handle (it set a result or closed a form directly).
    bool AnswerWaitingLoop();
    bool Answering() const { return answering_ > 0; }

    std::unique_ptr<TApplication> application_;
    std::unique_ptr<TScreen> screen_;
    TApplication* previousApplication_;
    TScreen* previousScreen_;
    HeadlessBackend* backend_;

    std::uint64_t target_ = 0;      // how far the test's own pump runs the clock
    std::uint64_t loopTarget_ = 0;  // how far a waiting loop may run it, as its answerer granted
    Answerer answerer_;
    std::vector<std::string> messages_;
    int answering_ = 0;
    // Which loop was answered last, how often, and whether the answer left it
    // idle: nothing queued and no time granted, with no event handled since.
    std::uint64_t lastSerial_ = 0;
    const TForm* lastForm_ = nullptr;
    int answers_ = 0;
    std::uint64_t answeredAt_ = 0;
    bool answeredIdle_ = false;
    std::uint64_t deliveredAtAnswer_ = 0;
};

}  // namespace headless
