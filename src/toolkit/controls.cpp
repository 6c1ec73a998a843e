// The controls: how each one draws itself into its form's window and takes presses.
#include "controls.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// TStaticText relies on this for both its cached mask and its look check, so a font property that
// alters the text must be compared here or a change to it goes unseen.
bool SameFont(const TFont& a, const TFont& b)
{
    return a.Name == b.Name && a.Height == b.Height && a.Color == b.Color && a.Bold == b.Bold;
}

// The part of a text mask that fits a box of the given size.
TTextMask Crop(const TTextMask& mask, int width, int height)
{
    if (mask.Width <= width && mask.Height <= height) return mask;
    TTextMask part;
    // Clamping at 0 turns a negative box size into an empty mask instead of a huge resize.
    part.Width = std::clamp(width, 0, mask.Width);
    part.Height = std::clamp(height, 0, mask.Height);
    part.Alpha.resize(std::size_t(part.Width) * std::size_t(part.Height));
    // Rows are copied singly because the two masks differ in row length: cropping 100 columns to
    // 60, row 2 starts at 200 in the source and at 120 in the part.
    for (int y = 0; y < part.Height; ++y)
        std::copy_n(mask.Alpha.begin() + std::ptrdiff_t(y) * mask.Width, part.Width,
                    part.Alpha.begin() + std::ptrdiff_t(y) * part.Width);
    return part;
}

}  // namespace

TPictureState TPictureState::Of(const TBitmap* bitmap)
{
    // No bitmap gives the default state, so two checks without a picture compare equal.
    if (!bitmap) return {};
    return {bitmap, bitmap->Empty() ? nullptr : bitmap->ScanLine(0), bitmap->Width(), bitmap->Height(),
            bitmap->Version()};
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    Left = left;
    Top = top;
    Width = width;
    Height = height;
}

// --- TImage

TImage::TImage(TCustomForm* owner)
    : TControl(owner), canvas_([this] {
          // The lambda holds `this`, so the canvas works only while the control stays at its
          // address. Negative sizes become 0.
          if (!picture_) picture_ = std::make_unique<TBitmap>(std::max(Width, 0), std::max(Height, 0));
          return picture_.get();
      })
{
}

void TImage::Paint(TBitmap& target, int x, int y)
{
    if (!picture_ || picture_->Empty() || Width <= 0 || Height <= 0) return;
    TColor key = 0;
    const TColor* keyOrNull = nullptr;
    if (Transparent) {
        key = picture_->TransparentColor();
        keyOrNull = &key;
    }
    if (Stretch) {
        StretchBlit(target, Rect(x, y, x + Width, y + Height), *picture_, keyOrNull);
        return;
    }
    const int w = picture_->Width();
    const int h = picture_->Height();
    if (w <= Width && h <= Height) {
        StretchBlit(target, Rect(x, y, x + w, y + h), *picture_, keyOrNull);
        return;
    }
    // A picture larger than the surface shows its top-left part only.
    TBitmap part(std::min(w, Width), std::min(h, Height));
    // The target rectangle keeps the picture's full size, so nothing is scaled: a 300x200 picture
    // on a 100x80 surface just loses what falls outside the part. This copy is opaque because the
    // key comes from the whole picture, whose bottom-left pixel may not be in the part; the key is
    // applied in the next step.
    StretchBlit(part, Rect(0, 0, w, h), *picture_, nullptr);
    StretchBlit(target, Rect(x, y, x + part.Width(), y + part.Height()), part, keyOrNull);
}

TRect TImage::OpaqueRect() const
{
    // A transparent picture may show what lies beneath at any pixel, so it claims no opaque area.
    if (!picture_ || picture_->Empty() || Transparent || Width <= 0 || Height <= 0) return TRect{};
    if (Stretch) return PaintedRect();
    return Rect(Left, Top, Left + std::min(picture_->Width(), Width),
                Top + std::min(picture_->Height(), Height));
}

bool TImage::TakeLookChange()
{
    // The key stays 0 for an opaque picture, so a new bottom-left colour there does not count as a
    // change of look.
    const TColor key = Transparent && picture_ && !picture_->Empty() ? picture_->TransparentColor() : 0;
    const Look now{TPictureState::Of(picture_.get()), Transparent, key, Stretch};
    const Look before = std::exchange(look_, now);
    std::optional<std::vector<TRect>> drawn;
    if (picture_) drawn = picture_->TakeChangedAreas();
    if (now == before) return false;
    // Drawn on through its canvas in a few places only, as a game's field is from
    // one tick to the next: only those parts are shown again.
    Look drawnOn = now;
    // With the old version put back, any remaining difference lies in the bitmap, its size or the
    // drawing flags and needs a full repaint. A changed key does too, since it can show or hide
    // pixels outside the drawn areas.
    drawnOn.picture.Version = before.picture.Version;
    // The areas are in picture coordinates, which match the control's own only while the picture
    // is not stretched.
    if (drawn && !Stretch && drawnOn == before) {
        changedParts_ = std::move(*drawn);
        return false;
    }
    return true;
}

std::vector<TRect> TImage::TakeChangedParts()
{
    return std::exchange(changedParts_, {});
}

void TImage::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

// --- TLabel

TLabel::TLabel(TCustomForm* owner) : TControl(owner)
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

// Both setters and the constructor come through here, which keeps mask and bounds in step with
// caption and font. Left and Top stay as they are.
void TLabel::Resize()
{
    changed_ = true;
    mask_ = RenderText(font_, caption_);
    Width = mask_.Width;
    Height = mask_.Height;
}

void TLabel::Paint(TBitmap& target, int x, int y)
{
    BlendText(target, x, y, mask_, font_.Color);
}

