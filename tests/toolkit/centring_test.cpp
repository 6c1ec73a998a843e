// Dialogs and message boxes centred on the screen, to the pixel: the space left
// over is halved with the remainder dropped, so an odd pixel goes right and down.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "forms.h"
#include "message_box.h"
#include "session.h"

namespace {

constexpr TColor Green = MakeColor(0, 200, 0);

// A full-screen main form of green, with a button that opens the dialog.
class TScreenForm : public TForm {
public:
    TScreenForm()
    {
        Color = Green;
        Open = Add<TBitBtn>();
        OnCreate = [this](TObject*) { Open->SetBounds(0, 0, 40, 20); };
    }
    TBitBtn* Open;
};

class TWhiteDialog : public TForm {
public:
    TWhiteDialog(int width, int height)
    {
        ClientWidth = width;
        ClientHeight = height;
        Color = clWhite;
    }
};

struct Centring {
    int screenWidth, screenHeight;
    int width, height;
    int left, top;
};

// Odd and even leftovers across and down; a dialog wider than the screen keeps
// its middle on the screen's, the remainder dropped toward zero.
const Centring Centrings[] = {
    {1024, 768, 792, 466, 116, 151}, {1024, 768, 791, 465, 116, 151}, {1023, 767, 792, 466, 115, 150},
    {1023, 767, 791, 465, 116, 151}, {640, 480, 792, 466, -76, 7},    {641, 481, 792, 466, -75, 7},
};

TEST(Centring, ADialogLiesWhereHalfTheSpaceLeftOverRoundedDownPutsIt)
{
    for (const Centring& c : Centrings) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " on " +
                     std::to_string(c.screenWidth) + " x " + std::to_string(c.screenHeight));
        headless::Session session(c.screenWidth, c.screenHeight);
        TScreenForm* form = nullptr;
        Application->CreateForm(form);
        session.Start();
        TWhiteDialog dialog(c.width, c.height);
        form->Open->OnClick = [&](TObject*) { dialog.ShowModal(); };
        int asked = 0;
        session.Answer([&](const headless::Waiting&) {
            ++asked;
            EXPECT_EQ(dialog.Left, c.left);
            EXPECT_EQ(dialog.Top, c.top);
            // Composed into the main window's frame at that place: its corners
            // white, the main form's green just outside them.
            const int right = c.left + c.width - 1, bottom = c.top + c.height - 1;
            for (const auto& [x, y, colour] : {std::tuple{c.left, c.top, clWhite},
                                               {right, bottom, clWhite},
                                               {c.left - 1, c.top, Green},
                                               {c.left, c.top - 1, Green},
                                               {right + 1, bottom, Green},
                                               {right, bottom + 1, Green}}) {
                if (x >= 0 && y >= 0 && x < c.screenWidth && y < c.screenHeight) {
                    EXPECT_EQ(session.PixelAt(x, y), colour) << "(" << x << ", " << y << ")";
                }
            }
            dialog.Close();
        });
        session.ClickOn(*form->Open);
        EXPECT_EQ(asked, 1);
    }
}

// The message box's size follows its text: on screens of either parity each box
// has an odd leftover on one and an even one on the other. The OK button is
// centred in the box by the same rule; the texts give boxes of either parity.
TEST(Centring, AMessageBoxAndItsButtonAreCentredByTheSameRule)
{
    const std::vector<std::string> texts = {"Vaše skóre: 0", "Hra skončila. Vaše skóre: 1230",
                                            "Hru ste ukončili predčasne.\nVaše skóre: -60",
                                            "Hru ste ukončili predčasne, vaše skóre: -60"};
    std::vector<int> boxWidths;
    // Not a structured binding: clang 14, Emscripten's, cannot capture one.
    for (const auto& screen : {std::pair{1024, 768}, {1023, 767}}) {
        const int screenWidth = screen.first;
        const int screenHeight = screen.second;
        headless::Session session(screenWidth, screenHeight);
        TScreenForm* form = nullptr;
        Application->CreateForm(form);
        session.Start();
        for (const std::string& text : texts) {
            SCOPED_TRACE(text + " on " + std::to_string(screenWidth) + " x " + std::to_string(screenHeight));
            form->Open->OnClick = [&](TObject*) { ShowMessage(text); };
            session.Answer([&](const headless::Waiting& w) {
                const auto* box = static_cast<const TMessageForm*>(w.Form);
                boxWidths.push_back(box->ClientWidth);
                // The space right of (below) the box is that left of (above) it,
                // or one more where the leftover is odd.
                EXPECT_EQ(screenWidth - box->ClientWidth - 2 * box->Left,
                          (screenWidth - box->ClientWidth) % 2);
                EXPECT_EQ(screenHeight - box->ClientHeight - 2 * box->Top,
                          (screenHeight - box->ClientHeight) % 2);
                const TBitBtn* ok = box->OkButton;
                EXPECT_EQ(box->ClientWidth - ok->Width - 2 * ok->Left, (box->ClientWidth - ok->Width) % 2);
                session.Key(VK_RETURN);
            });
            session.ClickOn(*form->Open);
        }
    }
    const auto odd = std::count_if(boxWidths.begin(), boxWidths.end(), [](int w) { return w % 2 == 1; });
    EXPECT_GT(odd, 0) << "no box of an odd width";
    EXPECT_LT(odd, std::ptrdiff_t(boxWidths.size())) << "no box of an even width";
}

}  // namespace
