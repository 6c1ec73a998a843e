// What the game does with a picture file: loads it, then draws it stretched,
// mirrored and clipped, so that fuzzing reaches the drawing of strange pictures too.
#pragma once

#include <cstddef>
#include <cstdint>

#include "canvas.h"
#include "graphics.h"

// `TPicture` is TBitmap or TJPEGImage; the name only labels a load error.
template <class TPicture>
int LoadAndDrawAsTheGameDoes(const std::uint8_t* data, std::size_t size, const char* name, bool transparent)
{
    TPicture picture;
    try {
        picture.LoadFromMemory(data, size, name);
    } catch (const ELoadError&) {
        return 0;
    }
    // The louse pictures are drawn with the colour of their bottom-left pixel left out.
    picture.Transparent = transparent;
    TBitmap field(23, 17);
    // Mirrored, as the copy for a louse moving left is made.
    field.Canvas()->StretchDraw(Rect(20, 1, 2, 15), &picture);
    // Larger than the field on every side.
    field.Canvas()->StretchDraw(Rect(-3, -2, 30, 19), &picture);
    // At its own size, partly outside.
    field.Canvas()->Draw(5, 5, &picture);
    return 0;
}
