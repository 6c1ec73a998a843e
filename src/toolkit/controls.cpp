// The controls: how each one draws itself into its form's window and takes presses.
#include "controls.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {

// Each control here paints itself into a bitmap of device pixels, while its position and size are
// kept in units. The form sets a control's place before calling Paint, and DeviceRect turns units
// into pixels from that place. TakeLookChange compares the present look with the one stored at the
// last call, so asking also resets the answer. For an image it may say no and leave a list of
// redrawn parts, which TakeChangedParts then hands over. Text masks and scaled glyphs are kept
// between paints and made again when what they were rendered from changes.
bool SameFont(const TFont& a, const TFont& b)
{
    return a.Name == b.Name && a.Height == b.Height && a.Color == b.Color && a.Bold == b.Bold;
}

// The part of a text mask that fits a box of the given size.
TTextMask Crop(const TTextMask& mask, int width, int height)
{
    if (mask.Width <= width && mask.Height <= height) return mask;
    TTextMask part;
    // Clamping at zero keeps a negative box from turning into a huge unsigned size in the resize
    // below.
    part.Width = std::clamp(width, 0, mask.Width);
    part.Height = std::clamp(height, 0, mask.Height);
    part.Alpha.resize(std::size_t(part.Width) * std::size_t(part.Height));
    for (int y = 0; y < part.Height; ++y)
        std::copy_n(mask.Alpha.begin() + std::ptrdiff_t(y) * mask.Width, part.Width,
                    part.Alpha.begin() + std::ptrdiff_t(y) * part.Width);
    return part;
}

}  // namespace

// A null bitmap gives the default state, so two missing pictures compare equal. An empty bitmap is
// not asked for its first row and gets null pixels instead.
TPictureState TPictureState::Of(const TBitmap* bitmap)
{
    if (!bitmap) return {};
    return {bitmap, bitmap->Empty() ? nullptr : bitmap->ScanLine(0), bitmap->Width(), bitmap->Height(),
            bitmap->Version()};
}

// Edges are rounded at their absolute position in the window and the rounded corner is then
// subtracted, so two rectangles sharing a unit edge also share a device edge, with no gap or
// overlap. At scale 1.5, a control at Left 2 with own edges 0 and 2 gives 3 - 3 = 0 and 6 - 3 = 3,
// so it spans x to x + 3.
TRect TControl::DeviceRect(int x, int y, const TRect& own) const
{
    const TScale& scale = place_.Scale;
    if (scale.IsOne()) return Rect(x + own.Left, y + own.Top, x + own.Right, y + own.Bottom);
    const int left = scale.Edge(place_.Left);
    const int top = scale.Edge(place_.Top);
    return Rect(x + scale.Edge(place_.Left + own.Left) - left, y + scale.Edge(place_.Top + own.Top) - top,
                x + scale.Edge(place_.Left + own.Right) - left,
                y + scale.Edge(place_.Top + own.Bottom) - top);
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
          if (!picture_) {
              // The picture holds the device's pixels under the surface, drawn on in units.
              canvas_.Scale = Owner ? Owner->Scale() : TScale();
              // The size is remembered in units, with negatives taken as zero, because the rounded
              // pixel size alone cannot always be turned back into it.
              madeWidth_ = std::max(Width, 0);
              madeHeight_ = std::max(Height, 0);
              picture_ = std::make_unique<TBitmap>(canvas_.Scale.Length(madeWidth_),
                                                   canvas_.Scale.Length(madeHeight_));
          }
          return picture_.get();
      })
{
}

// While the pixel count still matches the size the picture was made for, that size is returned
// exactly, free of rounding loss. Otherwise the pixels are divided by the scale and cut to whole
// units: 10 pixels at factor 1.5 give 6.67, so 6.
int TImage::PictureUnits(int pixels, int made) const
{
    if (pixels == canvas_.Scale.Length(made)) return made;
    return int(std::floor(double(pixels) / canvas_.Scale.Factor()));
}

