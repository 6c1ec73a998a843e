// Which of a window's shared-memory buffers the compositor still holds, and
// which rectangles of the latest frame each of the others lacks. A frame is
// composed in place in a buffer the compositor does not hold; what changed in
// the frames shown since that buffer was last shown is first copied into it
// from the buffer that holds the latest frame.
#pragma once

#include <optional>
#include <vector>

#include "../../graphics.h"

class BufferBook {
public:
    // More would cost memory and gain nothing: the compositor lets the
    // previous buffer go once it has the next one.
    static constexpr int MostBuffers = 2;

    // Forgets every buffer: the window took a new size, or its buffers went.
    void Reset(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }
    // How many buffers there are (made as Take asks for them).
    int Count() const { return int(buffers_.size()); }
    bool Held(int buffer) const { return buffers_[std::size_t(buffer)].held; }

    // The buffer to compose the next frame in, and how to bring it up to date.
    struct Pick {
        int buffer = -1;
        bool make = false;        // a new buffer, to be made first
        int from = -1;            // the buffer holding the latest frame, or -1
        std::vector<TRect> copy;  // what to copy from it before composing
        bool kept = false;        // after the copy it holds the latest frame
    };
    // None when the compositor holds every buffer and no other may be made.
    std::optional<Pick> Take();
    // The buffer taken last, composed within `changed`, goes to the compositor.
    void Presented(int buffer, const std::vector<TRect>& changed);
    // The compositor let the buffer go.
    void Released(int buffer);

private:
    // Past this many rectangles a buffer is brought up to date whole.
    static constexpr std::size_t MostRects = 32;
    struct Buffer {
        bool held = false;
        bool whole = true;  // lacks the whole frame
        std::vector<TRect> lacks;
    };
    void Lacks(Buffer& b, const TRect& r);

    int width_ = 0;
    int height_ = 0;
    std::vector<Buffer> buffers_;
    int latest_ = -1;  // the buffer last presented
};
