// The lice that crawl across the field, and the flashes where one was hit.
#pragma once

#include "field.h"

// A louse: where it is, how it moves, how big it is and whether it earns points.
// Only X and Y change after construction, and only through Move.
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

protected:
    // Paints on the field it is given from then on; paints nothing now and touches no list.
    TUtvar(const TField& field, int x, int y, int dx, int dy, double scale, bool good);

    // Steps by (DX, DY), then draws as the louse's own class does.
    void Step();
    // The whole picture stretched to its size times Scale at (X, Y); the picture
    // as loaded when moving right, its mirrored copy otherwise.
    void Paint(TBitmap* right, TBitmap* left, int width, int height);

    TPictures* Pictures = nullptr;  // read at every drawing; not owned
};

// The wood louse: shooting it earns points.
class TDobry : public TUtvar {
public:
    TDobry(const TField& Field, int X, int Y, int DX, int DY, double Scale);
    void Draw() override;
    void Move() override;
};

// The arctic louse: shooting it costs points.
class TZly : public TUtvar {
public:
    TZly(const TField& Field, int X, int Y, int DX, int DY, double Scale);
    void Draw() override;
    void Move() override;
};

// A hit flash, centred on the box of the louse that was hit; Frame runs 1, 2, 3,
// then stays at 4. A finished flash stays in Hits, painting nothing, until the
// game ends: the list is never pruned during a game.
class TTrafil : public TObject {
public:
    // Paints on the field it is given, centred on the box; paints nothing now.
    TTrafil(const TField& field, int left, int top, int width, int height);

    // Paints the current frame, each twice the size of the one before, and moves on.
    void Draw();

    int X = 0;
    int Y = 0;
    int Frame = 1;
    TCanvas* Canvas = nullptr;  // the field's surface; not owned

private:
    TPictures* Pictures = nullptr;  // read at every drawing; not owned
};
