// The screen's units on the device's pixels: edges rounded one way so that
// neighbours tile, surfaces whose pictures hold device pixels drawn on in units,
// presses read back to units, text rendered at the device's size, the pointer
// handed over at device size, and a window that moves to a screen of another scale.
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "canvas.h"
#include "forms.h"
#include "session.h"

namespace {

constexpr TColor WindowColour = MakeColor(40, 10, 70);

// The scales the tests run at: whole and fractional.
const std::vector<double> Scales = {1, 1.5, 2, 3};

// --- one rounding of unit edges

TEST(ScaleEdges, EveryDevicePixelLiesInExactlyOneUnitAndEachUnitHasOne)
{
    for (double factor : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0}) {
        const TScale scale(factor);
        for (int u = -40; u < 400; ++u) {
            ASSERT_LT(scale.Edge(u), scale.Edge(u + 1)) << factor << " unit " << u;
            for (int d = scale.Edge(u); d < scale.Edge(u + 1); ++d)
                ASSERT_EQ(scale.UnitAt(d), u) << factor << " device " << d;
        }
        EXPECT_EQ(scale.UnitsCovering(scale.Device(Rect(-3, 5, 17, 40))), Rect(-3, 5, 17, 40)) << factor;
        // A device rectangle inside one unit is covered by that unit alone.
        const int d = scale.Edge(7);
        EXPECT_EQ(scale.UnitsCovering(Rect(d, d, d + 1, d + 1)), Rect(7, 7, 8, 8)) << factor;
    }
}

TEST(ScaleEdges, RectanglesThatShareAnEdgeInUnitsTileTheDevice)
{
    // Columns one, two and three units wide side by side, each in its own colour,
    // filled through a canvas at 1.5 and 1.25: every device pixel is painted, by
    // the column whose units it lies in.
    for (double factor : {1.5, 1.25}) {
        const TScale scale(factor);
        TBitmap picture(scale.Length(24), scale.Length(5));
        TCanvas canvas([&picture] { return &picture; });
        canvas.Scale = scale;
        std::vector<int> owner(std::size_t(picture.Width()), -1);
        int left = 0;
        for (int i = 0; left < 24; ++i) {
            const int right = std::min(24, left + 1 + i % 3);
            canvas.Brush.Color = MakeColor(i, 0, 0);
            canvas.FillRect(Rect(left, 0, right, 5));
            for (int u = left; u < right; ++u)
                for (int d = scale.Edge(u); d < scale.Edge(u + 1); ++d) owner[std::size_t(d)] = i;
            left = right;
        }
        for (int x = 0; x < picture.Width(); ++x) {
            ASSERT_NE(owner[std::size_t(x)], -1) << factor << " column " << x;
            for (int y = 0; y < picture.Height(); ++y)
                ASSERT_EQ(picture.Pixel(x, y), MakeColor(owner[std::size_t(x)], 0, 0))
                    << factor << " at " << x << "," << y;
        }
    }
}

// --- a window at a scale

// A field, a label over it and a button, as the game lays them out.
class ScaledForm : public TForm {
public:
    ScaledForm()
    {
        Color = WindowColour;
        Field = Add<TImage>();
        Field->SetBounds(0, 0, 300, 200);
        Field->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int x, int y) {
            presses.push_back({x, y});
        };
        Text = Add<TLabel>();
        Text->Left = 20;
        Text->Top = 150;
        TFont font;
        font.Height = 20;
        font.Color = clWhite;
        Text->SetFont(font);
        Text->SetCaption("Skóre: 45");
    }
    TImage* Field;
    TLabel* Text;
    std::vector<std::pair<int, int>> presses;
};

class ScaledWindow : public testing::TestWithParam<double> {
protected:
    void SetUp() override
    {
        session = std::make_unique<headless::Session>(300, 200, GetParam());
        Application->CreateForm(form);
        session->Start();
    }
    TScale Scale() const { return TScale(GetParam()); }
    std::unique_ptr<headless::Session> session;
    ScaledForm* form = nullptr;
};

