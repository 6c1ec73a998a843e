// Composing straight in the window's pixels: bitmaps over pixels owned elsewhere,
// composing and presenting only what changed, and nothing drawn that cannot show.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "canvas.h"
#include "forms.h"
#include "session.h"

namespace {

constexpr TColor Green = MakeColor(0, 200, 0);
constexpr TColor Blue = MakeColor(0, 0, 220);
constexpr TColor WindowColour = MakeColor(40, 10, 70);
constexpr TColor Sentinel = MakeColor(255, 0, 255);

// --- bitmaps over pixels owned elsewhere

TEST(BorrowedPixels, DrawingStaysInsideTheRowsGivenAndACopyOwnsItsPixels)
{
    // A 3 x 2 bitmap over columns 1..3 of a 6-wide buffer.
    std::vector<TColor> buffer(6 * 2, Sentinel);
    TBitmap view;
    view.UsePixels(buffer.data() + 1, 3, 2, 6);
    ASSERT_EQ(view.Width(), 3);
    ASSERT_EQ(view.Stride(), 6);

    TBitmap blue(1, 1);
    blue.SetPixel(0, 0, Blue);
    // Stretched over more than the view: clipped to its three columns.
    StretchBlit(view, Rect(-1, 0, 5, 1), blue, nullptr);
    view.Canvas()->Brush.Color = Green;
    view.Canvas()->FillRect(Rect(1, 1, 10, 10));
    const std::vector<TColor> want = {Sentinel, Blue,     Blue,  Blue,  Sentinel, Sentinel,
                                      Sentinel, Sentinel, Green, Green, Sentinel, Sentinel};
    EXPECT_EQ(buffer, want);

    const TBitmap copy = view;
    EXPECT_EQ(copy.Stride(), 3);
    EXPECT_EQ(copy.Pixel(2, 1), Green);
    EXPECT_EQ(copy.Pixel(0, 1), Sentinel);
    EXPECT_NE(copy.ScanLine(0), view.ScanLine(0));

    // Drawing the view onto a bitmap of its own reads it row by row.
    TBitmap plain(3, 2);
    StretchBlit(plain, Rect(0, 0, 3, 2), view, nullptr);
    EXPECT_EQ(plain.Pixel(1, 1), Green);
    EXPECT_EQ(plain.Pixel(1, 0), Blue);

    view.SetSize(2, 2);
    EXPECT_EQ(view.Stride(), 2);
    view.Canvas()->FillRect(Rect(0, 0, 2, 2));
    EXPECT_EQ(buffer[0], Sentinel) << "after SetSize the bitmap draws on pixels of its own";
    EXPECT_EQ(buffer[1], Blue);
}

TEST(BorrowedPixels, VersionGrowsWithEveryWayOfDrawingAndNotWithReading)
{
    TBitmap bitmap(4, 4);
    const auto grows = [&bitmap](const std::function<void()>& change) {
        const std::uint64_t before = bitmap.Version();
        change();
        return bitmap.Version() > before;
    };
    const TBitmap& reading = bitmap;
    EXPECT_FALSE(grows([&] { (void)reading.Pixel(1, 1); }));
    EXPECT_FALSE(grows([&] { (void)reading.ScanLine(2); }));
    EXPECT_FALSE(grows([&] { (void)bitmap.TransparentColor(); }));
    EXPECT_TRUE(grows([&] { bitmap.SetPixel(1, 1, Blue); }));
    EXPECT_TRUE(grows([&] { bitmap.Canvas()->FillRect(Rect(0, 0, 1, 1)); }));
    EXPECT_TRUE(grows([&] { bitmap.SetSize(4, 4); }));
    EXPECT_TRUE(grows([&] { bitmap = TBitmap(2, 2); }));
}

// --- composing what changed

// A form of the game's shape: a field, a strip over its bottom, a label and a
// button; a control beneath the field that counts its paintings; and the colour
// under the field's top-left corner at the moment the field paints.
class TPeekingImage : public TImage {
public:
    using TImage::TImage;
    void Paint(TBitmap& target, int x, int y) override
    {
        ++paints;
        if (target.Width() > 0) beneath = std::as_const(target).Pixel(0, 0);
        TImage::Paint(target, x, y);
    }
    int paints = 0;
    TColor beneath = 0;
};

class TComposedForm : public TForm {
public:
    TComposedForm()
    {
        Color = WindowColour;
        Under = Add<TPeekingImage>();
        Field = Add<TPeekingImage>();
        Strip = Add<TImage>();
        Caption = Add<TLabel>();
        Button = Add<TBitBtn>();
        OnCreate = [this](TObject*) {
            Under->SetBounds(10, 10, 50, 50);
            Field->SetBounds(0, 0, Screen->Width, Screen->Height);
            Strip->SetBounds(0, Screen->Height - 40, Screen->Width, 40);
            Strip->Transparent = true;
            Caption->SetBounds(100, 20, 0, 0);
            Button->SetBounds(200, 100, 80, 40);
        };
    }
    TPeekingImage* Under;
    TPeekingImage* Field;
    TImage* Strip;
    TLabel* Caption;
    TBitBtn* Button;
};

void Fill(TImage* image, TColor colour, const TRect& rect)
{
    image->Canvas()->Brush.Color = colour;
    image->Canvas()->FillRect(rect);
}

// The form above, filled and shown in the session.
TComposedForm* StartComposedForm(headless::Session& session)
{
    TComposedForm* form = nullptr;
    Application->CreateForm(form);
    Fill(form->Under, Blue, Rect(0, 0, 50, 50));
    Fill(form->Field, Green, Rect(0, 0, 320, 240));
    // The strip: a key-coloured top row over a blue band.
    Fill(form->Strip, clWhite, Rect(0, 0, 320, 40));
    Fill(form->Strip, Blue, Rect(0, 10, 320, 40));
    form->Strip->Picture()->SetPixel(0, 39, clWhite);
    TFont font;
    font.Height = 20;
    font.Color = clRed;
    form->Caption->SetFont(font);
    form->Caption->SetCaption("10");
    session.Start();
    return form;
}

class Composition : public ::testing::Test {
protected:
    headless::Session session{320, 240};
    TComposedForm* form = nullptr;

