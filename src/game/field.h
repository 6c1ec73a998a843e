// The pictures a game draws with and the field it draws on, as the lice, the
// flashes and the rules of play all see them.
#pragma once

#include <memory>

#include "canvas.h"
#include "graphics.h"

// The eight pictures of a game, read anew at every start, and the sizes of the two
// louse pictures.
struct TPictures {
    std::unique_ptr<TBitmap> PicGood;
    std::unique_ptr<TBitmap> PicGoodMirrored;
    std::unique_ptr<TBitmap> PicBad;
    std::unique_ptr<TBitmap> PicBadMirrored;
    std::unique_ptr<TBitmap> PicBoom;
    std::unique_ptr<TJPEGImage> PicBackground;
    std::unique_ptr<TBitmap> PicPanel;
    std::unique_ptr<TBitmap> PicBullet;
    int GoodWidth = 0;
    int GoodHeight = 0;
    int BadWidth = 0;
    int BadHeight = 0;
};

// The playing field: its surface, its size and the pictures of the game on it.
// Whoever makes a louse or a flash hands it the field it paints on; a field
// without a canvas or pictures paints nothing.
struct TField {
    TCanvas* Canvas = nullptr;
    int Width = 0;
    int Height = 0;
    TPictures* Pictures = nullptr;
};

// A real value rounded to the nearest integer, halves to the even neighbour.
int RoundHalfEven(double value);
