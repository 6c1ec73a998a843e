// Any bytes as "hair.jpg": the header read at load, then the full decode at
// the first drawing, which the game draws opaque.
#include "draw_as_the_game.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return LoadAndDrawAsTheGameDoes<TJPEGImage>(data, size, "hair.jpg", false);
}
