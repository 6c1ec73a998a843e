// The lice that crawl across the field, and the flashes where one was hit.
#pragma once

#include "canvas.h"
#include "graphics.h"

// A louse: where it is, how it moves, how big it is and whether it earns points.
// Only X and Y change after construction.
class TUtvar : public TObject {
public:
    virtual void Draw() {}
    virtual void Move() {}

    int X = 0;
    int Y = 0;
    int DX = 0;
    int DY = 0;
    double Scale = 1.0;
    bool Good = false;
    TCanvas* Canvas = nullptr;  // the field's surface; not owned
};

// A hit flash, centred on the box of the louse that was hit; Frame runs 1, 2, 3,
// then stays at 4.
class TTrafil : public TObject {
public:
    TTrafil(int left, int top, int width, int height);

    int X = 0;
    int Y = 0;
    int Frame = 1;
    TCanvas* Canvas = nullptr;  // the field's surface; not owned
};
