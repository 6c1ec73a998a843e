// The main window: its design, the menu, the pictures of a game, and what the
// rules report turned into labels, the strip, the cursor and messages.
#include "main.h"

#include <string>

#include "message_box.h"
#include "ponuka.h"
#include "random.h"
#include "texts.h"

TForm1* Form1 = nullptr;

namespace {

constexpr TColor StripKey = clBlue;
constexpr TColor BulletKey = clWhite;

std::unique_ptr<TBitmap> LoadBitmap(const char* fileName)
{
    auto picture = std::make_unique<TBitmap>();
    picture->LoadFromFile(fileName);
    return picture;
}

// Draws the picture mirrored left to right onto a white bitmap of its size; where
// the picture has its key colour the copy stays white, and white becomes the copy's key.
std::unique_ptr<TBitmap> MirroredCopy(TBitmap& picture, int width, int height)
{
    auto copy = std::make_unique<TBitmap>(width, height);
    copy->Canvas()->StretchDraw(Rect(width, 0, 0, height), &picture);
    copy->Transparent = true;
    return copy;
}

TFont LabelFont(const char* family, int height, TColor color)
{
    TFont font;
    font.Name = family;
    font.Height = height;
    font.Color = color;
    return font;
}

}  // namespace

TForm1::TForm1()
{
    Color = clBlack;
    Icon = "MAINICON";

    Image1 = Add<TImage>();
    Image1->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        Image1MouseDown(s, b, sh, x, y);
    };

    Timer1 = Add<TTimer>();
    Timer1->Interval = TickMilliseconds;
    Timer1->Enabled = false;
    Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };

    Image2 = Add<TImage>();
    Image2->Transparent = true;
    Image2->Stretch = true;

    Label1 = Add<TLabel>();
    Label1->SetFont(LabelFont("WST_Czec", 27, clRed));
    Label1->SetCaption(texts::PointsDesign);

    Label2 = Add<TLabel>();
    Label2->SetFont(LabelFont("Arial Black", 53, clBlack));

    auto makeButton = [this](const char* face, void (TForm1::*click)(TObject*)) {
        TBitBtn* button = Add<TBitBtn>();
        button->Width = 199;
        button->Height = 99;
        button->Glyph.LoadFromResourceName(face);
        button->OnClick = [this, click](TObject* s) { (this->*click)(s); };
        return button;
    };
    BitBtn1 = makeButton("BUTTON_START", &TForm1::BitBtn1Click);
    BitBtn2 = makeButton("BUTTON_NAVOD", &TForm1::BitBtn2Click);
    BitBtn3 = makeButton("BUTTON_KONIEC", &TForm1::BitBtn3Click);

    Label3 = Add<TLabel>();
    Label3->SetFont(LabelFont("WST_Czec", 27, clRed));
    Label3->SetCaption(texts::PointsDesign);

    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnResize = [this](TObject* s) { FormResize(s); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
    OnKeyDown = [this](TObject* s, std::uint16_t& k, TShiftState sh) { FormKeyDown(s, k, sh); };
}

void TForm1::FormCreate(TObject*)
{
    Randomize();
    LayOutForScreen();
    ShowMenu();
}

// The screen took a new size: the menu is laid out for it at once, and a game in
// progress goes on in the new screen. Its field takes the new size and is painted
// whole by the next tick, its strip and top labels stand where a start puts them,
// and its state stays as it was: the lice keep their places, and those now too far
// outside the field leave it at that tick as any louse does. A box that is up is
// centred anew by the toolkit.
// Changed on purpose: the original's field never followed the screen, during a game or after it.
void TForm1::FormResize(TObject*)
{
    LayOutForScreen();
    if (playLaidOut_) LayOutPlay();
}

// The field covers the screen and the buttons stand in a column left of its middle.
void TForm1::LayOutForScreen()
{
    Image1->Top = 0;
    Image1->Left = 0;
    Image1->Width = Screen->Width;
    Image1->Height = Screen->Height;
    Game.SetField(Image1->Canvas(), Image1->Width, Image1->Height);
    BitBtn1->Left = Screen->Width / 2 - 100;
    BitBtn1->Top = 100;
    BitBtn2->Left = Screen->Width / 2 - 100;
    BitBtn2->Top = 300;
    BitBtn3->Left = Screen->Width / 2 - 100;
    BitBtn3->Top = 500;
}

void TForm1::Timer1Timer(TObject*)
{
    FitFieldPicture();
    ShowOutcome(Game.Tick());
}

// A field picture drawn for another screen is let go just before the tick that
// paints the field, which makes a new one of the field's size. Until then the
// old one stays in view, so a window dragged to a new size, or a box up over the
// game, never shows the field black.
void TForm1::FitFieldPicture()
{
    if (Image1->Picture() && !Image1->PictureFitsSurface()) Image1->ReleasePicture();
}

// The field shows a shot at the next tick.
void TForm1::Image1MouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y)
{
    ShowOutcome(Game.Press(Button, X, Y));
}

void TForm1::BitBtn1Click(TObject*)
{
    ResetGame();
    if (!LoadPictures()) return;

    Game.PicGood->Transparent = true;
    Game.PicBad->Transparent = true;
    Game.PicBoom->Transparent = true;
    Game.GoodWidth = Game.PicGood->Width();
    Game.GoodHeight = Game.PicGood->Height();
    Game.BadWidth = Game.PicBad->Width();
    Game.BadHeight = Game.PicBad->Height();
    MakeMirroredCopies();

    LayOutPlay();
    playLaidOut_ = true;
}

