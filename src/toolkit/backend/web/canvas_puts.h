// What a frame puts on a canvas: the rectangles, each put once, and their
// pixels in the order of bytes a canvas takes.
#pragma once

#include <cstdint>
#include <vector>

#include "../../graphics.h"

// The changed areas of a frame as rectangles to put on a canvas of the size
// given: within the canvas, none empty, and two joined into one wherever
// their union holds no pixel that neither of them holds, so that no pixel is
// put twice for a rectangle lying in another and neighbours go in one call.
std::vector<TRect> RectanglesToPut(const std::vector<TRect>& changed, int width, int height);

// `area` of the frame (within it) as a canvas's image data: red, green, blue
// and an opaque alpha for each pixel, row after row, as wide as the area.
void CopyAsCanvasPixels(const TBitmap& frame, const TRect& area, std::uint8_t* out);
