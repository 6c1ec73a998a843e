/*
 * Hands out buffer numbers and notes what each buffer has missed. Take picks one and wipes its
 * notes, so the caller must carry out the copy it names. Presented adds the frame's changes to the
 * other buffers' notes and holds this one until Released frees it.
 */
#include "buffer_book.h"

void BufferBook::Reset(int width, int height)
{
    width_ = width;
    height_ = height;
    buffers_.clear();
    latest_ = -1;
}

void BufferBook::Lacks(Buffer& b, const TRect& r)
{
    const TRect part = Intersect(r, Rect(0, 0, width_, height_));
    if (b.whole || IsEmpty(part)) return;
    b.lacks.push_back(part);
    // The 33rd rectangle replaces the list with one copy of the whole frame.
    if (b.lacks.size() > MostRects) {
        b.whole = true;
        b.lacks.clear();
    }
}

std::optional<BufferBook::Pick> BufferBook::Take()
{
    Pick pick;
    // The buffer shown last, when the compositor is done with it, needs nothing.
    if (latest_ >= 0 && !buffers_[std::size_t(latest_)].held) {
        pick.buffer = latest_;
        pick.kept = true;
        return pick;
    }
    for (std::size_t i = 0; i < buffers_.size(); ++i)
        if (!buffers_[i].held) pick.buffer = int(i);
    if (pick.buffer < 0) {
        if (Count() >= MostBuffers) return std::nullopt;
        pick.buffer = Count();
        pick.make = true;
        buffers_.emplace_back();
    }
    Buffer& b = buffers_[std::size_t(pick.buffer)];
    pick.from = latest_;
    pick.kept = latest_ >= 0;
    // A buffer just made is still `whole`, so it gets the full latest frame; one that missed a
    // single small change gets only that rectangle.
    if (latest_ >= 0) pick.copy = b.whole ? std::vector<TRect>{Rect(0, 0, width_, height_)} : b.lacks;
    // Copied (or composed whole, with no frame to copy from), it lacks nothing.
    b.whole = false;
    b.lacks.clear();
    return pick;
}

void BufferBook::Presented(int buffer, const std::vector<TRect>& changed)
{
    for (std::size_t i = 0; i < buffers_.size(); ++i)
        if (int(i) != buffer)
            for (const TRect& r : changed) Lacks(buffers_[i], r);
    buffers_[std::size_t(buffer)].held = true;
    latest_ = buffer;
}

void BufferBook::Released(int buffer)
{
    if (buffer >= 0 && buffer < Count()) buffers_[std::size_t(buffer)].held = false;
}