TEST_P(ScaledWindow, LaysOutInUnitsAndComposesTheDevicesPixels)
{
    // The form and its controls keep the screen's units.
    EXPECT_EQ(Screen->Width, 300);
    EXPECT_EQ(Screen->Height, 200);
    EXPECT_EQ(Screen->Scale, GetParam());
    EXPECT_EQ(form->ClientWidth, 300);
    EXPECT_EQ(form->Field->Width, 300);
    // The window's frame and the surface's picture are the device's pixels.
    const TBitmap frame = session->Frame(*form);
    EXPECT_EQ(frame.Width(), Scale().Length(300));
    EXPECT_EQ(frame.Height(), Scale().Length(200));
    form->Field->Canvas()->Brush.Color = clRed;
    form->Field->Canvas()->FillRect(Rect(10, 10, 11, 11));
    ASSERT_NE(form->Field->Picture(), nullptr);
    EXPECT_EQ(form->Field->Picture()->Width(), Scale().Length(300));
    EXPECT_EQ(form->Field->Picture()->Height(), Scale().Length(200));
    // One unit filled is the device pixels under it, and the frame shows them.
    Application->Synchronize();
    const TBitmap shown = session->Frame(*form);
    const int d = Scale().Edge(10);
    const int e = Scale().Edge(11);
    EXPECT_EQ(shown.Pixel(d, d), clRed);
    EXPECT_EQ(shown.Pixel(e - 1, e - 1), clRed);
    EXPECT_EQ(shown.Pixel(e, e), clWhite);
    EXPECT_EQ(shown.Pixel(d - 1, d), clWhite);
}

TEST_P(ScaledWindow, APressAtADevicePixelLandsOnTheUnitUnderIt)
{
    const TScale scale = Scale();
    // The first and the last device pixel of a few units, the window's edges among them.
    const std::vector<std::pair<int, int>> units = {{0, 0}, {1, 1}, {37, 81}, {299, 199}, {150, 3}};
    std::vector<std::pair<int, int>> want;
    for (auto [ux, uy] : units) {
        session->Click(scale.Edge(ux), scale.Edge(uy));
        session->Click(scale.Edge(ux + 1) - 1, scale.Edge(uy + 1) - 1);
        want.push_back({ux, uy});
        want.push_back({ux, uy});
    }
    EXPECT_EQ(form->presses, want);
}

TEST_P(ScaledWindow, ThePointerGoesToTheBackEndAtDeviceSizeWithItsHotSpotOnItsOwnPixel)
{
    std::vector<std::string> rows(32, std::string(32, '.'));
    rows[16][16] = 'X';
    rows[0][31] = 'X';
    rows[31][0] = 'O';
    Screen->Cursors[5] = TCursorImage::FromText(rows, 16, 16);
    Screen->Cursor = 5;
    Application->Synchronize();
    ASSERT_TRUE(session->CursorImage().has_value());
    const TCursorImage& shown = *session->CursorImage();
    const TScale scale = Scale();
    ASSERT_EQ(shown.Width, scale.Length(32));
    ASSERT_EQ(shown.Height, scale.Length(32));
    EXPECT_EQ(shown.HotX, scale.Edge(16));
    EXPECT_EQ(shown.HotY, scale.Edge(16));
    EXPECT_EQ(shown.Scale, GetParam());
    EXPECT_EQ(shown.At(shown.HotX, shown.HotY), TCursorImage::Black);
    for (int y = 0; y < shown.Height; ++y)
        for (int x = 0; x < shown.Width; ++x)
            ASSERT_EQ(shown.At(x, y), Screen->Cursors[5].At(scale.UnitAt(x), scale.UnitAt(y)))
                << x << "," << y;
    // The program's own picture stays in units.
    EXPECT_EQ(Screen->Cursors[5].Width, 32);
}

