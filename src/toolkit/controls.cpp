// The controls: how each one draws itself into its form's frame and takes presses.
#include "controls.h"

#include <algorithm>

#include "forms.h"

namespace {

bool SameFont(const TFont& a, const TFont& b)
{
    return a.Name == b.Name && a.Height == b.Height && a.Color == b.Color && a.Bold == b.Bold;
}

void Fill(TBitmap& bitmap, int left, int top, int right, int bottom, TColor color)
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, bitmap.Width());
    bottom = std::min(bottom, bitmap.Height());
    for (int y = top; y < bottom; ++y)
        std::fill(bitmap.ScanLine(y) + left, bitmap.ScanLine(y) + right, color);
}

// The part of a text mask that fits a box of the given size.
TTextMask Crop(const TTextMask& mask, int width, int height)
{
    if (mask.Width <= width && mask.Height <= height) return mask;
    TTextMask part;
    part.Width = std::clamp(width, 0, mask.Width);
    part.Height = std::clamp(height, 0, mask.Height);
    part.Alpha.resize(std::size_t(part.Width) * std::size_t(part.Height));
    for (int y = 0; y < part.Height; ++y)
        std::copy_n(mask.Alpha.begin() + std::ptrdiff_t(y) * mask.Width, part.Width,
                    part.Alpha.begin() + std::ptrdiff_t(y) * part.Width);
    return part;
}

}  // namespace

void TControl::SetBounds(int left, int top, int width, int height)
{
    Left = left;
    Top = top;
    Width = width;
    Height = height;
}

// --- TImage

TImage::TImage(TForm* owner)
    : TControl(owner), canvas_([this] {
          if (!picture_) picture_ = std::make_unique<TBitmap>(std::max(Width, 0), std::max(Height, 0));
          return picture_.get();
      })
{
}

void TImage::Paint(TBitmap& frame)
{
    if (!picture_ || picture_->Empty() || Width <= 0 || Height <= 0) return;
    TColor key = 0;
    const TColor* keyOrNull = nullptr;
    if (Transparent) {
        key = picture_->TransparentColor();
        keyOrNull = &key;
    }
    if (Stretch) {
        StretchBlit(frame, Rect(Left, Top, Left + Width, Top + Height), *picture_, keyOrNull);
        return;
    }
    const int w = picture_->Width();
    const int h = picture_->Height();
    if (w <= Width && h <= Height) {
        StretchBlit(frame, Rect(Left, Top, Left + w, Top + h), *picture_, keyOrNull);
        return;
    }
    // A picture larger than the surface shows its top-left part only.
    TBitmap part(std::min(w, Width), std::min(h, Height));
    StretchBlit(part, Rect(0, 0, w, h), *picture_, nullptr);
    StretchBlit(frame, Rect(Left, Top, Left + part.Width(), Top + part.Height()), part, keyOrNull);
}

void TImage::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

// --- TLabel

TLabel::TLabel(TForm* owner) : TControl(owner)
{
    Resize();
}

void TLabel::SetCaption(const std::string& caption)
{
    caption_ = caption;
    Resize();
}

void TLabel::SetFont(const TFont& font)
{
    font_ = font;
    Resize();
}

void TLabel::Resize()
{
    mask_ = RenderText(font_, caption_);
    Width = mask_.Width;
    Height = mask_.Height;
}

void TLabel::Paint(TBitmap& frame)
{
    BlendText(frame, Left, Top, mask_, font_.Color);
}

// --- TStaticText

TStaticText::TStaticText(TForm* owner) : TControl(owner) {}

void TStaticText::Paint(TBitmap& frame)
{
    if (Width <= 0 || Height <= 0) return;
    Fill(frame, Left, Top, Left + Width, Top + Height, Owner ? Owner->Color : clBtnFace);
    if (Caption != renderedCaption_ || !SameFont(Font, renderedFont_) || mask_.Height == 0) {
        mask_ = RenderText(Font, Caption);
        renderedCaption_ = Caption;
        renderedFont_ = Font;
    }
    BlendText(frame, Left, Top, Crop(mask_, Width, Height), Font.Color);
}

// --- TBitBtn

TBitBtn::TBitBtn(TForm* owner) : TControl(owner) {}

void TBitBtn::Click()
{
    if (OnClick) OnClick(this);
}

bool TBitBtn::Focused() const
{
    return Owner && Owner->ActiveControl == this;
}

void TBitBtn::SetFocus()
{
    if (Owner) Owner->ActiveControl = this;
}

void TBitBtn::MouseDown(TMouseButton button, TShiftState, int, int)
{
    if (button != mbLeft) return;
    held_ = true;
    SetFocus();
}

void TBitBtn::MouseUp(TMouseButton button, TShiftState, int x, int y)
{
    if (button != mbLeft || !held_) return;
    held_ = false;
    // Letting go away from the button takes the press back.
    if (x >= 0 && y >= 0 && x < Width && y < Height) Click();
}

void TBitBtn::Paint(TBitmap& frame)
{
    if (Width <= 0 || Height <= 0) return;
    // The button is drawn whole on its own face first, so the glyph and the
    // focus rectangle are clipped to the button and not to the window.
    TBitmap face(Width, Height);
    Fill(face, 0, 0, Width, Height, clBtnFace);
    const TColor light = clWhite;
    const TColor dark = MakeColor(105, 105, 105);
    const TColor shade = MakeColor(160, 160, 160);
    const TColor topLeft = held_ ? dark : light;
    const TColor bottomRight = held_ ? light : dark;
    Fill(face, 0, 0, Width, 1, topLeft);
    Fill(face, 0, 0, 1, Height, topLeft);
    Fill(face, 0, Height - 1, Width, Height, bottomRight);
    Fill(face, Width - 1, 0, Width, Height, bottomRight);
    if (held_) {
        Fill(face, 1, 1, Width - 1, 2, shade);
        Fill(face, 1, 1, 2, Height - 1, shade);
    } else {
        Fill(face, 1, Height - 2, Width - 1, Height - 1, shade);
        Fill(face, Width - 2, 1, Width - 1, Height - 1, shade);
    }

    if (!Glyph.Empty()) {
        const TColor key = Glyph.Pixel(0, Glyph.Height() - 1);
        const int shift = held_ ? 1 : 0;
        const int x = (Width - Glyph.Width()) / 2 + shift;
        const int y = (Height - Glyph.Height()) / 2 + shift;
        StretchBlit(face, Rect(x, y, x + Glyph.Width(), y + Glyph.Height()), Glyph, &key);
    }

    if (Focused()) {
        // A dotted rectangle that inverts every other pixel, so it shows on any glyph.
        const int right = Width - 5;
        const int bottom = Height - 5;
        const auto dot = [&face](int x, int y) {
            if ((x + y) % 2 == 0) face.SetPixel(x, y, face.Pixel(x, y) ^ 0xFFFFFFu);
        };
        if (right >= 4 && bottom >= 4) {
            for (int x = 4; x <= right; ++x) {
                dot(x, 4);
                if (bottom > 4) dot(x, bottom);
            }
            for (int y = 5; y < bottom; ++y) {
                dot(4, y);
                if (right > 4) dot(right, y);
            }
        }
    }
    StretchBlit(frame, Rect(Left, Top, Left + Width, Top + Height), face, nullptr);
}
