// Forms and controls on the headless back end: composition, presses, keys,
// focus, modal loops, the message box, closing, the cursor and a failed start.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "forms.h"
#include "random.h"
#include "session.h"

namespace {

constexpr TColor Green = MakeColor(0, 200, 0);
constexpr TColor Blue = MakeColor(0, 0, 220);
constexpr TColor Grey = MakeColor(59, 59, 59);

// A main form like the game's: a field covering the screen, a strip above it,
// a label, and buttons, each handler recording what reached it.
class TTestForm : public TForm {
public:
    TTestForm()
    {
        Field = Add<TImage>();
        Strip = Add<TImage>();
        Caption = Add<TLabel>();
        First = Add<TBitBtn>();
        Second = Add<TBitBtn>();
        Field->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState s, int x, int y) {
            presses.push_back({b, s, x, y});
        };
        First->OnClick = [this](TObject*) { clicks.push_back("first"); };
        Second->OnClick = [this](TObject*) { clicks.push_back("second"); };
        OnKeyDown = [this](TObject*, std::uint16_t& key, TShiftState) { keys.push_back(key); };
        OnCreate = [this](TObject*) {
            Field->SetBounds(0, 0, Screen->Width, Screen->Height);
            Strip->SetBounds(0, 700, Screen->Width, 68);
            Strip->Transparent = true;
            Strip->Stretch = true;
            First->SetBounds(412, 100, 199, 99);
            Second->SetBounds(412, 300, 199, 99);
            created = true;
        };
    }

    struct Press {
        TMouseButton button;
        TShiftState shift;
        int x, y;
    };
    TImage* Field;
    TImage* Strip;
    TLabel* Caption;
    TBitBtn* First;
    TBitBtn* Second;
    std::vector<Press> presses;
    std::vector<std::string> clicks;
    std::vector<std::uint16_t> keys;
    bool created = false;
};

class Windows : public ::testing::Test {
protected:
    headless::Session session{1024, 768};
    TTestForm* form = nullptr;

    void SetUp() override
    {
        Application->CreateForm(form);
        session.Start();
    }
};

bool SameAs(const TBitmap& a, const TBitmap& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
    return true;
}

void Fill(TImage* image, TColor color)
{
    image->Canvas()->Brush.Color = color;
    image->Canvas()->FillRect(Rect(0, 0, image->Width, image->Height));
}

// --- the window and composition

TEST_F(Windows, MainFormCoversTheScreenAndIsBlackUntilDrawnOn)
{
    EXPECT_TRUE(form->created);
    EXPECT_EQ(Application->MainForm(), form);
    EXPECT_TRUE(session.Shown(*form));
    EXPECT_EQ(form->Left, 0);
    EXPECT_EQ(form->Top, 0);
    const TBitmap frame = session.Frame(*form);
    ASSERT_EQ(frame.Width(), 1024);
    ASSERT_EQ(frame.Height(), 768);
    // No picture yet on the field: the black window shows through.
    EXPECT_EQ(session.PixelAt(5, 5), clBlack);
    EXPECT_EQ(session.PixelAt(1023, 767), clBlack);
    EXPECT_EQ(form->Field->Picture(), nullptr);
}

TEST_F(Windows, FirstDrawingMakesAWhitePictureOfTheSurfacesSizeAndKeepsIt)
{
    form->Field->Canvas()->Brush.Color = Green;
    form->Field->Canvas()->FillRect(Rect(10, 10, 20, 20));
    ASSERT_NE(form->Field->Picture(), nullptr);
    EXPECT_EQ(form->Field->Picture()->Width(), 1024);
    EXPECT_EQ(form->Field->Picture()->Height(), 768);

    // A later resize of the surface keeps the picture as it was made.
    form->Field->Width = 500;
    form->Field->Canvas()->FillRect(Rect(0, 0, 1, 1));
    EXPECT_EQ(form->Field->Picture()->Width(), 1024);

    session.Advance(0);
    session.Key('A');  // any event makes the loop recompose
    EXPECT_EQ(session.PixelAt(15, 15), Green);
    EXPECT_EQ(session.PixelAt(30, 30), clWhite);
    // The field is 500 wide now and shows only that much of its picture.
    EXPECT_EQ(session.PixelAt(600, 30), clBlack);
}

TEST_F(Windows, TransparentStretchedStripLeavesOutItsBottomLeftColour)
{
    Fill(form->Field, Green);
    // A 4 x 2 picture stretched over the 1024 x 68 strip: its left half is the
    // key colour (the bottom-left pixel), its right half blue.
    TBitmap* strip = nullptr;
    form->Strip->Canvas()->FillRect(Rect(0, 0, 0, 0));
    strip = form->Strip->Picture();
    strip->SetSize(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) strip->SetPixel(x, y, x < 2 ? Grey : Blue);
    session.Key('A');

    EXPECT_EQ(session.PixelAt(100, 720), Green) << "key colour shows the field beneath";
    EXPECT_EQ(session.PixelAt(900, 720), Blue);
    EXPECT_EQ(session.PixelAt(900, 699), Green) << "the strip starts at row 700";

    form->Strip->Transparent = false;
    session.Key('A');
    EXPECT_EQ(session.PixelAt(100, 720), Grey);
}

