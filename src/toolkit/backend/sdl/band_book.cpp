// The band's bookkeeping: parts packed one after another, a wait only when the band is used up.
#include "band_book.h"

#include <algorithm>

BandBook::Place BandBook::Take(int width, int rows)
{
    Place place;
    if (width <= 0 || rows <= 0 || width > size_) return place;
    // A part that would reach pixels the X server may not have read yet waits
    // for it, once for the whole band, and starts it again.
    if ((size_ - next_) / width == 0) {
        place.wait = true;
        unsent_ = false;
        next_ = 0;
    }
    place.offset = next_;
    place.rows = std::min(rows, (size_ - next_) / width);
    next_ += width * place.rows;
    return place;
}

bool BandBook::FlushBeforeWait()
{
    const bool send = unsent_;
    unsent_ = false;
    return send;
}
