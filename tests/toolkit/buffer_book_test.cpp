// The bookkeeping of a Wayland window's two shared buffers, played against a
// fake compositor that holds buffers as real ones do: the client never writes
// in a buffer the compositor holds, and every buffer it shows holds the whole
// latest frame, not only what changed last.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "backend/wayland/buffer_book.h"

namespace {

constexpr int Width = 40;
constexpr int Height = 30;

// When the compositor lets a shown buffer go.
enum class Release {
    AtNextCommit,   // it reads the buffer while it shows it (wlroots' and weston's software renderers)
    AtOnce,         // it copies the buffer at the commit (a GL compositor uploading it)
    OnlyWhenAsked,  // late: the client has to wait for it
};

class FakeCompositor {
public:
    explicit FakeCompositor(Release release) : release_(release) {}

    void Make(int buffer)
    {
        ASSERT_EQ(buffer, int(buffers_.size())) << "buffers are made one after the other";
        buffers_.emplace_back();
        buffers_.back().SetSize(Width, Height);
        // New memory holds nothing of the frame.
        Fill(buffers_.back(), Rect(0, 0, Width, Height), MakeColor(1, 2, 3));
        held_.push_back(false);
    }
    TBitmap& Memory(int buffer) { return buffers_[std::size_t(buffer)]; }
    bool Held(int buffer) const { return held_[std::size_t(buffer)]; }
    bool HoldsAll() const
    {
        for (bool h : held_)
            if (!h) return false;
        return true;
    }
    int Count() const { return int(buffers_.size()); }

    // The client attached `buffer` and committed; what the compositor shows is
    // the whole buffer. Returns the buffer it let go, if any.
    int Commit(int buffer)
    {
        int released = -1;
        if (release_ == Release::AtNextCommit && shown_ >= 0 && shown_ != buffer) released = shown_;
        if (release_ == Release::AtOnce) released = buffer;
        held_[std::size_t(buffer)] = true;
        if (released >= 0) held_[std::size_t(released)] = false;
        shown_ = buffer;
        return released;
    }
    // The late compositor gets round to letting the older buffer go.
    int ReleaseOne()
    {
        for (int b = 0; b < Count(); ++b)
            if (held_[std::size_t(b)] && b != shown_) {
                held_[std::size_t(b)] = false;
                return b;
            }
        held_[std::size_t(shown_)] = false;
        return shown_;
    }

private:
    Release release_;
    std::vector<TBitmap> buffers_;
    std::vector<bool> held_;
    int shown_ = -1;
};

bool SamePixels(const TBitmap& a, const TBitmap& b, std::string& where)
{
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y)) {
                where = std::to_string(x) + ", " + std::to_string(y);
                return false;
            }
    return true;
}

// The client's side, as the Wayland back end and the toolkit do it: take a
// buffer, bring it up to date, compose what changed, present.
class Client {
public:
    Client(BufferBook& book, FakeCompositor& compositor) : book_(book), compositor_(compositor)
    {
        book_.Reset(Width, Height);
        frame_.SetSize(Width, Height);
        Fill(frame_, Rect(0, 0, Width, Height), MakeColor(0, 0, 0));
    }

