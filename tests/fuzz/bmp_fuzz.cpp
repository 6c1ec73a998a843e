// Any bytes as a BMP picture file ("vos_ne.bmp" and its kin): our header check,
// SDL's reader or our mask reader behind it, then the drawing.
#include "draw_as_the_game.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return LoadAndDrawAsTheGameDoes<TBitmap>(data, size, "vos_ne.bmp", true);
}