    void SetUp() override { form = StartComposedForm(session); }

    const headless::HeadlessBackend::Window& Window()
    {
        return *session.Backend().FindWindow(form->WindowId);
    }
    // Any event makes the loop compose what changed.
    void Event() { session.Key('A'); }
};

TEST_F(Composition, NothingChangedComposesAndPresentsNothing)
{
    const int presents = Window().Presents;
    const int paints = form->Field->paints;
    Event();
    session.Press(5, 5);
    session.Release(5, 5);
    EXPECT_EQ(Window().Presents, presents);
    EXPECT_EQ(form->Field->paints, paints);

    // Drawing on a picture, by its canvas or pixel by pixel, is a change.
    form->Field->Canvas()->FillRect(Rect(0, 0, 1, 1));
    Event();
    EXPECT_EQ(Window().Presents, presents + 1);
    form->Field->Picture()->SetPixel(3, 3, Blue);
    Event();
    EXPECT_EQ(Window().Presents, presents + 2);
    EXPECT_EQ(session.PixelAt(3, 3), Blue);
}

// Each step changes something; the partial present must leave the screen as a
// full composition of the same controls shows it.
TEST_F(Composition, ChangedRectanglesShowTheSamePixelsAsTheWholeWindow)
{
    const TRect whole = Rect(0, 0, 320, 240);
    const struct Step {
        const char* what;
        std::function<void()> change;
        bool partial;
    } steps[] = {
        {"a longer caption", [&] { form->Caption->SetCaption("1000"); }, true},
        {"a shorter caption", [&] { form->Caption->SetCaption("5"); }, true},
        {"the label moved", [&] { form->Caption->Left = 150; }, true},
        {"the button held", [&] { form->Button->MouseDown(mbLeft, 0, 1, 1); }, true},
        {"the button let go", [&] { form->Button->CancelPress(); }, true},
        {"the button moved", [&] { form->Button->SetBounds(20, 150, 80, 40); }, true},
        {"the button hidden", [&] { form->Button->Hide(); }, true},
        {"the strip redrawn", [&] { Fill(form->Strip, clRed, Rect(0, 20, 100, 40)); }, true},
        {"caption and strip at once",
         [&] {
             form->Caption->SetCaption("77");
             Fill(form->Strip, Green, Rect(50, 30, 60, 40));
         },
         true},
        {"the field drawn on in two places",
         [&] {
             Fill(form->Field, Blue, Rect(30, 60, 40, 70));
             Fill(form->Field, clRed, Rect(250, 195, 400, 215));
         },
         true},
        {"the field drawn on pixel by pixel", [&] { form->Field->Picture()->SetPixel(7, 7, Blue); }, false},
        {"the field redrawn", [&] { Fill(form->Field, Blue, Rect(0, 0, 320, 240)); }, false},
        {"the field hidden", [&] { form->Field->Hide(); }, false},
    };
    for (const Step& step : steps) {
        step.change();
        Event();
        const TBitmap presented = session.ScreenShot();
        if (step.partial) {
            ASSERT_FALSE(Window().Presented.empty()) << step.what;
            for (const TRect& r : Window().Presented) EXPECT_NE(r, whole) << step.what;
        }
        form->Invalidate();
        Event();
        EXPECT_EQ(Window().Presented, std::vector<TRect>{whole}) << step.what;
        const TBitmap full = session.ScreenShot();
        int differing = 0;
        for (int y = 0; y < full.Height(); ++y)
            for (int x = 0; x < full.Width(); ++x) differing += presented.Pixel(x, y) != full.Pixel(x, y);
        EXPECT_EQ(differing, 0) << step.what;
    }
}

// A picture drawn on through its canvas in a few places is composed and presented
// again only there; anything else drawn on it shows it whole again.
TEST_F(Composition, APictureDrawnOnInPlacesIsShownAgainOnlyThere)
{
    Fill(form->Field, clRed, Rect(5, 5, 10, 8));
    Fill(form->Field, Blue, Rect(300, 100, 330, 110));
    Event();
    EXPECT_EQ(Window().Presented, (std::vector<TRect>{Rect(5, 5, 10, 8), Rect(300, 100, 320, 110)}));
    EXPECT_EQ(session.PixelAt(9, 7), clRed);
    EXPECT_EQ(session.PixelAt(319, 109), Blue);
    EXPECT_EQ(session.PixelAt(10, 7), Green);

    form->Field->Picture()->SetPixel(3, 3, Blue);
    Event();
    EXPECT_EQ(Window().Presented, (std::vector<TRect>{Rect(0, 0, 320, 240)}));
}

TEST_F(Composition, HiddenControlsLeaveTheWindowColour)
{
    form->Field->Hide();
    form->Under->Hide();
    Event();
    EXPECT_EQ(session.PixelAt(300, 5), WindowColour);
    EXPECT_EQ(session.PixelAt(20, 20), WindowColour) << "under the field";
    EXPECT_EQ(session.PixelAt(5, 235), Blue) << "the strip stays";
    const int bx = form->Button->Left + 5, by = form->Button->Top + 5;
    EXPECT_EQ(session.PixelAt(bx, by), clBtnFace);
    form->Button->Hide();
    form->Strip->Hide();
    Event();
    EXPECT_EQ(session.PixelAt(bx, by), WindowColour);
    EXPECT_EQ(session.PixelAt(5, 235), WindowColour);
}

TEST_F(Composition, NothingIsDrawnBeneathAnOpaqueControlThatCoversTheWindow)
{
    // The window's pixels hold a colour nobody draws: an opaque field covering
    // the window must find it there, not the window's colour, and the control
    // beneath it is not painted.
    const auto recompose = [&] {
        TBitmap* pixels = &session.Backend().FindWindow(form->WindowId)->Pixels;
        pixels->Canvas()->Brush.Color = Sentinel;
        pixels->Canvas()->FillRect(Rect(0, 0, 320, 240));
        form->Invalidate();
        Event();
    };
    const int underPaints = form->Under->paints;
    recompose();
    EXPECT_EQ(form->Field->beneath, Sentinel);
    EXPECT_EQ(form->Under->paints, underPaints);
    EXPECT_EQ(session.PixelAt(20, 20), Green);

    // Transparent, or smaller than the window, the field lets the rest show.
    for (const auto& see_through : std::vector<std::function<void()>>{
             [&] { form->Field->Transparent = true; }, [&] { form->Field->Width = 319; }}) {
        form->Field->Transparent = false;
        form->Field->Width = 320;
        see_through();
        const int before = form->Under->paints;
        recompose();
        EXPECT_EQ(form->Field->beneath, WindowColour);
        EXPECT_EQ(form->Under->paints, before + 1);
    }
}

TEST_F(Composition, ARepaintPresentsTheWholeWindowFromItsPixels)
{
    form->Caption->SetCaption("12");
    Event();
    ASSERT_NE(Window().Presented, std::vector<TRect>{Rect(0, 0, 320, 240)});
    const int paints = form->Field->paints;
    session.Backend().LoseScreen(form->WindowId);
    session.Advance(0);
    EXPECT_EQ(Window().Presented, std::vector<TRect>{Rect(0, 0, 320, 240)});
    EXPECT_EQ(form->Field->paints, paints) << "the pixels were kept: nothing composed again";
    EXPECT_EQ(session.PixelAt(20, 20), Green);
}

// A dialog composed into the window: what changes under it, beside it or on it
// is composed and presented only there, the dialog staying on top, as a whole
// composition of the window shows it; closed, only its rectangle is composed
// again, from the window's own controls.
TEST_F(Composition, ADialogInsideTheWindowCostsOnlyWhatChangedAndStaysOnTop)
{
    struct TDialog : TForm {
        TDialog()
        {
            ClientWidth = 100;
            ClientHeight = 60;
            Color = clWhite;
            Sheet = Add<TImage>();
            Sheet->SetBounds(10, 10, 40, 20);
        }
        TImage* Sheet;
    };
    TDialog* dialog = nullptr;
    Application->CreateForm(dialog);
    Fill(dialog->Sheet, Blue, Rect(0, 0, 40, 20));
    form->Field->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { dialog->ShowModal(); };
    const TRect box = Rect(110, 90, 210, 150);
    const TRect whole = Rect(0, 0, 320, 240);

    const struct Step {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"the dialog came up", [] {}},
        {"the field drawn on under the dialog and beside it",
         [&] { Fill(form->Field, clRed, Rect(100, 80, 130, 100)); }},
        {"the button under the dialog held", [&] { form->Button->MouseDown(mbLeft, 0, 1, 1); }},
        {"the caption beside it", [&] { form->Caption->SetCaption("1000"); }},
        {"the dialog drawn on", [&] { Fill(dialog->Sheet, clRed, Rect(0, 0, 5, 5)); }},
        {"the dialog's colour", [&] { dialog->Color = Green; }},
    };
    const auto differing = [](const TBitmap& a, const TBitmap& b) {
        int n = 0;
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x) n += a.Pixel(x, y) != b.Pixel(x, y);
        return n;
    };
    // Answers in pairs: one makes a change and lets the loop compose it, the
    // next looks at what was presented and has the whole window composed, and
    // the one after compares.
    std::size_t answer = 0;
    TBitmap partial;
    session.Answer([&](const headless::Waiting&) {
        const std::size_t k = answer / 2;
        const bool looking = answer++ % 2 == 1;
        if (looking) {
            const Step& step = steps[k];
            if (k == 0) {
                EXPECT_EQ(Window().Presented, std::vector<TRect>{box}) << "only the dialog was shown";
            }
            for (const TRect& r : Window().Presented) EXPECT_NE(r, whole) << step.what;
            partial = session.ScreenShot();
            EXPECT_EQ(partial.Pixel(box.Left + 20, box.Top + 20), Blue) << step.what << ": the dialog on top";
            form->Invalidate();
            Event();
            return;
        }
        if (k > 0) {
            EXPECT_EQ(Window().Presented, std::vector<TRect>{whole});
            EXPECT_EQ(differing(partial, session.ScreenShot()), 0) << steps[k - 1].what;
        }
        if (k < std::size(steps)) {
            steps[k].change();
            Event();
        } else {
            dialog->Close();
        }
    });
    session.Press(5, 5);
    session.Release(5, 5);
    EXPECT_EQ(answer, 2 * std::size(steps) + 1);
    EXPECT_EQ(Window().Presented, std::vector<TRect>{box}) << "closing shows only where the dialog was";
    EXPECT_EQ(session.PixelAt(box.Left, box.Top), clRed) << "the field as drawn under the dialog";
    EXPECT_EQ(session.PixelAt(box.Left + 40, box.Top + 40), Green);
    partial = session.ScreenShot();
    form->Invalidate();
    Event();
    EXPECT_EQ(differing(partial, session.ScreenShot()), 0);
}