    // One frame in which `changed` took `colour`.
    void Frame(std::vector<TRect> changed, TColor colour)
    {
        std::optional<BufferBook::Pick> pick = book_.Take();
        while (!pick) {
            ASSERT_TRUE(compositor_.HoldsAll()) << "no buffer taken while one was free";
            book_.Released(compositor_.ReleaseOne());
            ++waits_;
            pick = book_.Take();
        }
        ASSERT_LE(book_.Count(), BufferBook::MostBuffers);
        if (pick->make) compositor_.Make(pick->buffer);
        ASSERT_FALSE(compositor_.Held(pick->buffer)) << "buffer " << pick->buffer << " written while held";
        TBitmap& memory = compositor_.Memory(pick->buffer);
        for (const TRect& r : pick->copy)
            for (int y = r.Top; y < r.Bottom; ++y)
                for (int x = r.Left; x < r.Right; ++x)
                    memory.SetPixel(x, y, compositor_.Memory(pick->from).Pixel(x, y));
        for (const TRect& r : changed) Fill(frame_, r, colour);
        // Pixels that are not kept are composed whole, and shown whole.
        if (!pick->kept) changed = {Rect(0, 0, Width, Height)};
        for (const TRect& r : changed)
            for (int y = r.Top; y < r.Bottom; ++y)
                for (int x = r.Left; x < r.Right; ++x) memory.SetPixel(x, y, frame_.Pixel(x, y));
        book_.Presented(pick->buffer, changed);
        const int released = compositor_.Commit(pick->buffer);
        if (released >= 0) book_.Released(released);
        std::string where;
        ASSERT_TRUE(SamePixels(memory, frame_, where)) << "frame " << frames_ << ": buffer " << pick->buffer
                                                       << " shows an old pixel at (" << where << ")";
        ++frames_;
    }
    int Waits() const { return waits_; }

private:
    BufferBook& book_;
    FakeCompositor& compositor_;
    TBitmap frame_;  // what the toolkit composed last, whole
    int frames_ = 0;
    int waits_ = 0;
};

// A small deterministic stream of rectangles, some overlapping, some many at once.
struct Changes {
    std::uint32_t state = 12345;
    int Next(int below)
    {
        state = state * 1103515245u + 12345u;
        return int((state >> 16) % std::uint32_t(below));
    }
    std::vector<TRect> Take()
    {
        std::vector<TRect> rects;
        const int count = Next(10) == 0 ? 40 : 1 + Next(3);
        for (int i = 0; i < count; ++i) {
            const int left = Next(Width - 1);
            const int top = Next(Height - 1);
            rects.push_back(Rect(left, top, left + 1 + Next(Width - left), top + 1 + Next(Height - top)));
        }
        return rects;
    }
};

class BufferBookPlay : public ::testing::TestWithParam<Release> {};

TEST_P(BufferBookPlay, EveryBufferShownHoldsTheWholeFrameAndNoneIsWrittenWhileHeld)
{
    BufferBook book;
    FakeCompositor compositor(GetParam());
    Client client(book, compositor);
    Changes changes;
    for (int frame = 0; frame < 300; ++frame) {
        client.Frame(changes.Take(), MakeColor(std::uint8_t(frame), std::uint8_t(frame * 7), 200));
        if (::testing::Test::HasFatalFailure()) return;
    }
    // A copying compositor needs one buffer; the others two, and the late one makes the client wait.
    EXPECT_EQ(compositor.Count(), GetParam() == Release::AtOnce ? 1 : 2);
    EXPECT_EQ(client.Waits() > 0, GetParam() == Release::OnlyWhenAsked);
}

INSTANTIATE_TEST_SUITE_P(Compositors, BufferBookPlay,
                         ::testing::Values(Release::AtNextCommit, Release::AtOnce, Release::OnlyWhenAsked));

TEST(BufferBook, TheFirstFrameIsComposedWholeInTheFirstBufferAndANewSizeStartsOver)
{
    BufferBook book;
    book.Reset(Width, Height);
    auto first = book.Take();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->make);
    EXPECT_FALSE(first->kept);
    EXPECT_EQ(first->from, -1);
    book.Presented(first->buffer, {Rect(0, 0, Width, Height)});

    // The second buffer, made while the first is shown, is copied whole from it.
    auto second = book.Take();
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->make);
    EXPECT_TRUE(second->kept);
    EXPECT_EQ(second->from, first->buffer);
    EXPECT_EQ(second->copy, std::vector<TRect>{Rect(0, 0, Width, Height)});
    book.Presented(second->buffer, {Rect(1, 1, 2, 2)});
    EXPECT_FALSE(book.Take()) << "a third buffer while two are held";

    book.Reset(Width + 1, Height);
    auto resized = book.Take();
    ASSERT_TRUE(resized);
    EXPECT_TRUE(resized->make);
    EXPECT_FALSE(resized->kept);
}

}  // namespace
