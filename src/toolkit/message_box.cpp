// The program's standard message box.
#include "message_box.h"

#include <algorithm>
#include <vector>

#include "application.h"
#include "fonts.h"
#include "text_lines.h"

// Builds and runs a modal box around one text. The constructor renders every line once to measure
// it, derives the client size from those masks, paints frame and text into a single image and puts
// the button below. A click or a handled key only sets ModalResult; ShowMessage owns the form on
// its stack for the length of the modal run and discards the result.
TMessageForm::TMessageForm(const std::string& text) : Text(text)
{
    const TColor paper = MakeColor(248, 248, 248);
    const TColor ink = MakeColor(30, 30, 30);
    const TColor frame = MakeColor(96, 96, 96);
    const int margin = 28;
    const int buttonWidth = 96;
    const int buttonHeight = 30;

    TFont font;
    font.Name = "Arial";
    font.Height = 18;
    font.Color = ink;

    std::vector<TTextMask> lines;
    for (const std::string& line : SplitLines(text)) lines.push_back(RenderText(font, line));
    int textWidth = 0;
    for (const TTextMask& line : lines) textWidth = std::max(textWidth, line.Width);
    // SplitLines gives at least one line even for an empty text, so front() exists. The first
    // line's height sets the pitch for all.
    const int lineHeight = lines.front().Height + 3;
    ClientWidth = std::max(textWidth + 2 * margin, 280);
    // Two lines with a pitch of 23 give 28 + 46 + 20 + 30 + 18 = 142; the button's top is then 94,
    // 20 below the text block.
    ClientHeight = margin + int(lines.size()) * lineHeight + 20 + buttonHeight + 18;
    Color = paper;

    // The box is one picture: a thin frame and the centred lines of text.
    TImage* sheet = Add<TImage>();
    sheet->SetBounds(0, 0, ClientWidth, ClientHeight);
    TCanvas* canvas = sheet->Canvas();
    canvas->Brush.Color = frame;
    canvas->FillRect(Rect(0, 0, ClientWidth, ClientHeight));
    canvas->Brush.Color = paper;
    canvas->FillRect(Rect(1, 1, ClientWidth - 1, ClientHeight - 1));
    canvas->Brush.Style = TBrushStyle::Clear;
    canvas->Font = font;
    const std::vector<std::string> texts = SplitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i)
        canvas->TextOut((ClientWidth - lines[i].Width) / 2, margin + int(i) * lineHeight, texts[i]);

    OkButton = Add<TBitBtn>();
    OkButton->SetBounds((ClientWidth - buttonWidth) / 2, ClientHeight - 18 - buttonHeight, buttonWidth,
                        buttonHeight);
    TFont buttonFont = font;
    buttonFont.Height = 16;
    const TTextMask ok = RenderText(buttonFont, "OK");
    // The glyph's background is the button face, which is also its see-through colour.
    OkButton->Glyph.SetSize(ok.Width + 2, ok.Height + 2);
    TCanvas* glyph = OkButton->Glyph.Canvas();
    glyph->Brush.Color = clBtnFace;
    glyph->FillRect(Rect(0, 0, ok.Width + 2, ok.Height + 2));
    // The glyph is 2 larger than the word each way, so offset 1 leaves a rim of one pixel all
    // round.
    BlendText(OkButton->Glyph, 1, 1, ok, ink);
    // At another scale the word is rendered at its size rather than stretched.
    OkButton->DrawGlyph = [buttonFont, ink, width = ok.Width + 2, height = ok.Height + 2](double scale) {
        const TScale s(scale);
        // Size and offset round separately: at scale 1.5 a width of 21 becomes 32 and the offset 1
        // becomes 2.
        TBitmap glyph(s.Length(width), s.Length(height));
        Fill(glyph, Rect(0, 0, glyph.Width(), glyph.Height()), clBtnFace);
        BlendText(glyph, s.Edge(1), s.Edge(1), RenderTextAt(buttonFont, "OK", scale).Mask, ink);
        return glyph;
    };
    OkButton->OnClick = [this](TObject*) { ModalResult = mrOk; };
}

bool TMessageForm::DialogKey(std::uint16_t key)
{
    if (key != VK_RETURN && key != VK_ESCAPE && key != VK_SPACE) return false;
    // Escape differs from the other two only in the result; an unhandled key leaves ModalResult
    // alone.
    ModalResult = key == VK_ESCAPE ? mrCancel : mrOk;
    return true;
}

void ShowMessage(const std::string& text)
{
    // Must come before the box is constructed, so a message can also be shown before the program
    // has initialised the application.
    if (!Application->Initialized()) Application->Initialize();
    TMessageForm box(text);
    box.ShowModal();
}