// --- composing through a band

int Differing(const TBitmap& a, const TBitmap& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
    int differing = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) differing += a.Pixel(x, y) != b.Pixel(x, y);
    return differing;
}

// What the screen shows after each step of a run, with the window's own frame
// (bandRows 0) or through a band of that many rows; and the rows each step put
// on the screen.
struct Shown {
    std::vector<TBitmap> screens;
    std::vector<std::vector<TRect>> presented;
};

Shown RunSteps(int bandRows)
{
    headless::Session session{320, 240};
    session.Backend().BandRows = bandRows;
    TComposedForm* form = StartComposedForm(session);
    Shown shown;
    const std::function<void()> steps[] = {
        [] {},
        [&] { form->Caption->SetCaption("1000"); },
        [&] { form->Caption->Left = 150; },
        [&] { form->Button->MouseDown(mbLeft, 0, 1, 1); },
        [&] { form->Button->SetBounds(20, 150, 80, 40); },
        [&] {
            form->Caption->SetCaption("77");
            Fill(form->Strip, Green, Rect(50, 30, 60, 40));
            Fill(form->Field, Blue, Rect(30, 60, 40, 70));
        },
        [&] { Fill(form->Field, clRed, Rect(250, 195, 400, 215)); },
        [&] { session.Backend().LoseScreen(form->WindowId); },
        [&] { form->Field->Hide(); },
        [&] { session.Backend().ChangeScreen(250, 200); },
    };
    for (const auto& step : steps) {
        step();
        session.Key('A');
        shown.screens.push_back(session.ScreenShot());
        shown.presented.push_back(session.Backend().FindWindow(form->WindowId)->Presented);
    }
    return shown;
}