bool TImage::PictureFits() const
{
    return picture_ && PictureUnits(picture_->Width(), madeWidth_) == Width &&
           PictureUnits(picture_->Height(), madeHeight_) == Height;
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
    const TRect box = DeviceRect(x, y, Rect(0, 0, Width, Height));
    if (Stretch) {
        StretchBlit(target, box, *picture_, keyOrNull);
        return;
    }
    // Pixel for pixel at the scale it was made at, stretched at another.
    int w = picture_->Width();
    int h = picture_->Height();
    // The picture's units are measured at the scale it was made at, then laid out at the scale
    // being painted. A picture of 10 pixels made at scale 1, painted at 1.5 from Left 0, becomes
    // 15 pixels wide.
    if (!(Place().Scale == canvas_.Scale)) {
        const TRect units = Rect(0, 0, PictureUnits(w, madeWidth_), PictureUnits(h, madeHeight_));
        const TRect device = DeviceRect(x, y, units);
        w = device.Right - device.Left;
        h = device.Bottom - device.Top;
    }
    const int boxWidth = box.Right - box.Left;
    const int boxHeight = box.Bottom - box.Top;
    if (w <= boxWidth && h <= boxHeight) {
        StretchBlit(target, Rect(box.Left, box.Top, box.Left + w, box.Top + h), *picture_, keyOrNull);
        return;
    }
    // A picture larger than the surface shows its top-left part only.
    TBitmap part(std::min(w, boxWidth), std::min(h, boxHeight));
    // The whole picture is aimed at its full w by h rectangle, so the part is cut off rather than
    // squeezed. No key is passed here: the transparent colour must survive into the part for the
    // second blit to leave it out.
    StretchBlit(part, Rect(0, 0, w, h), *picture_, nullptr);
    StretchBlit(target, Rect(box.Left, box.Top, box.Left + part.Width(), box.Top + part.Height()), part,
                keyOrNull);
}

// The result is in the form's units. Without Stretch only the picture's own extent counts: a
// picture 50 units wide on a surface of 80 covers Left to Left + 50, and what lies beneath still
// shows in the rest.
TRect TImage::OpaqueRect() const
{
    if (!picture_ || picture_->Empty() || Transparent || Width <= 0 || Height <= 0) return TRect{};
    if (Stretch) return PaintedRect();
    return Rect(Left, Top, Left + std::min(PictureUnits(picture_->Width(), madeWidth_), Width),
                Top + std::min(PictureUnits(picture_->Height(), madeHeight_), Height));
}

void TImage::ScaleChanged(const TScale& scale)
{
    // Before the first drawing there is nothing to convert, since the picture takes its owner's
    // scale when it is made.
    if (!picture_ || scale == canvas_.Scale) return;
    // What the picture shows is kept, picked anew for the device's new pixels,
    // and counts as drawn over: whoever puts back only what was drawn since
    // paints it all again, at the new scale.
    const int width = PictureUnits(picture_->Width(), madeWidth_);
    const int height = PictureUnits(picture_->Height(), madeHeight_);
    TBitmap resampled(scale.Length(width), scale.Length(height));
    StretchBlit(resampled, Rect(0, 0, resampled.Width(), resampled.Height()), *picture_, nullptr);
    *picture_ = resampled;
    // The scale and the made sizes may change only after both PictureUnits calls above, which read
    // the old ones. Set together, they let PictureUnits return the same units for the resampled
    // picture.
    canvas_.Scale = scale;
    madeWidth_ = width;
    madeHeight_ = height;
    canvas_.NoteDrawn(Rect(0, 0, width, height));
}

bool TImage::TakeLookChange()
{
    // The left-out colour is part of the look, because a change of it can show or hide pixels far
    // from the place drawn on.
    const TColor key = Transparent && picture_ && !picture_->Empty() ? picture_->TransparentColor() : 0;
    const Look now{TPictureState::Of(picture_.get()), Transparent, key, Stretch};
    // The look is replaced and the changed areas are taken on every call, whatever the answer, so
    // the next call reports only what came later.
    const Look before = std::exchange(look_, now);
    std::optional<std::vector<TRect>> drawn;
    if (picture_) drawn = picture_->TakeChangedAreas();
    // The picture's pixels are the device's: the parts are told in units.
    if (drawn && !canvas_.Scale.IsOne())
        for (TRect& area : *drawn) area = canvas_.Scale.UnitsCovering(area);
    if (now == before) return false;
    // Drawn on through its canvas in a few places only, as a game's field is from
    // one tick to the next: only those parts are shown again.
    Look drawnOn = now;
    // With the old version copied in, the comparison below ignores drawing and fails only if the
    // bitmap, its size, the key or a flag differs. A stretched picture, or one that gave no list
    // of areas, falls through to a full repaint.
    drawnOn.picture.Version = before.picture.Version;
    if (drawn && !Stretch && drawnOn == before) {
        changedParts_ = std::move(*drawn);
        return false;
    }
    return true;
}