TEST_F(Windows, LabelDrawsTextWithoutBackgroundAboveImagesCreatedBeforeIt)
{
    Fill(form->Field, Green);
    TFont font;
    font.Name = "Arial";
    font.Height = 40;
    font.Color = clRed;
    form->Caption->SetFont(font);
    form->Caption->Left = 50;
    form->Caption->Top = 50;
    form->Caption->SetCaption("MMMM");
    session.Key('A');

    const TBitmap shot = session.ScreenShot();
    int red = 0, green = 0;
    for (int y = form->Caption->Top; y < form->Caption->Top + form->Caption->Height; ++y)
        for (int x = form->Caption->Left; x < form->Caption->Left + form->Caption->Width; ++x) {
            const TColor c = shot.Pixel(x, y);
            if (c == clRed)
                ++red;
            else if (c == Green)
                ++green;
        }
    EXPECT_GT(red, 200) << "the text is drawn";
    EXPECT_GT(green, red) << "around the letters the field shows through";
    EXPECT_EQ(shot.Pixel(form->Caption->Left - 1, 60), Green);
}

TEST_F(Windows, LabelSizesItselfToItsTextAndGrowsToTheRight)
{
    TFont font;
    font.Name = "Arial";
    font.Height = 27;
    form->Caption->SetFont(font);
    form->Caption->Left = 300;
    form->Caption->Top = 10;
    form->Caption->SetCaption("0");
    const int narrow = form->Caption->Width;
    const int height = form->Caption->Height;
    EXPECT_GT(narrow, 5);
    EXPECT_GE(height, 27) << "the box is the line height, above the em square";
    EXPECT_LT(height, 40);

    form->Caption->SetCaption("12345");
    EXPECT_EQ(form->Caption->Left, 300);
    EXPECT_GT(form->Caption->Width, 4 * narrow);
    EXPECT_EQ(form->Caption->Height, height);

    form->Caption->SetCaption("");
    EXPECT_EQ(form->Caption->Width, 0);
}

TEST_F(Windows, ButtonsLieAboveEveryOtherControlWhateverTheOrder)
{
    // The field was created before the buttons, the label after them: a label
    // on top of a button still lies below it.
    Fill(form->Field, Green);
    form->First->Glyph.SetSize(200, 100);
    form->First->Glyph.Canvas()->Brush.Color = Blue;
    form->First->Glyph.Canvas()->FillRect(Rect(0, 0, 200, 100));
    form->First->Glyph.SetPixel(0, 99, Grey);
    auto* late = form->Add<TImage>();
    late->SetBounds(400, 90, 300, 300);
    Fill(late, clRed);
    session.Key('A');
    EXPECT_EQ(session.PixelAt(500, 150), Blue) << "button over a later image";
    EXPECT_EQ(session.PixelAt(405, 95), clRed);

    // A press there reaches the button, not the image created after it.
    session.Click(500, 150);
    EXPECT_EQ(form->clicks, std::vector<std::string>{"first"});
}

// --- presses

TEST_F(Windows, PressGoesOnlyToTheTopmostControlUnderThePointer)
{
    Fill(form->Field, Green);
    Fill(form->Strip, Blue);
    form->Caption->Left = 20;
    form->Caption->Top = 20;
    form->Caption->SetCaption("Score");

    session.Click(600, 650, mbLeft);
    session.Click(600, 650, mbRight);
    session.Click(600, 720);             // on the strip
    session.Click(25, 25);               // on the label
    session.Click(412 + 100, 300 + 50);  // on a button
    ASSERT_EQ(form->presses.size(), 2u);
    EXPECT_EQ(form->presses[0].button, mbLeft);
    EXPECT_EQ(form->presses[0].x, 600);
    EXPECT_EQ(form->presses[0].y, 650);
    EXPECT_TRUE(form->presses[0].shift & ssLeft);
    EXPECT_EQ(form->presses[1].button, mbRight);

    // Hidden controls take nothing: the field beneath gets the press.
    form->Strip->Visible = false;
    form->Caption->Hide();
    session.Click(600, 720);
    session.Click(25, 25);
    ASSERT_EQ(form->presses.size(), 4u);
    EXPECT_EQ(form->presses[3].x, 25);
}

TEST_F(Windows, PressPositionIsInTheControlsOwnCoordinates)
{
    form->Field->SetBounds(100, 50, 400, 300);
    session.Click(150, 80);
    ASSERT_EQ(form->presses.size(), 1u);
    EXPECT_EQ(form->presses[0].x, 50);
    EXPECT_EQ(form->presses[0].y, 30);
    session.Click(50, 20);  // the bare window
    EXPECT_EQ(form->presses.size(), 1u);
}