// Composed a few rows at a time in a band that holds nothing of the last frame,
// the screen shows at every step what the window's own frame shows: the rows
// cut across labels, buttons and the strip's key colour, a lost screen is
// composed again, and a new size too.
TEST(BandComposition, ShowsAtEveryStepWhatTheWindowsOwnFrameShows)
{
    const Shown framed = RunSteps(0);
    for (const int rows : {7, 1, 500}) {
        const Shown banded = RunSteps(rows);
        ASSERT_EQ(banded.screens.size(), framed.screens.size());
        for (std::size_t i = 0; i < framed.screens.size(); ++i)
            EXPECT_EQ(Differing(banded.screens[i], framed.screens[i]), 0) << rows << " rows, step " << i;
        // A small change is put through the band in parts of that change only,
        // none larger than the band.
        const std::vector<TRect>& caption = banded.presented[1];
        ASSERT_FALSE(caption.empty());
        int pixels = 0;
        for (const TRect& r : caption) {
            EXPECT_LE((r.Right - r.Left) * (r.Bottom - r.Top), rows * 320);
            pixels += (r.Right - r.Left) * (r.Bottom - r.Top);
        }
        EXPECT_LT(pixels, 320 * 240 / 10) << rows << " rows";
    }
}

// The pixels a back end hands out for an area are the area's own, in place;
// one that lies beside the frame gets none, and rows past the bottom are cut.
TEST(FrameArea, AViewOfAnAreaIsItsPixelsInPlaceOrNone)
{
    TBitmap frame(8, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) frame.ScanLine(y)[x] = TColor(y * 8 + x);
    struct Case {
        TRect area;
        bool shown;
        int rows;
    };
    for (const Case& c :
         {Case{Rect(2, 1, 5, 4), true, 3}, Case{Rect(0, 4, 8, 9), true, 2}, Case{Rect(6, 0, 9, 2), false, 0},
          Case{Rect(-1, 0, 3, 2), false, 0}, Case{Rect(0, 6, 8, 7), false, 0}}) {
        SCOPED_TRACE(testing::Message()
                     << c.area.Left << "," << c.area.Top << " " << c.area.Right << "," << c.area.Bottom);
        TBitmap view;
        ASSERT_EQ(view.UseArea(frame, c.area), c.shown);
        if (!c.shown) {
            EXPECT_TRUE(view.Empty());
            continue;
        }
        EXPECT_EQ(view.Width(), c.area.Right - c.area.Left);
        EXPECT_EQ(view.Height(), c.rows);
        view.ScanLine(c.rows - 1)[0] = clWhite;
        EXPECT_EQ(frame.Pixel(c.area.Left, c.area.Top + c.rows - 1), clWhite) << "in place";
        EXPECT_EQ(std::as_const(view).ScanLine(0)[0], frame.Pixel(c.area.Left, c.area.Top));
    }
}

}  // namespace