std::vector<TRect> TImage::TakeChangedParts()
{
    // The list is emptied as it is handed over, so each part is reported once.
    return std::exchange(changedParts_, {});
}

void TImage::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

// --- TLabel

TLabel::TLabel(TCustomForm* owner) : TControl(owner), maskScale_(owner ? owner->Scale().Factor() : 1)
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

// The text's size goes both into Width and Height, which others may overwrite, and into the
// private box, from which PaintedRect keeps telling the area really drawn.
void TLabel::Resize()
{
    changed_ = true;
    TScaledText text = RenderTextAt(font_, caption_, maskScale_);
    mask_ = std::move(text.Mask);
    boxWidth_ = text.Width;
    boxHeight_ = text.Height;
    Width = boxWidth_;
    Height = boxHeight_;
}

void TLabel::ScaleChanged(const TScale& scale)
{
    if (scale.Factor() == maskScale_) return;
    maskScale_ = scale.Factor();
    Resize();
}

void TLabel::Paint(TBitmap& target, int x, int y)
{
    // A label of another form's scale (a dialog shown into a window at another) is rendered for this one.
    if (Place().Scale.Factor() != maskScale_)
        mask_ = RenderTextAt(font_, caption_, Place().Scale.Factor()).Mask;
    // Remembering the scale lets later paints at the same one reuse the mask.
    maskScale_ = Place().Scale.Factor();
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
    const TRect box = DeviceRect(x, y, Rect(0, 0, Width, Height));
    Fill(target, box, Owner ? Owner->Color : clBtnFace);
    const double scale = Place().Scale.Factor();
    // The height test covers the first paint: an empty caption in the default font at scale 1
    // matches the stored values although nothing has been rendered yet.
    if (Caption != renderedCaption_ || !SameFont(Font, renderedFont_) || scale != renderedScale_ ||
        mask_.Height == 0) {
        mask_ = RenderTextAt(Font, Caption, scale).Mask;
        renderedCaption_ = Caption;
        renderedFont_ = Font;
        renderedScale_ = scale;
    }
    // The box does not grow with its text, so a mask 120 pixels wide in a box of 100 shows its
    // first 100 columns.
    BlendText(target, x, y, Crop(mask_, box.Right - box.Left, box.Bottom - box.Top), Font.Color);
}