TEST_F(Windows, DoubleClickIsTwoPressesAndHoldingGivesNoMore)
{
    session.DoubleClick(300, 300);
    ASSERT_EQ(form->presses.size(), 2u);
    EXPECT_FALSE(form->presses[0].shift & ssDouble);
    EXPECT_TRUE(form->presses[1].shift & ssDouble);

    session.Press(310, 310);
    session.Advance(2000);
    EXPECT_EQ(form->presses.size(), 3u);
    session.Release(310, 310);
    EXPECT_EQ(form->presses.size(), 3u);
}

// --- buttons

TEST_F(Windows, ButtonClicksOnReleaseOverItAndShowsHeldGlyphShifted)
{
    TBitmap& glyph = form->First->Glyph;
    glyph.SetSize(200, 100);
    glyph.Canvas()->Brush.Color = Blue;
    glyph.Canvas()->FillRect(Rect(0, 0, 200, 100));
    glyph.SetPixel(10, 10, clRed);
    glyph.SetPixel(0, 99, Grey);  // see-through colour, outside the 199 x 99 face
    session.Key('A');
    EXPECT_EQ(session.PixelAt(412 + 10, 100 + 10), clRed) << "glyph centred: offset (199 - 200) / 2 = 0";
    EXPECT_EQ(session.PixelAt(412, 100), Blue);

    session.Press(500, 150);
    EXPECT_TRUE(form->First->Held());
    EXPECT_EQ(session.PixelAt(412 + 11, 100 + 11), clRed) << "one pixel right and down while held";
    EXPECT_NE(session.PixelAt(412, 100), Blue) << "the face's edge shows where the glyph moved away";
    EXPECT_TRUE(form->clicks.empty());
    session.Release(500, 150);
    EXPECT_EQ(form->clicks, std::vector<std::string>{"first"});
    EXPECT_FALSE(form->First->Held());

    // Letting go away from the button takes the press back.
    session.Press(500, 150);
    session.Release(800, 150);
    EXPECT_EQ(form->clicks.size(), 1u);
    EXPECT_FALSE(form->First->Held());
}

TEST_F(Windows, ButtonGlyphBottomLeftColourShowsTheFace)
{
    TBitmap& glyph = form->First->Glyph;
    glyph.SetSize(50, 20);
    glyph.Canvas()->Brush.Color = Grey;
    glyph.Canvas()->FillRect(Rect(0, 0, 50, 20));
    glyph.SetPixel(25, 10, Blue);
    session.Key('A');
    const int gx = 412 + (199 - 50) / 2, gy = 100 + (99 - 20) / 2;
    EXPECT_EQ(session.PixelAt(gx + 25, gy + 10), Blue);
    EXPECT_EQ(session.PixelAt(gx + 5, gy + 5), clBtnFace);
}

TEST_F(Windows, FocusStartsOnTheFirstButtonAndTabMovesItInCreationOrder)
{
    EXPECT_EQ(form->ActiveControl, form->First);
    EXPECT_TRUE(form->First->Focused());
    session.Key(VK_TAB);
    EXPECT_EQ(form->ActiveControl, form->Second);
    session.Key(VK_TAB);
    EXPECT_EQ(form->ActiveControl, form->First);
    session.Key(VK_TAB, 0, ssShift);
    EXPECT_EQ(form->ActiveControl, form->Second);

    // A button that is not a tab stop, or hidden, is passed over.
    form->First->TabStop = false;
    session.Key(VK_TAB);
    EXPECT_EQ(form->ActiveControl, form->Second);
    form->First->TabStop = true;
    form->Second->Visible = false;
    session.Key(VK_TAB);
    EXPECT_EQ(form->ActiveControl, form->First);
    session.Key(VK_TAB);
    EXPECT_EQ(form->ActiveControl, form->First);
}

TEST_F(Windows, SpaceAndEnterClickTheFocusedButtonAndKeysSkipTheForm)
{
    session.Key(VK_SPACE);
    session.Key(VK_TAB);
    session.Key(VK_RETURN);
    session.Key(VK_RETURN, 3);  // held: its repeats do not click again
    session.Key('R');
    EXPECT_EQ(form->clicks, (std::vector<std::string>{"first", "second", "second"}));
    EXPECT_TRUE(form->keys.empty()) << "keys reach the form only while no button holds the focus";
}

TEST_F(Windows, HiddenFocusedButtonLosesTheFocusToTheForm)
{
    form->First->Hide();
    form->Second->Hide();
    session.Key('R', 2);
    EXPECT_EQ(form->ActiveControl, nullptr);
    EXPECT_EQ(form->keys, (std::vector<std::uint16_t>{'R', 'R', 'R'})) << "a held key repeats its key-down";

    // Shown again, the buttons do not take the focus back by themselves.
    form->First->Show();
    session.Key('Q');
    EXPECT_EQ(form->keys.back(), 'Q');
    session.Key(VK_TAB);
    EXPECT_EQ(form->ActiveControl, form->First);
}

