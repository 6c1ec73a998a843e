// The rules of play on plain objects: a game state on a bitmap field with
// pictures made by the test, no window and no session.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "hra.h"
#include "random.h"

constexpr TColor FieldColor = MakeColor(7, 7, 7);
constexpr TColor GoodColor = MakeColor(200, 100, 0);
constexpr TColor GoodMirroredColor = MakeColor(150, 60, 0);
constexpr TColor BadColor = MakeColor(180, 200, 230);
constexpr TColor BadMirroredColor = MakeColor(120, 140, 170);
constexpr TColor BoomColor = MakeColor(255, 220, 0);

inline std::unique_ptr<TBitmap> SolidPicture(int width, int height, TColor color)
{
    auto picture = std::make_unique<TBitmap>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture->SetPixel(x, y, color);
    return picture;
}

// The painted box of one colour on the field: its first column and row and its size.
struct PaintedBox {
    int left = 0, top = 0, width = 0, height = 0;
    friend bool operator==(const PaintedBox&, const PaintedBox&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const PaintedBox& b)
{
    return out << "(" << b.left << ", " << b.top << ") " << b.width << " x " << b.height;
}

inline PaintedBox BoxOf(const TBitmap& field, TColor color)
{
    int left = field.Width(), top = field.Height(), right = -1, bottom = -1;
    for (int y = 0; y < field.Height(); ++y)
        for (int x = 0; x < field.Width(); ++x)
            if (field.Pixel(x, y) == color) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0) return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

class RulesTest : public ::testing::Test {
protected:
    // Opaque solid pictures, so that a louse's painted box is its colour's box.
    void SetUp() override { MakeField(400, 300); }

    void MakeField(int width, int height)
    {
        field = std::make_unique<TBitmap>(width, height);
        ClearField();
        game.SetField(field->Canvas(), width, height);
        SetPictures(45, 30, 45, 30);
    }

    void SetPictures(int goodWidth, int goodHeight, int badWidth, int badHeight)
    {
        game.PicGood = SolidPicture(goodWidth, goodHeight, GoodColor);
        game.PicGoodMirrored = SolidPicture(goodWidth, goodHeight, GoodMirroredColor);
        game.PicBad = SolidPicture(badWidth, badHeight, BadColor);
        game.PicBadMirrored = SolidPicture(badWidth, badHeight, BadMirroredColor);
        game.PicBoom = SolidPicture(10, 5, BoomColor);
        game.GoodWidth = goodWidth;
        game.GoodHeight = goodHeight;
        game.BadWidth = badWidth;
        game.BadHeight = badHeight;
    }

    void ClearField()
    {
        for (int y = 0; y < field->Height(); ++y)
            for (int x = 0; x < field->Width(); ++x) field->SetPixel(x, y, FieldColor);
    }

    // A louse of either kind on this game's field.
    std::unique_ptr<TUtvar> Louse(bool good, int x, int y, int dx, int dy, double scale) const
    {
        if (good) return std::make_unique<TDobry>(game.Field(), x, y, dx, dy, scale);
        return std::make_unique<TZly>(game.Field(), x, y, dx, dy, scale);
    }

    TGameState game;
    std::unique_ptr<TBitmap> field;
};

// A wood louse with a tag, so that a test can read the list of lice; it may also
// log its destruction. It stands still and paints nowhere.
struct Tagged : TDobry {
    Tagged(char tag, int x, int y, double scale = 1.0, std::vector<char>* destroyed = nullptr)
        : TDobry(TField{}, x, y, 0, 0, scale), tag(tag), destroyed(destroyed)
    {
    }
    ~Tagged() override
    {
        if (destroyed) destroyed->push_back(tag);
    }
    char tag;
    std::vector<char>* destroyed;
};

// The tags of the lice in Shapes, in order.
inline std::string Tags(const TGameState& game)
{
    std::string tags;
    for (const auto& louse : game.Shapes) tags += static_cast<const Tagged&>(*louse).tag;
    return tags;
}

// Random(n) answers from the list in order, and the questions are kept.
class ScriptedRandom {
public:
    explicit ScriptedRandom(std::vector<int> answers) : answers_(std::move(answers))
    {
        SetRandomSource([this](int n) {
            asked.push_back(n);
            if (next_ >= answers_.size()) throw std::out_of_range("the random script ran out");
            return answers_[next_++];
        });
    }
    ~ScriptedRandom() { SetRandomSource({}); }
    ScriptedRandom(const ScriptedRandom&) = delete;
    ScriptedRandom& operator=(const ScriptedRandom&) = delete;
    bool Finished() const { return next_ == answers_.size(); }
    std::vector<int> asked;

private:
    std::vector<int> answers_;
    std::size_t next_ = 0;
};