// These stored values are kept apart from the rendered ones because they answer another question:
// the background colour changes the look without needing a new mask.
bool TStaticText::TakeLookChange()
{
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
    // A release counts only if the left press began on this button and was not cancelled.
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

// The result refers to a member, either the original glyph or the cached one, and the cache is
// rebuilt when the scale or the state of Glyph changes. DrawGlyph takes precedence over the
// resource.
const TBitmap& TBitBtn::GlyphAtScale()
{
    const double scale = Place().Scale.Factor();
    if (scale == 1 || Glyph.Empty()) return Glyph;
    const TPictureState from = TPictureState::Of(&Glyph);
    if (scale != scaledFor_ || !(from == scaledFrom_)) {
        scaledFor_ = scale;
        scaledFrom_ = from;
        // Emptying the cache first means that a failed attempt falls back to the original glyph,
        // which Paint stretches. The failure is remembered too, so it is not retried at every
        // paint.
        scaledGlyph_ = TBitmap();
        if (DrawGlyph) {
            scaledGlyph_ = DrawGlyph(scale);
        } else if (const std::string name = Glyph.LoadedResource(); !name.empty()) {
            TScaledPicture drawn = LoadScaledResource(name, scale);
            if (drawn.Picture) scaledGlyph_ = *drawn.Picture;
        }
    }
    return scaledGlyph_.Empty() ? Glyph : scaledGlyph_;
}

void TBitBtn::Paint(TBitmap& target, int x, int y)
{
    if (Width <= 0 || Height <= 0) return;
    // The button is drawn whole on its own face first, so the glyph and the
    // focus rectangle are clipped to the button and not to the window. Its
    // rims and dots are units of the screen, rounded onto the device as
    // everything else is.
    const TRect box = DeviceRect(x, y, Rect(0, 0, Width, Height));
    // Turns the button's own units into pixels of the face, whose corner is (0, 0), by taking off
    // the corner of the box.
    const auto on = [&](const TRect& own) {
        const TRect r = DeviceRect(x, y, own);
        return Rect(r.Left - box.Left, r.Top - box.Top, r.Right - box.Left, r.Bottom - box.Top);
    };
    TBitmap face(box.Right - box.Left, box.Bottom - box.Top);
    Fill(face, Rect(0, 0, face.Width(), face.Height()), clBtnFace);
    const TColor light = clWhite;
    const TColor dark = MakeColor(105, 105, 105);
    const TColor shade = MakeColor(160, 160, 160);
    const TColor topLeft = held_ ? dark : light;
    const TColor bottomRight = held_ ? light : dark;
    Fill(face, on(Rect(0, 0, Width, 1)), topLeft);
    Fill(face, on(Rect(0, 0, 1, Height)), topLeft);
    // Drawn after the top and left rims, these two win the corners where they meet.
    Fill(face, on(Rect(0, Height - 1, Width, Height)), bottomRight);
    Fill(face, on(Rect(Width - 1, 0, Width, Height)), bottomRight);
    if (held_) {
        Fill(face, on(Rect(1, 1, Width - 1, 2)), shade);
        Fill(face, on(Rect(1, 1, 2, Height - 1)), shade);
    } else {
        Fill(face, on(Rect(1, Height - 2, Width - 1, Height - 1)), shade);
        Fill(face, on(Rect(Width - 2, 1, Width - 1, Height - 1)), shade);
    }

    if (!Glyph.Empty()) {
        const TBitmap& glyph = GlyphAtScale();
        // The key comes from the glyph actually drawn, as a scaled one need not have the same
        // corner colour as the original.
        const TColor key = glyph.Pixel(0, glyph.Height() - 1);
        const int shift = held_ ? 1 : 0;
        // Centring uses the original's size in units even when a scaled glyph is drawn, so both
        // fill the same place. A glyph of 16 on a button of 32 starts at 8, or at 9 while held.
        const int gx = (Width - Glyph.Width()) / 2 + shift;
        const int gy = (Height - Glyph.Height()) / 2 + shift;
        StretchBlit(face, on(Rect(gx, gy, gx + Glyph.Width(), gy + Glyph.Height())), glyph, &key);
    }

    if (Focused()) {
        // A dotted rectangle that inverts every other pixel, so it shows on any glyph.
        const int right = Width - 5;
        const int bottom = Height - 5;
        // Units are dotted like a chessboard, and one dot inverts all the device pixels of its
        // unit. On the bare face 0xF0F0F0 becomes 0x0F0F0F.
        const auto dot = [&](int px, int py) {
            if ((px + py) % 2 != 0) return;
            const TRect r = on(Rect(px, py, px + 1, py + 1));
            for (int dy = r.Top; dy < r.Bottom; ++dy)
                for (int dx = r.Left; dx < r.Right; ++dx)
                    face.SetPixel(dx, dy, face.Pixel(dx, dy) ^ 0xFFFFFFu);
        };
        // Both limits are inclusive, so a button less than 9 units wide or high gets no rectangle.
        // Inverting twice would restore a pixel, so each dot must be visited once: the rows take
        // the corners, the columns run strictly between them, and the inner tests skip a second
        // side that coincides with the first.
        if (right >= 4 && bottom >= 4) {
            for (int px = 4; px <= right; ++px) {
                dot(px, 4);
                if (bottom > 4) dot(px, bottom);
            }
            for (int py = 5; py < bottom; ++py) {
                dot(4, py);
                if (right > 4) dot(right, py);
            }
        }
    }
    StretchBlit(target, box, face, nullptr);
}
