// Any bytes as the text of the crosshair pointer KURZOR1, read from memory as
// the program reads its compiled-in copy; every pixel of what loads is looked at.
#include <cstddef>
#include <cstdint>

#include "cursors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TCursorImage image;
    try {
        image = LoadCursorFromMemory(data, size, "KURZOR1");
    } catch (const ELoadError&) {
        return 0;
    }
    if (image.HotX < 0 || image.HotX >= image.Width || image.HotY < 0 || image.HotY >= image.Height)
        __builtin_trap();
    int black = 0;
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x) black += image.At(x, y) == TCursorImage::Black;
    return black < 0;
}
