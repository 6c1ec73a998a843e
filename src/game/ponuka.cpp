// The help screen.
#include "ponuka.h"

#include "message_box.h"
#include "texts.h"

TForm2* Form2 = nullptr;

namespace {

TFont Arial(int height, bool bold)
{
    TFont font;
    font.Name = "Arial";
    font.Height = height;
    font.Color = clWindowText;
    font.Bold = bold;
    return font;
}

}  // namespace

TForm2::TForm2()
{
    ClientWidth = 792;
    ClientHeight = 466;
    Color = clWhite;

    Image1 = Add<TImage>();
    Image1->SetBounds(0, 0, 792, 466);

    auto heading = [this](int left, int top, const char* caption) {
        TLabel* label = Add<TLabel>();
        label->Left = left;
        label->Top = top;
        label->SetFont(Arial(32, true));
        label->SetCaption(caption);
        return label;
    };
    Label1 = heading(8, 8, texts::GoalHeading);
    Label2 = heading(8, 192, texts::ControlsHeading);

    BitBtn1 = Add<TBitBtn>();
    BitBtn1->SetBounds(592, 368, 199, 99);
    BitBtn1->Glyph.LoadFromResourceName("BUTTON_ZAVRIET");
    BitBtn1->OnClick = [this](TObject* s) { BitBtn1Click(s); };

    auto credit = [this](int left, int top, int width, const char* caption) {
        TStaticText* text = Add<TStaticText>();
        text->SetBounds(left, top, width, 22);
        text->Font = Arial(16, false);
        text->Caption = caption;
        return text;
    };
    StaticText1 = credit(16, 408, 185, texts::Credit1);
    StaticText2 = credit(16, 440, 407, texts::Credit2);
    StaticText3 = credit(336, 408, 238, texts::Credit3);

    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    OnDestroy = [this](TObject* s) { FormDestroy(s); };
}

void TForm2::FormCreate(TObject*)
{
    // A picture that fails leaves the rest unread; the rules are drawn all the same.
    try {
        PicRightButton = std::make_unique<TBitmap>();
        PicRightButton->LoadFromFile("pravy.bmp");
        PicLeftButton = std::make_unique<TBitmap>();
        PicLeftButton->LoadFromFile("lavy.bmp");
    } catch (const ELoadError&) {
        ShowMessage(texts::HelpPicturesFailed);
    }
}

// The rules are drawn at the first showing, with the pictures read at start-up:
// a player who never opens the help screen pays for neither its picture
// (1.4 MiB) nor its fonts at the start.
void TForm2::FormShow(TObject*)
{
    if (rulesDrawn_) return;
    rulesDrawn_ = true;
    DrawRules();
}

// Drawn once into the surface's picture; every showing of the screen shows it as is.
void TForm2::DrawRules()
{
    TCanvas* canvas = Image1->Canvas();
    canvas->Brush.Color = clWhite;
    canvas->Brush.Style = TBrushStyle::Solid;

    canvas->Font = Arial(24, false);
    canvas->TextOut(50, 50, texts::Goal1);
    canvas->TextOut(50, 80, texts::Goal2);
    canvas->TextOut(50, 110, texts::Goal3);
    canvas->TextOut(50, 140, texts::Goal4);

    canvas->Font = Arial(20, false);
    canvas->Draw(10, 240, PicLeftButton.get());
    canvas->TextOut(110, 240, texts::Shooting);
    canvas->Draw(650, 220, PicRightButton.get());
    canvas->TextOut(360, 290, texts::Reload1);
    canvas->TextOut(220, 315, texts::Reload2);
    canvas->TextOut(270, 340, texts::Reload3);
}

void TForm2::BitBtn1Click(TObject*)
{
    Close();
}

void TForm2::FormDestroy(TObject*)
{
    PicRightButton.reset();
    PicLeftButton.reset();
}
