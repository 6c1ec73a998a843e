// What the game does with a picture once it has loaded: draws it stretched,
// mirrored and clipped, so that fuzzing reaches the drawing of strange pictures too.
#pragma once

#include "canvas.h"
#include "graphics.h"

inline void DrawAsTheGameDoes(TGraphic& picture, bool transparent)
{
    // The louse pictures are drawn with the colour of their bottom-left pixel left out.
    picture.Transparent = transparent;
    TBitmap field(23, 17);
    // Mirrored, as the copy for a louse moving left is made.
    field.Canvas()->StretchDraw(Rect(20, 1, 2, 15), &picture);
    // Larger than the field on every side.
    field.Canvas()->StretchDraw(Rect(-3, -2, 30, 19), &picture);
    // At its own size, partly outside.
    field.Canvas()->Draw(5, 5, &picture);
}
