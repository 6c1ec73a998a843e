// The lice and the hit flashes.
#include "lice.h"

#include <cmath>

// Moves and paints the lice, and paints the flash where one was hit. Move runs Step, which shifts
// the position before the virtual Draw hands that class's pair of pictures to Paint. Lice and
// flashes borrow the field's canvas and pictures, which must outlive them.
int RoundHalfEven(double value)
{
    // lrint follows the current rounding mode, which is round-to-nearest-even.
    return static_cast<int>(std::lrint(value));
}

TUtvar::TUtvar(const TField& field, int x, int y, int dx, int dy, double scale, bool good)
    : X(x), Y(y), DX(dx), DY(dy), Scale(scale), Good(good), Canvas(field.Canvas), Pictures(field.Pictures)
{
}

void TUtvar::Step()
{
    X += DX;
    Y += DY;
    Draw();
}

void TUtvar::Paint(TBitmap* right, TBitmap* left, int width, int height)
{
    if (!Canvas) return;
    // Halves go to the even neighbour: 25 * 0.5 gives 12, 27 * 0.5 gives 14.
    const int w = RoundHalfEven(width * Scale);
    const int h = RoundHalfEven(height * Scale);
    Canvas->StretchDraw(Rect(X, Y, X + w, Y + h), DX > 0 ? right : left);
}

TDobry::TDobry(const TField& Field, int X, int Y, int DX, int DY, double Scale)
    : TUtvar(Field, X, Y, DX, DY, Scale, true)
{
}

void TDobry::Draw()
{
    if (Pictures)
        Paint(Pictures->PicGood.get(), Pictures->PicGoodMirrored.get(), Pictures->GoodWidth,
              Pictures->GoodHeight);
}

void TDobry::Move()
{
    Step();
}

TZly::TZly(const TField& Field, int X, int Y, int DX, int DY, double Scale)
    : TUtvar(Field, X, Y, DX, DY, Scale, false)
{
}

void TZly::Draw()
{
    if (Pictures)
        Paint(Pictures->PicBad.get(), Pictures->PicBadMirrored.get(), Pictures->BadWidth,
              Pictures->BadHeight);
}

void TZly::Move()
{
    Step();
}

// Integer division drops the half pixel: left 10 and width 25 put X at 22.
TTrafil::TTrafil(const TField& field, int left, int top, int width, int height)
    : X(left + width / 2), Y(top + height / 2), Canvas(field.Canvas), Pictures(field.Pictures)
{
}

void TTrafil::Draw()
{
    if (Frame > 3) return;
    // Frames 1, 2 and 3 measure 50x25, 100x50 and 150x75.
    const int f = Frame;
    // The box reaches one row further below the centre than above it.
    if (Canvas && Pictures)
        Canvas->StretchDraw(Rect(X - 25 * f, Y - 12 * f, X + 25 * f, Y + 13 * f), Pictures->PicBoom.get());
    // Advances even when nothing could be painted.
    ++Frame;
}
