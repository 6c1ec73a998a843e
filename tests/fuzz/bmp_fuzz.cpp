// Any bytes as a BMP picture file ("vos_ne.bmp" and its kin): our header check,
// SDL's reader or our mask reader behind it, then the drawing.
#include <cstddef>
#include <cstdint>

#include "draw_as_the_game.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TBitmap picture;
    try {
        picture.LoadFromMemory(data, size, "vos_ne.bmp");
    } catch (const ELoadError&) {
        return 0;
    }
    DrawAsTheGameDoes(picture, true);
    return 0;
}
