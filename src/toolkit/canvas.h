// Drawing on a bitmap: stretched and plain pictures, fills and text.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "fonts.h"
#include "graphics.h"
#include "scale.h"

enum class TBrushStyle { Solid, Clear };

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = TBrushStyle::Solid;
};

// Draws on a bitmap. The bitmap is asked for at every drawing, so a surface may
// create its picture at the first drawing (see TImage). Places and sizes are in
// units of Scale: a surface's picture holds the device's pixels, and each
// drawing covers the device pixels under its rectangle in units; pictures are
// stretched onto them by the same rule, text is rendered at the device's size.
class TCanvas {
public:
    using TargetFn = std::function<TBitmap*()>;
    explicit TCanvas(TargetFn target);

    // The whole picture scaled to the rectangle, each destination pixel the colour
    // of one source pixel; a transparent picture leaves its key-coloured pixels out.
    void StretchDraw(const TRect& rect, TGraphic* graphic);
    // Only the part of the same drawing that falls inside `within`: those pixels
    // come out exactly as the whole drawing leaves them, and no others change.
    void StretchDrawWithin(const TRect& rect, TGraphic* graphic, const TRect& within);
    // The picture at its own size with its top-left corner at (x, y).
    void Draw(int x, int y, TGraphic* graphic);
    // Fills the rectangle with Brush.Color.
    void FillRect(const TRect& rect);
    // UTF-8 text with its top-left corner at (x, y) in Font; a solid brush paints
    // the text's box first.
    void TextOut(int x, int y, const std::string& text);

    // While noting, the canvas keeps the rectangle (clipped to the bitmap) of every
    // drawing it makes, so that its owner can put back only what was drawn over.
    // Turning it on or off forgets what was noted.
    void NoteDrawings(bool on);
    // The rectangles noted since the last call, in the order drawn; the list is emptied.
    std::vector<TRect> TakeDrawings();
    // Notes a rectangle of units drawn over past the canvas (a picture made anew for another scale).
    void NoteDrawn(const TRect& units)
    {
        if (noting_ && !IsEmpty(units)) drawings_.push_back(units);
    }

    TFont Font;
    TBrush Brush;
    // 1 for a bitmap's own canvas; a surface's is at the scale its picture was made at.
    TScale Scale;

private:
    // Notes the device pixels drawn on, as the rectangle of units that covers them.
    void Note(const TRect& drawn);

    TargetFn target_;
    bool noting_ = false;
    std::vector<TRect> drawings_;
};

// The one stretch routine behind every drawing. `key` is the colour left out,
// or null for an opaque picture.
void StretchBlit(TBitmap& dest, const TRect& rect, const TBitmap& source, const TColor* key);

// Whether rows are drawn eight pixels at a time where the processor can (the
// pixels come out the same either way). Tests switch it off to check the plain loop.
void SetVectorRows(bool enabled);
