// Where each part of a frame lies in the X11 band, and when the X server must
// have read the band before it is written again: plain bookkeeping, kept apart
// from the X calls so that it can be tested without a server.
#pragma once

class BandBook {
public:
    // A band of `size` pixels (at least a row of the window).
    explicit BandBook(int size = 0) : size_(size) {}
    int Size() const { return size_; }

    struct Place {
        int offset = 0;     // the pixel of the band the part starts at
        int rows = 0;       // the rows of the part: as many as fit, none when a row does not
        bool wait = false;  // the X server must have read the band before the part is written
    };
    // Lays the next part, `width` pixels wide and at most `rows` high, right
    // after the parts laid since the last wait: the band is written from its
    // start again only once the server has read what lies there.
    Place Take(int width, int rows);
    // The part last taken was handed to the X server, which reads it later.
    void Put() { unsent_ = true; }
    // The program is about to wait: true when parts were put since the last
    // time, to be sent now, so that the frame reaches the screen together.
    bool FlushBeforeWait();

private:
    int size_ = 0;
    int next_ = 0;  // the first pixel no part laid since the last wait lies on
    bool unsent_ = false;
};