TEST_F(Windows, FocusRectangleIsDottedFourPixelsInsideTheFocusedButton)
{
    for (TBitBtn* b : {form->First, form->Second}) {
        b->Glyph.SetSize(200, 100);
        b->Glyph.Canvas()->Brush.Color = MakeColor(153, 153, 153);
        b->Glyph.Canvas()->FillRect(Rect(0, 0, 200, 100));
        b->Glyph.SetPixel(0, 99, Grey);
    }
    session.Key('A');
    const TBitmap shot = session.ScreenShot();
    const TColor plate = MakeColor(153, 153, 153);
    // Along the rectangle's top row, dots alternate with the glyph.
    int changed = 0;
    for (int x = 412 + 4; x <= 412 + 199 - 5; ++x) changed += shot.Pixel(x, 100 + 4) != plate;
    EXPECT_NEAR(changed, (199 - 8) / 2, 1);
    EXPECT_NE(shot.Pixel(412 + 4, 100 + 4), plate);
    EXPECT_EQ(shot.Pixel(412 + 3, 100 + 4), plate);
    EXPECT_EQ(shot.Pixel(412 + 5, 100 + 5), plate);
    EXPECT_NE(shot.Pixel(412 + 194, 100 + 94), plate) << "right and bottom edges at 4 pixels inside too";
    // The other button shows no rectangle.
    for (int x = 412; x < 412 + 199; ++x) ASSERT_EQ(shot.Pixel(x, 300 + 4), plate);
}

// --- modal loops and the message box

class THelpForm : public TForm {
public:
    THelpForm()
    {
        ClientWidth = 792;
        ClientHeight = 466;
        Color = clWhite;
        Close = Add<TBitBtn>();
        Close->SetBounds(592, 368, 199, 99);
        Close->OnClick = [this](TObject*) { TForm::Close(); };
        OnClose = [this](TObject*, TCloseAction&) { ++closes; };
    }
    TBitBtn* Close;
    int closes = 0;
};

TEST_F(Windows, ModalFormIsCentredTakesTheInputAndReturnsWhenClosed)
{
    THelpForm* help = nullptr;
    Application->CreateForm(help);
    EXPECT_EQ(Application->MainForm(), form) << "only the first form is the main form";
    int result = -1;
    form->Second->OnClick = [&](TObject*) { result = help->ShowModal(); };

    std::vector<headless::Waiting> seen;
    session.Answer([&](const headless::Waiting& w) {
        seen.push_back(w);
        // The window below takes no input but still repaints.
        session.Click(5, 5);
        Fill(form->Field, Green);
        session.Key(VK_RETURN);  // the help form's only button holds the focus
    });
    session.ClickOn(*form->Second);

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Form, help);
    EXPECT_TRUE(seen[0].Modal);
    EXPECT_FALSE(seen[0].Message);
    EXPECT_EQ(help->Left, (1024 - 792) / 2);
    EXPECT_EQ(help->Top, (768 - 466) / 2);
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(help->closes, 1);
    EXPECT_FALSE(session.Shown(*help));
    EXPECT_TRUE(form->presses.empty());
    EXPECT_EQ(session.PixelAt(5, 5), Green);
    EXPECT_EQ(Application->ModalDepth(), 0);

    // Shown again and again, the same.
    session.ClickOn(*form->Second);
    session.ClickOn(*form->Second);
    EXPECT_EQ(help->closes, 3);
}

TEST_F(Windows, ModalLoopsNestAndReturnInnermostFirst)
{
    THelpForm* help = nullptr;
    Application->CreateForm(help);
    std::vector<std::string> order;
    help->Close->OnClick = [&](TObject*) {
        ShowMessage("inner");
        order.push_back("message returned");
        help->ModalResult = mrOk;
    };
    form->First->OnClick = [&](TObject*) { order.push_back("result " + std::to_string(help->ShowModal())); };
    session.Answer([&](const headless::Waiting& w) {
        order.push_back(w.Message ? "box " + w.Text
                                  : "form at depth " + std::to_string(Application->ModalDepth()));
        if (w.Message) {
            // The box is centred above the help form, which stays shown.
            EXPECT_TRUE(session.Shown(*help));
            EXPECT_EQ(w.Form->Left, (1024 - w.Form->ClientWidth) / 2);
            EXPECT_EQ(Application->ModalDepth(), 2);
        }
        session.Key(VK_RETURN);
    });
    session.ClickOn(*form->First);
    EXPECT_EQ(order,
              (std::vector<std::string>{"form at depth 1", "box inner", "message returned", "result 1"}));
    EXPECT_EQ(Application->ModalDepth(), 0);
}