TEST_P(ScaledWindow, TextIsRenderedAtTheDevicesSizeAndItsBoxHoldsIt)
{
    const TScale scale = Scale();
    TFont device = form->Text->Font();
    device.Height = int(std::lround(20 * GetParam()));
    const TTextMask mask = RenderText(device, "Skóre: 45");
    // Its box in units is at least what it takes at scale 1, and holds the rendered text.
    EXPECT_GE(form->Text->Width, RenderText(form->Text->Font(), "Skóre: 45").Width);
    const TRect box = scale.Device(form->Text->PaintedRect());
    EXPECT_GE(box.Right - box.Left, mask.Width);
    EXPECT_GE(box.Bottom - box.Top, mask.Height);
    // The frame holds exactly that text, blended over the window's colour.
    TBitmap want(mask.Width, mask.Height);
    Fill(want, Rect(0, 0, want.Width(), want.Height()), WindowColour);
    BlendText(want, 0, 0, mask, clWhite);
    const TBitmap frame = session->Frame(*form);
    for (int y = 0; y < mask.Height; ++y)
        for (int x = 0; x < mask.Width; ++x)
            ASSERT_EQ(frame.Pixel(box.Left + x, box.Top + y), want.Pixel(x, y)) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledWindow, testing::ValuesIn(Scales),
                         [](const testing::TestParamInfo<double>& info) {
                             std::string name(1, 'x');
                             name += std::to_string(int(info.param * 100));
                             return name;
                         });

TEST(ScaledText, AtTwoItHasDetailFinerThanAUnitAndIsNoDoublingOfTheUnitsText)
{
    TFont font;
    font.Height = 20;
    const TTextMask units = RenderText(font, "Vaše skóre: 845");
    const TTextMask device = RenderTextAt(font, "Vaše skóre: 845", 2).Mask;
    // Some unit's four device pixels differ among themselves: detail no doubling has.
    int split = 0;
    for (int y = 0; y + 1 < device.Height; y += 2)
        for (int x = 0; x + 1 < device.Width; x += 2) {
            const auto at = [&](int dx, int dy) {
                return device.Alpha[std::size_t((y + dy) * device.Width + x + dx)];
            };
            if (at(0, 0) != at(1, 0) || at(0, 0) != at(0, 1) || at(0, 0) != at(1, 1)) ++split;
        }
    EXPECT_GT(split, 100);
    // It is not the units' text doubled either, pixel by pixel.
    int differ = 0;
    for (int y = 0; y < std::min(device.Height, 2 * units.Height); ++y)
        for (int x = 0; x < std::min(device.Width, 2 * units.Width); ++x)
            if (device.Alpha[std::size_t(y * device.Width + x)] !=
                units.Alpha[std::size_t((y / 2) * units.Width + x / 2)])
                ++differ;
    EXPECT_GT(differ, 200);
}

// --- pictures stretched by the rule onto device rectangles

TEST(ScaledPictures, ALouseDrawnAtItsOwnSizeCoversItsUnitsOnTheDevice)
{
    // 112 x 80, each pixel its own colour, drawn plain at (7, 3) units.
    TBitmap louse(112, 80);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 112; ++x) louse.SetPixel(x, y, MakeColor(x, y, 9));
    for (double factor : {1.0, 1.5, 2.0, 3.0}) {
        const TScale scale(factor);
        TBitmap field(scale.Length(130), scale.Length(90));
        TCanvas canvas([&field] { return &field; });
        canvas.Scale = scale;
        canvas.NoteDrawings(true);
        canvas.Draw(7, 3, &louse);
        const TRect on = scale.Device(Rect(7, 3, 119, 83));
        const int w = on.Right - on.Left;
        const int h = on.Bottom - on.Top;
        if (factor == 2) {
            EXPECT_EQ(w, 224);
            EXPECT_EQ(h, 160);
        }
        // Each device pixel picks one source pixel: the rule's j × source / destination.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(field.Pixel(on.Left + x, on.Top + y), louse.Pixel(x * 112 / w, y * 80 / h))
                    << factor << " at " << x << "," << y;
        EXPECT_EQ(field.Pixel(on.Left - 1, on.Top), clWhite) << factor;
        EXPECT_EQ(field.Pixel(on.Right, on.Top), clWhite) << factor;
        // What the canvas notes is in units, so that putting back the background covers it exactly.
        EXPECT_EQ(canvas.TakeDrawings(), std::vector<TRect>{Rect(7, 3, 119, 83)}) << factor;
    }
}

