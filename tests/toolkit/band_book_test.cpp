// The bookkeeping of the X11 band, played against a fake X server that reads
// the parts put in the band only when the program waits for it: a part must
// never be written over before the server has read it, the parts of a frame
// lie one after another, and the program waits only when no row fits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/sdl/band_book.h"

namespace {

struct Area {
    int width;
    int rows;
};

struct Laid {
    int offset;
    int pixels;
};

struct Played {
    std::vector<BandBook::Place> places;
    int waits = 0;
    std::string fault;  // what went wrong first, empty when nothing did
};

// Lays every area through the book a part at a time, as the X11 back end asks
// for them, and checks each part against what the server has not read yet.
Played Play(BandBook& book, const std::vector<Area>& areas)
{
    Played played;
    std::vector<Laid> unread;  // put since the server last read the band
    for (const Area& area : areas)
        for (int left = area.rows; left > 0;) {
            const BandBook::Place place = book.Take(area.width, left);
            played.places.push_back(place);
            if (place.rows <= 0) {
                played.fault = "no row of a part that fits the band";
                return played;
            }
            if (place.rows > left) played.fault = "more rows than asked";
            if (place.wait) {
                ++played.waits;
                unread.clear();
            }
            const Laid laid{place.offset, area.width * place.rows};
            if (laid.offset < 0 || laid.offset + laid.pixels > book.Size()) played.fault = "beyond the band";
            for (const Laid& other : unread)
                if (laid.offset < other.offset + other.pixels && other.offset < laid.offset + laid.pixels)
                    played.fault = "over a part the server has not read";
            if (!place.wait && !unread.empty() && laid.offset != unread.back().offset + unread.back().pixels)
                played.fault = "a gap after the part before";
            unread.push_back(laid);
            book.Put();
            left -= place.rows;
        }
    return played;
}

TEST(BandBook, PartsFollowOneAnotherAndWaitOnlyWhenNoRowFits)
{
    struct Case {
        const char* what;
        int size;
        std::vector<Area> areas;
        int waits;
        std::vector<int> offsets;  // of the parts, in order; empty: not checked
    };
    const std::vector<Case> cases = {
        {"a frame's few small areas fit together", 1000, {{10, 5}, {20, 3}, {7, 1}}, 0, {0, 50, 110}},
        {"an area split where the band ends, its rest from the start",
         100,
         {{10, 4}, {10, 9}},
         1,
         {0, 40, 0}},
        {"the rest of the band too narrow for a row", 100, {{30, 3}, {20, 1}}, 1, {0, 0}},
        {"a row exactly as wide as the band", 64, {{64, 3}}, 2, {0, 0, 0}},
        // 1920 x 1080 through half a mebibyte: 68 rows at a time.
        {"a whole full-HD frame", 131072, {{1920, 1080}}, 15, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BandBook book(c.size);
        const Played played = Play(book, c.areas);
        EXPECT_EQ(played.fault, "");
        EXPECT_EQ(played.waits, c.waits);
        if (c.offsets.empty()) continue;
        std::vector<int> offsets;
        for (const BandBook::Place& p : played.places) offsets.push_back(p.offset);
        EXPECT_EQ(offsets, c.offsets);
    }
}

TEST(BandBook, APartWiderThanTheBandGetsNoRow)
{
    BandBook book(100);
    EXPECT_EQ(book.Take(101, 1).rows, 0);
    EXPECT_EQ(book.Take(0, 1).rows, 0);
    EXPECT_EQ(book.Take(10, 0).rows, 0);
}

TEST(BandBook, WhatWasPutIsSentBeforeTheProgramWaitsOnce)
{
    BandBook book(100);
    EXPECT_FALSE(book.FlushBeforeWait()) << "nothing put yet";
    book.Take(10, 2);
    book.Put();
    EXPECT_TRUE(book.FlushBeforeWait());
    EXPECT_FALSE(book.FlushBeforeWait()) << "already sent";
    book.Take(10, 8);
    book.Put();
    // The next part waits for the server, which has read all that was put.
    EXPECT_TRUE(book.Take(10, 1).wait);
    EXPECT_FALSE(book.FlushBeforeWait()) << "the wait sent it";
}

}  // namespace