TEST_F(Windows, MessageBoxIsCentredAndClosedByEnterSpaceEscOrAClick)
{
    form->First->OnClick = [](TObject*) { ShowMessage("Hru ste ukončili predčasne.\nVaše skóre: -60"); };
    struct Case {
        const char* name;
        std::function<void(const headless::Waiting&)> answer;
    };
    const std::vector<Case> cases = {
        {"enter", [&](const headless::Waiting&) { session.Key(VK_RETURN); }},
        {"space", [&](const headless::Waiting&) { session.Key(VK_SPACE); }},
        {"escape", [&](const headless::Waiting&) { session.Key(VK_ESCAPE); }},
        {"click",
         [&](const headless::Waiting& w) {
             auto* box = static_cast<TMessageForm*>(w.Form);
             session.Click(box->Left + box->OkButton->Left + 5, box->Top + box->OkButton->Top + 5);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int asked = 0;
        session.Answer([&](const headless::Waiting& w) {
            ++asked;
            ASSERT_TRUE(w.Message);
            EXPECT_EQ(w.Text, "Hru ste ukončili predčasne.\nVaše skóre: -60");
            const TForm* box = w.Form;
            EXPECT_TRUE(session.Shown(*box));
            EXPECT_EQ(box->Left, (1024 - box->ClientWidth) / 2);
            EXPECT_EQ(box->Top, (768 - box->ClientHeight) / 2);
            c.answer(w);
        });
        session.ClickOn(*form->First);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(Application->ModalDepth(), 0);
    }
    EXPECT_EQ(session.Messages().size(), 4u);
}

// Enter held on a button whose click shows two boxes in turn: the press clicks,
// and its repeats, from a key pressed before either box came up, answer neither.
// A press that comes while a box is open does answer it, and every box is listed
// as it comes up, even one closed before its loop asked the test for an answer.
TEST_F(Windows, HeldKeyNeverAnswersABoxUnseenAndEveryBoxShownIsListed)
{
    form->First->OnClick = [](TObject*) {
        ShowMessage("one");
        ShowMessage("two");
    };
    std::vector<std::string> asked;
    session.Answer([&](const headless::Waiting& w) {
        asked.push_back(w.Text);
        session.Key(VK_RETURN);
    });
    session.Key(VK_RETURN, 5);
    EXPECT_EQ(asked, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(session.Messages(), (std::vector<std::string>{"one", "two"}));

    // Two presses of Enter waiting together: the second closes the first box at
    // once, and only the second box waits for an answer.
    asked.clear();
    BackendEvent enter;
    enter.kind = BackendEvent::KeyDown;
    enter.window = form->WindowId;
    enter.key = 13;
    session.Backend().Inject(enter);
    session.Backend().Inject(enter);
    session.Advance(0);
    EXPECT_EQ(asked, (std::vector<std::string>{"two"}));
    EXPECT_EQ(session.Messages(), (std::vector<std::string>{"one", "two", "one", "two"}));
    EXPECT_EQ(Application->ModalDepth(), 0);
}

TEST_F(Windows, MessageBoxShowsTwoLinesOfDarkTextOnALightFace)
{
    form->First->OnClick = [](TObject*) { ShowMessage("First line\nA second, longer line"); };
    TBitmap shot;
    TRect box{};
    session.Answer([&](const headless::Waiting& w) {
        shot = session.ScreenShot();
        box = Rect(w.Form->Left, w.Form->Top, w.Form->Left + w.Form->ClientWidth,
                   w.Form->Top + w.Form->ClientHeight);
        session.Key(VK_RETURN);
    });
    session.ClickOn(*form->First);
    ASSERT_GT(box.Right, box.Left);
    // A light face, and within it three runs of rows with dark ink: the two
    // lines of text and the button's caption.
    EXPECT_GT(RedOf(shot.Pixel(box.Left + 3, box.Top + 3)), 200);
    int inkRows = 0, runs = 0;
    bool inRun = false;
    for (int y = box.Top + 2; y < box.Bottom - 2; ++y) {
        bool ink = false;
        for (int x = box.Left + 2; x < box.Right - 2; ++x) {
            const TColor c = shot.Pixel(x, y);
            if (RedOf(c) < 90 && GreenOf(c) < 90 && BlueOf(c) < 90) ink = true;
        }
        inkRows += ink;
        if (ink && !inRun) ++runs;
        inRun = ink;
    }
    EXPECT_EQ(runs, 3) << "two text lines and the OK caption";
    EXPECT_GT(inkRows, 20);
}

TEST(MessageBoxBeforeTheMainWindow, WorksWhileNoWindowIsShown)
{
    headless::Session session(800, 600);
    struct TQuiet : TForm {};
    struct TLoud : TForm {
        TLoud()
        {
            ClientWidth = 200;
            ClientHeight = 100;
            OnCreate = [](TObject*) {
                ShowMessage("Nepodarilo sa nacitat obrazky, navod nebude kompletny.");
            };
        }
    };
    TQuiet* main = nullptr;
    TLoud* help = nullptr;
    // With no main window shown, the box has a window of its own.
    session.Answer([&](const headless::Waiting& w) {
        EXPECT_EQ(w.Form->Host(), nullptr);
        EXPECT_EQ(session.Backend().StackingOrder(), std::vector<int>{w.Form->WindowId});
        session.Key(VK_RETURN);
    });
    Application->CreateForm(main);
    Application->CreateForm(help);
    EXPECT_FALSE(session.Shown(*main));
    ASSERT_EQ(session.Messages().size(), 1u);
    EXPECT_EQ(session.Messages()[0], "Nepodarilo sa nacitat obrazky, navod nebude kompletny.");
    session.Start();
    EXPECT_TRUE(session.Shown(*main));
}

TEST_F(Windows, UnansweredModalLoopFailsInsteadOfHanging)
{
    form->First->OnClick = [](TObject*) { ShowMessage("nobody answers"); };
    EXPECT_THROW(session.ClickOn(*form->First), headless::Unanswered);
    EXPECT_EQ(Application->ModalDepth(), 0);

    // An answer that does nothing is no answer either.
    session.Answer([](const headless::Waiting&) {});
    EXPECT_THROW(session.ClickOn(*form->First), headless::Unanswered);

    // Nor does one that keeps clicking beside the box.
    session.Answer([&](const headless::Waiting&) { session.Click(1, 1); });
    EXPECT_THROW(session.ClickOn(*form->First), headless::Unanswered);
    EXPECT_EQ(Application->ModalDepth(), 0);
}

TEST_F(Windows, AnswerCanCloseTheFormDirectlyOrLetTimePass)
{
    THelpForm* help = nullptr;
    Application->CreateForm(help);
    auto* clock = help->Add<TTimer>();
    clock->Interval = 100;
    int ticks = 0;
    clock->OnTimer = [&](TObject*) { ++ticks; };
    form->First->OnClick = [&](TObject*) { help->ShowModal(); };
    int asked = 0;
    session.Answer([&](const headless::Waiting& w) {
        if (++asked == 1)
            session.Advance(350);  // the player looks at the form for a while
        else
            w.Form->Close();
    });
    const std::uint64_t before = session.Now();
    session.ClickOn(*form->First);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(ticks, 3) << "timers run under a modal form";
    EXPECT_EQ(session.Now(), before + 350);
    EXPECT_FALSE(session.Shown(*help));
}

// --- closing

std::vector<std::string> closingLog;

struct TLoggedForm : TForm {
    explicit TLoggedForm(const std::string& name)
    {
        OnClose = [name](TObject*, TCloseAction& action) {
            closingLog.push_back(name + " close " + std::to_string(action));
        };
        OnDestroy = [name](TObject*) { closingLog.push_back(name + " destroy"); };
    }
};
struct TFirstForm : TLoggedForm {
    TFirstForm() : TLoggedForm("first") {}
};
struct TSecondForm : TLoggedForm {
    TSecondForm() : TLoggedForm("second") {}
};

TEST(Closing, MainFormCloseEndsRunAndFormsAreDestroyedInReverseOrder)
{
    closingLog.clear();
    headless::Session session;
    TFirstForm* first = nullptr;
    TSecondForm* second = nullptr;
    Application->CreateForm(first);
    Application->CreateForm(second);
    int idle = 0;
    session.Answer([&](const headless::Waiting& w) {
        EXPECT_FALSE(w.Modal);
        EXPECT_EQ(w.Form, first);
        if (++idle == 2)
            session.CloseRequest();  // the window manager's close button
        else
            session.Key('A');
    });
    Application->Run();
    EXPECT_EQ(idle, 2);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(closingLog, (std::vector<std::string>{"first close 1", "second destroy", "first destroy"}));
    EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST(Closing, OnCloseCanRefuseAndTheProgramsOwnCloseWorksAsTheSystems)
{
    headless::Session session;
    struct TRefusing : TForm {
        bool allow = false;
        TRefusing()
        {
            OnClose = [this](TObject*, TCloseAction& a) {
                if (!allow) a = caNone;
            };
        }
    };
    TRefusing* form = nullptr;
    Application->CreateForm(form);
    session.Start();
    session.CloseRequest(form);
    EXPECT_FALSE(Application->Terminated());
    EXPECT_TRUE(session.Shown(*form));
    form->allow = true;
    form->Close();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_FALSE(session.Shown(*form));
}

// --- the cursor

TEST_F(Windows, ApplicationCursorAppliesOverEveryWindowFromTheTable)
{
    EXPECT_EQ(session.Cursor(), crDefault);
    Screen->Cursor = crHandPoint;
    session.Key('A');
    EXPECT_EQ(session.Cursor(), crHandPoint);
    EXPECT_FALSE(session.CursorImage().has_value());

    std::vector<std::string> rows(32, std::string(32, '.'));
    rows[16] = std::string(32, 'X');
    Screen->Cursors[5] = TCursorImage::FromText(rows, 16, 16);
    Screen->Cursor = 5;
    form->First->OnClick = [](TObject*) { ShowMessage("score"); };
    TCursor underBox = crDefault;
    session.Answer([&](const headless::Waiting&) {
        underBox = session.Cursor();
        session.Key(VK_RETURN);
    });
    session.Key(VK_SPACE);
    EXPECT_EQ(underBox, 5) << "the program's cursor shows over its message box";
    ASSERT_TRUE(session.CursorImage().has_value());
    EXPECT_EQ(session.CursorImage()->HotX, 16);
    EXPECT_EQ(session.CursorImage()->At(3, 16), TCursorImage::Black);
    EXPECT_EQ(session.CursorImage()->At(3, 15), TCursorImage::Clear);

    const int changes = session.Backend().CursorChanges();
    session.Key('A');
    EXPECT_EQ(session.Backend().CursorChanges(), changes) << "an unchanged cursor is not set again";
}

// --- starting

TEST(StartUp, ScreenOfNoSizeThrowsAndLeavesTheApplicationAsItWas)
{
    TApplication* const application = Application;
    TScreen* const screen = Screen;
    for (const auto& [width, height] : {std::pair{0, 768}, std::pair{1024, 0}}) {
        EXPECT_THROW({ headless::Session failed(width, height); }, EToolkitError) << width << " x " << height;
        EXPECT_EQ(Application, application);
        EXPECT_EQ(Screen, screen);
    }
    TApplication unstarted;
    EXPECT_THROW(unstarted.Initialize(std::make_unique<headless::HeadlessBackend>(0, 0)), EToolkitError);
    EXPECT_FALSE(unstarted.Initialized());

    // A start that failed spoils nothing for the next one.
    headless::Session session(640, 480);
    EXPECT_TRUE(Application->Initialized());
    EXPECT_EQ(Screen->Width, 640);
}

}  // namespace

// --- the test session itself

TEST(Session, PutsAFreshApplicationInPlaceAndRestoresTheOneBefore)
{
    TApplication* const before = Application;
    TScreen* const screenBefore = Screen;
    {
        headless::Session session(640, 480);
        EXPECT_NE(Application, before);
        EXPECT_EQ(Screen->Width, 640);
        EXPECT_EQ(Screen->Height, 480);
        session.ScriptRandom({4, 0});
        EXPECT_EQ(Random(5), 4);
        EXPECT_EQ(Random(5), 0);
        EXPECT_THROW(Random(5), std::out_of_range) << "the script ran out";
    }
    EXPECT_EQ(Application, before);
    EXPECT_EQ(Screen, screenBefore);
    EXPECT_LT(Random(3), 3) << "the real generator is back";
}

TEST_F(Windows, ScreenShotShowsAModalFormAboveTheMainOneAndKeysGoToIt)
{
    Fill(form->Field, Green);
    THelpForm* help = nullptr;
    Application->CreateForm(help);
    form->First->OnClick = [&](TObject*) { help->ShowModal(); };
    session.Answer([&](const headless::Waiting&) {
        const TBitmap shot = session.ScreenShot();
        EXPECT_EQ(shot.Pixel(help->Left - 1, help->Top), Green);
        EXPECT_EQ(shot.Pixel(help->Left, help->Top), clWhite);
        EXPECT_EQ(session.PixelAt(help->Left + 791, help->Top + 10), clWhite);
        // Tab and Enter work the help form's button, not the main form's.
        session.Key(VK_TAB);
        session.Key(VK_RETURN);
    });
    session.ClickOn(*form->First);
    EXPECT_EQ(help->closes, 1);
    EXPECT_TRUE(form->clicks.empty());
    EXPECT_EQ(session.PixelAt(help->Left, help->Top), Green);
}

// --- a screen that changes

// A dialog of the full-screen main window gets no window of its own, which a
// desktop could place or cover: it is part of the main window's frame, centred
// and on top, and a press beside it goes nowhere.
TEST_F(Windows, ADialogOfTheFullScreenWindowIsComposedIntoItsFrameAndTakesTheInput)
{
    Fill(form->Field, Green);
    THelpForm* help = nullptr;
    Application->CreateForm(help);
    int opened = 0;
    form->First->OnClick = [&](TObject*) {
        ++opened;
        help->ShowModal();
    };
    const headless::HeadlessBackend& backend = session.Backend();
    const int left = (1024 - 792) / 2, top = (768 - 466) / 2;
    // Each answer acts; the loop handles what it injected before the next one looks.
    int step = 0;
    TBitmap up;
    session.Answer([&](const headless::Waiting&) {
        switch (step++) {
            case 0: {
                EXPECT_EQ(backend.StackingOrder(), std::vector<int>{form->WindowId})
                    << "one window on the screen";
                EXPECT_EQ(help->Host(), form);
                EXPECT_TRUE(session.Shown(*help));
                const TBitmap& frame = backend.FindWindow(form->WindowId)->Frame;
                for (const auto& [x, y] :
                     {std::pair{left, top}, {left + 791, top}, {left, top + 465}, {left + 791, top + 465}})
                    EXPECT_EQ(frame.Pixel(x, y), clWhite) << x << "," << y;
                for (const auto& [x, y] : {std::pair{left - 1, top},
                                           {left, top - 1},
                                           {left + 792, top + 465},
                                           {left + 791, top + 466}})
                    EXPECT_EQ(frame.Pixel(x, y), Green) << x << "," << y;
                // Beside the dialog: the main form's button and field; on the
                // dialog, but on no control of it; and a key: none reaches the
                // main form.
                session.Click(form->First->Left + 5, form->First->Top + 5);
                session.Click(5, 5, mbRight);
                session.Click(left + 10, top + 10);
                session.Key('A');
                return;
            }
            case 1:
                // A press on the close button released beside the dialog lets
                // the button go up without a click, as a window of its own would.
                EXPECT_EQ(help->closes, 0);
                up = session.Frame(*help);
                session.Press(left + 592 + 5, top + 368 + 5);
                return;
            case 2:
                EXPECT_FALSE(SameAs(session.Frame(*help), up)) << "the button shows held";
                session.Release(5, 5);
                return;
            case 3:
                EXPECT_TRUE(SameAs(session.Frame(*help), up)) << "the button shows up again";
                EXPECT_EQ(help->closes, 0);
                // Clicked where it shows, it closes the dialog.
                session.Click(left + 592 + 100, top + 368 + 50);
                return;
            default:
                ADD_FAILURE() << "the dialog did not close";
                help->TForm::Close();
        }
    });
    session.ClickOn(*form->First);
    EXPECT_EQ(help->closes, 1);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(form->presses.empty());
    EXPECT_TRUE(form->keys.empty());
    EXPECT_FALSE(session.Shown(*help));
    EXPECT_EQ(help->Host(), nullptr);
    EXPECT_EQ(session.PixelAt(left + 10, top + 10), Green)
        << "the main form shows again where the dialog was";
}

// The window manager's close of the game's one window, while a dialog shows
// inside it, closes the dialog, as it did the dialog's own window; the program
// goes on.
TEST_F(Windows, CloseRequestOfTheWindowClosesTheDialogInsideIt)
{
    THelpForm* help = nullptr;
    Application->CreateForm(help);
    int result = -1;
    form->First->OnClick = [&](TObject*) { result = help->ShowModal(); };
    for (const TForm* asked : {static_cast<const TForm*>(form), static_cast<const TForm*>(help)}) {
        SCOPED_TRACE(asked == form ? "the main window" : "the dialog");
        int answers = 0;
        session.Answer([&](const headless::Waiting&) {
            if (++answers == 1)
                session.CloseRequest(asked);
            else
                help->TForm::Close();
        });
        session.ClickOn(*form->First);
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(result, mrCancel);
        EXPECT_FALSE(Application->Terminated());
        EXPECT_TRUE(session.Shown(*form));
    }
    EXPECT_EQ(help->closes, 2);
}

TEST_F(Windows, MainFormFollowsTheScreenAndADialogOverItIsCentredAgain)
{
    std::vector<std::pair<int, int>> resized;
    form->OnResize = [&](TObject*) { resized.emplace_back(form->ClientWidth, form->ClientHeight); };
    Fill(form->Field, Green);
    THelpForm* help = nullptr;
    Application->CreateForm(help);
    form->First->OnClick = [&](TObject*) { help->ShowModal(); };
    bool changed = false;
    session.Answer([&](const headless::Waiting&) {
        if (!std::exchange(changed, true)) {
            session.ChangeScreen(1366, 900);
            return;
        }
        EXPECT_EQ(help->Left, (1366 - 792) / 2);
        EXPECT_EQ(help->Top, (900 - 466) / 2);
        EXPECT_EQ(session.PixelAt(help->Left, help->Top), clWhite);
        EXPECT_EQ(session.PixelAt((1024 - 792) / 2, (768 - 466) / 2), Green)
            << "nothing left at its old place";
        session.Key(VK_RETURN);
    });
    session.ClickOn(*form->First);

    ASSERT_EQ(resized, (std::vector<std::pair<int, int>>{{1366, 900}}));
    EXPECT_EQ(Screen->Width, 1366);
    EXPECT_EQ(Screen->Height, 900);
    // The whole new window is shown: the field where it lies, the window's black beyond it.
    const TBitmap frame = session.Frame(*form);
    ASSERT_EQ(frame.Width(), 1366);
    ASSERT_EQ(frame.Height(), 900);
    EXPECT_EQ(session.PixelAt(1023, 767), Green);
    EXPECT_EQ(session.PixelAt(1365, 899), clBlack);
    EXPECT_EQ(session.PixelAt(1100, 100), clBlack);

    // A change that leaves the size as it was resizes nothing.
    session.ChangeScreen(1366, 900);
    EXPECT_EQ(resized.size(), 1u);
    session.ChangeScreen(800, 600);
    ASSERT_EQ(resized.size(), 2u);
    EXPECT_EQ(resized.back(), std::make_pair(800, 600));
    EXPECT_EQ(session.Frame(*form).Width(), 800);
}