bool TLabel::TakeLookChange()
{
    return std::exchange(changed_, false);
}

// --- TStaticText

TStaticText::TStaticText(TCustomForm* owner) : TControl(owner) {}

void TStaticText::Paint(TBitmap& target, int x, int y)
{
    if (Width <= 0 || Height <= 0) return;
    // Filling the whole box first is what makes OpaqueRect true for this control.
    Fill(target, Rect(x, y, x + Width, y + Height), Owner ? Owner->Color : clBtnFace);
    // The height test covers the first paint: an empty caption in a default font equals the
    // initial remembered values, so the other two tests would not ask for rendering.
    if (Caption != renderedCaption_ || !SameFont(Font, renderedFont_) || mask_.Height == 0) {
        mask_ = RenderText(Font, Caption);
        renderedCaption_ = Caption;
        renderedFont_ = Font;
    }
    BlendText(target, x, y, Crop(mask_, Width, Height), Font.Color);
}

bool TStaticText::TakeLookChange()
{
    // The owner's colour fills the box, so a change of it counts as a change of look. These
    // remembered values are separate from the rendered ones because a check and a paint need not
    // come in pairs.
    const TColor color = Owner ? Owner->Color : clBtnFace;
    const bool changed = Caption != lookCaption_ || !SameFont(Font, lookFont_) || color != lookColor_;
    lookCaption_ = Caption;
    lookFont_ = Font;
    lookColor_ = color;
    return changed;
}

// --- TBitBtn

TBitBtn::TBitBtn(TCustomForm* owner) : TControl(owner) {}

void TBitBtn::Click()
{
    if (OnClick) OnClick(this);
}

bool TBitBtn::Focused() const
{
    return Owner && Owner->ActiveControl == this;
}

void TBitBtn::MouseDown(TMouseButton button, TShiftState, int, int)
{
    if (button != mbLeft) return;
    held_ = true;
}

void TBitBtn::MouseUp(TMouseButton button, TShiftState, int x, int y)
{
    // A release without a held press, as after CancelPress, does nothing.
    if (button != mbLeft || !held_) return;
    // Cleared before Click, so the handler already finds the button up.
    held_ = false;
    // Letting go away from the button takes the press back.
    if (x >= 0 && y >= 0 && x < Width && y < Height) Click();
}

bool TBitBtn::TakeLookChange()
{
    const Look now{TPictureState::Of(&Glyph), held_, Focused()};
    const bool changed = !(now == look_);
    look_ = now;
    return changed;
}

void TBitBtn::Paint(TBitmap& target, int x, int y)
{
    if (Width <= 0 || Height <= 0) return;
    // The button is drawn whole on its own face first, so the glyph and the
    // focus rectangle are clipped to the button and not to the window.
    TBitmap face(Width, Height);
    Fill(face, Rect(0, 0, Width, Height), clBtnFace);
    const TColor light = clWhite;
    const TColor dark = MakeColor(105, 105, 105);
    const TColor shade = MakeColor(160, 160, 160);
    // Swapping the two edge colours makes the button look pressed in.
    const TColor topLeft = held_ ? dark : light;
    const TColor bottomRight = held_ ? light : dark;
    Fill(face, Rect(0, 0, Width, 1), topLeft);
    Fill(face, Rect(0, 0, 1, Height), topLeft);
    // Drawn after the top and left edges, so the bottom and right colour wins at the two corners
    // they share.
    Fill(face, Rect(0, Height - 1, Width, Height), bottomRight);
    Fill(face, Rect(Width - 1, 0, Width, Height), bottomRight);
    if (held_) {
        Fill(face, Rect(1, 1, Width - 1, 2), shade);
        Fill(face, Rect(1, 1, 2, Height - 1), shade);
    } else {
        Fill(face, Rect(1, Height - 2, Width - 1, Height - 1), shade);
        Fill(face, Rect(Width - 2, 1, Width - 1, Height - 1), shade);
    }

    if (!Glyph.Empty()) {
        const TColor key = Glyph.Pixel(0, Glyph.Height() - 1);
        const int shift = held_ ? 1 : 0;
        // A 30-pixel glyph on a 41-pixel button starts at 11 / 2 = 5, or at 6 while held. A glyph
        // larger than the button gets a negative start and is clipped by the face.
        const int gx = (Width - Glyph.Width()) / 2 + shift;
        const int gy = (Height - Glyph.Height()) / 2 + shift;
        StretchBlit(face, Rect(gx, gy, gx + Glyph.Width(), gy + Glyph.Height()), Glyph, &key);
    }

    if (Focused()) {
        // A dotted rectangle that inverts every other pixel, so it shows on any glyph.
        const int right = Width - 5;
        const int bottom = Height - 5;
        const auto dot = [&face](int px, int py) {
            // Inverting a pixel twice restores it, so the loops below must visit each one once.
            if ((px + py) % 2 == 0) face.SetPixel(px, py, face.Pixel(px, py) ^ 0xFFFFFFu);
        };
        // Needs at least 9 pixels each way: a width of 9 gives right = 4, a single column.
        if (right >= 4 && bottom >= 4) {
            for (int px = 4; px <= right; ++px) {
                dot(px, 4);
                // When bottom is 4 both rows are the same one, and a second pass would erase the
                // dots.
                if (bottom > 4) dot(px, bottom);
            }
            // Starts at 5 and stops before bottom because the rows above already drew the corners.
            for (int py = 5; py < bottom; ++py) {
                dot(4, py);
                if (right > 4) dot(right, py);
            }
        }
    }
    StretchBlit(target, Rect(x, y, x + Width, y + Height), face, nullptr);
}