TEST(ScaledPictures, AStripLaidPastTheEdgesIsStretchedOntoItsDeviceRectangle)
{
    // A transparent stretched surface two units left of the window, as the
    // game's strip: its picture covers its device rectangle and no more.
    headless::Session session(40, 20, 1.5);
    TForm* form = nullptr;
    Application->CreateForm(form);
    form->Color = WindowColour;
    TImage* strip = form->Add<TImage>();
    strip->SetBounds(-2, 10, 44, 10);
    strip->Stretch = true;
    strip->Transparent = true;
    session.Start();
    TCanvas* canvas = strip->Canvas();
    canvas->Brush.Color = clBlue;
    canvas->FillRect(Rect(0, 0, 44, 10));
    canvas->Brush.Color = clRed;
    canvas->FillRect(Rect(2, 0, 3, 9));  // the window's first column of units
    canvas->Brush.Color = clWhite;
    canvas->FillRect(Rect(0, 9, 1, 10));  // the key colour, bottom left
    Application->Synchronize();
    const TScale scale(1.5);
    const TBitmap frame = session.Frame(*form);
    for (int y = scale.Edge(10); y < scale.Edge(19); ++y) {
        for (int x = 0; x < scale.Edge(1); ++x) ASSERT_EQ(frame.Pixel(x, y), clRed) << x << "," << y;
        ASSERT_EQ(frame.Pixel(scale.Edge(1), y), clBlue) << y;
    }
    EXPECT_EQ(frame.Pixel(0, scale.Edge(10) - 1), WindowColour);
}

// --- a screen of another scale

TEST(ScaleChange, AWindowMovedToAnotherScaleMakesItsPicturesAndTextAnew)
{
    headless::Session session(300, 200, 1);
    ScaledForm* form = nullptr;
    Application->CreateForm(form);
    session.Start();
    TCanvas* canvas = form->Field->Canvas();
    canvas->NoteDrawings(true);
    canvas->Brush.Color = clRed;
    canvas->FillRect(Rect(10, 10, 20, 20));
    canvas->TakeDrawings();
    const int labelWidth = form->Text->Width;

    session.ChangeScreen(300, 200, 2);
    EXPECT_EQ(Screen->Scale, 2);
    EXPECT_EQ(form->Field->Width, 300) << "the layout stays in units";
    EXPECT_EQ(session.Frame(*form).Width(), 600);
    // The picture holds the new device pixels, what it showed kept, and counts as drawn over whole.
    ASSERT_EQ(form->Field->Picture()->Width(), 600);
    EXPECT_EQ(form->Field->Picture()->Pixel(20, 20), clRed);
    EXPECT_EQ(form->Field->Picture()->Pixel(39, 39), clRed);
    EXPECT_EQ(form->Field->Picture()->Pixel(40, 40), clWhite);
    EXPECT_EQ(canvas->TakeDrawings(), std::vector<TRect>{Rect(0, 0, 300, 200)});
    // New drawings are at the new scale.
    canvas->FillRect(Rect(0, 0, 1, 1));
    EXPECT_EQ(form->Field->Picture()->Pixel(1, 1), clRed);
    EXPECT_EQ(form->Field->Picture()->Pixel(2, 2), clWhite);
    // The label's text is rendered for the new scale, its box still about its units.
    TFont device = form->Text->Font();
    device.Height = 40;
    const TTextMask mask = RenderText(device, "Skóre: 45");
    EXPECT_GE(2 * form->Text->Width, mask.Width);
    EXPECT_LE(form->Text->Width, labelWidth + 3);

    session.ChangeScreen(300, 200, 1);
    EXPECT_EQ(form->Field->Picture()->Width(), 300);
    EXPECT_EQ(form->Text->Width, labelWidth) << "back at 1, the label is as it was";
}

}  // namespace