// The strip at the bottom with the panel drawn on it, and the two labels at the top.
void TForm1::LayOutPlay()
{
    LayOutStrip();
    DrawPanel();
    Label1->Top = 20;
    Label1->Left = Screen->Width / 2 - 10;
    Label3->Top = 20;
    Label3->Left = Screen->Width - 100;
}

// Reads the six pictures of a game anew, in order; the first file that fails ends
// the start, and with it the program.
bool TForm1::LoadPictures()
{
    try {
        Game.PicGood = LoadBitmap("vos_ne.bmp");
        Game.PicBad = LoadBitmap("vos_ok.bmp");
        Game.PicBoom = LoadBitmap("bum.bmp");
        auto background = std::make_unique<TJPEGImage>();
        background->LoadFromFile("hair.jpg");
        Game.PicBackground = std::move(background);
        Game.PicPanel = LoadBitmap("panel.bmp");
        Game.PicPanel->SetTransparentColor(StripKey);
        Game.PicPanel->Transparent = true;
        Game.PicBullet = LoadBitmap("naboj.bmp");
        Game.PicBullet->SetTransparentColor(BulletKey);
        Game.PicBullet->Transparent = true;
    } catch (const ELoadError& error) {
        Timer1->Enabled = false;
        ShowMessage(texts::PicturesFailed);
        // Whatever started the game learns that it failed, and which file was why.
        Application->ExitCode = 1;
        Application->ExitReason =
            "The game cannot read the picture \"" + error.FileName() + "\": " + error.Reason() + ".";
        Close();
        return false;
    }
    return true;
}

void TForm1::MakeMirroredCopies()
{
    Game.PicGoodMirrored = MirroredCopy(*Game.PicGood, Game.GoodWidth, Game.GoodHeight);
    Game.PicBadMirrored = MirroredCopy(*Game.PicBad, Game.BadWidth, Game.BadHeight);
}

// The strip covers the bottom 99 rows and reaches two pixels past either side.
// Its picture is kept from one game to the next while it has the strip's size;
// one made for another screen is let go, and the next drawing makes one anew.
void TForm1::LayOutStrip()
{
    Image2->Width = Screen->Width + 4;
    Image2->Height = 100;
    Image2->Top = Screen->Height - 99;
    Image2->Left = -2;
    if (Image2->Picture() && !Image2->PictureFitsSurface()) Image2->ReleasePicture();
}

void TForm1::BitBtn2Click(TObject*)
{
    Form2->ShowModal();
}

void TForm1::BitBtn3Click(TObject*)
{
    Close();
}

void TForm1::FormClose(TObject*, TCloseAction&)
{
    Game.PicGood.reset();
    Game.PicBad.reset();
    Game.PicBoom.reset();
    Game.PicBackground.reset();
    Game.PicGoodMirrored.reset();
    Game.PicBadMirrored.reset();
    Game.PicPanel.reset();
    Game.PicBullet.reset();
}

void TForm1::FormKeyDown(TObject*, std::uint16_t& Key, TShiftState)
{
    ShowOutcome(Game.Key(Key));
}

// The panel shows every change of the magazine and every scoring event; the end
// of a game stops the timer before its score is shown, and the menu comes once
// the box is closed.
void TForm1::ShowOutcome(const TOutcome& outcome)
{
    if (outcome.AmmoChanged) DrawPanel();
    for (int points : outcome.Points) AddPoints(points);
    if (outcome.SecondPassed) Label3->SetCaption(std::to_string(Game.SecondsLeft));
    if (outcome.Ending == TEnding::None) return;
    Timer1->Enabled = false;
    const std::string score = texts::YourScore + std::to_string(outcome.FinalScore);
    ShowMessage(outcome.Ending == TEnding::EndedEarly ? texts::EndedEarly + std::string("\n") + score
                                                      : score);
    ShowMenu();
}

void TForm1::ResetGame()
{
    Image1->Show();
    Image2->Show();
    BitBtn1->Hide();
    BitBtn2->Hide();
    BitBtn3->Hide();
    Label1->Show();
    Label2->Show();
    Label3->Show();

    Timer1->Interval = TickMilliseconds;
    Timer1->Enabled = true;

    Screen->Cursors[crCrosshair] = LoadCursorFromResource("KURZOR1");
    Screen->Cursor = crCrosshair;

    Game.Start();
}

void TForm1::ShowMenu()
{
    BitBtn1->Show();
    BitBtn2->Show();
    BitBtn3->Show();
    Label1->Hide();
    Label2->Hide();
    Label3->Hide();
    Timer1->Enabled = false;
    Image1->Hide();
    Image2->Hide();
    Screen->Cursor = crHandPoint;
    Game.End();
    playLaidOut_ = false;
}

void TForm1::DrawPanel()
{
    const TRect strip = Rect(0, 0, Image2->Width, Image2->Height);
    TCanvas* canvas = Image2->Canvas();
    // The strip is not cleared: under the panel's blue pixels it keeps what was there.
    canvas->StretchDraw(strip, Game.PicPanel.get());
    for (int a = 0; a < Game.Ammo; ++a) canvas->Draw(strip.Right - 200 - 50 * a, 15, Game.PicBullet.get());
    Label2->Left = 150;
    Label2->Top = Image2->Top + 15;
    Label2->SetCaption(texts::ScorePrefix + std::to_string(Game.Score));
}

void TForm1::AddPoints(int Points)
{
    Label1->SetCaption(std::to_string(Points));
    DrawPanel();
}
